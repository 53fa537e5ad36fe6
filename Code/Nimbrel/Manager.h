// The root of the game-services client: one per game, made by the game's bridge with its listener.
// It creates and owns the central objects, registers every command, subscription and module in a
// fixed order and attaches them, and offers the client's life cycle: Start, Update every frame,
// OnPause and OnResume. Every command travels through Send.
//
// Threads: construction, destruction, Start, Update, OnPause, OnResume and Send run on the main
// thread. Dispatch and the callback lists may be used from any thread; a dispatched callback runs in
// the next Update.
#pragma once

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/CallbackList.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Commands
{
class BaseCommand;
}
namespace Modules
{
class BaseModule;
}
namespace Subscriptions
{
class BaseSubscription;
}
namespace Platform
{
class IPlatform;
}
namespace Context
{
class Server;
enum class SessionState : int;
}
namespace Utils
{
class NimbrelUserData;
class RequestBuilder;
class RequestBuildersHolder;
}

class Manager : public Object
{
public:
    using DispatchQueue = Utils::CallbackList<Object*>;
    using UpdateList = Utils::CallbackList<float>;
    using EventList = Utils::CallbackList<>;

    // Both must outlive the manager. The platform is the client's window on the phone.
    Manager(ManagerListener* listener, Platform::IPlatform& platform);
    ~Manager() override;

    // Starts the client against the server, once. False on a null server and on a second call.
    bool Start(Context::Server* server);
    void Update(float dt);
    // Called in pairs when the app leaves and re-enters the foreground.
    void OnPause();
    void OnResume();

    // Queues a command: into the open session's batch, into the pre-open batch before the session
    // ever opened, or into a held batch while a session that was open is not open now. Null data lets
    // the command build its own. 0 when nothing was handed to the session's send. Data that is not
    // valid UTF-8 is refused: the command's failure list hears of it (7, "internal") at the next
    // update.
    int Send(Commands::BaseCommand* command, const nlohmann::json& data, void* listener, bool now);
    void Dispatch(const std::function<void(Object*)>& callback) override;
    // The batch that the next request carries, in which a registered blob's upload waits. Main thread.
    Utils::RequestBuilder* GetCurrentRequestBuilder();

    bool IsStarted() const { return m_Started; }
    bool IsPaused() const { return m_Paused; }
    // The server the client was started against; null before Start.
    Context::Server* GetServer() const { return m_Server; }

    const std::vector<Commands::BaseCommand*>& GetCommands() const { return m_Commands; }
    const std::vector<Modules::BaseModule*>& GetModules() const { return m_Modules; }
    const std::vector<Subscriptions::BaseSubscription*>& GetSubscriptions() const { return m_Subscriptions; }
    template <typename T> T* GetCommand() const
    {
        for (Commands::BaseCommand* command : m_Commands) {
            if (T* typed = dynamic_cast<T*>(command))
                return typed;
        }
        return nullptr;
    }
    template <typename T> T* GetModule() const
    {
        for (Modules::BaseModule* module : m_Modules) {
            if (T* typed = dynamic_cast<T*>(module))
                return typed;
        }
        return nullptr;
    }

    // The batches that wait for the session; the session collects them when it opens.
    Utils::RequestBuildersHolder& GetRequestBuildersHolder() { return *m_Holder; }
    DispatchQueue& GetDispatchQueue() { return m_DispatchQueue; }
    DispatchQueue& GetBackgroundDispatchQueue() { return m_BackgroundDispatchQueue; }
    UpdateList& GetUpdateListeners() { return m_UpdateListeners; }
    UpdateList& GetBackgroundUpdateListeners() { return m_BackgroundUpdateListeners; }
    EventList& GetPauseListeners() { return m_PauseListeners; }
    EventList& GetResumeListeners() { return m_ResumeListeners; }

    // The user-data objects that are alive; callbacks that carry one check it first. Any thread.
    void AddUserData(Utils::NimbrelUserData* userData);
    void RemoveUserData(Utils::NimbrelUserData* userData);
    bool HasUserData(Utils::NimbrelUserData* userData) const;

    // The support page's address; every value is percent-encoded. "" on a platform without one.
    std::string GetSupportUrl(int gameId, const std::map<std::string, std::string>& extra) const;
    // The support site's scheme and host, ending in "/"; configuration of the game.
    void SetSupportBaseUrl(const std::string& url) { m_SupportBaseUrl = url; }
    // Hands a new address to the analytics service's conversion measurement, once per address.
    void SetConversionEmail(const std::string& email);
    // The account login's result: its "email" goes to the conversion measurement.
    void OnAccountLogin(const nlohmann::json& result);

    static constexpr const char* kClientVersion = "2.41.6";

private:
    void RegisterCommands();
    void RegisterModules();
    // Hands the waiting batches to the sender when the session opens; fails the held ones when the
    // player changed.
    void OnSessionStateChanged(Context::SessionState state);
    // Tells the command's failure list, at the next update, that it was never queued.
    void RefuseCommand(Commands::BaseCommand* command, void* listener, const std::string& message);

    std::vector<Commands::BaseCommand*> m_Commands;
    std::vector<Modules::BaseModule*> m_Modules;
    std::vector<Subscriptions::BaseSubscription*> m_Subscriptions;
    DispatchQueue m_DispatchQueue;
    DispatchQueue m_BackgroundDispatchQueue;
    Utils::RequestBuilder* m_PreOpenBuilder = nullptr;
    // Commands sent while a session that was open is not open now; the holder owns them.
    Utils::RequestBuilder* m_HeldBuilder = nullptr;
    std::vector<Utils::RequestBuilder*> m_HeldBuilders;
    // Read by request threads and the background loops.
    std::atomic<bool> m_Paused{false};
    uint64_t m_PauseTime = 0;
    std::atomic<bool> m_Started{false};
    bool m_OpenedOnce = false;
    Context::Server* m_Server = nullptr;
    UpdateList m_UpdateListeners;
    UpdateList m_BackgroundUpdateListeners;
    EventList m_PauseListeners;
    EventList m_ResumeListeners;
    EventList m_StartListeners;
    Utils::RequestBuildersHolder* m_Holder = nullptr;
    mutable std::mutex m_UserDataMutex;
    std::set<Utils::NimbrelUserData*> m_UserData;
    std::string m_SupportBaseUrl;
};
}

// The client's connection to the backend as one logical session: it owns the request sender and the
// transport choice, the current batch, the session data and the session connection, and the state
// that every other part of the client reads before it sends. Start restores what the last run left
// unsent and opens the session; Reopen and Clear start over; Send hands the batches to the sender.
// Finished replies wait in the response queue until the main thread processes them.
//
// Threads: everything runs on the main thread except QueueResponse and HasQueuedResponses, which the
// request sender calls from the transport's thread too.
#pragma once

#include "Nimbrel/Context/SessionState.h"
#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/CallbackList.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
class BackgroundTask;
class RequestBuilder;
class RequestBuildersHolder;
class RequestSender;
class RequestTransport;
class ResponseBuilder;
class WebSocket;
}
namespace Context
{
class Server;
class SessionConnection;
class SessionData;
class Subscription;

class Session : public Object
{
public:
    enum class PlayerIdentifierState : int32_t
    {
        New = 0,
        Same = 1,
        Changed = 2,
    };
    using StateListeners = Utils::CallbackList<SessionState>;
    using RequestSenderListeners = Utils::CallbackList<Utils::RequestSender*>;
    using EnvironmentListeners = Utils::CallbackList<int32_t, int32_t>;
    using PlayerIdentifierListeners = Utils::CallbackList<PlayerIdentifierState, const std::string&>;
    using SubscriptionAddedListeners = Utils::CallbackList<Subscription*, bool>;
    using SubscriptionRemovedListeners = Utils::CallbackList<Subscription*>;
    // The kind of what was restored: kRestoredLogin or kRestoredProgress.
    using RestoreListeners = Utils::CallbackList<int32_t>;
    using PlayerSubscriptions = std::map<std::string, std::unique_ptr<Subscription>>;

    // The manager's holder becomes a child of the session's own, so that a save walks both.
    Session(const Object* owner, Utils::RequestBuildersHolder* managerHolder);
    ~Session() override;

    // Attaches to the manager and creates the session data, the session connection and the
    // background task.
    void Setup(const Object* source) override;

    // Refuses a second start.
    bool Start(Server* server);
    bool Reopen(bool clear);
    void Clear() override;
    // 0 sends now (forced); any other delay sends within that many ms, the earliest deadline winning.
    bool Send(uint64_t delayMs);
    bool Send(uint64_t delayMs, bool forced);
    // Hands every non-empty registered batch to the sender; true when one went.
    bool SendNow(bool forced);
    // The batch to add a command to: a new one when there is none or the current one is full.
    Utils::RequestBuilder* GetRequestBuilder();
    // The current batch when there is one; null otherwise. Makes nothing.
    Utils::RequestBuilder* GetCurrentRequestBuilder() const { return m_CurrentBuilder; }
    void Update(float dt);

    // Any thread. The session owns the response from now on.
    void QueueResponse(Utils::ResponseBuilder* response);
    bool HasQueuedResponses() const;

    SessionState GetState() const { return m_State.load(); }
    bool SetState(SessionState state);
    void Suspend() { m_Suspended = true; }
    void Resume() { m_Suspended = false; }
    bool IsSuspended() const { return m_Suspended.load(); }
    bool IsReopenPending() const { return m_ReopenPending; }
    float GetSendTimer() const { return m_SendTimer; }

    // 0 development, 1 staging, 2 production, 3 localhost; 5 until the first reply.
    void SetEnvironment(int32_t environment);
    int32_t GetEnvironment() const { return m_Environment; }
    // Stores the object's text, then replaces the records by one per member, telling the listeners of
    // each name that went and of each record made (a name kept is announced as added again). A record
    // that does not parse is left out with a log line; a value that is not an object holds none.
    void SetPlayerSubscriptions(const nlohmann::json& subscriptions, bool fromStorage);
    const PlayerSubscriptions& GetPlayerSubscriptions() const { return m_PlayerSubscriptions; }
    // The session connection's player id; with fromStorage, the stored one when it has none.
    std::string GetPlayerId(bool fromStorage) const;

    Utils::RequestSender* GetRequestSender() const { return m_RequestSender.get(); }
    SessionData* GetSessionData() const { return m_SessionData.get(); }
    SessionConnection* GetSessionConnection() const { return m_Connection.get(); }
    Server* GetServer() const { return m_Server; }
    Utils::BackgroundTask* GetBackgroundTask() const { return m_BackgroundTask.get(); }
    // The socket transport, used when the settings turn it on at Start.
    Utils::WebSocket* GetWebSocket() const { return m_WebSocket.get(); }
    Utils::RequestBuildersHolder& GetBuildersHolder() { return *m_Holder; }
    StateListeners& GetStateListeners() { return m_StateListeners; }
    RequestSenderListeners& GetRequestSenderListeners() { return m_RequestSenderListeners; }
    EnvironmentListeners& GetEnvironmentListeners() { return m_EnvironmentListeners; }
    PlayerIdentifierListeners& GetPlayerIdentifierListeners() { return m_PlayerIdentifierListeners; }
    SubscriptionAddedListeners& GetSubscriptionAddedListeners() { return m_SubscriptionAddedListeners; }
    SubscriptionRemovedListeners& GetSubscriptionRemovedListeners() { return m_SubscriptionRemovedListeners; }
    // No reply fires these yet: nothing the server sends is known to mean a restore.
    RestoreListeners& GetRestoreListeners() { return m_RestoreListeners; }

    // {"susp", "state", "reopen", "respBlds", "connInfo", "data"}.
    nlohmann::json ToJson() const;

    static constexpr int32_t kEnvironmentUnknown = 5;
    static constexpr const char* kSubscriptionsKey = "player_subscriptions";
    static constexpr const char* kStoredPlayerIdKey = "Nimbrel::SESSION::PID";
    static constexpr uint64_t kSubscriptionCheckIntervalMs = 60000;
    static constexpr int32_t kRestoredLogin = 1;
    static constexpr int32_t kRestoredProgress = 2;

private:
    void OnRestored();
    void StartOpen();
    void ProcessResponses(bool applyServerFields);
    void DispatchReopen(bool clear);
    void ScheduleReopenAfterStateChange(bool clear);
    // Asks for the player subscriptions again when one has expired, at most once a minute.
    void CheckSubscriptions();

    Utils::RequestBuilder* m_CurrentBuilder = nullptr;
    std::unique_ptr<Utils::RequestSender> m_RequestSender;
    std::unique_ptr<SessionData> m_SessionData;
    std::unique_ptr<SessionConnection> m_Connection;
    std::vector<Utils::ResponseBuilder*> m_Responses;
    StateListeners m_StateListeners;
    RequestSenderListeners m_RequestSenderListeners;
    EnvironmentListeners m_EnvironmentListeners;
    PlayerIdentifierListeners m_PlayerIdentifierListeners;
    SubscriptionAddedListeners m_SubscriptionAddedListeners;
    SubscriptionRemovedListeners m_SubscriptionRemovedListeners;
    RestoreListeners m_RestoreListeners;
    PlayerSubscriptions m_PlayerSubscriptions;
    mutable std::mutex m_ResponsesMutex;
    std::recursive_mutex m_BatchMutex;
    Server* m_Server = nullptr;
    std::unique_ptr<Utils::BackgroundTask> m_BackgroundTask;
    std::atomic<SessionState> m_State{SessionState::None};
    float m_SendTimer = 0.0f;
    std::atomic<bool> m_Suspended{false};
    bool m_ReopenPending = false;
    // ms since 1970, server-corrected; 0 before the first check.
    uint64_t m_LastSubscriptionCheck = 0;
    int32_t m_Environment = kEnvironmentUnknown;
    std::unique_ptr<Utils::RequestBuildersHolder> m_Holder;
    Utils::RequestTransport* m_Transport = nullptr;
    std::shared_ptr<std::function<void(float)>> m_UpdateToken;
    // Outlives the sender, which may still cancel its requests on it while it goes.
    std::unique_ptr<Utils::WebSocket> m_WebSocket;
    // Lets dispatched tasks find out that the session is gone.
    std::shared_ptr<Session*> m_Alive;
};
}
}

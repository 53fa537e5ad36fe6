// The player's public profile: display name, avatar id and, when the player is signed in to the
// account service, the account profile fetched from the game services. It keeps the nick the session
// gave, gives a player without one a default name ("Player-" and the end of the player id, kept on this
// device only) and takes the account's name, cuts names to the configured maximum length, reports name
// and avatar changes to the game services and tells screens when the profile changed. One instance belongs to the game context. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Src/Tournaments/sh_IconHelper.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel
{
class Manager;
namespace Plugins::HarbrookId
{
class Login;
namespace Commands
{
class GetProfile;
}
}
namespace Utils
{
class ResponseData;
}
}

namespace Skyhaul
{
class ProfileManager;

// Keeps one profile listener subscribed while it is held; releasing or destroying it means the
// listener is never called again. Safe to release after the list was emptied or the manager is gone.
class ProfileListenerHandle
{
public:
    ProfileListenerHandle() = default;
    ~ProfileListenerHandle() { Release(); }
    ProfileListenerHandle(ProfileListenerHandle&& other) noexcept = default;
    ProfileListenerHandle& operator=(ProfileListenerHandle&& other) noexcept;
    ProfileListenerHandle(const ProfileListenerHandle&) = delete;
    ProfileListenerHandle& operator=(const ProfileListenerHandle&) = delete;

    void Release();

private:
    friend class ProfileManager;
    struct Entry;
    explicit ProfileListenerHandle(std::weak_ptr<Entry> entry) : m_Entry(std::move(entry)) {}

    std::weak_ptr<Entry> m_Entry;
};

class ProfileManager : public EventHandler
{
public:
    using CodePoints = std::vector<uint32_t>;
    using Listener = Orvane::FunctionBase<void>;
    // Makes the profile request on the game-services client. The game's maker builds the account
    // plugin's command; tests hand in a recording one.
    using RequestMaker =
        std::function<std::unique_ptr<Nimbrel::Plugins::HarbrookId::Commands::GetProfile>(Nimbrel::Manager&)>;

    static constexpr int32_t kDefaultMaxNameLength = 15;
    // Sign-in provider ids of the bridge: the account service, and none.
    static constexpr int32_t kAccountProvider = 8;
    static constexpr int32_t kNoProvider = 0;

    explicit ProfileManager(RequestMaker makeRequest = {});
    ~ProfileManager() override;

    // Registers for its events; with the bridge and its client, sets up the profile request and the
    // account plugin's sign-in listener.
    void Init();
    // Waits for the session's player data, then applies the configured name length and the name rule
    // once per session.
    void Update(float dt);
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Stores a copy of the callback. The listener stays until the handle is released or the map or
    // flight state is entered, whichever comes first.
    [[nodiscard]] ProfileListenerHandle AddListener(const Listener& callback);
    // Calls a copy of each listener still held, in the order they were added.
    void NotifyListeners();

    int32_t GetAvatar() const { return m_AvatarId; }
    void SetAvatar(int32_t id) { m_AvatarId = id; }
    CodePoints GetName() const { return m_Name; }
    void SetName(const CodePoints& name) { m_Name = name; }
    void SetCustomName(bool custom) { m_CustomName = custom; }
    void SetPlayerDataReceived(bool received) { m_PlayerDataReceived = received; }
    int32_t GetMaxNameLength() const { return m_MaxNameLength; }

    // Cuts the name to the maximum length, reports it with the identifier (kAccountProvider when it
    // came from the account) and keeps it. Nothing before the session's first update, for an empty
    // name or for the current one.
    void ChangeName(const CodePoints& name, int32_t identifier);
    // Reports the avatar id to the game services.
    void SendAvatar(int32_t id);
    // Asks for the account profile when the player has an account id.
    void RequestProfile();
    // The account profile's "nick" and "last_connection"."name"; "" when absent or not texts.
    std::string GetNick() const;
    std::string GetLastConnectionName() const;
    // The account profile; null when not fetched, after a failed request and after signing out.
    const nlohmann::json& GetAccountProfile() const { return *m_AccountProfile; }
    void DeactivatePlayer();

    // Null unless the game context made one.
    static ProfileManager* GetInstance();

private:
    void UpdateName();
    // The name cut to the maximum length becomes the current one; nothing is reported.
    void KeepName(const CodePoints& name);
    void OnProfileReceived(Nimbrel::Utils::ResponseData* response);
    void OnProfileFailed();
    void OnSignInState(int32_t state);
    void DropListeners();
    void ReadMaxNameLength();

    int32_t m_AvatarId = 0;
    CodePoints m_Name;
    bool m_CustomName = false;
    int32_t m_MaxNameLength = kDefaultMaxNameLength;
    IconHelper m_IconHelper;
    std::vector<std::shared_ptr<ProfileListenerHandle::Entry>> m_Listeners;
    std::unique_ptr<nlohmann::json> m_AccountProfile;
    std::unique_ptr<Nimbrel::Plugins::HarbrookId::Commands::GetProfile> m_ProfileRequest;
    RequestMaker m_MakeRequest;
    // Keeps the sign-in listener subscribed for as long as the manager lives.
    std::shared_ptr<std::function<void(Nimbrel::Plugins::HarbrookId::Login*, int32_t)>> m_SignInToken;
    bool m_Initialized = false;
    bool m_PlayerDataReceived = false;
};
}

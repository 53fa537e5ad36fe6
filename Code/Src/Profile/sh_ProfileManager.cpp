// The player's profile.
#include "Src/Profile/sh_ProfileManager.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Plugins/HarbrookId/Commands/GetProfile.h"
#include "Nimbrel/Plugins/HarbrookId/Login.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace Skyhaul
{
// Keeps the player's name and account profile and tells listening screens about changes. Init
// prepares the profile request and the sign-in listener; a reply replaces the account JSON and
// sends the update event, which HandleEvent turns into UpdateName. Name changes are ignored until
// Update finds the player data ready, and a new session closes that gate again. Each listener
// lives in an entry the manager owns and the handle refers to weakly, so either side can go first.
struct ProfileListenerHandle::Entry
{
    // Null once the handle let go.
    std::unique_ptr<ProfileManager::Listener> callback;
};

ProfileListenerHandle& ProfileListenerHandle::operator=(ProfileListenerHandle&& other) noexcept
{
    // Assigning a handle to itself must not reach Release, which would let go of the very listener
    // being kept.
    if (this != &other) {
        Release();
        m_Entry = std::move(other.m_Entry);
    }
    return *this;
}

void ProfileListenerHandle::Release()
{
    // Clears the callback but leaves the entry in the manager's list, where the next
    // NotifyListeners or DropListeners removes it. Releasing an empty handle, or one whose manager
    // is gone, does nothing.
    if (std::shared_ptr<Entry> entry = m_Entry.lock())
        entry->callback.reset();
    m_Entry.reset();
}

namespace
{
ProfileManager* g_ProfileManager = nullptr;

constexpr const char* kProfileUpdated = "Nimbrel_PlayerProfileUpdated";
constexpr const char* kInstalledCacheKey = "installed_HBID";

const Nimbrel::Context::Settings* BridgeSettings(const Nimbrel_Helper* bridge)
{
    const Nimbrel::Manager* client = bridge ? bridge->GetManager() : nullptr;
    return client ? client->GetSettings() : nullptr;
}

bool HasAccountId()
{
    const Nimbrel::Context::Settings* settings = BridgeSettings(Nimbrel_Helper::GetInstance());
    return settings && !settings->GetHarbrookId().empty();
}

// The reply's own result for the current command; null when it is missing or not an object (the
// response data would read either as an empty object).
const nlohmann::json* CurrentResult(const Nimbrel::Utils::ResponseData& response)
{
    const nlohmann::json& root = response.GetRoot();
    const auto results = root.is_object() ? root.find("ccrd") : root.end();
    if (!root.is_object() || results == root.end() || !results->is_array())
        return nullptr;
    const int32_t index = response.GetCurrentIndex();
    // An index outside the array counts as a missing result.
    if (index < 0 || static_cast<size_t>(index) >= results->size())
        return nullptr;
    const nlohmann::json& result = (*results)[static_cast<size_t>(index)];
    return result.is_object() ? &result : nullptr;
}

// Ids are written with the JSON string escaping so that ids holding quotes or backslashes still
// give a document that parses.
std::string InstalledText(const nlohmann::json& profile)
{
    std::string text = "{ \"installed\" : [";
    const auto installed = profile.find("installed");
    if (installed != profile.end() && installed->is_array()) {
        // The separator turns into a comma only after an id was written, so skipped entries leave
        // no stray comma. Entries with the ids "a" and "b" and one without an id between them give
        // { "installed" : ["a","b"]}.
        const char* separator = "";
        for (const nlohmann::json& app : *installed) {
            const auto id = app.is_object() ? app.find("id") : app.end();
            if (!app.is_object() || id == app.end() || !id->is_string())
                continue;
            text += separator;
            // With the replace handler, broken UTF-8 in an id becomes a replacement character; the
            // default handler would throw.
            text += id->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            separator = ",";
        }
    }
    return text + "]}";
}

std::string StringMember(const nlohmann::json& object, const char* key)
{
    const auto member = object.is_object() ? object.find(key) : object.end();
    return object.is_object() && member != object.end() && member->is_string() ? member->get<std::string>()
                                                                               : std::string();
}
}

ProfileManager::ProfileManager(RequestMaker makeRequest)
    : EventHandler("ProfileManager"), m_AccountProfile(std::make_unique<nlohmann::json>()),
      m_MakeRequest(std::move(makeRequest))
{
    // A caller can pass its own maker; an empty one falls back to the account plugin's GetProfile
    // command.
    if (!m_MakeRequest)
        m_MakeRequest = [](Nimbrel::Manager& client) {
            return std::make_unique<Nimbrel::Plugins::HarbrookId::Commands::GetProfile>(&client);
        };
    // The instance constructed last is the one GetInstance returns. The destructor clears the
    // pointer only if it still refers to this object, so destroying an older manager leaves a
    // newer one in place.
    g_ProfileManager = this;
}

ProfileManager::~ProfileManager()
{
    // Registration happens in Init, which may not have run.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    DropListeners();
    if (g_ProfileManager == this)
        g_ProfileManager = nullptr;
}

ProfileManager* ProfileManager::GetInstance()
{
    return g_ProfileManager;
}

void ProfileManager::Init()
{
    RegisterAsEventHandler();
    SubscribeToEvent("EnterFlightState");
    SubscribeToEvent("EnterMapState");
    SubscribeToEvent(kProfileUpdated);
    SubscribeToEvent("OPEN_SESSION");
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // Without the bridge neither the request nor the sign-in listener is set up, and
    // RequestProfile then does nothing.
    if (!bridge)
        return;
    if (Nimbrel::Manager* client = bridge->GetManager()) {
        m_ProfileRequest = m_MakeRequest(*client);
        if (m_ProfileRequest) {
            m_ProfileRequest->GetSuccessCallbacks().Add(
                [this](Nimbrel::Utils::ResponseData* response) { OnProfileReceived(response); }, false);
            // Clearing first leaves OnProfileFailed as the one fail callback; the success callback
            // is added beside those already there.
            m_ProfileRequest->GetFailCallbacks().Clear();
            m_ProfileRequest->GetFailCallbacks().Add(
                [this](Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error*) { OnProfileFailed(); },
                false);
        }
    }
    // Held weakly: the plugin may outlive the manager.
    if (Nimbrel::Plugins::HarbrookId::Login* login = Nimbrel::Plugins::HarbrookId::Login::GetInstance())
        m_SignInToken = login->GetStateListeners().AddWeak(
            [this](Nimbrel::Plugins::HarbrookId::Login*, int32_t state) { OnSignInState(state); }, false);
}

void ProfileManager::Update(float)
{
    if (m_Initialized)
        return;
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge || !bridge->IsPlayerDataReady() || !m_PlayerDataReceived)
        return;
    // The account JSON starts out null and becomes null again after a failed request or a
    // sign-out. A player with an account id therefore waits here until a reply arrives, while one
    // without an id goes straight on.
    if (HasAccountId() && m_AccountProfile->is_null())
        return;
    // The order matters: the limit must be known before UpdateName cuts a name to it, and the flag
    // must be set first because ChangeName ignores calls until then.
    ReadMaxNameLength();
    m_Initialized = true;
    UpdateName();
}

int32_t ProfileManager::HandleEvent(const Orvane::CEvent& event)
{
    const int64_t type = event.GetType();
    const auto is = [type](const char* name) { return type == EventHelper::GetEventId(name); };
    // Entering flight or the map drops all listeners, and handles still held by screens then refer
    // to nothing. OPEN_SESSION clears m_Initialized, so Update runs its checks and UpdateName
    // again for the new session.
    if (is("EnterFlightState") || is("EnterMapState"))
        DropListeners();
    else if (is(kProfileUpdated))
        UpdateName();
    else if (is("OPEN_SESSION"))
        m_Initialized = false;
    return 3;
}

ProfileListenerHandle ProfileManager::AddListener(const Listener& callback)
{
    auto entry = std::make_shared<ProfileListenerHandle::Entry>();
    // The manager keeps its own clone, so the caller's callback may be a temporary.
    entry->callback.reset(callback.Clone());
    m_Listeners.push_back(entry);
    return ProfileListenerHandle(entry);
}

void ProfileManager::NotifyListeners()
{
    // A listener may add, release or drop listeners while it runs: walk a snapshot and look at each
    // entry again just before its call.
    const std::vector<std::shared_ptr<ProfileListenerHandle::Entry>> listeners = m_Listeners;
    for (const std::shared_ptr<ProfileListenerHandle::Entry>& entry : listeners) {
        if (!entry->callback)
            continue;
        // Calls a copy because the listener may release its own handle while running, which would
        // otherwise destroy the callable in the middle of its call.
        std::unique_ptr<Listener> copy(entry->callback->Clone());
        copy->Call();
    }
    // Cleans the live list, not the snapshot, so listeners added during the calls stay; they are
    // first called at the next notification.
    m_Listeners.erase(std::remove_if(m_Listeners.begin(), m_Listeners.end(),
                                     [](const auto& entry) { return !entry->callback; }),
                      m_Listeners.end());
}

void ProfileManager::DropListeners()
{
    // The callbacks are cleared as well as the list, so a NotifyListeners still walking its
    // snapshot skips the listeners it has not reached.
    for (auto entry = m_Listeners.rbegin(); entry != m_Listeners.rend(); ++entry)
        (*entry)->callback.reset();
    m_Listeners.clear();
}

void ProfileManager::ReadMaxNameLength()
{
    const nlohmann::json& config = GameData::GetGameConfig();
    const auto profile = config.is_object() ? config.find("playerProfile") : config.end();
    if (!config.is_object() || profile == config.end() || !profile->is_object())
        return;
    const auto length = profile->find("playerNameMaxLength");
    if (length == profile->end() || !length->is_number())
        return;
    const double value = length->get<double>();
    // Written as a negation so that a NaN is rejected too. The upper bound keeps the cast below in
    // range, and the cast drops fractions: 12.7 gives 12, while 0.5 is refused and the old limit
    // stays.
    if (!(value >= 1.0) || value > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        Plinth::Log("ProfileManager: \"playerNameMaxLength\" %s is out of range; the limit stays %d\n",
                    length->dump().c_str(), m_MaxNameLength);
        return;
    }
    m_MaxNameLength = static_cast<int32_t>(value);
}

void ProfileManager::UpdateName()
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!BridgeSettings(bridge))
        return;
    // A custom name wins over both the account name and the default one.
    if (m_CustomName && !m_Name.empty())
        return;
    if (bridge->IsLoggedIn(kAccountProvider)) {
        const std::string accountName = bridge->GetProviderName(kAccountProvider);
        if (!accountName.empty()) {
            // Goes through ChangeName, so the account name is also sent to the services. Before
            // initialization the call does nothing, and Update comes back here once the manager is
            // ready.
            ChangeName(KettleCore::Utilities::TextHelper::Utf8ToCodePoints(accountName), kAccountProvider);
            return;
        }
    }
    // The nick the session gave is the player's own: the default made from the id only fills in for
    // none, and stays on this device, since the player did not choose it.
    if (!m_Name.empty())
        return;
    const ServerManager* server = ServerManager::GetInstance();
    const std::string playerId = server ? server->GetPlayerId() : std::string();
    if (playerId.empty())
        return;
    // Counted in code points, so that the end of an id from the services is never a broken character.
    const CodePoints id = KettleCore::Utilities::TextHelper::Utf8ToCodePoints(playerId);
    CodePoints name = KettleCore::Utilities::TextHelper::Utf8ToCodePoints("Player-");
    // The last five code points tell players apart: the id "abc12345" gives "Player-12345".
    // KeepName still applies the limit, so a limit of 10 would leave "Player-123".
    if (id.size() > 5)
        name.insert(name.end(), id.end() - 5, id.end());
    KeepName(name);
}

void ProfileManager::ChangeName(const CodePoints& name, int32_t identifier)
{
    if (!m_Initialized || name.empty())
        return;
    using KettleCore::Utilities::TextHelper;
    // A name equal to the current one is not sent again, so screens may store on every close.
    if (TextHelper::CodePointsToUtf8(name) == TextHelper::CodePointsToUtf8(m_Name))
        return;
    KeepName(name);
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // Sends m_Name and not the argument, so the services get the name as it was cut to the limit.
    if (GameData::GetInstance() && bridge)
        bridge->UpdatePlayerProfile(
            {{"name", TextHelper::CodePointsToUtf8(m_Name)}, {"identifier", identifier}});
}

void ProfileManager::KeepName(const CodePoints& name)
{
    m_Name = name;
    // The limit counts code points, not bytes, so cutting never splits a UTF-8 sequence.
    if (m_Name.size() > static_cast<size_t>(m_MaxNameLength))
        m_Name.resize(static_cast<size_t>(m_MaxNameLength));
}

void ProfileManager::SendAvatar(int32_t id)
{
    // Only sends. The local avatar is set separately through SetAvatar, and listeners hear of it
    // when the caller notifies them.
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (GameData::GetInstance() && bridge)
        bridge->UpdatePlayerProfile({{"setAvatar", id}});
}

void ProfileManager::RequestProfile()
{
    // The request is for an account, so a player without an account id sends nothing.
    if (m_ProfileRequest && HasAccountId())
        m_ProfileRequest->Send(true);
}

std::string ProfileManager::GetNick() const
{
    // Empty while the account JSON is null or has no text under the key.
    return StringMember(*m_AccountProfile, "nick");
}

std::string ProfileManager::GetLastConnectionName() const
{
    // The object test comes first on each use because the account JSON may be null, which has no
    // members to search.
    const auto connection =
        m_AccountProfile->is_object() ? m_AccountProfile->find("last_connection") : m_AccountProfile->end();
    return m_AccountProfile->is_object() && connection != m_AccountProfile->end()
               ? StringMember(*connection, "name")
               : std::string();
}

void ProfileManager::DeactivatePlayer()
{
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->DeactivateAccount();
}

void ProfileManager::OnProfileReceived(Nimbrel::Utils::ResponseData* response)
{
    // A reply without a usable result keeps the previous profile, unlike a failed request, which
    // clears it.
    const nlohmann::json* profile = response ? CurrentResult(*response) : nullptr;
    if (!profile) {
        Plinth::Log("ProfileManager: an account profile reply without an object result; the profile stays\n");
        return;
    }
    *m_AccountProfile = *profile;
    // Cached before the event goes out, so a handler that reads the cache finds the new list.
    SavesHelper::SaveCacheString(kInstalledCacheKey, InstalledText(*m_AccountProfile));
    EventHelper::SendEvent(kProfileUpdated);
}

// Null marks the profile as unknown: GetNick and GetLastConnectionName become empty, and an Update
// still waiting on the account goes on waiting. No event is sent and the cached list stays.
void ProfileManager::OnProfileFailed()
{
    *m_AccountProfile = nullptr;
}

void ProfileManager::OnSignInState(int32_t state)
{
    // Other sign-in states leave the profile as it is; receiving a new one is the request's work.
    if (state != Nimbrel::Plugins::HarbrookId::Login::kSignedOut)
        return;
    *m_AccountProfile = nullptr;
    SavesHelper::RemoveCache(kInstalledCacheKey);
    // Sent after the profile and its cached list are gone, so handlers see the signed-out state.
    EventHelper::SendEvent(kProfileUpdated);
}
}

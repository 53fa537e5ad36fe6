// The bridge's run time: the account plugin, the client's start with the selected server, the frame
// update (reconnect hook, popups, session hooks, deferred commands, seen offers), the outcome of
// every request, the restart of the session and the manager listener's notifications.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "AdSystem/Events.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/UI/ovUI_Action.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Plugins/HarbrookId/Login.h"
#include "Nimbrel/Plugins/HarbrookId/Views.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Log.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Network/sh_NetworkConnectionManager.h"
#include "Src/Network/sh_NimbrelHelper_Blobs.h"
#include "Src/Network/sh_RequestTiming.h"
#include "Src/Platform/sh_SocialGlue.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/Utilities/sh_UpdateHooks.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <algorithm>

namespace Skyhaul
{
namespace
{
using Nimbrel::Context::SessionState;

// StartServices hands this to the session connection after the client's start; it is in
// milliseconds.
constexpr uint64_t kBridgeReopenDelayMs = 5000;
// The one code, in the internal domain, that StartServices routes to OnInternalError.
constexpr int32_t kInternalErrorCode = 10;
// The two restore kinds OnPlayerRestore acts on; other kinds only clear the current provider.
constexpr int32_t kLoginRestore = 1;
constexpr int32_t kProgressRestore = 2;
constexpr const char* kLinkingCompletePhrase = "LINKING_COMPLETE_BODY2";
constexpr float kNotificationSeconds = 3.0f;

// These short names go out as the login_type of the login events, so changing one changes what the
// reports are grouped by. An id outside the list gives an empty string, not null, so the result
// can be put into a std::string directly. The provider registry is filled with 8, 2, 3 and 4 only;
// 5 merely has a name here.
const char* BridgeProviderName(int32_t id)
{
    switch (id) {
    case 2:
        return "FB";
    case 3:
        return "GC";
    case 4:
        return "APPLE";
    case 5:
        return "GP";
    case 8:
        return "HBID";
    default:
        return "";
    }
}

// Exactly "True" switches on, exactly "False" off; anything else leaves the switch.
void ApplyBridgeTimingSwitch(const char* key, void (*set)(bool))
{
    const std::string value = SavesHelper::GetCacheString(key);
    if (value == "True")
        set(true);
    else if (value == "False")
        set(false);
}

// A missing manager and a missing session both come out as null, so callers need a single test.
// The pointer is borrowed from the manager and fetched anew on each use.
Nimbrel::Context::Session* BridgeSession(const std::unique_ptr<Nimbrel::Manager>& manager)
{
    return manager ? manager->GetSession() : nullptr;
}

}

// Needs a live manager: it is called from the start and the frame update, which have one.
uint64_t Nimbrel_Helper::Services::ClockMs() const
{
    return manager->GetUtils()->GetMonotonicMs();
}

// The subtraction is done on the integers first, so a large clock value costs no float precision.
// With a start of 2000 and a clock of 4500 the result is 2.5. A start at or after the current time
// gives 0, because the unsigned difference would otherwise wrap to a huge number.
float Nimbrel_Helper::Services::SecondsSince(uint64_t startMs) const
{
    constexpr float kMsPerSecond = 1000.0f;
    const uint64_t now = ClockMs();
    return now > startMs ? static_cast<float>(now - startMs) / kMsPerSecond : 0.0f;
}

// Negative while no failure is being timed. UpdateServices refreshes a non-negative value only
// while the session is not open, so the last reading stays put once it opens.
float Nimbrel_Helper::GetOpenSessionFailureTime()
{
    return NimbrelHelperState::Get().openSessionFailureTime;
}

// Builds the sign-in plugin on the manager and its view on the plugin, which is why
// DestroyServices takes them down in the reverse order, view, plugin, then manager. The listeners
// capture the bridge itself, so the plugin and the view must not outlive it.
void Nimbrel_Helper::InitServices()
{
    using Nimbrel::Plugins::HarbrookId::Login;
    using Nimbrel::Plugins::HarbrookId::Views;
    Services& services = *m_Services;
    constexpr bool kKept = false;
    services.accountPlugin = std::make_unique<Login>(services.manager.get());
    Login& plugin = *services.accountPlugin;
    // The plugin is also published as its class's instance, before any listener is attached.
    Login::SetInstance(&plugin);
    // Only a change of the login state acts; the other lists are heard and left.
    plugin.GetLoggedInListeners().Add([](Login*, const std::string&) {}, kKept);
    plugin.GetErrorListeners().Add([](Login*, Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error*) {},
                                   kKept);
    plugin.GetStateListeners().Add([this](Login*, int32_t state) { OnAccountStateChanged(state); }, kKept);
    plugin.GetVerificationListeners().Add([](Login*, const std::string&, const std::string&, uint64_t) {},
                                          kKept);
    plugin.GetVerificationExpiredListeners().Add([](Login*) {}, kKept);
    services.accountView = std::make_unique<Views>(&plugin);
    services.accountView->GetShownListeners().Add([this](bool shown) { OnAccountViewVisibility(shown); },
                                                  kKept);
}

// Starts the client on the server picked by SetServerType, then attaches the bridge to the request
// sender and the session. The server type has to be selected beforehand: the set-up registers
// types 3, 0 and 1, and the initial value 2 matches none of them.
void Nimbrel_Helper::StartServices()
{
    Services& services = *m_Services;
    Nimbrel::Manager& manager = *services.manager;
    // A game-center sign-in that finished before the client started hands its player over now.
    if (IsGameCenterSignInPending()) {
        manager.GetSettings()->SetGameCenterId(SocialGlue::GetGameCenterPlayerId(), true);
        // Clearing the flag makes the handover happen once, not again at a later start.
        SetGameCenterSignInPending(false);
    }
    // Both switches are applied before the client starts, so they already hold for its first
    // request.
    ApplyBridgeTimingSwitch("MCP", &RequestTiming::SetMeasureEnabled);
    ApplyBridgeTimingSwitch("SENDMCP", &RequestTiming::SetSendEnabled);
    // Taken before Start, so the time reported for a failing open-session counts from the
    // beginning of the attempt and includes the start itself.
    NimbrelHelperState::Get().firstAttemptMs = services.ClockMs();
    // A failed start is only logged. The steps below still run, and the callbacks are attached
    // whenever there is a session with a sender.
    if (!manager.Start(manager.GetSettings()->GetServer(GetServerType())))
        Plinth::Log("Nimbrel_Helper: no server of type %d, so the game services do not start\n",
                    GetServerType());
    NimbrelHelperState::Get().playerDataReady = false;
    Nimbrel::Context::Session* session = manager.GetSession();
    Nimbrel::Utils::RequestSender* sender = session ? session->GetRequestSender() : nullptr;
    // Without a sender nothing is attached, neither the request callbacks nor the session
    // listeners below.
    if (!sender)
        return;
    constexpr bool kKept = false;
    sender->GetSuccessCallbacks().Add([this](Nimbrel::Utils::ResponseData* response) { OnSuccess(response); },
                                      kKept);
    sender->GetFailCallbacks().Add([this](Nimbrel::Utils::ResponseData* response,
                                          Nimbrel::Context::Error* error) { OnFailure(response, error); },
                                   kKept);
    session->GetRestoreListeners().Add([this](int32_t kind) { OnPlayerRestore(kind); }, kKept);
    session->GetPlayerIdentifierListeners().Add(
        [this](Nimbrel::Context::Session::PlayerIdentifierState state, const std::string& identifier) {
            OnPlayerIdentifierStateChange(static_cast<int32_t>(state), identifier);
        },
        kKept);
    session->GetSessionConnection()->SetReopenDelay(kBridgeReopenDelayMs);
    // A listener for this one code and domain, next to the general failure callback added above.
    sender->GetErrorListeners(kInternalErrorCode, Nimbrel::Context::Error::kInternalDomain)
        .Add([this](Nimbrel::Utils::ResponseData* response,
                    Nimbrel::Context::Error* error) { OnInternalError(response, error); },
             kKept);
}

// The order carries state through one frame. The client moves first, so every later step sees the
// session state it has just reached. The hooks come next, and a reconnect time-out firing there
// can restart the session and clear the deferred commands before DrainDeferredCommands looks at
// them.
void Nimbrel_Helper::UpdateServices(float dt)
{
    Services& services = *m_Services;
    services.manager->Update(dt);
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    // A negative value means no open-session failure is being timed and stays as it is. Otherwise
    // the time is recomputed from the first attempt rather than summed from dt, so uneven or
    // skipped frames do not distort it.
    if (!state.sessionOpen && state.openSessionFailureTime >= 0.0f)
        state.openSessionFailureTime = services.SecondsSince(state.firstAttemptMs.value_or(0));
    services.hooks->Update(dt);
    UpdateReconnectHook();
    RunSessionHooks();
    ShowPendingPopups();
    DrainDeferredCommands();
    MarkSeenOffers();
}

// Keeps one timer hook alive for as long as the session is not open and removes it once it is; a
// hook id of 0 means none is running. Separately it measures the current connecting wait, which
// counts only while the session is connecting and its request is actually being sent.
void Nimbrel_Helper::UpdateReconnectHook()
{
    Services& services = *m_Services;
    const Nimbrel::Context::Session* session = BridgeSession(services.manager);
    const SessionState state = session ? session->GetState() : SessionState::None;
    NimbrelHelperState::State& shared = NimbrelHelperState::Get();
    // Without a session the state is None, which counts as not open, so the timer runs then too.
    if (state == SessionState::Opened) {
        // An open session is no longer connecting, however long it took.
        shared.connectingSinceMs.reset();
        shared.connectingTime = 0.0f;
        if (services.reconnectHookId != 0) {
            // The timer may have shown the indicator before the session opened, so it is hidden
            // along with the timer's removal.
            SetPoorInternetVisible(false);
            services.hooks->RemoveHook(services.reconnectHookId);
            services.reconnectHookId = 0;
            services.reconnectCount = 0;
        }
        return;
    }
    if (services.reconnectHookId == 0) {
        // The settings hold the time-out in ms, and the hook takes it as seconds: a silent server is
        // given up on only after hours, so that a slow start never drops the deferred commands.
        const Nimbrel::Context::Settings& settings = *services.manager->GetSettings();
        // With the set-up's values of 10000 and 2, the hook fires after 10000 seconds, about 2.8
        // hours, and again after about 5.6 hours. OnReconnectTimer counts these firings and gives
        // up on the second.
        services.reconnectHookId = services.hooks->MakeHook([this] { OnReconnectTimer(); })
                                       .SetInterval(static_cast<float>(settings.GetRequestTimeout()))
                                       .SetRepeatCount(settings.GetRetryCount())
                                       .Start();
    }
    const Nimbrel::Utils::RequestSender* sender = session ? session->GetRequestSender() : nullptr;
    if (state == SessionState::Connecting && sender &&
        sender->GetState() == Nimbrel::Utils::RequestSender::Sending) {
        // The start is stored only on the first frame of a wait; storing it each frame would keep
        // the time at 0. A wait begun at 10000 ms reads 3.5 seconds when the clock shows 13500.
        if (!shared.connectingSinceMs)
            shared.connectingSinceMs = services.ClockMs();
        shared.connectingTime = services.SecondsSince(*shared.connectingSinceMs);
    } else {
        // Any break in the wait forgets its start, so the next wait counts from 0 instead of
        // adding to this one.
        shared.connectingSinceMs.reset();
        shared.connectingTime = 0.0f;
    }
}

// Runs the session hook of each provider that wants one, once, on the first frame that finds the
// session open. The done mark lives in the provider's record and is not reset here, so a reopened
// session does not repeat the hook.
void Nimbrel_Helper::RunSessionHooks()
{
    const Nimbrel::Context::Session* session = BridgeSession(m_Services->manager);
    if (!session || session->GetState() != SessionState::Opened)
        return;
    for (auto& [id, record] : m_Services->playerIdentifiers) {
        if (!record->wantsSessionHook || record->sessionHookDone)
            continue;
        record->sessionHook();
        record->sessionHookDone = true;
    }
}

// A popup id is held at most once, and the first request's states win: asking for 7 on the map and
// then for 7 in flight leaves only the map entry. At least one of the two states must be set,
// since an entry with neither would never match and would hold up everything queued behind it.
void Nimbrel_Helper::QueuePopup(int32_t id, bool inMap, bool inFlight)
{
    if (!m_Services)
        return;
    std::deque<PendingPopup>& popups = m_Services->pendingPopups;
    if (std::any_of(popups.begin(), popups.end(), [id](const PendingPopup& popup) { return popup.id == id; }))
        return;
    popups.push_back({id, inMap, inFlight});
}

std::vector<int32_t> Nimbrel_Helper::GetPendingPopups() const
{
    std::vector<int32_t> ids;
    if (m_Services)
        for (const PendingPopup& popup : m_Services->pendingPopups)
            ids.push_back(popup.id);
    return ids;
}

// The first request blocks the ones behind it until its state shows.
void Nimbrel_Helper::ShowPendingPopups()
{
    std::deque<PendingPopup>& popups = m_Services->pendingPopups;
    DialogManager* dialogs = DialogManager::GetInstance();
    // While popups are held, the start screen is up or there is no dialog manager, the queue is
    // kept as it is and tried again on the next frame.
    if (popups.empty() || !dialogs || IsPopupHeld() || dialogs->IsStartScreenShown())
        return;
    const PendingPopup& first = popups.front();
    if ((StateChanger::IsMapState() && first.inMap) || (StateChanger::IsFlightState() && first.inFlight)) {
        // The entry leaves the queue only after it is shown. Until then a request for the same id
        // made during ShowPopup is dropped as a duplicate, and a different one is added at the
        // back, which leaves the reference to the front of the deque valid. At most one popup is
        // shown per call.
        dialogs->ShowPopup(first.id);
        popups.pop_front();
    }
}

// Stores a command until the session is open, for DrainDeferredCommands to send. The payload is
// copied, so the caller may drop its own at once. The command is only pointed to and must live as
// long as the entry. Without a command, a session or session data the request is dropped without
// notice.
void Nimbrel_Helper::DeferCommand(const nlohmann::json* payload, BaseCommand* command, bool now)
{
    Nimbrel::Context::Session* session = m_Services ? BridgeSession(m_Services->manager) : nullptr;
    if (!command || !session || !session->GetSessionData())
        return;
    DeferredCommand entry;
    if (payload)
        entry.payload = std::make_unique<nlohmann::json>(*payload);
    entry.command = command;
    // The player is recorded at the time of deferring, so that the drain can tell when someone
    // else's session has opened meanwhile.
    entry.playerId = session->GetPlayerId(true);
    entry.now = now;
    // The multimap keeps entries of equal name in the order they were added, so two deferrals of
    // one command go out in that order.
    m_Services->deferredCommands.emplace(command->GetName(), std::move(entry));
}

size_t Nimbrel_Helper::GetDeferredCommandCount() const
{
    return m_Services ? m_Services->deferredCommands.size() : 0;
}

// Works in three steps once the session is open: it discards the entries of other players, sends
// the names that must go first, then sends the rest in the map's name order. Entries whose command
// cannot send yet stay for a later frame.
void Nimbrel_Helper::DrainDeferredCommands()
{
    std::multimap<std::string, DeferredCommand>& deferred = m_Services->deferredCommands;
    Nimbrel::Context::Session* session = BridgeSession(m_Services->manager);
    if (deferred.empty() || !session || session->GetState() != SessionState::Opened)
        return;
    // Comes before any sending, so that one player's actions are never sent in another player's
    // session. With entries for "A", "B" and no player, and "A" playing, only the entry of "B" is
    // erased.
    const std::string player = session->GetPlayerId(false);
    for (auto it = deferred.begin(); it != deferred.end();)
        it = IsOtherPlayersCommand(it->second, player) ? deferred.erase(it) : std::next(it);
    bool sendNow = false;
    const auto send = [&sendNow](DeferredCommand& entry) {
        // No payload means the command builds its own at this moment, so it reflects the state at
        // sending and not at deferring.
        if (entry.payload)
            entry.command->Send(*entry.payload, false);
        else
            entry.command->Send(false);
        // The wish for an immediate send is collected over all entries and carried out once at the
        // end.
        sendNow = sendNow || entry.now;
    };
    // The names are taken in list order, not in the map's order: "upd-tasks" goes before
    // "complete-task" and that before "claim-task", although sorting by name would put
    // "claim-task" first.
    for (const std::string& name : m_Services->keepFirstNames) {
        for (auto it = deferred.find(name); it != deferred.end() && it->first == name;) {
            // Stops this name at its first blocked entry, so that a later entry of the same
            // command does not overtake it in this pass.
            if (!it->second.command->CanSend())
                break;
            send(it->second);
            it = deferred.erase(it);
        }
    }
    // Here a blocked entry is skipped rather than ending the pass, so one command that cannot send
    // does not hold back unrelated ones. Erasing returns the next entry, which is why the loop
    // header has no increment.
    for (auto it = deferred.begin(); it != deferred.end();) {
        if (!it->second.command->CanSend()) {
            ++it;
            continue;
        }
        send(it->second);
        it = deferred.erase(it);
    }
    // One send after the last entry, so that all commands passed on above are already with the
    // session.
    if (sendNow)
        session->Send(0);
}

// An offer the backend made available is marked 1 for the player once its data is in; showing it
// later marks it 2.
void Nimbrel_Helper::MarkSeenOffers()
{
    std::set<std::pair<std::string, int32_t>>& seen = m_Services->seenOffers;
    const Nimbrel::Context::Session* session = BridgeSession(m_Services->manager);
    const std::string player = session ? session->GetPlayerId(false) : std::string();
    // Until the player and the player's data are known, the seen offers simply wait in the set.
    if (player.empty() || !NimbrelHelperState::Get().playerDataReady || seen.empty())
        return;
    const nlohmann::json* stored = DataIniter::FindBlobValue(kOffersAvailableMember, kOffersAvailableBlob);
    // Works on a copy of the stored document and starts from an empty object when there is none or
    // it is of another type.
    nlohmann::json offers = stored && stored->is_object() ? *stored : nlohmann::json::object();
    bool changed = false;
    for (auto it = seen.begin(); it != seen.end();) {
        // Another player's offers stay in the set until that player is the current one; those seen
        // under "any" go to whoever is current now.
        if (it->first != player && it->first != kAnyPlayer) {
            ++it;
            continue;
        }
        const std::string key = std::to_string(it->second);
        // Only a missing offer is added, so a 2 is not set back to 1. With {"12": 2} stored and
        // offers 12 and 15 seen, the result is {"12": 2, "15": 1}.
        if (!offers.contains(key)) {
            offers[key] = 1;
            changed = true;
        }
        it = seen.erase(it);
    }
    // Nothing is written when every seen offer was already in the document, though the set has
    // been emptied of them all the same.
    if (changed)
        DataIniter::SetBlobValue(kOffersAvailableMember, kOffersAvailableBlob, offers);
}

void Nimbrel_Helper::PauseServices()
{
    m_Services->manager->OnPause();
    NimbrelHelper::Blobs::Save();
}

// The client resumes first, then the server time of the resume is noted as the session's open
// time, and the platform account's resume hook runs last.
void Nimbrel_Helper::ResumeServices()
{
    m_Services->manager->OnResume();
    if (m_UtilsHelper)
        NimbrelHelperState::Get().sessionOpenTime = m_UtilsHelper->GetServerTimestamp();
    const auto platformAccount = m_Services->playerIdentifiers.find(kPlatformAccountProviderId);
    // The hook can be called without a test because InitPlayerIdentifiers gives every record a
    // do-nothing one to begin with.
    if (platformAccount != m_Services->playerIdentifiers.end())
        platformAccount->second->resumeHook();
}

// Any successful reply proves the server reachable, so besides reporting its timing this settles
// the session state and hides the poor-connection indicator.
void Nimbrel_Helper::OnSuccess(Nimbrel::Utils::ResponseData* response)
{
    // On the request sender's clock, which gave the send time.
    RequestTiming::ReportRequestSuccess(GetStartMode(), response,
                                        m_UtilsHelper ? m_UtilsHelper->GetTimestamp(false) : 0);
    MarkSessionEstablished();
    // The event is queued for the main thread rather than sent from inside this callback.
    if (ServerManager* server = ServerManager::GetInstance())
        server->QueueMainThreadTask([] { EventHelper::SendEvent("Nimbrel_Responded"); });
    // Without a response this is an empty object, which the const reference keeps alive to the end
    // of the function; contains is then false for both keys.
    const nlohmann::json& result = response ? response->GetResult() : nlohmann::json::object();
    if (result.contains("inapps-update-mostpopular") ||
        result.contains("inapps-update-showNoVideoAdsSticker"))
        OnInappsUpdate(result);
    SetPoorInternetVisible(false);
}

// Turns the errors of the current outage into recovered ones and marks the session as open. It can
// run without a client, in which case only the shared state changes.
void Nimbrel_Helper::MarkSessionEstablished()
{
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    // The errors must be copied before the clear below. With 1011 already recovered and 1012
    // current, the recovered list becomes 1011, 1012 and the current one is empty.
    state.recoveredErrors.insert(state.recoveredErrors.end(), state.currentErrors.begin(),
                                 state.currentErrors.end());
    state.sessionEstablished = true;
    state.sessionOpen = true;
    state.sessionEnded = false;
    state.currentErrors.clear();
    state.allErrors.clear();
    if (m_Services && m_Services->reconnectHookId != 0) {
        m_Services->hooks->RemoveHook(m_Services->reconnectHookId);
        // The id has to go to 0 with the hook: UpdateReconnectHook starts a new timer only when it
        // finds 0.
        m_Services->reconnectHookId = 0;
    }
}

void Nimbrel_Helper::UpdateErrorsRecoverable()
{
    NimbrelHelperState::Get().errorsRecoverable = true;
}

// Each firing shows the poor-connection indicator, and the firing whose number equals the retry
// count gives the server up. With a count of 2 the first only shows the indicator and the second
// ends and restarts the session.
void Nimbrel_Helper::OnReconnectTimer()
{
    Services& services = *m_Services;
    SetPoorInternetVisible(true);
    ++services.reconnectCount;
    const int32_t retries = services.manager->GetSettings()->GetRetryCount();
    // A negative count means there is no limit, so the timer never gives up. The test for
    // equality, not for at least, makes the restart happen at one firing only.
    if (retries < 0 || services.reconnectCount != static_cast<uint32_t>(retries))
        return;
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    // A session already marked as ended, for example by a conflict, has had its error recorded, so
    // no second error and popup are added. The restart below happens either way.
    if (!state.sessionEnded) {
        state.sessionEnded = true;
        constexpr int32_t kServerSilent = 1012;
        state.currentErrors.push_back(
            {kServerSilent, Nimbrel::Context::Error::kInternalDomain, std::string(), std::string()});
        constexpr int32_t kServerNotRespondingPopup = 13;
        ShowErrorPopup(kServerNotRespondingPopup);
    }
    RestartSession();
    if (DialogManager* dialogs = DialogManager::GetInstance())
        if (dialogs->IsTopUnitPopup())
            dialogs->HideTopUnit(false);
}

bool Nimbrel_Helper::IsPoorInternetShown()
{
    return NimbrelHelperState::Get().poorInternetShown;
}

bool Nimbrel_Helper::IsReconnectHookRunning() const
{
    return m_Services && m_Services->reconnectHookId != 0;
}

// The wish is stored before the network manager is looked up, so IsPoorInternetShown also answers
// when there is no game context to show it in.
void Nimbrel_Helper::SetPoorInternetVisible(bool visible)
{
    NimbrelHelperState::Get().poorInternetShown = visible;
    const GameContext* context = GameContext::GetInstance();
    if (NetworkConnectionManager* network = context ? context->GetNetworkConnectionManager() : nullptr)
        network->SetIndicatorVisible(visible);
}

// Reports a completed login or progress restore for the provider recorded in currentProvider. That
// record is cleared at the end whatever the kind, so one sign-in is reported for at most one
// restore.
void Nimbrel_Helper::OnPlayerRestore(int32_t kind)
{
    PlayerIdentifier* provider = m_Services ? m_Services->currentProvider : nullptr;
    // A login restore without a recorded provider reports nothing.
    if (kind == kLoginRestore && provider) {
        const char* name = BridgeProviderName(provider->providerId);
        EventHelper::SendExternalEvent("PLAYER", "", "", name, "LOGIN", 0);
        if (adsystem::Events* ads = EventHelper::GetAdEvents())
            ads->SendEvent(1, "login", {{"login_type", name}}, {});
        LogAnalyticsEvent("login", {{"login_type", name}}, {});
    } else if (kind == kProgressRestore) {
        // The player sees the notification even when no provider is recorded; only the two events
        // below depend on one.
        if (NotificationManager* notifications = NotificationManager::GetInstance()) {
            NotificationData notification;
            notification.text = KettleCore::Utilities::TextHelper::GetPhraseText(kLinkingCompletePhrase, 0);
            notification.type = 0;
            notification.duration = kNotificationSeconds;
            notifications->AddNotification(notification);
        }
        if (provider) {
            EventHelper::SendExternalEvent("PLAYER", "", "", "", "RESTORE", 0);
            EventHelper::SendAttributionEvent("progress_restore");
        }
    }
    if (m_Services)
        m_Services->currentProvider = nullptr;
}

// Closes the books on the running session, drops what belongs to it, reopens it and brings the
// game back to the map. The balances are reported first, while they are still those of the ending
// session.
void Nimbrel_Helper::RestartSession()
{
    // Recorded before the test for a client, so the call shows in the log even when nothing else
    // happens.
    StandInLog::Record("Nimbrel_Helper::RestartSession()");
    if (!m_Services)
        return;
    const int32_t session = static_cast<int32_t>(SavesHelper::GetSessionID());
    EventHelper::SendExternalEvent("SESSION", "", "", "", "END", session);
    std::vector<std::pair<std::string, int64_t>> numbers = {{"session_number", session}};
    if (const GameData* data = GameData::GetInstance()) {
        const struct
        {
            const char* telemetry;
            const char* analytics;
            int32_t value;
        } balances[] = {{"COINS", "coins", data->GetCoins()},
                        {"GEMS", "gems", data->GetGems()},
                        {"FUEL", "fuel", data->GetFuel()},
                        {"SMILES", "smiles", data->GetSmiles()},
                        {"STARS", "stars", data->GetStars()}};
        for (const auto& balance : balances) {
            // The external event skips empty balances while the analytics list keeps them. With
            // 120 coins and 0 gems, only COINS gets a BALEND event, but the list holds both coins
            // 120 and gems 0.
            if (balance.value > 0)
                EventHelper::SendExternalEvent("SESSION", "", "", balance.telemetry, "BALEND", balance.value);
            numbers.emplace_back(balance.analytics, balance.value);
        }
    }
    const Nimbrel::Context::Settings* settings = m_Services->manager->GetSettings();
    LogAnalyticsEvent("nimbrel_session_end",
                      {{"sandbox", settings->IsSandbox() ? "true" : "false"},
                       {"platform", std::to_string(settings->GetPlatform())}},
                      numbers);
    // The held events are the client's contexts, so they are let go before the session is
    // reopened.
    if (NimbrelEventManager* events = Manager::Find<NimbrelEventManager>())
        events->Clear();
    // Cleared before the reopening, so that commands of the ended session are not drained into the
    // new one.
    m_Services->deferredCommands.clear();
    // Holds MarkSeenOffers back until the flag is set again for the new session.
    NimbrelHelperState::Get().playerDataReady = false;
    if (Nimbrel::Context::Session* current = BridgeSession(m_Services->manager))
        current->Reopen(true);
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        if (tutorials->IsTutorialActive())
            tutorials->StopActiveTutorial();
    // Only a flight has to be left; in any other state the player stays where they are.
    if (StateChanger::IsFlightState()) {
        const GameContext* context = GameContext::GetInstance();
        if (StateChanger* changer = context ? context->GetStateChanger() : nullptr)
            changer->EnterMap(nullptr);
        if (HudHelper* hud = DialogManager::FindHudHelper())
            hud->SetLevelHudVisible(false);
    }
}

// Records the conflict as a current error once, however often the notification comes, but shows
// the popup each time.
void Nimbrel_Helper::OnSessionEnded()
{
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    state.sessionEnded = true;
    constexpr int32_t kSessionConflict = 1011;
    const bool known = std::any_of(state.currentErrors.begin(), state.currentErrors.end(),
                                   [](const ErrorRecord& error) { return error.code == kSessionConflict; });
    if (!known)
        state.currentErrors.push_back({kSessionConflict, std::string(), std::string(), std::string()});
    ShowConflictPopup();
}

// Nothing to do here: StartServices adds the bridge's callbacks to the sender itself, after the
// client's start.
void Nimbrel_Helper::OnRequestSenderReady(Nimbrel::Utils::RequestSender*) {}

// The client's background loop sends while the game is paused: the blobs' Save does nothing off the
// main thread, the pause having saved them, and the request timing only appends its record.
void Nimbrel_Helper::OnRequestSent(Nimbrel::Utils::RequestData* request)
{
    NimbrelHelper::Blobs::Save();
    const Nimbrel::Context::Session* session = m_Services ? BridgeSession(m_Services->manager) : nullptr;
    if (const Nimbrel::Utils::RequestSender* sender = session ? session->GetRequestSender() : nullptr)
        RequestTiming::RecordRequestSent(GetStartMode(), request, sender);
}

void Nimbrel_Helper::OnDLCParsed(Nimbrel::Context::DLC*, bool fromStore)
{
    // Content that comes from the store starts no check; only the other case goes on to the
    // download and the game config.
    if (fromStore)
        return;
    if (DLC_Helper* content = ServerManager::GetDLCHelper())
        content->CheckDownloadParseGameConfig();
}

void Nimbrel_Helper::OnDLCUpToDate()
{
    if (DLC_Helper* content = ServerManager::GetDLCHelper())
        content->CheckDownloadParseGameConfig();
}

// A changed id matters here only until the game config is loaded; after that it starts no new
// check.
void Nimbrel_Helper::OnDLCIdChanged()
{
    DLC_Helper* content = ServerManager::GetDLCHelper();
    if (content && !content->IsGameConfigLoaded())
        content->CheckDownloadParseGameConfig();
}

void Nimbrel_Helper::OnRlChanged() {}

// The three error accessors return the live lists, not copies. MarkSessionEstablished empties this
// one and the list of all errors on a successful reply, so copy what must be kept longer.
const std::vector<Nimbrel_Helper::ErrorRecord>& Nimbrel_Helper::GetCurrentErrors() const
{
    return NimbrelHelperState::Get().currentErrors;
}

const std::vector<Nimbrel_Helper::ErrorRecord>& Nimbrel_Helper::GetAllErrors() const
{
    return NimbrelHelperState::Get().allErrors;
}

const std::vector<Nimbrel_Helper::ErrorRecord>& Nimbrel_Helper::GetRecoveredErrors() const
{
    return NimbrelHelperState::Get().recoveredErrors;
}

// In seconds, as of the last frame update, and 0 whenever no connecting wait is being measured.
float Nimbrel_Helper::GetConnectingTime() const
{
    return NimbrelHelperState::Get().connectingTime;
}
}

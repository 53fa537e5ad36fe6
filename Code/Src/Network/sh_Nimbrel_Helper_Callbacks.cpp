// The bridge's callbacks on the client's open-session, deactivation and remote-configuration
// commands, on the account plugin and its views and on the request sender's internal error 10, and
// the packing of its analytics events. Every reply is outside input: it is read with type checks and
// a shape it does not expect changes nothing.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "AdSystem/Events.h"
#include "Nimbrel/Commands/Deactivate.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Analytics/sh_CrashReport.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <map>

namespace Skyhaul
{
namespace
{
// Both commands below are looked up with GetCommand and sent each time a session opens.
// RegisterCommandListeners spells this name out again to attach its listener, so the two spellings
// must change together.
constexpr const char* kExperimentDataCommand = "get-experiment-data";
constexpr const char* kAdConfigCommand = "ad-remote-config";
// A failure of internal 10 this soon after the session opened, and retried, counts as an answer.
constexpr uint64_t kInternalErrorGraceMs = 3999;
constexpr int32_t kRequestNotRespondingPopup = 11;
constexpr int32_t kLoggedInState = 0;
constexpr const char* kDefaultRewardAdUnit = "rewarded_A";
// Each string is both the key looked up in the reply and the key under which the value reaches the
// ads manager, so renaming an entry changes both ends.
constexpr const char* kPlacementLimits[] = {
    "fall_into_after_days", "reward_ad_limit",      "forced_ad_limit",     "forced_ad_day_wait",
    "reward_ad_day_wait",   "forced_ad_level_freq", "reward_ad_level_freq"};

void RequestBridgeProfile()
{
    if (ProfileManager* profile = ProfileManager::GetInstance())
        profile->RequestProfile();
}

void AddBridgePlacement(const nlohmann::json& placement, VideoAdsManager* ads)
{
    if (!placement.is_object())
        return;
    std::string name;
    // This unit stays when the reply has no reward_ad_unit or one that is not a string.
    std::string rewardUnit = kDefaultRewardAdUnit;
    std::map<std::string, int32_t> limits;
    const auto text = placement.find("name");
    if (text != placement.end() && text->is_string())
        name = text->get<std::string>();
    const auto unit = placement.find("reward_ad_unit");
    if (unit != placement.end() && unit->is_string())
        rewardUnit = unit->get<std::string>();
    for (const char* key : kPlacementLimits) {
        // A limit that is absent or not a number stays out of the map instead of being entered as
        // 0. Numbers are read as double and cut toward zero, so 2.9 becomes 2.
        const auto value = placement.find(key);
        if (value != placement.end() && value->is_number())
            limits[key] = static_cast<int32_t>(value->get<double>());
    }
    // A placement without a usable name is dropped whole, even when its limits were valid. A null
    // ads manager is tolerated here, so the caller need not check it.
    if (!name.empty() && ads)
        ads->AddPlacementConfig(name, rewardUnit, limits);
}
}

void Nimbrel_Helper::OnOpenSessionFailure(Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error*)
{
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    // A negative time means that no failure is recorded since the last successful open. Only the
    // first failure of a row writes it, and later ones leave it alone but still send the event
    // below.
    if (state.openSessionFailureTime < 0.0f) {
        // A failure is an attempt, also of a client that a test never started.
        if (m_Services && !state.firstAttemptMs)
            state.firstAttemptMs = m_Services->ClockMs();
        // The dereference relies on the step above, which fills firstAttemptMs whenever services
        // exist. Without services the time is 0, which still counts as recorded because it is not
        // negative.
        state.openSessionFailureTime = m_Services ? m_Services->SecondsSince(*state.firstAttemptMs) : 0.0f;
    }
    EventHelper::SendEvent("FAILED_SESSION");
}

void Nimbrel_Helper::OnOpenSessionSuccess(Nimbrel::Utils::ResponseData* response)
{
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    // Going back to a negative value lets the next failure be timed again.
    state.openSessionFailureTime = -1.0f;
    state.sessionOpen = true;
    if (m_UtilsHelper)
        state.sessionOpenTime = m_UtilsHelper->GetServerTimestamp();
    // The first session time is written only while it is 0, so later sessions keep the original
    // value. It uses the server time read just above.
    if (GameData* data = GameData::GetInstance())
        if (data->GetFirstSessionTime() == 0)
            data->SetFirstSessionTime(static_cast<int64_t>(state.sessionOpenTime));
    if (NimbrelEventManager* events = Manager::Find<NimbrelEventManager>())
        events->Clear();
    state.playerDataReady = false;
    if (!m_Services)
        return;
    Services& services = *m_Services;
    const Nimbrel::Context::Session* session = services.manager->GetSession();
    // The copy must be set before the loop below, which compares each deferred command with it,
    // and before the id goes to ads, crash reports and analytics. Without a session it becomes
    // empty.
    services.playerIdCopy = session ? session->GetPlayerId(false) : std::string();
    // The deferred commands are what the game must not lose until a session is open: only those of
    // another player go here, and the rest leave in the next update.
    for (auto it = services.deferredCommands.begin(); it != services.deferredCommands.end();)
        it = IsOtherPlayersCommand(it->second, services.playerIdCopy) ? services.deferredCommands.erase(it)
                                                                      : std::next(it);
    if (adsystem::Events* ads = EventHelper::GetAdEvents())
        ads->SetPlayerId(services.playerIdCopy);
    else
        Plinth::Log("AdSystem: SetPlayerId called, but there is no AdSystem instance.\n");
    CrashReport::SetUserId(services.playerIdCopy.c_str());
    Firebase::SetUserId(services.playerIdCopy.c_str());
    Plinth::Log("Nimbrel_Helper: the session is open for player %s\n", services.playerIdCopy.c_str());
    // Sent only after the new player id has been handed on. A name that GetCommand does not find
    // is skipped.
    for (const char* name : {kExperimentDataCommand, kAdConfigCommand})
        if (BaseCommand* command = GetCommand(name))
            command->Send(true);
    // A null response reads as an empty object. The conditional yields a temporary, and binding it
    // to the reference keeps it alive until the function ends.
    const nlohmann::json& result = response ? response->GetResultValue() : nlohmann::json::object();
    const auto account = services.playerIdentifiers.find(kAccountProviderId);
    // The account counts as linked only when the result is an object with a "qid" member, whatever
    // that member holds. Without an entry for the provider nothing is stored.
    if (account != services.playerIdentifiers.end())
        account->second->linked = result.is_object() && result.contains("qid");
    EventHelper::SendEvent("OPEN_SESSION");
    RequestBridgeProfile();
}

// The first reply carries a token that the second request confirms; the second ends the identity.
void Nimbrel_Helper::OnDeactivateSuccess(Nimbrel::Utils::ResponseData* response)
{
    if (!response || !m_Services)
        return;
    // The result as it came: one that is not an object must change nothing.
    const nlohmann::json& result = response->GetResultValue();
    if (!result.is_object())
        return;
    const auto token = result.find("token");
    // A string token marks the first reply: it is sent back and the function returns with the wait
    // indicator still up and the ids untouched. An object without a string token falls through to
    // the cleanup below.
    if (token != result.end() && token->is_string()) {
        if (m_Services->deactivateCommand)
            m_Services->deactivateCommand->Send(token->get<std::string>(), true);
        return;
    }
    SetPurchaseWaitIndicator(false);
    // The cast gives null when the installed delegates are of another type, and the logout is then
    // skipped while the ids are still cleared.
    if (auto* delegates = dynamic_cast<MyUserDelegates*>(Platform::GetUserDelegates()))
        delegates->fbLogoutOnly();
    m_Services->manager->GetSettings()->ClearPlayerIds(false);
    EventHelper::SendEvent("AccountDeactivated");
}

// Takes the wait indicator down before the general failure handling, because a failed deactivation
// never reaches the success path that would do it.
void Nimbrel_Helper::OnDeactivateFailure(Nimbrel::Utils::ResponseData* response,
                                         Nimbrel::Context::Error* error)
{
    SetPurchaseWaitIndicator(false);
    OnFailure(response, error);
}

// The reply's per-command results: the first one's members each hold placement configurations.
void Nimbrel_Helper::OnAdConfigSuccess(Nimbrel::Utils::ResponseData* response)
{
    if (!response)
        return;
    const nlohmann::json& root = response->GetRoot();
    if (!root.is_object())
        return;
    const auto results = root.find("ccrd");
    if (results == root.end() || !results->is_array() || results->empty() || !(*results)[0].is_object())
        return;
    VideoAdsManager* ads = VideoAdsManager::GetInstance();
    // With [{"a": [p1, p2], "b": 5}] under "ccrd", p1 and p2 are added, "b" adds nothing, and the
    // event goes out twice, once per member. Results after the first are not read.
    for (const auto& [name, placements] : (*results)[0].items()) {
        if (placements.is_array())
            for (const nlohmann::json& placement : placements)
                AddBridgePlacement(placement, ads);
        EventHelper::SendEvent("RemoteConfigFetchCompleted");
    }
}

// A failed fetch adds no placements and sends no completion event.
void Nimbrel_Helper::OnAdConfigFailure(Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error*) {}

void Nimbrel_Helper::OnAccountStateChanged(int32_t state)
{
    if (state == kLoggedInState)
        RequestBridgeProfile();
}

void Nimbrel_Helper::OnAccountViewVisibility(bool shown)
{
    // The profile is requested when the view closes, since the player may have changed the account
    // while it was open.
    if (!shown)
        RequestBridgeProfile();
}

void Nimbrel_Helper::OnInternalError(Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error)
{
    if (!error)
        return;
    NimbrelHelperState::State& state = NimbrelHelperState::Get();
    // Without the helper the time is 0, so the comparison below cannot hold and the error is
    // recorded even if a retry is scheduled.
    const uint64_t now = m_UtilsHelper ? m_UtilsHelper->GetServerTimestamp() : 0;
    const uint64_t opened = state.sessionOpenTime;
    const bool retried = response && response->IsRetryScheduled();
    // This check also keeps the unsigned subtraction from wrapping. With opened at 10000, a
    // retried error at 13999 marks the session established, and one at 14000 is ignored. An error
    // without a retry is recorded at either time.
    if (opened < now) {
        if (now - opened <= kInternalErrorGraceMs && retried) {
            MarkSessionEstablished();
            return;
        }
        if (retried)
            return;
    }
    // Reached when no retry is scheduled, or when the clock does not show a time after the session
    // opened.
    state.sessionEnded = true;
    const ErrorRecord record{error->GetCodeValue(), error->GetDomain(), error->GetMessage(),
                             error->GetStack()};
    state.currentErrors.push_back(record);
    state.allErrors.push_back(record);
    ReportError(record);
    ShowConnectionPopup(kRequestNotRespondingPopup);
}

void Nimbrel_Helper::LogAnalyticsEvent(const char* name,
                                       const std::vector<std::pair<std::string, std::string>>& texts,
                                       const std::vector<std::pair<std::string, int64_t>>& numbers)
{
    // The parameters are built from pointers into the caller's strings, which stay valid because
    // the event is logged before this function returns. Texts come first, then numbers, each in
    // the caller's order.
    std::vector<Firebase::Parameter> parameters;
    parameters.reserve(texts.size() + numbers.size());
    for (const auto& [key, value] : texts)
        parameters.emplace_back(key.c_str(), value.c_str());
    for (const auto& [key, value] : numbers)
        parameters.emplace_back(key.c_str(), value);
    Firebase::LogEvent(name, parameters.data(), static_cast<int>(parameters.size()));
}
}

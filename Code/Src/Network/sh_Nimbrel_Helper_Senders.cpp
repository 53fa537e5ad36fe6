// The bridge's senders: one per game action that the service must hear of. Each fills its command's
// payload and sends it now, queues it for the next batch or defers it until a session is open, and
// records the call, so that the game's units can be tested without a client.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Nimbrel/Commands/Buy.h"
#include "Nimbrel/Commands/Deactivate.h"
#include "Nimbrel/Commands/GetLeaderboard.h"
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Plugins/HarbrookId/Views.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_AchievementUpdateCommand.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Network/sh_NimbrelCommandListeners.h"
#include "Src/Network/sh_NimbrelHelper_Blobs.h"
#include "Src/Network/sh_TaskUpdateCommand.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/Utilities/sh_GameClock.h"
#include "Src/sh_GameContext.h"

#include "AdSystem/Events.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Skyhaul
{
namespace
{
constexpr int kSupportPageKind = 79;
// Set by the session's update when the service made the offer available; 2 once it was reported.
constexpr int32_t kOfferAvailable = 1;
constexpr int32_t kOfferReported = 2;
constexpr const char* kFacebookConnectedPhrase = "FB_CONNECTED_BODY";
constexpr float kFacebookConnectedSeconds = 3.0f;
constexpr int32_t kAnalyticsProvider = 1;

void RecordBridgeSender(const char* operation, const char* command, const nlohmann::json& payload)
{
    StandInLog::Record(StandInCall(operation, command, payload.dump()));
}

void RecordBridgeSender(const char* operation, const char* command, const nlohmann::json& payload, bool now)
{
    StandInLog::Record(StandInCall(operation, command, payload.dump(), now));
}

int64_t BridgeDayStamp()
{
    return static_cast<int64_t>(GameClock().GetDayNumber());
}

std::string WithoutUnderscores(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    return text;
}

// The caller's two callbacks as one keyed entry, after the entry's context if it has one: the listener
// says which way the answer went. Null when neither is given, so that nothing waits for nobody.
template <typename... Context>
std::function<void(Context..., bool, const nlohmann::json&)>
JoinedBridgeCallbacks(Nimbrel_Helper::ReplyCallback onSuccess, Nimbrel_Helper::ReplyCallback onFailure)
{
    if (!onSuccess && !onFailure)
        return nullptr;
    return [onSuccess = std::move(onSuccess),
            onFailure = std::move(onFailure)](Context..., bool success, const nlohmann::json& result) {
        const Nimbrel_Helper::ReplyCallback& callback = success ? onSuccess : onFailure;
        if (callback)
            callback(result);
    };
}
}

bool Nimbrel_Helper::SendBy(const char* name, const nlohmann::json* payload, SendWay way, bool now)
{
    BaseCommand* command = GetCommand(name);
    if (!command)
        return false;
    switch (way) {
    case SendWay::Now:
        now = true;
        break;
    case SendWay::Queued:
        now = false;
        break;
    case SendWay::WithNow:
        break;
    case SendWay::Deferred:
        DeferCommand(payload, command, now);
        return true;
    }
    if (payload)
        command->Send(*payload, now);
    else
        command->Send(now);
    return true;
}

void Nimbrel_Helper::SendRecorded(const char* operation, const char* name, const nlohmann::json& payload,
                                  SendWay way)
{
    RecordBridgeSender(operation, name, payload);
    SendBy(name, &payload, way);
}

void Nimbrel_Helper::SendRecorded(const char* operation, const char* name, const nlohmann::json& payload,
                                  SendWay way, bool now)
{
    RecordBridgeSender(operation, name, payload, now);
    SendBy(name, &payload, way, now);
}

// Levels.

void Nimbrel_Helper::SendLevelStart(int32_t location, int32_t level, int32_t code)
{
    nlohmann::json payload = {{"loc", location},
                              {"lvl", level},
                              {"code", code},
                              {"key", std::to_string(location) + "." + std::to_string(level)}};
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (const ChallengeInfo* challenge = challenges ? challenges->GetCurrentChallenge() : nullptr)
        payload["challengelid"] = challenge->GetName();
    SendRecorded("Nimbrel_Helper::SendLevelStart", "lvl-start", payload, SendWay::Now);
}

void Nimbrel_Helper::SendLevelResult(const nlohmann::json& report, bool ended)
{
    const char* name = ended ? "lvl-end" : "lvl-upd";
    RecordBridgeSender("Nimbrel_Helper::SendLevelResult", name, report);
    // The tags first: the result may move the player into a challenge's group.
    SendBy("update-player-tags", nullptr, SendWay::Now);
    SendBy(name, &report, SendWay::Now);
}

void Nimbrel_Helper::SendLevelEnd(const nlohmann::json& report, bool tournament, bool now)
{
    const char* name = tournament ? "tn-lvl-end" : "lvl-upd";
    RecordBridgeSender("Nimbrel_Helper::SendLevelEnd", name, report, now);
    SendBy(name, &report, tournament ? SendWay::WithNow : SendWay::Now, now);
}

void Nimbrel_Helper::SendTournamentLevelStart(const nlohmann::json& report)
{
    SendRecorded("Nimbrel_Helper::SendTournamentLevelStart", "tn-lvl-start", report, SendWay::Now);
}

void Nimbrel_Helper::SendTournamentUpdate(const nlohmann::json& report)
{
    SendRecorded("Nimbrel_Helper::SendTournamentUpdate", "tn-u", report, SendWay::Queued);
}

void Nimbrel_Helper::SendLevelDoubleCoins()
{
    const nlohmann::json payload = nlohmann::json::object();
    SendRecorded("Nimbrel_Helper::SendLevelDoubleCoins", "level-double-coins", payload, SendWay::Now);
}

void Nimbrel_Helper::ClaimLocationReward(int32_t location, int32_t rewardId)
{
    const nlohmann::json payload = {{"loc", location}, {"rid", rewardId}};
    SendRecorded("Nimbrel_Helper::ClaimLocationReward", "cla-loc-rew", payload, SendWay::Deferred);
}

void Nimbrel_Helper::ClaimLevelReward(int32_t location, int32_t rewardNumber)
{
    const nlohmann::json payload = {{"loc", location}, {"nr", rewardNumber}};
    SendRecorded("Nimbrel_Helper::ClaimLevelReward", "claim-lr", payload, SendWay::Queued);
}

void Nimbrel_Helper::ExtractOil(int32_t rigId)
{
    const nlohmann::json payload = {{"pid", rigId}};
    SendRecorded("Nimbrel_Helper::ExtractOil", "ex-oil", payload, SendWay::Now);
}

// Tournaments. A callback is registered after the send, also without a client, where tests hand the
// keyed listeners their replies.

void Nimbrel_Helper::GetTournamentData(const std::string& lid, ReplyCallback callback, bool now)
{
    const nlohmann::json payload = {{"lid", lid}};
    RecordBridgeSender("Nimbrel_Helper::GetTournamentData", "tn-gd", payload, now);
    SendBy("tn-gd", &payload, SendWay::WithNow, now);
    m_KeyedListeners->tournamentData.Register(lid, std::move(callback));
}

void Nimbrel_Helper::RegisterDailyTournament(const std::string& lid, ReplyCallback callback)
{
    const nlohmann::json payload = {{"lid", lid}};
    RecordBridgeSender("Nimbrel_Helper::RegisterDailyTournament", "dtn-r", payload);
    RegisterDTCommandListener& registrations = m_KeyedListeners->dailyTournament;
    if (registrations.HasPending())
        return;
    SendBy("dtn-r", &payload, SendWay::Now);
    registrations.Register(lid, std::move(callback));
}

void Nimbrel_Helper::SendDailyTournamentAfter(const std::string& lid)
{
    const nlohmann::json payload = {{"lid", lid}};
    SendRecorded("Nimbrel_Helper::SendDailyTournamentAfter", "dtn-af", payload, SendWay::Now);
}

void Nimbrel_Helper::GetAssignedLeaderboardId(ReplyCallback callback, bool now)
{
    RecordBridgeSender("Nimbrel_Helper::GetAssignedLeaderboardId", "get-a-lid", nlohmann::json::object(),
                       now);
    SendBy("get-a-lid", nullptr, SendWay::WithNow, now);
    m_KeyedListeners->assignedLid.SetCallback(std::move(callback));
}

// Friends.

void Nimbrel_Helper::ClaimInvitedFriendReward(int32_t friendIndex)
{
    const nlohmann::json payload = {{"findex", friendIndex}};
    SendRecorded("Nimbrel_Helper::ClaimInvitedFriendReward", "claim-invited-friend-reward", payload,
                 SendWay::Now);
}

void Nimbrel_Helper::GetFriends(ReplyCallback callback)
{
    RecordBridgeSender("Nimbrel_Helper::GetFriends", "get-friends", nlohmann::json::object());
    SendBy("get-friends", nullptr, SendWay::Now);
    m_KeyedListeners->friends.SetCallback(std::move(callback));
}

// Locations, upgrades, seats and souvenirs.

void Nimbrel_Helper::BuyLocation(int32_t location, bool withGems)
{
    const nlohmann::json payload = {{"loc", location}, {"gems", withGems}};
    SendRecorded("Nimbrel_Helper::BuyLocation", "buy-loc", payload, SendWay::Queued);
}

void Nimbrel_Helper::BuyUpgrade(int32_t location, int32_t upgradeId, int32_t coins, int32_t gems, bool now)
{
    const nlohmann::json payload = {{"id", upgradeId}, {"loc", location}, {"cgems", gems}, {"ccoins", coins}};
    SendRecorded("Nimbrel_Helper::BuyUpgrade", "buy-upgrd", payload, SendWay::WithNow, now);
}

void Nimbrel_Helper::UpdateUpgradeState(const nlohmann::json& payload)
{
    SendRecorded("Nimbrel_Helper::UpdateUpgradeState", "updt-upgrd-st", payload, SendWay::Deferred);
}

void Nimbrel_Helper::BuySeat(int32_t location, const std::string& seatId, int32_t utility, int32_t coins,
                             int32_t gems)
{
    const nlohmann::json payload = {
        {"loc", location}, {"sid", seatId}, {"utl", utility}, {"ccoins", coins}, {"cgems", gems}};
    SendRecorded("Nimbrel_Helper::BuySeat", "buy-seat", payload, SendWay::Queued);
}

void Nimbrel_Helper::SendNewUpgradeCount(int32_t location, int32_t count)
{
    const nlohmann::json payload = {{"loc", location}, {"cnt", count}};
    SendRecorded("Nimbrel_Helper::SendNewUpgradeCount", "new-upgrd", payload, SendWay::Queued);
}

void Nimbrel_Helper::SendUnlockUpgrade(int32_t location, int32_t upgradeId, bool now, bool fromVideoAd,
                                       int32_t offerId, int32_t coins, int32_t gems)
{
    const nlohmann::json payload = {{"id", upgradeId}, {"loc", location}, {"ad", fromVideoAd},
                                    {"ccoins", coins}, {"cgems", gems},   {"offerid", offerId}};
    SendRecorded("Nimbrel_Helper::SendUnlockUpgrade", "unlock-upgrd", payload, SendWay::Deferred, now);
}

void Nimbrel_Helper::SouvenirConsume(int32_t location, int32_t souvenir, bool now)
{
    const nlohmann::json payload = {{"id", souvenir}, {"loc", location}};
    SendRecorded("Nimbrel_Helper::SouvenirConsume", "souvenir-consume", payload, SendWay::WithNow, now);
}

void Nimbrel_Helper::SouvenirRefill(int32_t location, int32_t souvenir, bool now)
{
    const nlohmann::json payload = {{"id", souvenir}, {"loc", location}};
    SendRecorded("Nimbrel_Helper::SouvenirRefill", "souvenir-refill", payload, SendWay::WithNow, now);
}

// Achievements, tasks and tutorials.

void Nimbrel_Helper::ClaimAchievement(const std::string& id)
{
    const nlohmann::json payload = {{"id", id}};
    SendRecorded("Nimbrel_Helper::ClaimAchievement", "claim-achv", payload, SendWay::Queued);
}

void Nimbrel_Helper::UpdateAchievement(int32_t id, int32_t progress)
{
    const nlohmann::json payload = {{"id", id}, {"pr", progress}};
    RecordBridgeSender("Nimbrel_Helper::UpdateAchievement", AchievementUpdateCommand::kName, payload);
    SendBy(AchievementUpdateCommand::kName, &payload, SendWay::Deferred);
}

void Nimbrel_Helper::CompleteAchievement(int32_t id)
{
    const nlohmann::json payload = {{"id", id}};
    RecordBridgeSender("Nimbrel_Helper::CompleteAchievement", "complete-achv", payload);
    if (auto* updates = dynamic_cast<AchievementUpdateCommand*>(GetCommand(AchievementUpdateCommand::kName)))
        updates->SetSendNow(true);
    SendBy("complete-achv", &payload, SendWay::Deferred);
}

void Nimbrel_Helper::UpdateTasks(int32_t location, int32_t task, unsigned progress,
                                 const std::vector<uint64_t>* words)
{
    const int32_t value = static_cast<int32_t>(progress);
    StandInLog::Record(words ? StandInCall("Nimbrel_Helper::UpdateTasks", location, task, value,
                                           nlohmann::json(*words).dump())
                             : StandInCall("Nimbrel_Helper::UpdateTasks", location, task, value));
    auto* command = dynamic_cast<TaskUpdateCommand*>(GetCommand(TaskUpdateCommand::kName));
    if (!command)
        return;
    const bool deferred = m_Services->deferredCommands.count(TaskUpdateCommand::kName) != 0;
    command->AddTask(location, task, progress, words);
    // The command builds its payload when it goes: one entry carries every report until then.
    if (!deferred)
        DeferCommand(nullptr, command, false);
}

void Nimbrel_Helper::CompleteTask(int32_t location, int32_t task)
{
    const nlohmann::json payload = {{"loc", location}, {"id", task}};
    RecordBridgeSender("Nimbrel_Helper::CompleteTask", "complete-task", payload);
    if (auto* tasks = dynamic_cast<TaskUpdateCommand*>(GetCommand(TaskUpdateCommand::kName)))
        tasks->SetFlush(true);
    SendBy("complete-task", &payload, SendWay::Deferred);
}

void Nimbrel_Helper::ClaimTask(const std::string& task, int32_t location)
{
    const nlohmann::json payload = {{"loc", location}, {"id", task}};
    RecordBridgeSender("Nimbrel_Helper::ClaimTask", "claim-task", payload);
    if (auto* tasks = dynamic_cast<TaskUpdateCommand*>(GetCommand(TaskUpdateCommand::kName)))
        tasks->SetFlush(true);
    SendBy("claim-task", &payload, SendWay::Deferred);
}

void Nimbrel_Helper::CompleteTutorial(int32_t id)
{
    const nlohmann::json payload = {{"id", id}};
    SendRecorded("Nimbrel_Helper::CompleteTutorial", "compl-tutorial", payload, SendWay::Queued);
}

// Ads and offers.

void Nimbrel_Helper::ClaimVideoAdReward(int64_t timeStamp, int32_t videoIndex, int32_t location,
                                        int32_t souvenir, int32_t offerId, ReplyCallback onSuccess,
                                        ReplyCallback onFailure)
{
    const nlohmann::json payload = {{"VideoAdTimeStamp", timeStamp},
                                    {"VideoAdIndex", videoIndex},
                                    {"OfferID", offerId},
                                    {"LocationID", location},
                                    {"SouvenirID", souvenir}};
    RecordBridgeSender("Nimbrel_Helper::ClaimVideoAdReward", "claim-video-ad-reward", payload);
    SendBy("claim-video-ad-reward", &payload, SendWay::Now);
    m_KeyedListeners->claimVideoAd.Register(
        GetClaimVideoAdListiner::kKey,
        {nullptr, JoinedBridgeCallbacks<void*>(std::move(onSuccess), std::move(onFailure))});
}

void Nimbrel_Helper::SendVideoAdClose(const char* category)
{
    if (!category)
        return;
    const nlohmann::json payload = {{"videoCategory", category}};
    SendRecorded("Nimbrel_Helper::SendVideoAdClose", "video-ad-close", payload, SendWay::Now);
}

void Nimbrel_Helper::SendVideoAdRewardClient()
{
    const nlohmann::json payload = nlohmann::json::object();
    SendRecorded("Nimbrel_Helper::SendVideoAdRewardClient", "on-video-ad-reward-client", payload,
                 SendWay::Now);
}

void Nimbrel_Helper::SendOfferComplete(int32_t offerId)
{
    const nlohmann::json payload = {{"id", offerId}};
    SendRecorded("Nimbrel_Helper::SendOfferComplete", "offer-complete", payload, SendWay::Now);
}

void Nimbrel_Helper::SendOfferCompleteDay(int32_t offerId, int32_t day)
{
    const nlohmann::json payload = {{"id", offerId}, {"day", day}};
    SendRecorded("Nimbrel_Helper::SendOfferCompleteDay", "offer-complete", payload, SendWay::Now);
}

void Nimbrel_Helper::SendOfferProgress(int32_t offerId, int32_t progress)
{
    const nlohmann::json payload = {{"id", offerId}, {"prg", progress}};
    SendRecorded("Nimbrel_Helper::SendOfferProgress", "offer-progress", payload, SendWay::Now);
}

void Nimbrel_Helper::CompleteOfferWithCallback(int32_t offerId, ReplyCallback onSuccess,
                                               ReplyCallback onFailure)
{
    const nlohmann::json payload = {{"id", offerId}};
    RecordBridgeSender("Nimbrel_Helper::CompleteOfferWithCallback", "offer-complete", payload);
    SendBy("offer-complete", &payload, SendWay::Now);
    m_KeyedListeners->offerCompleted.Register(
        GetOfferCompletedListiner::kKey, JoinedBridgeCallbacks<>(std::move(onSuccess), std::move(onFailure)));
}

void Nimbrel_Helper::PurchaseOffer(const std::string& skuId, int32_t offerId, bool now,
                                   const std::string& listenerKey, PurchaseOfferCallback callback)
{
    const nlohmann::json payload = {{"sku-id", skuId}, {"offer-id", offerId}};
    RecordBridgeSender("Nimbrel_Helper::PurchaseOffer", "purchase-offer", payload, now);
    if (GetCommand("purchase-offer")) {
        SetPurchaseWaitIndicator(true);
        SendBy("purchase-offer", &payload, SendWay::WithNow, now);
    }
    m_KeyedListeners->offerPurchase.Register(GetOfferPurchaseListiner::kKey,
                                             {listenerKey, std::move(callback)});
}

void Nimbrel_Helper::GetEndedOffers(bool now)
{
    RecordBridgeSender("Nimbrel_Helper::GetEndedOffers", "get-ended-offers", nlohmann::json::object(), now);
    SendBy("get-ended-offers", nullptr, SendWay::WithNow, now);
}

void Nimbrel_Helper::OnOfferShown(int32_t offerId, const std::string& sku, bool shown)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::OnOfferShown", offerId, sku, shown));
    if (!shown)
        return;
    const nlohmann::json* stored = DataIniter::FindBlobValue(kOffersAvailableMember, kOffersAvailableBlob);
    nlohmann::json offers = stored && stored->is_object() ? *stored : nlohmann::json::object();
    const std::string key = std::to_string(offerId);
    const auto member = offers.find(key);
    if (member == offers.end() || *member != kOfferAvailable)
        return;
    *member = kOfferReported;
    DataIniter::SetBlobValue(kOffersAvailableMember, kOffersAvailableBlob, offers);
    const std::string plainSku = WithoutUnderscores(sku);
    EventHelper::SendExternalEvent("IAP", key.c_str(), "", plainSku.c_str(), "INIT", 0);
    if (adsystem::Events* ads = EventHelper::GetAdEvents())
        ads->SendEvent(kAnalyticsProvider, "offer_shown", {{"sku", plainSku}, {"offer", key}}, {});
    LogAnalyticsEvent("offer_shown", {{"sku", plainSku}, {"offer", key}}, {});
    NimbrelHelper::Blobs::Save();
}

void Nimbrel_Helper::RateApp()
{
    RecordBridgeSender("Nimbrel_Helper::RateApp", "rate-app", nlohmann::json::object());
    if (!SendBy("rate-app", nullptr, SendWay::Queued))
        return;
    EventHelper::SendExternalEvent("UI", "RATEUS", "POPUP", "", "SHOW", 0);
    EventHelper::SendAttributionEvent("rate_us");
}

// Daily quests.

void Nimbrel_Helper::SendDailyQuestDay(bool now, bool todays, bool generate, bool tomorrow)
{
    const nlohmann::json payload = {
        {"generate", generate}, {"tomorrow", tomorrow}, {"todays", todays}, {"dayStamp", BridgeDayStamp()}};
    SendRecorded("Nimbrel_Helper::SendDailyQuestDay", "daily-quest", payload, SendWay::WithNow, now);
}

void Nimbrel_Helper::SendDailyQuestProgress(bool now, bool todays, int32_t action, const std::string& key,
                                            int32_t value, const std::string& name, int32_t location)
{
    const nlohmann::json event = {
        {"count", 1}, {"name", name}, {"key", key}, {"value", value}, {"location", location}};
    const nlohmann::json payload = {{"dayStamp", BridgeDayStamp()},
                                    {"todays", todays},
                                    {"action", action},
                                    {"events", nlohmann::json::array({event})}};
    SendRecorded("Nimbrel_Helper::SendDailyQuestProgress", "daily-quest", payload, SendWay::WithNow, now);
}

void Nimbrel_Helper::SendDailyQuestEvents(bool now, bool todays, const nlohmann::json& events)
{
    const nlohmann::json payload = {
        {"dayStamp", BridgeDayStamp()}, {"todays", todays}, {"action", 0}, {"events", events}};
    SendRecorded("Nimbrel_Helper::SendDailyQuestEvents", "daily-quest", payload, SendWay::WithNow, now);
}

void Nimbrel_Helper::SendDailyQuestCollect(const std::string& tier, const std::string& eventId,
                                           uint64_t oldDayStamp, bool now)
{
    nlohmann::json payload = {{"generate", false},     {"tomorrow", false},
                              {"todays", true},        {"dayStamp", BridgeDayStamp()},
                              {"collectedTier", tier}, {"collectEventID", eventId}};
    if (oldDayStamp != 0)
        payload["oldDayStamp"] = oldDayStamp;
    SendRecorded("Nimbrel_Helper::SendDailyQuestCollect", "daily-quest", payload, SendWay::WithNow, now);
}

// The rest.

void Nimbrel_Helper::SendRdt(bool now)
{
    RecordBridgeSender("Nimbrel_Helper::SendRdt", "r-d-t", nlohmann::json::object(), now);
    SendBy("r-d-t", nullptr, SendWay::WithNow, now);
}

void Nimbrel_Helper::SendRefresh(bool now)
{
    RecordBridgeSender("Nimbrel_Helper::SendRefresh", "refresh", nlohmann::json::object(), now);
    if (m_Services && m_Services->refreshCommand)
        m_Services->refreshCommand->Send(now);
}

void Nimbrel_Helper::UpdatePrivacyConsent(const std::string& gdprConsent, const std::string& adsConfiguration,
                                          const std::string& trackingStatus, bool now)
{
    const nlohmann::json payload = {{"GDPRSConsentStatus", gdprConsent},
                                    {"GoogleAdsConfiguration", adsConfiguration},
                                    {"ATTAuthorizationStatus", trackingStatus}};
    SendRecorded("Nimbrel_Helper::UpdatePrivacyConsent", "update-privacy-consent", payload, SendWay::WithNow,
                 now);
}

void Nimbrel_Helper::SendAppleName(const std::string& fullName)
{
    if (fullName.empty())
        return;
    const nlohmann::json payload = {{"fullName", fullName}};
    SendRecorded("Nimbrel_Helper::SendAppleName", "apple-sign-in", payload, SendWay::Now);
}

void Nimbrel_Helper::UpdateFirebaseTags(const nlohmann::json& tags, bool now)
{
    SendRecorded("Nimbrel_Helper::UpdateFirebaseTags", "firebasetags-update", tags, SendWay::WithNow, now);
}

void Nimbrel_Helper::UpdateCounter(const std::string& name, int32_t value)
{
    const nlohmann::json payload = {{"cn", name}, {"val", value}};
    SendRecorded("Nimbrel_Helper::UpdateCounter", "upd-con", payload, SendWay::Queued);
}

void Nimbrel_Helper::ClaimGemsForSmiles()
{
    RecordBridgeSender("Nimbrel_Helper::ClaimGemsForSmiles", "claim-gems-for-smiles",
                       nlohmann::json::object());
    SendBy("claim-gems-for-smiles", nullptr, SendWay::Queued);
}

void Nimbrel_Helper::UpdateInApps(bool now)
{
    RecordBridgeSender("Nimbrel_Helper::UpdateInApps", "inapps-update", nlohmann::json::object(), now);
    SendBy("inapps-update", nullptr, SendWay::WithNow, now);
}

void Nimbrel_Helper::UpdatePlayerProfile(const nlohmann::json& payload, bool now)
{
    SendRecorded("Nimbrel_Helper::UpdatePlayerProfile", "upd-player-profile", payload, SendWay::WithNow, now);
}

void Nimbrel_Helper::DebugPurchase(const std::string& platform, int32_t action)
{
    const nlohmann::json payload = {{"platform", platform}, {"action", action}};
    SendRecorded("Nimbrel_Helper::DebugPurchase", "debug-purchase", payload, SendWay::Now);
}

void Nimbrel_Helper::ActivateDeepLink(const std::string& link, DeepLinkCallback callback)
{
    const nlohmann::json payload = {{"data", link}};
    SendRecorded("Nimbrel_Helper::ActivateDeepLink", "deeplink-activate", payload, SendWay::Now);
    m_KeyedListeners->deepLink.Register(GetDeepLinkCommandListener::kKey, std::move(callback));
}

std::shared_ptr<void> Nimbrel_Helper::ActivateUnlimitedFuel(UnlimitedFuelCallback onSuccess,
                                                            UnlimitedFuelCallback onFailure)
{
    // Added before the send, so that no answer can miss them.
    std::shared_ptr<void> token = m_UnlimitedFuel->Add(std::move(onSuccess), std::move(onFailure));
    const nlohmann::json payload = nlohmann::json::object();
    SendRecorded("Nimbrel_Helper::ActivateUnlimitedFuel", "activate-unlimited-fuel", payload, SendWay::Now);
    return token;
}

void Nimbrel_Helper::GetLeaderboard(const std::string& leaderboard, LeaderboardCallback callback)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::GetLeaderboard", "get-lboard", leaderboard));
    if (m_Services && m_Services->leaderboardCommand)
        m_Services->leaderboardCommand->Send(leaderboard, std::string(), true, false);
    m_KeyedListeners->leaderboard.Register(leaderboard, std::move(callback));
}

void Nimbrel_Helper::ClearLeaderboardListeners()
{
    StandInLog::Record("Nimbrel_Helper::ClearLeaderboardListeners()");
    m_KeyedListeners->leaderboard.Clear();
}

bool Nimbrel_Helper::SendStorePurchase(const std::string& receipt)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::SendStorePurchase", "buy", receipt));
    if (m_Mode == Mode::Answers)
        return NimbrelHelperState::GetAnswers().PurchaseSent;
    return m_Services->buyCommand && m_Services->buyCommand->Send(receipt, true) != 0;
}

void Nimbrel_Helper::DeactivateAccount()
{
    StandInLog::Record("Nimbrel_Helper::DeactivateAccount()");
    if (!m_Services || !m_Services->deactivateCommand)
        return;
    m_Services->deactivateCommand->Send(true);
    SetPurchaseWaitIndicator(true);
}

// The support page, the account view and the sign-in providers.

void Nimbrel_Helper::OpenSupportPage(const std::string& data)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::OpenSupportPage", data));
    Nimbrel::Manager* manager = m_Services ? m_Services->manager.get() : nullptr;
    if (!manager || !IsInternetConnected())
        return;
    // Each value is encoded by the client already; escaping the whole again would double its "%".
    const std::string url = manager->GetSupportUrl(kSupportPageKind, {{"data", data}});
    OpenURL(url.c_str());
}

void Nimbrel_Helper::PresentAccountView()
{
    if (m_Services && m_Services->accountView)
        m_Services->accountView->Present(true);
}

void Nimbrel_Helper::ShowSubscriptionPopup()
{
    if (m_Services && m_Services->accountView)
        m_Services->accountView->ShowSubscriptionPopup(true);
}

Nimbrel::Plugins::HarbrookId::Login* Nimbrel_Helper::GetAccountPlugin() const
{
    return m_Services ? m_Services->accountPlugin.get() : nullptr;
}

namespace
{
PlayerIdentifier* FindBridgeProvider(Nimbrel_Helper::Services* services, int32_t provider)
{
    if (!services)
        return nullptr;
    const auto record = services->playerIdentifiers.find(provider);
    return record != services->playerIdentifiers.end() ? record->second.get() : nullptr;
}
}

// Not recorded: the profile asks every time it picks a name.
bool Nimbrel_Helper::IsLoggedIn(int32_t provider) const
{
    if (m_Services) {
        const PlayerIdentifier* record = FindBridgeProvider(m_Services.get(), provider);
        return record && record->isLoggedIn();
    }
    const auto& loggedIn = NimbrelHelperState::GetAnswers().LoggedIn;
    const auto entry = loggedIn.find(provider);
    return entry != loggedIn.end() && entry->second;
}

std::string Nimbrel_Helper::GetProviderName(int32_t provider) const
{
    if (m_Services) {
        const PlayerIdentifier* record = FindBridgeProvider(m_Services.get(), provider);
        return record ? record->getId() : std::string();
    }
    const auto& names = NimbrelHelperState::GetAnswers().ProviderNames;
    const auto entry = names.find(provider);
    return entry != names.end() ? entry->second : std::string();
}

bool Nimbrel_Helper::IsProviderLinked(int32_t provider) const
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::IsProviderLinked", provider));
    if (m_Services) {
        const PlayerIdentifier* record = FindBridgeProvider(m_Services.get(), provider);
        return record && record->linked;
    }
    const auto& linked = NimbrelHelperState::GetAnswers().AccountLinked;
    const auto entry = linked.find(provider);
    return entry != linked.end() && entry->second;
}

std::string Nimbrel_Helper::GetProviderId(int32_t provider) const
{
    const PlayerIdentifier* record = FindBridgeProvider(m_Services.get(), provider);
    return record ? record->getId() : std::string();
}

void Nimbrel_Helper::ToggleLogin(int32_t provider)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::ToggleLogin", provider));
    PlayerIdentifier* record = FindBridgeProvider(m_Services.get(), provider);
    if (!record)
        return;
    m_Services->currentProvider = record;
    if (record->isLoggedIn())
        record->logout();
    else
        record->login();
}

void Nimbrel_Helper::RunProviderResumeHook(int32_t provider)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::RunProviderResumeHook", provider));
    if (PlayerIdentifier* record = FindBridgeProvider(m_Services.get(), provider))
        record->resumeHook();
}

void Nimbrel_Helper::SetAppleId(const std::string& id)
{
    Nimbrel::Manager* manager = GetManager();
    Nimbrel::Context::Settings* settings = manager ? manager->GetSettings() : nullptr;
    if (!settings)
        return;
    const bool changed = settings->GetAppleId() != id;
    settings->SetAppleId(id, true);
    if (changed)
        EventHelper::SendEvent("AppleIdentifierChanged");
}

void Nimbrel_Helper::SetFacebookId(const std::string& id)
{
    Nimbrel::Manager* manager = GetManager();
    Nimbrel::Context::Settings* settings = manager ? manager->GetSettings() : nullptr;
    if (!settings)
        return;
    NotificationManager* notifications = NotificationManager::GetInstance();
    if (settings->GetFacebookId().empty() && !id.empty() && GameContext::GetInstance() && notifications) {
        NotificationData notification;
        notification.text = KettleCore::Utilities::TextHelper::GetPhraseText(kFacebookConnectedPhrase, 0);
        notification.type = 0;
        notification.duration = kFacebookConnectedSeconds;
        notifications->AddNotification(notification);
    }
    settings->SetFacebookId(id, true);
}
}

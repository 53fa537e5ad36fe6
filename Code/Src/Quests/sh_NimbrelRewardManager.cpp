// The game-services reward manager.
#include "Src/Quests/sh_NimbrelRewardManager.h"

#include "Nimbrel/Context/DailyReward.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Reward.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Log.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_ServiceResultGate.h"
#include "Src/Tournaments/sh_DailyTourBase.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_PopupFinalRank.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>

namespace Skyhaul
{
namespace
{
// The game has a daily-reward tile of the same name.
using DailyRewardContext = Nimbrel::Context::DailyReward;
using Nimbrel::Context::Reward;

// Turns the service's reward changes into copies owned by the game, then presents or claims them.
// A listener hands each change to Receive, which copies the reward and queues Apply for the main
// thread. Apply files daily rewards in one map, which drives the play-day calendar, and popup
// rewards in another, which Update works through as the screen allows. Claiming goes through the
// held copy, drops it and notes its id, so that a later update does not bring the reward back.
// Copies are tied to the client they were made under, and Apply refuses those of another client.
constexpr const char* kTotalDaysPlayCounter = "totalDaysPlay";
constexpr const char* kRewardsUpdatedEvent = "DAILYREWARDS_UPDATED";
constexpr const char* kDailyClaimedEvent = "CLAIM_DAILY_REWARD";
constexpr const char* kShopUnit = "Shop";
constexpr const char* kDailyTournamentUnit = "DailyTournamentBase";
constexpr const char* kTournamentPopup = "TournamentPopup";
constexpr const char* kDailyTournamentPopup = "DailyTournamentPopup";
constexpr uint32_t kLevelRunningOrEnded = GameplayManager::kLevelRunning | GameplayManager::kLevelEnded;
// Resource kinds of the challenge popup's amounts.
constexpr struct
{
    const char* name;
    // Becomes the key of the amount handed to the popup: a reward with "gems" 50 arrives there as
    // "1": 50.
    int32_t kind;
} kChallengeAmounts[] = {{"gems", 1}, {"coins", 0}, {"fuel", 2}};

// The codes kept for a popup; Receive ignores codes that are neither here nor daily. A code added
// here also needs a case in ShowRewardPopup: the default there answers Waits, which would hold
// back the rewards behind it.
bool IsPendingCode(int32_t code)
{
    return code == NimbrelRewardManager::kFinalRankCode ||
           code == NimbrelRewardManager::kDailyFinalRankCode ||
           code == NimbrelRewardManager::kDailyTourEndedCode || code == NimbrelRewardManager::kChallengeCode;
}

// The member as a 32-bit number, any fraction dropped; false when the object lacks it or it is no
// number that fits.
bool ReadNumber(const nlohmann::json& object, const char* key, int32_t& value)
{
    return Json::ReadInt32(Json::GetOrNull(object, key), value);
}

int32_t ReadNumberOr(const nlohmann::json& object, const char* key, int32_t fallback)
{
    int32_t value = fallback;
    // The fallback is returned explicitly, so the result does not depend on what a failed read
    // leaves in the variable.
    return ReadNumber(object, key, value) ? value : fallback;
}

// Why no popup can ever show the pending reward; null when one can.
const char* UnshowableReason(const Reward& reward)
{
    // StorePending drops what this refuses, so ShowRewardPopup can look up members of the data
    // without checking its kind again.
    const nlohmann::json& data = reward.GetRewardData();
    if (!data.is_object())
        return "its data is not an object";
    if (reward.GetCode() != NimbrelRewardManager::kChallengeCode)
        return nullptr;
    // A missing or unreadable "rtype" counts as 0.
    if (ReadNumberOr(data, "rtype", 0) != NimbrelRewardManager::kChallengeWinType)
        return "a challenge reward of another \"rtype\"";
    const auto loc = data.find("loc");
    // The popup step takes "reward" with at(), which throws when the member is missing, so its
    // presence is settled here. A null "loc" passes and is later read as location 1.
    if (loc == data.end() || !(loc->is_null() || loc->is_number()) || !data.contains("reward"))
        return "a challenge reward without a numeric \"loc\" and a \"reward\"";
    return nullptr;
}

bool Contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The bridge's client, when the bridge and the client exist.
Nimbrel::Manager* BridgeClient()
{
    // The instance is tested before the client is asked for; callers have just one null to check.
    return Nimbrel_Helper::GetInstance() ? Nimbrel_Helper::GetManager() : nullptr;
}

// The local-time month (1-12) of the service's clock.
int32_t CurrentMonth(const Nimbrel::Utils::UtilsHelper& helper)
{
    // The service's clock counts milliseconds, time_t seconds.
    const time_t seconds = static_cast<time_t>(helper.GetServerTimestamp() / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    // tm_mon runs from 0 to 11, so January's 0 becomes 1 and can be compared with the "m" of the
    // reward entries.
    return local.tm_mon + 1;
}

std::string PopupUnitName(int slot)
{
    return std::string(DialogManager::GetPopupName(slot));
}
}

// Queued tasks hold this weakly. It goes with the manager, so a task that runs later finds nothing
// to lock and does nothing.
NimbrelRewardManager::NimbrelRewardManager() : m_Self(std::make_shared<NimbrelRewardManager*>(this)) {}

NimbrelRewardManager::~NimbrelRewardManager() = default;

void NimbrelRewardManager::Init()
{
    Nimbrel::Manager* client = BridgeClient();
    auto* module = client ? client->GetModule<Nimbrel::Modules::Reward>() : nullptr;
    if (!module)
        return;
    // The callbacks are registered weakly and live through these pointers. Clearing them first
    // keeps a second Init from delivering each change twice; Deinit leaves them in place.
    m_Listeners.clear();
    Nimbrel::Utils::Factory<Reward>* factory = module->GetFactory();
    m_Listeners.push_back(factory->GetAddedCallbacks().AddWeak(
        [this](Reward* reward, bool restored) { OnReward(reward, restored); }, false));
    m_Listeners.push_back(factory->GetUpdatedCallbacks().AddWeak(
        [this](Reward* reward, bool restored) { OnRewardUpdated(reward, restored); }, false));
    m_Listeners.push_back(factory->GetRemovedCallbacks().AddWeak(
        [this](Reward* reward, bool restored) { OnRewardDeleted(reward, restored); }, false));
}

void NimbrelRewardManager::Deinit() {}

void NimbrelRewardManager::LoadPlayerData(const nlohmann::json&) {}

void NimbrelRewardManager::OnStateEnter(int) {}

void NimbrelRewardManager::OnStateLeave(int) {}

void NimbrelRewardManager::OnReward(Reward* reward, bool)
{
    Receive(Change::Created, reward);
}

void NimbrelRewardManager::OnRewardUpdated(Reward* reward, bool)
{
    Receive(Change::Updated, reward);
}

void NimbrelRewardManager::OnRewardDeleted(Reward* reward, bool)
{
    Receive(Change::Deleted, reward);
}

// The module keeps its context only until the next reply: the task takes a copy.
void NimbrelRewardManager::Receive(Change change, Reward* reward)
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    ServerManager* server = ServerManager::GetInstance();
    // Without the server manager there is no main-thread queue, and during shutdown no new work is
    // queued.
    if (!bridge || !reward || bridge->IsShuttingDown() || !server)
        return;
    // A lambda that holds a unique_ptr cannot be copied. The shared wrapper makes the task
    // copyable, and Apply still receives sole ownership by moving the reward out.
    auto copy = std::make_shared<std::unique_ptr<Reward>>();
    try {
        // Daily rewards are built as their own type; the cast in Apply relies on this.
        if (reward->GetCode() == Reward::kDailyCode)
            *copy = std::make_unique<DailyRewardContext>(reward, reward->GetJson());
        else if (IsPendingCode(reward->GetCode()))
            *copy = std::make_unique<Reward>(reward, reward->GetJson(), reward->GetKind());
        else
            return;
    } catch (const nlohmann::json::exception& error) {
        // The copy is built from the service's JSON, which may lack what the constructors read.
        // Such a reward is logged and skipped, and the exception does not travel into the module's
        // callback.
        Plinth::Log("NimbrelRewardManager: reward \"%s\" not copied: %s\n", reward->GetRewardId().c_str(),
                    error.what());
        return;
    }
    std::weak_ptr<NimbrelRewardManager*> self = m_Self;
    server->QueueMainThreadTask([self, change, copy] {
        if (const std::shared_ptr<NimbrelRewardManager*> manager = self.lock())
            (*manager)->Apply(change, std::move(*copy));
    });
}

void NimbrelRewardManager::Apply(Change change, std::unique_ptr<Reward> copy)
{
    // A copy made under a client that has gone would claim through it.
    if (copy->GetManager() != BridgeClient())
        return;
    // Taken by value because the copy may be moved away below.
    const std::string id = copy->GetRewardId();
    if (copy->GetCode() != Reward::kDailyCode) {
        if (change == Change::Deleted)
            m_PendingRewards.erase(id);
        else
            StorePending(std::move(copy));
        return;
    }
    if (change == Change::Deleted) {
        // A deletion works on the stored reward, not on the incoming copy: its day total is
        // counted one last time before it goes. One that is not held, for instance already
        // claimed, changes nothing.
        const auto found = m_DailyRewards.find(id);
        if (found == m_DailyRewards.end())
            return;
        OnDailyRewardChanged(*found->second);
        // Erased by id and not through the iterator, because the calendar update inside the call
        // above may already have removed this entry as expired.
        RemoveDailyReward(id);
        return;
    }
    // An update that arrives after the claim would put the reward back on offer. A newly created
    // reward is not held to this check.
    if (change == Change::Updated && Contains(m_ClaimedDailyRewardIds, id))
        return;
    StoreDaily(std::unique_ptr<DailyRewardContext>(static_cast<DailyRewardContext*>(copy.release())));
}

void NimbrelRewardManager::StorePending(std::unique_ptr<Reward> copy)
{
    const std::string id = copy->GetRewardId();
    // A reward that becomes unshowable through an update also loses its earlier stored copy, which
    // would otherwise still get a popup.
    if (const char* reason = UnshowableReason(*copy)) {
        Plinth::Log("NimbrelRewardManager: reward \"%s\" of code %d dropped: %s\n", id.c_str(),
                    copy->GetCode(), reason);
        m_PendingRewards.erase(id);
        return;
    }
    // Applies to created and updated rewards alike: once claimed, an id is not stored again.
    if (Contains(m_ClaimedRewardIds, id))
        return;
    // Replaces an earlier copy of the same id, so pointers from FindReward must not be kept across
    // changes.
    m_PendingRewards[id] = std::move(copy);
}

void NimbrelRewardManager::StoreDaily(std::unique_ptr<DailyRewardContext> copy)
{
    // The lookup creates an empty entry for a new id. It is filled on the next line, before the
    // calendar walks the map and reads through each pointer.
    std::unique_ptr<DailyRewardContext>& stored = m_DailyRewards[copy->GetRewardId()];
    stored = std::move(copy);
    OnDailyRewardChanged(*stored);
}

void NimbrelRewardManager::OnDailyRewardChanged(const DailyRewardContext& reward)
{
    // Read first: the calendar may close this reward as expired.
    const int32_t total = reward.GetTotal();
    UpdateDailyCalendar();
    GameData* data = GameData::GetInstance();
    // The counter moves upwards only: 4 with a total of 6 becomes 6, while a total of 3 leaves it
    // alone.
    if (data && data->GetAchievementCounter(kDaysPlayedAchievement) < total) {
        data->SetAchievementCounter(kDaysPlayedAchievement, total);
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->SetProgress(kDaysPlayedAchievement, total, true);
    }
    EventHelper::SendEvent(kRewardsUpdatedEvent);
}

void NimbrelRewardManager::UpdateDailyCalendar()
{
    Nimbrel::Manager* client = BridgeClient();
    const Nimbrel::Utils::UtilsHelper* helper =
        client && client->GetUtils() ? client->GetUtils()->GetHelper() : nullptr;
    GameData* data = GameData::GetInstance();
    if (!helper || !data)
        return;
    const int32_t month = CurrentMonth(*helper);
    int32_t maxDaysPlayed = 0;
    // Expired ids are collected as copies and claimed after the loop, since claiming erases from
    // the map being walked and frees its keys.
    std::vector<std::string> expired;
    for (const auto& [id, reward] : m_DailyRewards) {
        // No month is -1, so a reward without a readable "m" counts as expired. With several
        // entries the last readable "m" decides.
        int32_t rewardMonth = -1;
        const nlohmann::json& entries = reward->GetRewardData();
        if (entries.is_array())
            for (const nlohmann::json& entry : entries) {
                ReadNumber(entry, "m", rewardMonth);
                // Taken before the month is checked, so expired rewards still contribute their day
                // count.
                maxDaysPlayed = std::max(maxDaysPlayed, ReadNumberOr(entry, "tdp", 0));
            }
        if (rewardMonth != month) {
            expired.push_back(id);
            continue;
        }
        // The first reward of a new month restarts the count at 1, and the next step raises it to
        // the reward's total. With a stored month of 4, a current month of 5 and a total of 3, the
        // count goes to 1 and then to 3.
        if (data->GetDailyRewardMonth() != month) {
            data->SetPlayingDaysThisMonth(1);
            data->SetDailyRewardMonth(month);
        }
        if (data->GetPlayingDaysThisMonth() < reward->GetTotal())
            data->SetPlayingDaysThisMonth(reward->GetTotal());
    }
    int32_t daysPlayed = 0;
    data->GetCounter(kTotalDaysPlayCounter, daysPlayed);
    // The lifetime counter is raised to the service's number, never lowered: 12 against 15 becomes
    // 15, 20 stays 20.
    if (maxDaysPlayed > 0 && daysPlayed < maxDaysPlayed)
        data->SetCounter(kTotalDaysPlayCounter, maxDaysPlayed);
    if (expired.empty())
        return;
    for (const std::string& id : expired)
        ClaimExpiredDailyReward(id);
    data->SetPlayingDaysThisMonth(1);
    data->SetDailyRewardMonth(month);
}

void NimbrelRewardManager::ClaimExpiredDailyReward(const std::string& id)
{
    if (!BridgeClient())
        return;
    const auto found = m_DailyRewards.find(id);
    if (found != m_DailyRewards.end()) {
        // The claim goes through the stored object, so it has to come before the removal that
        // destroys it.
        found->second->Claim({{"fk", true}}, false);
        RemoveDailyReward(id);
        EventHelper::SendEvent(kDailyClaimedEvent);
    }
    // Noted even when the reward is no longer held, so that a late update cannot store it.
    m_ClaimedDailyRewardIds.push_back(id);
}

void NimbrelRewardManager::RemoveDailyReward(const std::string& id)
{
    m_DailyRewards.erase(id);
}

void NimbrelRewardManager::ClaimDailyReward(int32_t day, int32_t item)
{
    if (!BridgeClient())
        return;
    // The caller names a day, not an id: the match is the first reward in id order whose total
    // equals that day.
    const auto found = std::find_if(m_DailyRewards.begin(), m_DailyRewards.end(),
                                    [day](const auto& entry) { return entry.second->GetTotal() == day; });
    if (found == m_DailyRewards.end())
        return;
    // Copied because the key is freed with the entry, while the id is still needed for the log and
    // the claimed list.
    const std::string id = found->first;
    found->second->Claim({{"item", item}, {"day", day}}, true);
    Plinth::Log("NimbrelRewardManager: daily reward \"%s\" of day %d claimed\n", id.c_str(), day);
    m_ClaimedDailyRewardIds.push_back(id);
    RemoveDailyReward(id);
    // Sent last, so whoever reacts to it finds the reward already gone from the map.
    EventHelper::SendEvent(kDailyClaimedEvent);
}

// The manager keeps ownership. The pointer is good until the reward is replaced, claimed, deleted
// or cleared.
Reward* NimbrelRewardManager::FindReward(const std::string& id) const
{
    const auto found = m_PendingRewards.find(id);
    return found != m_PendingRewards.end() ? found->second.get() : nullptr;
}

void NimbrelRewardManager::ClaimReward(const std::string& id)
{
    if (Contains(m_ClaimedRewardIds, id))
        return;
    const auto found = m_PendingRewards.find(id);
    if (found != m_PendingRewards.end()) {
        found->second->Claim(true);
        m_PendingRewards.erase(found);
        Plinth::Log("NimbrelRewardManager: reward \"%s\" claimed\n", id.c_str());
    }
    // Also noted for an id that is not held; if that reward arrives later, StorePending turns it
    // away.
    m_ClaimedRewardIds.push_back(id);
}

uint32_t NimbrelRewardManager::GetDailyRewardCount() const
{
    return static_cast<uint32_t>(m_DailyRewards.size());
}

// The index counts in id order, not by day, and shifts when rewards come or go. Past the end the
// answer is null.
DailyRewardContext* NimbrelRewardManager::GetDailyReward(uint32_t index) const
{
    if (index >= m_DailyRewards.size())
        return nullptr;
    return std::next(m_DailyRewards.begin(), static_cast<std::ptrdiff_t>(index))->second.get();
}

void NimbrelRewardManager::Reset()
{
    ClearRewards();
    ClearDailyRewards();
    // The ids of claimed popup rewards are kept, so those rewards stay refused after a reset.
    m_ClaimedDailyRewardIds.clear();
}

void NimbrelRewardManager::ClearRewards()
{
    m_PendingRewards.clear();
}

void NimbrelRewardManager::ClearDailyRewards()
{
    m_DailyRewards.clear();
}

void NimbrelRewardManager::Update(float)
{
    // Spares the screen checks on the frames when nothing is pending.
    if (m_PendingRewards.empty())
        return;
    if (ServiceResultsMayShow())
        ShowNextRewardPopup();
}

// The first reward in id order whose popup can show waits for the screen; one whose popup has no unit
// (none loaded and no description to make it from) is passed over, so the rewards behind it are not
// held back.
void NimbrelRewardManager::ShowNextRewardPopup()
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs || !dialogs->CanShowPopup())
        return;
    // Shown and Waits both end the pass. If the first reward has no unit and the second must wait,
    // the third is not tried. Showing does not take a reward out of the map; a claim, a deletion
    // or a clear does.
    for (const auto& entry : m_PendingRewards)
        if (ShowRewardPopup(*entry.second) != Showing::NoUnit)
            return;
}

NimbrelRewardManager::Showing NimbrelRewardManager::ShowRewardPopup(const Reward& reward)
{
    // Not checked for null here: ShowNextRewardPopup has made sure that the dialog manager exists.
    DialogManager* dialogs = DialogManager::GetInstance();
    const BaseUnit* top = dialogs->GetTopUnit();
    const std::string topId = top ? top->GetId() : "";
    const bool topIsPopup = top && top->IsPopup();
    const nlohmann::json& data = reward.GetRewardData();
    const std::string& id = reward.GetRewardId();
    switch (reward.GetCode()) {
    case kDailyFinalRankCode:
    case kDailyTourEndedCode: {
        if (topId == kShopUnit)
            return Showing::Waits;
        // The daily tournament screen is asked whether it is ready, instead of being judged by
        // whether it is a popup. A unit with that id but another type counts as not ready.
        if (topId == kDailyTournamentUnit) {
            const auto* tour = dynamic_cast<const DailyTourBase*>(top);
            if (!tour || !tour->IsReadyForPopup())
                return Showing::Waits;
        } else if (topIsPopup) {
            return Showing::Waits;
        }
        const int slot =
            reward.GetCode() == kDailyFinalRankCode ? kDailyFinalRankPopup : kDailyTourEndedPopup;
        // Tested before anything is shown, so a missing unit is reported as NoUnit and the next
        // reward gets its turn.
        if (!dialogs->FindOrCreateUnit(PopupUnitName(slot).c_str()))
            return Showing::NoUnit;
        if (slot == kDailyFinalRankPopup) {
            dialogs->ShowPopup(slot);
        } else {
            // The tour-ended popup learns its reward through these arguments, for example
            // {"loc":3,"rid":"r1"}; the daily final rank popup is opened without any.
            const std::string arguments =
                nlohmann::json{{"loc", ReadNumberOr(data, "loc", 0)}, {"rid", id}}.dump();
            dialogs->ShowPopup(slot, arguments.c_str());
        }
        return Showing::Shown;
    }
    case kFinalRankCode: {
        if (topId == kShopUnit || topIsPopup)
            return Showing::Waits;
        auto* popup =
            dynamic_cast<PopupFinalRank*>(dialogs->FindOrCreateUnit(PopupUnitName(kFinalRankPopup).c_str()));
        if (!popup)
            return Showing::NoUnit;
        // The popup must know its reward before it opens.
        popup->SetRewardId(id);
        dialogs->ShowPopup(kFinalRankPopup);
        return Showing::Shown;
    }
    case kChallengeCode: {
        const GameContext* context = GameContext::GetInstance();
        const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
        // A challenge reward does not interrupt a level or its results. Without a gameplay manager
        // there is no level to wait for.
        if (gameplay && (gameplay->IsShowingResults() || GameplayManager::HasState(kLevelRunningOrEnded)))
            return Showing::Waits;
        // Other popups on top do not hold this one back here, unlike the cases above.
        if (topId == kTournamentPopup || topId == kDailyTournamentPopup || !Nimbrel_Helper::GetUtils())
            return Showing::Waits;
        if (!dialogs->FindOrCreateUnit(PopupUnitName(kChallengeWinPopup).c_str()))
            return Showing::NoUnit;
        // Optional: a missing or non-text "lid" is passed as an empty text.
        const std::string lid =
            data.contains("lid") && data["lid"].is_string() ? data["lid"].get<std::string>() : "";
        const int32_t loc = ReadNumberOr(data, "loc", 1);
        nlohmann::json amounts = nlohmann::json::object();
        for (const auto& amount : kChallengeAmounts) {
            int32_t value = 0;
            // Amounts that are missing or do not fit are left out instead of sent as 0: "gems" 50
            // and "coins" 200 without "fuel" give {"0":200,"1":50}.
            if (ReadNumber(data.at("reward"), amount.name, value))
                amounts[std::to_string(amount.kind)] = value;
        }
        dialogs->ShowChallengeWinPopup(lid, loc, amounts, id);
        return Showing::Shown;
    }
    default:
        return Showing::Waits;
    }
}
}

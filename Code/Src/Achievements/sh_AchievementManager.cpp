/*
 * Turns game events, level-script counts and reports from other systems into achievement progress,
 * and carries an achievement from in progress to unlocked to claimed. HandleEvent updates the
 * player-data counters or the per-level tallies and hands totals to SetProgress, which matches
 * entries by kind and calls Unlock at the goal. One signed number per entry holds both progress
 * and state, so a negative value closes the entry to further reports. LoadConfig fills the map
 * that everything else works on; what arrived earlier is parked and replayed there. Init must run
 * before events arrive.
 */
#include "Src/Achievements/sh_AchievementManager.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/Utilities/sh_Decimal.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <vector>

namespace Skyhaul
{
namespace
{
// Not owned here: SetInstance only stores the pointer, and the destructor clears it when the
// published object goes away.
AchievementManager* g_AchievementManagerInstance = nullptr;

// The configuration's spelling of each kind; the counter and service name of kind 11 differs.
constexpr const char* kKindNames[AchievementManager::kKindCount] = {
    "FullyUpgradeXLocation",
    "Get3StarsInXLevels",
    "GetXSmiles",
    "PlayForXMinutes",
    "ServeXCustomers",
    "SpendXGems",
    "WinXLevelsInARow",
    "BurnXItems",
    "CookXItems",
    "ServeXDrinks",
    "CollectXTrays",
    "NegativeCoinAmmount",
    "UnlockXLocations",
    "SpendXCoinsOnUpgrades",
    "SeatsFullyUpgraded",
    "PlayXDaysInARow",
    "EarnXCoins",
    "BuyXAdditionalItems",
    "ServeXOptionalItems",
    "GetSmilesFromEachReqInLevel",
    "GetXSmilesInOneLevel",
    "NoSmilesCollectedInLevel",
    "Get3StarsInAllLocXLevels",
    "CartFullyFilled",
    "DontUseKitchenInLevel",
    "LeaveXTrays",
    "LeaveXBurnedItems",
    "LoseLevelXTimes",
    "RestartLevelXTimes",
    "GiveUpXTimes",
    "TournamentWinXLevels",
    "ParticipateInXTournaments",
    "TournamentGetXTrophies",
    "GetLevelScore",
};
// The one kind whose two spellings differ: GetKindByName matches the table's spelling, while
// GetCounterName gives out the name below.
constexpr int32_t kNegativeCoinKind = 11;
constexpr const char* kNegativeCoinCounterName = "NegativeCoinAmount";

// The kinds the event table feeds.
constexpr int32_t kGetXSmiles = 2;
// The value is the index of the name in kKindNames, here "ServeXCustomers" at 4. The same number
// selects the counter, so reordering the table without these constants would feed events to the
// wrong achievements.
constexpr int32_t kServeXCustomers = 4;
constexpr int32_t kSpendXGems = 5;
constexpr int32_t kBurnXItems = 7;
constexpr int32_t kCookXItems = 8;
constexpr int32_t kServeXDrinks = 9;
constexpr int32_t kCollectXTrays = 10;
constexpr int32_t kServeXOptionalItems = 18;
constexpr int32_t kSmilesFromEachRequest = 19;
constexpr int32_t kCartFullyFilled = 23;
constexpr int32_t kDontUseKitchen = 24;
constexpr int32_t kLeaveXTrays = 25;
constexpr int32_t kLeaveXBurnedItems = 26;
constexpr int32_t kLoseLevelXTimes = 27;
constexpr int32_t kRestartLevelXTimes = 28;
constexpr int32_t kTournamentWinXLevels = 30;
constexpr int32_t kParticipateInXTournaments = 31;
constexpr int32_t kTournamentGetXTrophies = 32;

constexpr int32_t kServeTypeDrink = 4;
constexpr int32_t kServeTypeOptional = 6;
constexpr int32_t kClassicTournament = 0;
constexpr int32_t kStarsOfThreeStarLevel = 3;
constexpr int32_t kBannerType = 1;
constexpr float kBannerDuration = 3.0f;
constexpr int32_t kSecondsPerMinute = 60;

// Every name here has a branch in HandleEvent that compares the same spelling. A new event needs
// both the entry and the branch.
constexpr const char* kSubscribedEvents[] = {
    "SmilesIncreased",     "SpendXGems",      "SetItemPreparation",  "Serve",         "TakeBack",
    "RequestFinished",     "CartFullyFilled", "OnLevelStart",        "OnLevelFinish", "Use",
    "ItemPlacedForReturn", "RESET_GAME",      "PLAYER_DATA_UPDATED",
};

const Event& AsGameEvent(const Orvane::CEvent& event)
{
    // The cast is unchecked, so the handler may only be subscribed to events that are of the
    // game's own Event type.
    return static_cast<const Event&>(event);
}

// The configuration key of the title key ("ACHIEVEMENT_7_TITLE") in three digits ("007").
std::string AchievementNumber(const AchievementManager::AchievementData& achievement)
{
    // For "ACHIEVEMENT_7_TITLE" the first underscore is at index 11, the rest is "7_TITLE", the
    // number read is 7 and the result "007". A title without an underscore gives "000". Sixteen
    // characters hold any 32-bit number with its sign and terminator.
    const std::string& title = achievement.titleKey;
    const size_t first = title.find('_');
    const int32_t number = first == std::string::npos ? 0 : ReadLeadingInt32(title.substr(first + 1));
    char text[16];
    std::snprintf(text, sizeof text, "%03d", number);
    return text;
}

// Matches the notification's textBuilder signature. The first argument is the phrase key of the
// title, not the title itself, so the text is looked up when the builder runs.
CString BannerText(const std::vector<std::string>& arguments)
{
    using KettleCore::Utilities::TextHelper;
    const CString completed = TextHelper::GetPhraseText("ACHIEVEMENT_COMPLETED", 0);
    const CString title = TextHelper::GetPhraseText(arguments.empty() ? "" : arguments[0].c_str(), 0);
    return TextHelper::StripTags(CString(completed.CStr()) + "\n" + title.CStr());
}

// An integer member: absent or null reads 0; any other value that is no 32-bit number is refused.
bool ReadIntMember(const nlohmann::json& entry, const char* key, int32_t& out)
{
    const nlohmann::json& value = Json::GetOrNull(entry, key);
    out = 0;
    return value.is_null() || Json::ReadInt32(value, out);
}

// "bin": a number or a boolean when present.
bool ReadSingleStep(const nlohmann::json& entry, int32_t& out)
{
    // Absent and null both leave 0, which means progress is shown against the goal. True becomes
    // 1, and a number is kept as it is.
    out = 0;
    const auto found = entry.find("bin");
    if (found == entry.end())
        return true;
    if (found->is_boolean()) {
        out = found->get<bool>() ? 1 : 0;
        return true;
    }
    return found->is_null() || Json::ReadInt32(*found, out);
}

// The entry of one "achievements" member, or false with the key that has a value of the wrong type.
bool ReadEntry(const std::string& key, const nlohmann::json& entry, AchievementManager::AchievementData& out,
               const char*& refused)
{
    // An absent id is accepted and gives kind -1, as an unknown name does: the entry is still
    // listed but never progresses. Only a value that is neither null nor a string rejects the
    // entry.
    const nlohmann::json& id = Json::GetOrNull(entry, "id");
    if (!id.is_null() && !id.is_string()) {
        refused = "id";
        return false;
    }
    out.kind = id.is_string() ? AchievementManager::GetKindByName(id.get<std::string>()) : -1;
    // Pairs each configuration key with the field it fills, so one loop reads and checks them all.
    // The refused key handed back is a string literal and stays valid after this table is gone.
    const struct
    {
        const char* key;
        int32_t* field;
    } integers[] = {{"count", &out.goal},
                    {"location", &out.location},
                    {"coins", &out.coins},
                    {"gems", &out.gems},
                    {"fuel", &out.fuel}};
    for (const auto& integer : integers)
        if (!ReadIntMember(entry, integer.key, *integer.field)) {
            refused = integer.key;
            return false;
        }
    if (!ReadSingleStep(entry, out.singleStep)) {
        refused = "bin";
        return false;
    }
    // The phrase keys use the member's key unchanged. AchievementNumber later reads the number
    // back out of titleKey, so the number must stay right after the first underscore.
    out.titleKey = "ACHIEVEMENT_" + key + "_TITLE";
    out.infoKey = "ACHIEVEMENT_" + key + "_INFO";
    out.progress = 0;
    return true;
}
}

AchievementManager::AchievementManager() : EventHandler(kHandlerName) {}

AchievementManager::~AchievementManager()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    // Destroying an instance that is not the published one must leave the published pointer alone.
    if (g_AchievementManagerInstance == this)
        g_AchievementManagerInstance = nullptr;
}

AchievementManager* AchievementManager::GetInstance()
{
    return g_AchievementManagerInstance;
}

void AchievementManager::SetInstance(AchievementManager* instance)
{
    g_AchievementManagerInstance = instance;
}

const char* AchievementManager::GetCounterName(int32_t kind)
{
    // The range check comes first because the kind indexes the table directly; -1, the kind of
    // unknown names, ends here as well.
    if (kind < 0 || kind >= kKindCount)
        return "";
    return kind == kNegativeCoinKind ? kNegativeCoinCounterName : kKindNames[kind];
}

int32_t AchievementManager::GetKindByName(const std::string& name)
{
    for (int32_t kind = 0; kind < kKindCount; ++kind)
        if (name == kKindNames[kind])
            return kind;
    return -1;
}

void AchievementManager::Init()
{
    RegisterAsEventHandler();
    SubscribeToEvents();
}

// A level's script registers some of these names only when the flight loads, after Init: each level
// start subscribes again to pick them up.
void AchievementManager::SubscribeToEvents()
{
    for (const char* name : kSubscribedEvents)
        SubscribeToEvent(name);
}

void AchievementManager::LoadConfig()
{
    const nlohmann::json& config = GameData::GetGameConfig();
    // Returning here leaves the pending states and reports untouched, so they are still there for
    // the call that finds a configuration.
    if (config.is_null()) {
        if (DLC_Helper* content = ServerManager::GetDLCHelper())
            content->CheckDownloadParseGameConfig();
        return;
    }
    const nlohmann::json& achievements = Json::GetOrNull(config, "achievements");
    if (achievements.is_object()) {
        ReadAchievements(achievements);
        Plinth::Log("AchievementManager: %zu achievements configured\n", m_Achievements.size());
    } else if (!achievements.is_null())
        Plinth::Log("AchievementManager: \"achievements\" of the game configuration is no object: %s\n",
                    achievements.type_name());

    // States go in before reports. An entry restored as claimed (-2) is then skipped by
    // SetProgress; the other way round, a replayed report that meets the goal would unlock and
    // announce it again.
    std::map<int32_t, int32_t> states;
    // Swapping into a local empties the member before the loop. States whose id is still not
    // configured are dropped by the check below.
    states.swap(m_PendingStates);
    for (const auto& [id, value] : states)
        if (m_Achievements.count(id) != 0)
            SetState(id, value);
    std::map<int32_t, PendingReport> reports;
    // The swap also matters for safe iteration: if no achievement was configured, SetProgress puts
    // each report back into m_PendingReports while this loop runs over the local copy.
    reports.swap(m_PendingReports);
    for (const auto& [kind, report] : reports)
        SetProgress(kind, report.value, report.notify);
}

void AchievementManager::ReadAchievements(const nlohmann::json& achievements)
{
    for (const auto& [key, entry] : achievements.items()) {
        if (!entry.is_object())
            continue;
        const int32_t id = ReadLeadingInt32(key);
        // An id that is already known keeps its entry and with it its progress, so reading the
        // configuration again does not reset anything. Of two keys that give the same number, the
        // first one visited stays.
        if (m_Achievements.count(id) != 0)
            continue;
        AchievementData achievement;
        const char* refused = nullptr;
        if (!ReadEntry(key, entry, achievement, refused)) {
            Plinth::Log("AchievementManager: achievement \"%s\" skipped: \"%s\" has the wrong type (%s)\n",
                        key.c_str(), refused, Json::GetOrNull(entry, refused).type_name());
            continue;
        }
        // Only a fully read entry is stored; one with a member of the wrong type was logged and
        // skipped above, and the rest are still read.
        m_Achievements.emplace(id, std::move(achievement));
    }
}

int32_t AchievementManager::GetProgress(int32_t id) const
{
    const auto found = m_Achievements.find(id);
    if (found == m_Achievements.end()) {
        Plinth::DebugPrintf("Achievement Nr %i is not listed in config\n", id);
        return 0;
    }
    // This is the raw value, so callers must expect kUnlocked (-1) and kClaimed (-2) as well as
    // counts.
    return found->second.progress;
}

int32_t AchievementManager::GetCompletedCount() const
{
    int32_t count = 0;
    // Claimed entries hold -2 and are not counted, so the result falls by one with each claim.
    for (const auto& [id, achievement] : m_Achievements)
        if (achievement.progress == kUnlocked)
            ++count;
    return count;
}

void AchievementManager::SetProgress(int32_t kind, int32_t value, bool notify)
{
    // Entries of a name the table lacks have kind -1 and never progress.
    if (kind < 0)
        return;
    // An empty map is taken to mean that the configuration has not been read. emplace keeps the
    // first report of a kind, and later ones for that kind are ignored until the replay.
    if (m_Achievements.empty()) {
        m_PendingReports.emplace(kind, PendingReport{value, notify});
        return;
    }
    // The value is a total, not an increase. With a goal of 10 and progress 4, a report of 7
    // stores 7 and a report of 10 unlocks, setting progress to -1; a following 11 finds a negative
    // progress and is skipped. Entries of the same kind with different goals each compare for
    // themselves.
    for (auto& [id, achievement] : m_Achievements) {
        if (achievement.kind != kind || achievement.progress < 0)
            continue;
        if (value < achievement.goal)
            achievement.progress = value;
        else
            Unlock(id, achievement, notify);
    }
}

void AchievementManager::SetLocationStarsProgress(int32_t location, int32_t count)
{
    // The count is of levels with three stars. Passing false lets several achievements of one
    // location, for example with goals 5 and 10, all take the same report.
    ReportLocationProgress(kGet3StarsInAllLocXLevels, location, count, false);
}

void AchievementManager::SetLocationUpgradeProgress(int32_t location, int32_t percent)
{
    ReportLocationProgress(kFullyUpgradeXLocation, location, percent, true);
}

// Below the goal the service hears the progress; at it the achievement unlocks, always announced.
void AchievementManager::ReportLocationProgress(int32_t kind, int32_t location, int32_t value, bool firstOnly)
{
    for (auto& [id, achievement] : m_Achievements) {
        // Unlocked and claimed entries are passed over before firstOnly is considered, so the
        // single report goes to the first matching entry still in progress.
        if (achievement.kind != kind || achievement.progress < 0 || achievement.location != location)
            continue;
        if (value < achievement.goal) {
            achievement.progress = value;
            if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
                bridge->UpdateAchievement(id, value);
        } else {
            Unlock(id, achievement, true);
        }
        if (firstOnly)
            return;
    }
}

void AchievementManager::SetState(int32_t id, int32_t value)
{
    const auto found = m_Achievements.find(id);
    // No goal check, banner or event happens here: the value simply replaces the progress, and -1
    // or -2 restores an unlocked or claimed entry.
    if (found != m_Achievements.end())
        found->second.progress = value;
    else
        m_PendingStates.emplace(id, value);
}

void AchievementManager::AddPlayTime(float seconds)
{
    // Comparing whole minutes before and after catches each boundary once, whatever the frame
    // length. From 59.5 s a step of 1.0 s gives 60.5 s, so 0 becomes 1 and one minute is added; a
    // step from 50 s to 130 s adds two.
    const int64_t before = static_cast<int64_t>(m_PlayTime) / kSecondsPerMinute;
    m_PlayTime += seconds;
    const int64_t after = static_cast<int64_t>(m_PlayTime) / kSecondsPerMinute;
    if (after <= before)
        return;
    if (GameData* data = GameData::GetInstance()) {
        data->AddAchievementCounter(kPlayForXMinutes, static_cast<int32_t>(after - before));
        SetProgress(kPlayForXMinutes, data->GetAchievementCounter(kPlayForXMinutes), true);
    }
}

void AchievementManager::ResetProgress()
{
    // Unlocked and claimed entries lose their negative state too, so they accept reports and can
    // unlock again.
    for (auto& [id, achievement] : m_Achievements)
        achievement.progress = 0;
    m_PlayTime = 0.0;
}

void AchievementManager::ClaimAchievement(AchievementData& achievement)
{
    // The entry's current state is not checked here, so the caller must pass one that is unlocked
    // and not claimed yet.
    achievement.progress = kClaimed;
    const std::string number = AchievementNumber(achievement);
    const struct
    {
        int32_t amount;
        const char* modifier;
        const char* currency;
    } rewards[] = {{achievement.coins, "COINS", "coins"},
                   {achievement.gems, "GEMS", "gems"},
                   {achievement.fuel, "FUEL", "fuel"}};
    // Each currency with a positive amount gets its own pair of reports. Coins 100, gems 0 and
    // fuel 2 send two pairs, one for coins and one for fuel.
    for (const auto& reward : rewards) {
        if (reward.amount <= 0)
            continue;
        EventHelper::SendExternalEvent("PLAYER", "ACHIEVEMENT", number.c_str(), reward.modifier, "REWARD",
                                       reward.amount);
        Analytics::LogEventThreeStringsInt("claim_achievement", "type", "achievement", "achievement_id",
                                           number.c_str(), "virtual_currency_name", reward.currency, "value",
                                           reward.amount);
    }
}

void AchievementManager::AddAchievementToNotificationList(AchievementData achievement)
{
    NotificationManager* notifications = NotificationManager::GetInstance();
    if (!notifications)
        return;
    NotificationData notification;
    notification.type = kBannerType;
    notification.duration = kBannerDuration;
    // Arguments and builder must be set before the text, which is produced by calling the builder
    // through the notification itself.
    notification.arguments = {achievement.titleKey};
    notification.textBuilder = &BannerText;
    notification.text = notification.textBuilder(notification.arguments);
    notifications->AddNotification(notification);
}

void AchievementManager::Unlock(int32_t id, AchievementData& achievement, bool notify)
{
    if (notify)
        AddAchievementToNotificationList(achievement);
    // The state changes before any report goes out, so a listener that answers
    // ACHIEVEMENTS_UPDATED by reading the progress finds the entry unlocked, and further reports
    // of the kind skip it.
    achievement.progress = kUnlocked;
    const std::string number = AchievementNumber(achievement);
    EventHelper::SendExternalEvent("PLAYER", "ACHIEVEMENT", number.c_str(), "", "COMPLETE", 0);
    Analytics::LogEventStringString("unlock_achievement", "type", "achievement", "achievement_id",
                                    number.c_str());
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->CompleteAchievement(id);
    EventHelper::SendEvent("ACHIEVEMENTS_UPDATED");
}

void AchievementManager::CountAndReport(int32_t kind, int32_t delta)
{
    GameData* data = GameData::GetInstance();
    if (!data)
        return;
    // Adds first, then reports the stored total, since SetProgress expects totals. A counter at 41
    // with a delta of 3 reports 44.
    data->AddAchievementCounter(kind, delta);
    SetProgress(kind, data->GetAchievementCounter(kind), true);
}

void AchievementManager::RaiseAndReport(int32_t kind, int32_t value)
{
    GameData* data = GameData::GetInstance();
    // The counter keeps the highest value seen: with 5 stored, a 5 or a 3 does nothing and a 6 is
    // stored and reported. This suits results that are a best, not a sum.
    if (!data || data->GetAchievementCounter(kind) >= value)
        return;
    data->SetAchievementCounter(kind, value);
    SetProgress(kind, value, true);
}

int32_t AchievementManager::HandleEvent(const Orvane::CEvent& event)
{
    // While the replayable tutorial state is set, no event changes progress, counters or tallies.
    // The event is still passed on.
    if (GameplayManager::HasState(GameplayManager::kReplayableTutorial))
        return 1;
    const Event& game = AsGameEvent(event);
    const std::string name = game.GetName();
    GameData* data = GameData::GetInstance();
    if (name == "RESET_GAME") {
        ResetProgress();
    } else if (name == "PLAYER_DATA_UPDATED") {
        OnPlayerDataUpdated();
    } else if (name == "RequestFinished") {
        if (game.GetArg<bool>("Fulfilled") && data)
            SetProgress(kServeXCustomers, data->GetClientsServed(), true);
        // Counts every finished request, fulfilled or not; OnLevelWon weighs this tally against
        // the smile increases.
        ++m_Level.finishedRequests;
    } else if (name == "SmilesIncreased") {
        CountAndReport(kGetXSmiles, game.GetArg<int32_t>("Amount"));
        // The counter above grows by the amount of smiles, but this tally grows by one per event,
        // because the level check asks how many times smiles came in, not how many.
        ++m_Level.smileIncreases;
    } else if (name == "SpendXGems") {
        if (data) {
            data->AddSpentGems(game.GetArg<int32_t>("Count"));
            SetProgress(kSpendXGems, data->GetSpentGems(), true);
        }
    } else if (name == "SetItemPreparation") {
        const char* preparation = nullptr;
        if (game.TryGetArg("Preparation", preparation) && preparation) {
            if (std::strcmp(preparation, "Burned") == 0)
                CountAndReport(kBurnXItems, 1);
            else if (std::strcmp(preparation, "Cooked") == 0)
                CountAndReport(kCookXItems, 1);
        }
    } else if (name == "Serve") {
        // The type arrives as a float and is cut to a whole number before the comparison. Types
        // other than drink and optional item count nothing.
        const int32_t type = static_cast<int32_t>(game.GetArg<float>("Type"));
        if (type == kServeTypeOptional)
            CountAndReport(kServeXOptionalItems, 1);
        else if (type == kServeTypeDrink)
            CountAndReport(kServeXDrinks, 1);
    } else if (name == "TakeBack") {
        CountAndReport(kCollectXTrays, 1);
        ++m_Level.takeBacks;
    } else if (name == "ItemPlacedForReturn") {
        ++m_Level.itemsPlacedForReturn;
    } else if (name == "CartFullyFilled") {
        SetProgress(kCartFullyFilled, 1, true);
    } else if (name == "OnLevelStart") {
        // Restarts are counted into the lasting counter, while the tallies start from zero with
        // each level start, so nothing from an abandoned attempt reaches OnLevelWon.
        SubscribeToEvents();
        if (game.GetArg<bool>("Restarting"))
            CountAndReport(kRestartLevelXTimes, 1);
        m_Level = LevelTallies();
    } else if (name == "Use") {
        // Using anything whose name lacks "_Pantry" counts as a kitchen use, and so does a use
        // without a name. One such use is enough to rule out kDontUseKitchen for the level.
        const char* used = game.GetArg<const char*>("Name");
        if (!used || !std::strstr(used, "_Pantry"))
            ++m_Level.kitchenUses;
    } else if (name == "OnLevelFinish") {
        if (game.GetArg<bool>("Win"))
            OnLevelWon(event);
        else
            CountAndReport(kLoseLevelXTimes, 1);
    }
    return 1;
}

void AchievementManager::OnPlayerDataUpdated()
{
    const GameData* data = GameData::GetInstance();
    if (!data)
        return;
    // The locations are copied out first, so the reports below, which change entries and may
    // unlock them, do not run inside a loop over the same map.
    std::vector<int32_t> locations;
    for (const auto& [id, achievement] : m_Achievements)
        if (achievement.kind == kGet3StarsInAllLocXLevels)
            locations.push_back(achievement.location);
    for (const int32_t location : locations) {
        int32_t count = 0;
        // Levels are numbered from 1 and the last unlocked one is included. If the last level is 0
        // the loop does not run and a count of 0 is reported.
        const int32_t last = data->GetLastUnlockedLevel(location);
        for (int32_t level = 1; level <= last; ++level)
            if (data->GetStoredLevelStars(location, level) >= kStarsOfThreeStarLevel)
                ++count;
        SetLocationStarsProgress(location, count);
    }
}

void AchievementManager::OnLevelWon(const Orvane::CEvent& event)
{
    const Event& game = AsGameEvent(event);
    if (m_Level.kitchenUses == 0)
        SetProgress(kDontUseKitchen, 1, true);
    // Smile events must cover every finished request and every take-back, and each take-back must
    // be matched by an item placed for return. With 5 requests, 2 take-backs and 2 items placed,
    // at least 7 smile events are needed; with only 1 item placed it fails whatever the smiles.
    if (m_Level.smileIncreases >= m_Level.finishedRequests + m_Level.takeBacks &&
        m_Level.takeBacks == m_Level.itemsPlacedForReturn)
        SetProgress(kSmilesFromEachRequest, 1, true);
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    if (gameplay && gameplay->IsTournamentType(kClassicTournament)) {
        const int32_t level = game.GetArg<int32_t>("Level");
        // Stars add up over won levels, participation counts once per win of level 1, and the
        // level is kept as a maximum. Winning level 1 with 3 stars and level 2 with 2 adds 5 to
        // the trophies and 1 to the participations, and raises the won-levels counter to 2 if it
        // was lower.
        CountAndReport(kTournamentGetXTrophies, static_cast<int32_t>(game.GetArg<float>("Stars")));
        if (level == 1)
            CountAndReport(kParticipateInXTournaments, 1);
        RaiseAndReport(kTournamentWinXLevels, level);
    }
    // Both counts are for the level just won and go through RaiseAndReport, so the achievements
    // measure the best single level.
    RecordScriptCount(kLeaveXTrays, "Gameplay", "GetUsedItemManager", "GetPlacedTrayCount");
    RecordScriptCount(kLeaveXBurnedItems, "ApparatusManager", nullptr, "GetBurnedItemCount");
}

// The count from the level script: table:countFunction(), or, with a getter, the object that
// table:getter() answers asked the same way. A script without them counts nothing.
void AchievementManager::RecordScriptCount(int32_t kind, const char* table, const char* getter,
                                           const char* countFunction)
{
    if (!Orvane::LuaState::GetCurrent())
        return;
    Orvane::LuaObject owner = Orvane::LuaState::GetCurrentGlobal(table);
    if (!owner.IsTable())
        return;
    if (getter) {
        const Orvane::LuaObject get = owner.GetField(getter);
        if (!get.IsValid())
            return;
        // From here the owner is the object the getter returned, so the count function is looked
        // up on it and receives it as its self argument.
        owner = get.CallForObject(owner);
        if (!owner.IsTable())
            return;
    }
    const Orvane::LuaObject count = owner.GetField(countFunction);
    if (!count.IsValid())
        return;
    // The script's number comes back as a float and is cut to a whole count. A count no higher
    // than the stored one changes nothing.
    RaiseAndReport(kind, static_cast<int32_t>(count.CallForFloat(owner)));
}
}

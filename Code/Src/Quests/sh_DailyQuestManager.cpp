// The daily quest manager.
#include "Src/Quests/sh_DailyQuestManager.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Quests/sh_DailyQuestData.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/Utilities/sh_GameClock.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Skyhaul
{
namespace
{
// Turns game events into daily quest progress. HandleEvent looks an event up in a table of rows,
// and the row decides how arguments are read and which helper gets them: AddProgress changes the
// active quests, while CountAndMerge and CountAndAppend also put an entry into the report batch.
// Timed quests take a detour: AddProgress just records their matching events, and
// EvaluateTimedQuests, run before a later event is counted, looks for enough records inside the
// time window. ApplyQuestData replaces the lists and then rebuilds the active list, which shares
// its quest objects with the maps, so progress counted through one shows in the other.
constexpr const char* kSubscribedEvents[] = {
    "OnLevelFinish",
    "Upgrade",
    "Serve",
    "ServedCustomer",
    "CoinsDecreased",
    "CoinsIncreased",
    "GemsDecreased",
    "GemsIncreased",
    "SmilesEarned",
    "SmilesIncreased",
    "complete_quest",
    "OFFER_DELETED",
    "OFFER_CHANGED",
    "TakeBack",
    "OnGiveUp",
    "Use",
    "TASK_COMPLETED",
    "LocationUnlocked",
    "DAILY_TOURNAMENT_LEVEL",
    "TOURNAMENT_LEVEL",
    "CHALLENGE_LEVEL",
    "CLAIM_DAILY_REWARD",
    "ItemDiscarded",
};

constexpr const char* kDailyQuestOfferType = "dailyQuest";
// Makes "Serve" into "Serve_perTime", so the entry of a completed timed quest never merges with
// the plain "Serve" entries of the same batch.
constexpr const char* kTimedSuffix = "_perTime";
constexpr const char* kSpentTimeName = "SpendedTimeOnLevel";
constexpr const char* kNoClientsLostName = "NoClientsLost";
constexpr const char* kBonusNamePrefix = "tier_";
// Service time 00:00:30 less this lag is 23:59:30, so data arriving in the first minute of a day
// is still stamped with the day before.
constexpr int64_t kDayStampLagMs = 60000;
constexpr float kSecondsPerMinute = 60.0f;
constexpr int32_t kGoOn = 3;

// How an event is counted and reported.
enum class Row
{
    // These four have branches of their own in HandleEvent; the kinds below them are driven by the
    // table's argument, key and value.
    LevelFinish,
    GiveUp,
    Serve,
    Upgrade,
    // Counted with value 1 and merged into the batch.
    MergedOne,
    // A bool argument, counted and merged under its name.
    MergedBool,
    // An int argument, counted under the key (empty: none).
    Int,
    // A float argument, truncated.
    Float,
    // A fixed value.
    Fixed,
};

struct EventRow
{
    // Compared by content in FindRow, where the first match wins, so a second row for the same
    // name would never be reached.
    const char* event;
    Row row;
    // Null where the row reads no argument, or where its branch names the arguments itself, as
    // Serve does.
    const char* argument;
    // The condition key handed to AddProgress. Quests whose progress lacks a non-empty key are
    // left out of the count.
    const char* key;
    // Read for the MergedOne and Fixed kinds; the other kinds take their value from the event or
    // set it in their branch.
    int32_t value;
};

constexpr EventRow kEventRows[] = {
    {"OnLevelFinish", Row::LevelFinish, "Win", "Win", 0},
    {"OnGiveUp", Row::GiveUp, nullptr, "", 0},
    {"Serve", Row::Serve, nullptr, "", 0},
    {"Upgrade", Row::Upgrade, nullptr, "", 0},
    {"ServedCustomer", Row::MergedOne, nullptr, "", 1},
    {"TakeBack", Row::MergedOne, nullptr, "", 1},
    {"ItemDiscarded", Row::MergedBool, "IsFullGarbageBag", "IsFullGarbageBag", 0},
    {"CoinsIncreased", Row::Int, "Amount", "", 0},
    {"GemsIncreased", Row::Int, "Amount", "", 0},
    {"CoinsDecreased", Row::Int, "Amount", "", 0},
    {"GemsDecreased", Row::Int, "Amount", "", 0},
    {"SmilesIncreased", Row::Int, "Amount", "", 0},
    {"SmilesEarned", Row::Float, "Count", "", 0},
    {"complete_quest", Row::Int, "isDaily", "isDaily", 0},
    {"TASK_COMPLETED", Row::Fixed, nullptr, "", 1},
    {"DAILY_TOURNAMENT_LEVEL", Row::Fixed, nullptr, "", 1},
    {"TOURNAMENT_LEVEL", Row::Fixed, nullptr, "", 1},
    {"CHALLENGE_LEVEL", Row::Fixed, nullptr, "", 1},
    {"CLAIM_DAILY_REWARD", Row::Fixed, nullptr, "", 1},
    {"LocationUnlocked", Row::Fixed, nullptr, "", 0},
};

// Null for subscribed events without a row, such as "Use" or the offer events. Those still drive
// the offer flag or the timed evaluation in HandleEvent, but count nothing.
const EventRow* FindRow(const char* event)
{
    for (const EventRow& row : kEventRows)
        if (std::strcmp(row.event, event) == 0)
            return &row;
    return nullptr;
}

// The argument without the event's fatal lookup: a missing or differently typed one skips the row.
template <typename T> bool ReadArg(const Event& event, const char* argument, T& out)
{
    if (event.TryGetArg(argument, out))
        return true;
    Plinth::Log("DailyQuestManager: \"%s\" %s \"%s\"; that progress is not counted\n", event.GetName(),
                event.HasArg(argument) ? "carries another type of" : "lacks", argument);
    return false;
}

// Toward zero, held to the 32-bit range (NaN gives 0).
int32_t Truncate(float value)
{
    // The bounds are doubles because a float cannot hold 2147483647: it would round up to
    // 2147483648, and converting that to int32_t is undefined. Infinity ends at a bound, and -2.7
    // gives -2.
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (!(value == value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(value)), kMin, kMax));
}

// Callers add two 32-bit numbers in 64 bits first, so the sum itself cannot overflow: 2147483647 +
// 5 stays at 2147483647 instead of turning negative.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A condition value: an int, or a bool as 1 or 0.
bool ReadCondition(const nlohmann::json& value, int32_t& out)
{
    // Bool arguments reach AddProgress as 1 or 0, so a condition written as "Win": true has to
    // compare equal to 1.
    if (value.is_boolean()) {
        out = value.get<bool>() ? 1 : 0;
        return true;
    }
    return Json::ReadInt32(value, out);
}

// The result doubles as the test for a timed quest: false means the quest is counted directly.
bool ReadPerTime(const nlohmann::json& progress, int32_t& seconds)
{
    return Json::ReadInt32(Json::GetOrNull(progress, "perTime"), seconds);
}

// Only a JSON true switches it on; a number 1 or a string leaves the quest adding event values.
bool IsCountEvent(const nlohmann::json& progress)
{
    const nlohmann::json& flag = Json::GetOrNull(progress, "countEvent");
    return flag.is_boolean() && flag.get<bool>();
}

// Value and location are part of the key, so a time window never mixes two items or two places,
// and any record of a group can speak for the whole group.
std::string GroupKey(const char* key, int32_t value, int32_t location)
{
    return std::string(key) + "=" + std::to_string(value) + "_" + std::to_string(location);
}

// Each inner pair starts with a string, which is what makes nlohmann build an object here rather
// than an array of arrays.
nlohmann::json ReportEntry(int32_t count, const std::string& name, const std::string& key,
                           const nlohmann::json& value, int32_t location)
{
    return {{"count", count}, {"name", name}, {"key", key}, {"value", value}, {"location", location}};
}

GameplayManager* RunningLevel()
{
    const GameContext* game = GameContext::GetInstance();
    return game ? game->GetGameplayManager() : nullptr;
}

// Zero without a level or play context, so giving up outside a level still yields a valid entry.
float ElapsedMinutes(const GameplayManager* level)
{
    const PlayContext* play = level ? level->GetPlayContext() : nullptr;
    return play ? play->GetTimeElapsed() / kSecondsPerMinute : 0.0f;
}

CString BannerText()
{
    using KettleCore::Utilities::TextHelper;
    return TextHelper::StripTags(TextHelper::GetPhraseText(DailyQuestManager::kCompletedPhrase, 0) + "\n");
}

// A list that is absent or no object keeps its former quests, while an empty object clears them.
void ReadList(const nlohmann::json& data, const char* key, bool today, DailyQuestManager::QuestMap& quests)
{
    const nlohmann::json* list = Json::FindObject(data, key);
    if (!list)
        return;
    quests.clear();
    for (auto member = list->begin(); member != list->end(); ++member) {
        auto quest = std::make_shared<DailyQuestData>();
        // The member key becomes the name only when "tier" was read. Quests without it all keep
        // the default name, so they share one map slot and the last one stays.
        if (quest->ReadFields(member.value()))
            quest->name = member.key();
        quest->isToday = today;
        // std::move is only a cast here; the pointer is emptied in the assignment, after
        // quest->name has been read for the map key.
        quests[quest->name] = std::move(quest);
    }
}

void ReadBonusQuest(const nlohmann::json& data, const char* key, DailyQuestManager::QuestPtr& quest)
{
    const nlohmann::json* object = Json::FindObject(data, key);
    if (!object)
        return;
    quest = std::make_shared<DailyQuestData>();
    // A bonus quest has no member key to take its name from, so tier 3 gives "tier_3".
    if (quest->ReadFields(*object))
        quest->name = kBonusNamePrefix + std::to_string(quest->tier);
}
}

DailyQuestManager::DailyQuestManager() : EventHandler(kHandlerName) {}

DailyQuestManager::~DailyQuestManager()
{
    // Registration happens in Init, not in the constructor, so a manager that was never
    // initialised has nothing to undo.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

void DailyQuestManager::Init()
{
    m_EventHelper = EventHelper::GetInstance();
    RegisterAsEventHandler();
    for (const char* name : kSubscribedEvents)
        SubscribeToEvent(name);
}

int32_t DailyQuestManager::HandleEvent(const Orvane::CEvent& event)
{
    // Lower ids are not game events, and the cast below is valid for game events only, so this
    // test has to come first.
    if (static_cast<int32_t>(event.GetType()) < EventHelper::kFirstGameId)
        return kGoOn;
    const Event& game = static_cast<const Event&>(event);
    const char* name = game.GetName();
    GameData* data = GameData::GetInstance();
    // Offer events are handled before the active check below; otherwise an offer that arrives
    // while the quests are off could never switch them on.
    const bool deleted = std::strcmp(name, "OFFER_DELETED") == 0;
    if (deleted || std::strcmp(name, "OFFER_CHANGED") == 0) {
        int32_t id = 0;
        const OfferManager* offers = OfferManager::GetInstance();
        if (ReadArg(game, "ID", id) && offers && data &&
            offers->GetServerOfferStringProperty(id, "typeName") == kDailyQuestOfferType)
            data->SetDailyQuestsActive(!deleted);
    }
    if (!data || !data->IsDailyQuestsActive() || GameplayManager::HasState(kReplayableTutorialState))
        return kGoOn;
    // Runs before this event is counted, so a record made now is judged at the next subscribed
    // event. At a level's end it also puts the entries of completed timed quests into the batch
    // before that is sent.
    EvaluateTimedQuests();
    const EventRow* row = FindRow(name);
    if (!row)
        return kGoOn;
    GameplayManager* level = RunningLevel();
    const int32_t location = level ? level->GetCurrentLocation() : -1;
    switch (row->row) {
    case Row::LevelFinish: {
        bool win = false;
        // A missing "Win" skips just this entry; lost customers, time and the batch are still
        // handled.
        if (ReadArg(game, row->argument, win))
            CountAndAppend(name, row->key, win ? 1 : 0, win ? 1 : 0, location);
        if (level) {
            const PlayContext* play = level->GetPlayContext();
            // A level that lost customers has not kept them all.
            if (play && play->GetCustomersLost() == 0)
                CountAndAppend(kNoClientsLostName, "", 1, 1, location);
            CountSpentTime(level, location);
        }
        // Last, so that the entries added above leave with this level's batch and not with the
        // next one.
        SendReportBatch();
        break;
    }
    case Row::GiveUp:
        CountSpentTime(level, location);
        SendReportBatch();
        break;
    case Row::Serve: {
        float value = 0.0f;
        if (ReadArg(game, "Categories", value))
            CountAndMerge(name, "Categories", Truncate(value), location);
        // An id of -1 or less is no item and is not counted. A quest is reached through the key
        // its progress holds, hence one count per argument.
        if (ReadArg(game, "ItemID", value) && value > -1.0f)
            CountAndMerge(name, "ItemID", Truncate(value), location);
        break;
    }
    case Row::Upgrade:
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
            bridge->SendDailyQuestProgress(true, false, 0, "", 0, name, location);
        // With value 0 this moves only quests that have "countEvent", which gain 1; the others add
        // 0. The "LocationUnlocked" row works the same way.
        AddProgress(name, "", 0, location);
        break;
    case Row::MergedOne:
        CountAndMerge(name, row->key, row->value, location);
        break;
    case Row::MergedBool: {
        bool flag = false;
        if (ReadArg(game, row->argument, flag))
            CountAndMerge(name, row->key, flag ? 1 : 0, location);
        break;
    }
    case Row::Int: {
        int32_t value = 0;
        // Int, Float and Fixed rows change the quests here but leave the report batch alone.
        if (ReadArg(game, row->argument, value))
            AddProgress(name, row->key, value, location);
        break;
    }
    case Row::Float: {
        float value = 0.0f;
        if (ReadArg(game, row->argument, value))
            AddProgress(name, row->key, Truncate(value), location);
        break;
    }
    case Row::Fixed:
        AddProgress(name, row->key, row->value, location);
        break;
    }
    return kGoOn;
}

void DailyQuestManager::ApplyQuestData(const nlohmann::json& data)
{
    ReadList(data, "today", true, m_TodayQuests);
    ReadList(data, "tomorrow", false, m_TomorrowQuests);
    ReadList(data, "unclaimed", false, m_UnclaimedQuests);
    ReadBonusQuest(data, "daily", m_DailyBonusQuest);
    ReadBonusQuest(data, "weekly", m_WeeklyBonusQuest);
    // Records made for the quests that are replaced would complete the new ones.
    m_TimedEvents.clear();
    // Without this the active list would still hold the replaced quest objects, and progress would
    // go to quests that no screen can fetch any more.
    RebuildActiveQuests();
    m_DayNumber =
        static_cast<int32_t>(GameClock(Nimbrel_Helper::GetServerTimeMs() - kDayStampLagMs).GetDayNumber());
    SendUpdateUi();
}

// Picks the quests whose "event" is the name, filters them by location and key, then either
// records the event for a timed quest or adds to its value. Example with goal 10 and value 7:
// "CoinsIncreased" with 250 gives 257, or 8 when the quest has "countEvent". The refresh event is
// sent even when no quest changed.
void DailyQuestManager::AddProgress(const char* name, const char* key, int32_t value, int32_t location)
{
    const bool hasKey = key && *key;
    bool completed = false;
    for (const QuestPtr& quest : m_ActiveQuests) {
        if (!quest->HasValidProgress())
            continue;
        nlohmann::json& progress = quest->progress;
        const int32_t old = quest->GetProgressValue();
        // The dereference relies on HasValidProgress above, which guarantees a string "event".
        // Collected quests are skipped because adding to their -1 would make them look
        // uncollected.
        if (*Json::FindString(progress, "event") != name || old == DailyQuestData::kCollectedValue)
            continue;
        if (progress.contains("location")) {
            int32_t wanted = 0;
            // A quest tied to a location gets nothing outside a level, nor when its "location" is
            // not a readable integer.
            if (location == -1 || !Json::ReadInt32(progress["location"], wanted) || wanted != location)
                continue;
        }
        int32_t condition = 0;
        const bool matches =
            hasKey && ReadCondition(Json::GetOrNull(progress, key), condition) && condition == value;
        int32_t perTime = 0;
        // Below its goal a timed quest gains no value here; it just collects records, and those
        // need a key with an equal condition value. Once the goal is reached it counts like an
        // untimed quest.
        if (old < quest->goal && ReadPerTime(progress, perTime)) {
            if (matches)
                m_TimedEvents[name][GroupKey(key, value, location)].push_back(
                    TimedQuestEvent{GameClock().GetSeconds(), value, key, location});
            continue;
        }
        if (hasKey && !progress.contains(key))
            continue;
        // Without "countEvent" the event's own value is added, and the key merely has to be
        // present; its condition value is not compared.
        int64_t added = value;
        if (IsCountEvent(progress))
            added = !hasKey || matches ? 1 : 0;
        const int32_t now = Saturate(int64_t{old} + added);
        progress["value"] = now;
        // Testing the old value as well lets only the step across the goal show the banner: 7 to
        // 257 does, 257 to 300 does not.
        if (old < quest->goal && now >= quest->goal)
            completed = true;
    }
    if (completed)
        CreateNotification();
    SendUpdateUi();
}

// Slides a window of "goal" records over each group. With goal 3 and perTime 10, records at 100,
// 112, 115 and 121 fail at first (115 - 100 = 15) and pass one further on (121 - 112 = 9). A
// difference equal to perTime still passes. This needs the records in arrival order.
void DailyQuestManager::EvaluateTimedQuests()
{
    int32_t longest = -1;
    for (const QuestPtr& quest : m_ActiveQuests) {
        int32_t perTime = 0;
        if (!quest->HasValidProgress() || !ReadPerTime(quest->progress, perTime))
            continue;
        // Taken before the skips below, so completed and collected timed quests also count towards
        // how long records are kept.
        longest = std::max(longest, perTime);
        const int32_t value = quest->GetProgressValue();
        const int32_t goal = quest->goal;
        // A goal below 1 must not get through: the window size would be 0 or a huge unsigned
        // number, and the index needed - 1 would leave the vector.
        if (value == DailyQuestData::kCollectedValue || value >= goal || goal < 1)
            continue;
        const std::string& event = *Json::FindString(quest->progress, "event");
        const auto groups = m_TimedEvents.find(event);
        if (groups == m_TimedEvents.end())
            continue;
        const bool countEvent = IsCountEvent(quest->progress);
        for (const auto& [groupKey, records] : groups->second) {
            const size_t needed = static_cast<size_t>(goal);
            for (size_t first = 0; first + needed <= records.size(); ++first) {
                if (records[first + needed - 1].time - records[first].time > static_cast<uint32_t>(perTime))
                    continue;
                const TimedQuestEvent& record = records[first];
                // Reaching the goal also ends the timed phase: later evaluations skip the quest,
                // and AddProgress stops recording for it.
                quest->progress["value"] = goal;
                m_ReportBatch.push_back(ReportEntry(
                    countEvent ? goal : 1, event + kTimedSuffix, record.key,
                    countEvent ? record.value : Saturate(int64_t{goal} + record.value), record.location));
                break;
            }
        }
    }
    DropOldTimedRecords(longest);
}

// No active quest keeps a window longer than the longest "perTime"; -1 keeps nothing.
void DailyQuestManager::DropOldTimedRecords(int32_t longest)
{
    if (longest < 0) {
        m_TimedEvents.clear();
        return;
    }
    // Worked out in 64 bits so that a window longer than the clock value goes negative instead of
    // wrapping. A record exactly "longest" seconds old is kept, in line with the window test.
    const int64_t oldest = int64_t{GameClock().GetSeconds()} - longest;
    for (auto event = m_TimedEvents.begin(); event != m_TimedEvents.end();) {
        for (auto group = event->second.begin(); group != event->second.end();) {
            std::vector<TimedQuestEvent>& records = group->second;
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [oldest](const TimedQuestEvent& r) { return r.time < oldest; }),
                          records.end());
            // Emptied groups and events are erased too, or the maps would keep a key for every
            // value ever seen. erase returns the next position, so the loops have no increment.
            group = records.empty() ? event->second.erase(group) : std::next(group);
        }
        event = event->second.empty() ? m_TimedEvents.erase(event) : std::next(event);
    }
}

void DailyQuestManager::SendReportBatch()
{
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->SendDailyQuestEvents(true, false, m_ReportBatch);
    // Emptied even when there is no bridge to send through, so entries of one level never run into
    // the next.
    m_ReportBatch = nlohmann::json::array();
}

void DailyQuestManager::CountAndAppend(const char* name, const char* key, int32_t counted,
                                       const nlohmann::json& reported, int32_t location)
{
    AddProgress(name, key, counted, location);
    m_ReportBatch.push_back(ReportEntry(1, name, key, reported, location));
}

// Minutes as reported, whole minutes as counted.
void DailyQuestManager::CountSpentTime(const GameplayManager* level, int32_t location)
{
    // 150 seconds are reported as 2.5 minutes and counted as 2.
    const float minutes = ElapsedMinutes(level);
    CountAndAppend(kSpentTimeName, "", Truncate(minutes), minutes, location);
}

void DailyQuestManager::CountAndMerge(const char* name, const char* key, int32_t value, int32_t location)
{
    AddProgress(name, key, value, location);
    const nlohmann::json entry = ReportEntry(1, name, key, value, location);
    for (nlohmann::json& earlier : m_ReportBatch) {
        // Three equal servings of item 5 at location 3 end as one entry with count 3; another
        // item, key or location starts its own.
        if (earlier["name"] == entry["name"] && earlier["key"] == entry["key"] &&
            earlier["value"] == entry["value"] && earlier["location"] == entry["location"]) {
            earlier["count"] = earlier["count"].get<int32_t>() + 1;
            return;
        }
    }
    m_ReportBatch.push_back(entry);
}

// Tomorrow's and the unclaimed quests are left out, so events never change them. Must run after
// any change to today's map or the bonus quests.
void DailyQuestManager::RebuildActiveQuests()
{
    m_ActiveQuests.clear();
    for (const auto& [name, quest] : m_TodayQuests)
        m_ActiveQuests.push_back(quest);
    if (m_DailyBonusQuest)
        m_ActiveQuests.push_back(m_DailyBonusQuest);
    if (m_WeeklyBonusQuest)
        m_ActiveQuests.push_back(m_WeeklyBonusQuest);
}

void DailyQuestManager::SendUpdateUi() const
{
    EventHelper::SendEvent(kUpdateUiEvent);
}

DailyQuestManager::QuestMap DailyQuestManager::GetTodayQuests() const
{
    return m_TodayQuests;
}

// The returned map is a copy, but its quests are the manager's own objects, so changes made
// through them are seen here.
DailyQuestManager::QuestMap DailyQuestManager::GetUnclaimedQuests()
{
    for (auto quest = m_UnclaimedQuests.begin(); quest != m_UnclaimedQuests.end();)
        quest = quest->second->GetProgressValue() == DailyQuestData::kCollectedValue &&
                        quest->second->HasValidProgress()
                    ? m_UnclaimedQuests.erase(quest)
                    : std::next(quest);
    return m_UnclaimedQuests;
}

DailyQuestManager::QuestPtr DailyQuestManager::GetDailyBonusQuest() const
{
    return m_DailyBonusQuest;
}

DailyQuestManager::QuestPtr DailyQuestManager::GetWeeklyBonusQuest() const
{
    return m_WeeklyBonusQuest;
}

int32_t DailyQuestManager::GetDayNumber() const
{
    return m_DayNumber;
}

int32_t DailyQuestManager::GetCompletedQuestCount() const
{
    int32_t count = 0;
    for (const QuestMap* quests : {&m_TodayQuests, &m_TomorrowQuests, &m_UnclaimedQuests})
        for (const auto& [name, quest] : *quests)
            count += quest->IsCompleted() ? 1 : 0;
    // The pointer is tested first because a bonus quest is null until the service has sent one.
    for (const QuestPtr& quest : {m_DailyBonusQuest, m_WeeklyBonusQuest})
        count += quest && quest->IsCompleted() ? 1 : 0;
    return count;
}

size_t DailyQuestManager::GetTimedRecordCount() const
{
    size_t count = 0;
    for (const auto& [event, groups] : m_TimedEvents)
        for (const auto& [group, records] : groups)
            count += records.size();
    return count;
}

void DailyQuestManager::CreateNotification()
{
    NotificationManager* notifications = NotificationManager::GetInstance();
    if (!notifications)
        return;
    NotificationData banner;
    banner.type = kBannerType;
    banner.duration = kBannerDuration;
    banner.text = BannerText();
    // Captures nothing, so the notification can build its text again later without depending on
    // this manager.
    banner.textBuilder = [](const std::vector<std::string>&) { return BannerText(); };
    notifications->AddNotification(banner);
}
}

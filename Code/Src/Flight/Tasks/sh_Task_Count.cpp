// The built-in counting rules of a task without a script: the rule its first event name and type
// choose, the level's start and finish, and the commit that stores, reports or completes. A serve
// reaches every task of the list, so counting looks up no name and allocates nothing on that path.
#include "Src/Flight/Tasks/sh_Task.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/Tasks/sh_Task_private.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_GameData.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace Skyhaul
{
namespace
{
// Counts a task's progress from game events. PrepareCounting turns event names into ids and a
// rule; CountEvent then compares ids, lets the level hooks and the rule fill a CountResult, and
// hands it to CommitCount, which completes the task, stores a new value or does nothing. Progress
// within a level lives in m_LevelCounter, m_EventTimes, m_NamesSeen and m_CombinationWords, which
// StartLevelCount resets wholly or in part. A missing event argument makes a rule return false,
// and the event is dropped before the commit. This constant is the number of combination flags per
// 64-bit word.
constexpr int kTaskCountFlagsPerWord = 50;
// Selects the low 50 bits, the ones that hold flags, so stray higher bits of a stored word are not
// counted.
constexpr uint64_t kTaskCountWordMask = (uint64_t{1} << kTaskCountFlagsPerWord) - 1;
// Bits 0-30 keep a mask in the 32-bit progress and counter.
constexpr int32_t kTaskCountMaxBit = 30;
// Only the latest target's worth of times decides a window; more than this grows on demand.
constexpr size_t kTaskCountReservedTimes = 256;
// Two level times this close count as the same waiting time.
constexpr double kTaskCountWaitingTolerance = 0.5;

// One limit for all tasks; IsCombinationIndexAllowed tests and prints it.
int32_t g_TaskMaxCombinationIndex = Task::kDefaultMaxCombinationIndex;

// Seconds played in the current level, 0 when no level is running. AddWindow and the stocking rule
// compare such times, so they mean something only within one level.
float TaskCountLevelTime()
{
    const GameplayManager* gameplay = TaskGameplay();
    const PlayContext* play = gameplay ? gameplay->GetPlayContext() : nullptr;
    return play ? play->GetTimeElapsed() : 0.0f;
}

// Without a plane the row is -1, and CountServe then compares the target with 0.
int32_t TaskCountCartRow()
{
    const GameplayManager* gameplay = TaskGameplay();
    const Plane* plane = gameplay ? gameplay->GetPlane() : nullptr;
    return plane ? plane->GetCurrentRowNr() : -1;
}

// Callers add in 64 bits and clamp here, so a sum that is too large stops at the 32-bit limit and
// does not wrap to a negative value.
int32_t TaskCountClamp(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Compares plain characters, so no std::string is built for the event's text. That text must not
// be null.
bool TaskCountListHas(const std::vector<std::string>& list, const char* text)
{
    for (const std::string& entry : list)
        if (std::strcmp(entry.c_str(), text) == 0)
            return true;
    return false;
}

// The count of '|' before the text's first occurrence in name; -1 when name does not contain it.
int32_t TaskCountBitOf(std::string_view name, const char* text)
{
    // With "Soup|Salad|Tea", "Tea" has two separators before it and gives bit 2. SetBit turns the
    // -1 for an unknown name away.
    const size_t at = name.find(text);
    if (at == std::string_view::npos)
        return -1;
    return static_cast<int32_t>(std::count(name.begin(), name.begin() + static_cast<ptrdiff_t>(at), '|'));
}

bool TaskCountIsAnyOf(const std::string& text, const char* a, const char* b, const char* c)
{
    return text == a || text == b || text == c;
}

// Whether the field at the top of the stack agrees with the parameter's text.
bool TaskCountFieldAgrees(lua_State* l, const std::string& text)
{
    // The type is tested first because lua_tolstring would turn a number on the stack into a
    // string in place.
    switch (lua_type(l, -1)) {
    case LUA_TSTRING: {
        size_t length = 0;
        const char* field = lua_tolstring(l, -1, &length);
        return std::string_view(field, length) == text;
    }
    case LUA_TBOOLEAN: {
        const bool field = lua_toboolean(l, -1) != 0;
        if (TaskCountIsAnyOf(text, "true", "True", "TRUE"))
            return field;
        if (TaskCountIsAnyOf(text, "false", "False", "FALSE"))
            return !field;
        // A text that is neither a true nor a false word puts no condition on a boolean field.
        return true;
    }
    case LUA_TNUMBER: {
        // atoi gives 0 for a text that is not a number, so such a text agrees only with a field
        // that is 0 or is cut to 0.
        const int expected = std::atoi(text.c_str());
        if (lua_isinteger(l, -1))
            return lua_tointeger(l, -1) == expected;
        // A field with a fraction is cut toward zero before the comparison: 3.9 agrees with "3",
        // while 4.0 does not.
        return std::trunc(lua_tonumber(l, -1)) == static_cast<double>(expected);
    }
    default:
        // A field that is absent reads as nil and ends here, so a condition on a field the event
        // does not carry counts as met.
        return true;
    }
}
}

void Task::SetMaxCombinationIndex(int32_t limit)
{
    PLINTH_ASSERT(limit >= 0);
    g_TaskMaxCombinationIndex = limit;
}

int32_t Task::GetMaxCombinationIndex()
{
    return g_TaskMaxCombinationIndex;
}

// Must run before CountEvent, since that compares only the ids and the rule set here. It has to
// run again if the task's events, type, time or target change.
void Task::PrepareCounting()
{
    struct RuleName
    {
        const char* name;
        CountRule rule;
    };
    // Several events share one rule: "Serve", "Use" and "TakeBack" all go through CountServe. A
    // name not in the table keeps kOther, which matches the event's "Name" argument.
    static constexpr RuleName kRules[] = {
        {"Upgrade", CountRule::kUpgrade},
        {"UnlockAdditional", CountRule::kUnlockAdditional},
        {"CollectStars", CountRule::kCollectStars},
        {"Serve", CountRule::kServe},
        {"Use", CountRule::kServe},
        {"TakeBack", CountRule::kServe},
        {"SetItemPreparation", CountRule::kSetItemPreparation},
        {"TakeBackAllInLevel", CountRule::kTakeBackAllInLevel},
        {"RequestFinished", CountRule::kRequestFinished},
        {"MakeXCustomersAngryPerLevel", CountRule::kCustomersAngry},
        {"ServeRequestItem", CountRule::kServeRequestItem},
        {"EnterPantry", CountRule::kCountAlways},
        {"CartMoved", CountRule::kCountAlways},
        {"CompressingTrash", CountRule::kCompressingTrash},
        {"ApparatusFilled", CountRule::kApparatusFilled},
        {"SmilesEarned", CountRule::kSmilesEarned},
        {"ItemDiscarded", CountRule::kItemDiscarded},
        {"ImpatientWaitingTime", CountRule::kImpatientWaitingTime},
        {"GetScore", CountRule::kGetScore},
    };
    const std::string& first = FirstEventName();
    m_CountRule = CountRule::kOther;
    for (const RuleName& rule : kRules)
        if (first == rule.name)
            m_CountRule = rule.rule;
    // A task without a first event gets -1. CountEvent turns negative event ids away before
    // comparing, so -1 matches nothing.
    m_FirstEventId = first.empty() ? -1 : EventHelper::GetEventId(first.c_str());
    m_LevelStartId = EventHelper::GetEventId("OnLevelStart");
    m_LevelFinishId = EventHelper::GetEventId("OnLevelFinish");
    // Marks the one task, chosen by its phrase id, that is won by not serving at a given row.
    // CountServe and FinishLevelCount both act on this flag.
    m_RowTask = m_PhraseId == "TASK_LOC13_023";
    // Reserving ahead keeps AddWindow from allocating while it counts. A target of 1000 reserves
    // 256 places, and the vector grows if more are needed.
    if (m_Time > 0.0f && m_Target >= 1)
        m_EventTimes.reserve(std::min(static_cast<size_t>(m_Target), kTaskCountReservedTimes));
    else if (m_Type == kTypeStockingContainers)
        m_EventTimes.reserve(1);
}

int32_t Task::CountEvent(const Orvane::CEvent& event)
{
    const int32_t id = static_cast<int32_t>(event.GetType());
    // This also protects the id comparisons below, where -1 can stand for an event the task does
    // not have.
    if (id < 0)
        return 3;
    // Null for an engine event that is not a game event; ReadCountArg accepts null and reports the
    // argument as missing.
    const auto* gameEvent = dynamic_cast<const Event*>(&event);
    CountResult result;
    // The three tests are not exclusive: a task whose first event is the level start has its
    // counters cleared before the rule counts, and a level finish can pass through both the finish
    // step and the rule with one shared result.
    if (id == m_LevelStartId)
        StartLevelCount();
    if (id == m_LevelFinishId && !FinishLevelCount(gameEvent, result))
        return 3;
    if (id == m_FirstEventId && !ApplyCountRule(gameEvent, result))
        return 3;
    // Reached with an untouched result too, when the event matched nothing or the rule did not
    // count it.
    CommitCount(result);
    return 3;
}

// The times go because they were measured on the clock of the previous level. Names and
// combinations are dropped only for per-level tasks; other tasks carry them on from level to
// level.
void Task::StartLevelCount()
{
    m_EventTimes.clear();
    m_LevelCounter = 0;
    if (m_PerLevel) {
        m_NamesSeen.clear();
        m_CombinationWords.clear();
    }
}

bool Task::FinishLevelCount(const Event* event, CountResult& result)
{
    bool win = false;
    if (!ReadCountArg(event, "Win", win))
        return false;
    if (m_RowTask && win) {
        // CountServe sets the level counter to 1 once something is served at the row in question,
        // so 0 means the row was left alone.
        const bool untouched = m_LevelCounter == 0;
        result.done = result.store = result.report = untouched;
        result.value = untouched ? 1 : 0;
    } else if (m_Type == kTypeStockingContainers) {
        // The counter must be exactly 1: 0 means no container was filled, and more than 1 means
        // CountApparatusFilled found several items after a late refill.
        result.done = win && m_LevelCounter == 1;
    } else if (m_Type == kTypeNoFoodOnCart) {
        // Starts as true so that only a script that answers "no food" completes the task; a failed
        // call never reaches the assignment.
        bool food = true;
        const auto pushArguments = [this](lua_State* l) { m_ItemRegistry.Push(l); };
        if (win && m_IsThereFoodOnCart.IsValid() &&
            TaskCallForBool(m_IsThereFoodOnCart, 1, pushArguments, food))
            result.done = !food;
    } else if (m_Type == kTypeNegative && !m_Name.empty()) {
        // The sub-name, when there is one, is the forbidden name; otherwise it is the name itself.
        // CountServe collects names for this type only when m_Name is set, hence the condition
        // above.
        const std::string& forbidden = m_SubName.empty() ? m_Name : m_SubName;
        result.done =
            win && std::find(m_NamesSeen.begin(), m_NamesSeen.end(), forbidden) == m_NamesSeen.end();
    }
    // Discards of a per-level task do not carry over, whether the level was won or lost. This
    // comes after the branches above because it replaces whatever they put into the result.
    if (m_CountRule == CountRule::kItemDiscarded && m_PerLevel) {
        SetTaskProgress(0, false);
        result.value = 0;
        result.store = true;
        result.report = false;
        result.done = false;
    }
    return true;
}

// False means only that an argument was missing. An event that does not suit the task returns true
// with the result untouched, which lets the commit go on without a count.
bool Task::ApplyCountRule(const Event* event, CountResult& result)
{
    switch (m_CountRule) {
    case CountRule::kUpgrade:
        return CountUpgrade(event, result);
    case CountRule::kUnlockAdditional: {
        if (m_Type == kTypeNone) {
            AddCount(1, result);
        } else if (m_Type == kTypePrefix) {
            const char* name = nullptr;
            if (!ReadCountArg(event, "Name", name))
                return false;
            bool unlocked = false;
            const auto pushArguments = [this](lua_State* l) {
                m_UpgradeHelper.Push(l);
                lua_pushstring(l, m_Name.c_str());
            };
            // An empty m_Name accepts any unlocked item; otherwise the event's name must contain
            // it. The cheap text test stands before the script call.
            if ((m_Name.empty() || std::strstr(name, m_Name.c_str())) && m_IsAllChildrenUnlocked.IsValid() &&
                TaskCallForBool(m_IsAllChildrenUnlocked, 2, pushArguments, unlocked))
                result.done = unlocked;
        }
        return true;
    }
    case CountRule::kCollectStars: {
        int32_t stars = 0;
        if (!ReadCountArg(event, "Stars", stars))
            return false;
        const GameData* data = GameData::GetInstance();
        // Without game data the best is -1, so even a result of 0 stars counts as an improvement.
        const int32_t best = data ? data->GetStoredLevelStars(m_Location, m_Level) : -1;
        if (best < stars) {
            result.value = TaskCountClamp(int64_t{GetTaskProgress()} + stars);
            result.store = result.report = true;
            m_LevelCounter = stars;
            // This looks at the stars of this level alone; the running total in result.value is
            // tested separately in CommitCount.
            result.done = stars >= m_Target;
        }
        return true;
    }
    case CountRule::kServe:
        return CountServe(event, result);
    case CountRule::kSetItemPreparation: {
        if (m_Type != kTypeNone && m_Type != kTypeGroup)
            return true;
        const char* preparation = nullptr;
        const char* name = nullptr;
        if (!ReadCountArg(event, "Preparation", preparation) || !ReadCountArg(event, "Name", name))
            return false;
        if (m_SubName.empty() || m_SubName != preparation)
            return true;
        if (m_Type == kTypeNone) {
            // A plain task needs the exact name, while a group task takes the name's place in
            // m_Name as its bit.
            if (m_Name == name)
                AddCount(1, result);
        } else if (SetBit(TaskCountBitOf(m_Name, name), GetTaskProgress(), result)) {
            result.store = true;
        }
        return true;
    }
    case CountRule::kTakeBackAllInLevel: {
        if (m_Type != kTypeGroup)
            return true;
        const char* name = nullptr;
        if (!ReadCountArg(event, "Name", name))
            return false;
        // The mask goes through a separate result: in the shared one, CommitCount would also test
        // it against the target through ReachesTarget.
        CountResult bit;
        if (SetBit(TaskCountBitOf(m_Name, name), m_LevelCounter, bit)) {
            m_LevelCounter = bit.value;
            // The target is the full mask: three names need 1 + 2 + 4 = 7, all within one level
            // because the counter restarts with the level.
            result.done = m_LevelCounter == m_Target;
        }
        return true;
    }
    case CountRule::kRequestFinished: {
        bool fulfilled = false;
        if (!ReadCountArg(event, "Fulfilled", fulfilled))
            return false;
        if (fulfilled)
            AddWindow(1, false, result);
        return true;
    }
    case CountRule::kCustomersAngry: {
        int32_t count = 0;
        if (!ReadCountArg(event, "Count", count))
            return false;
        result.value = count;
        // The event carries the total so far, not an increment, and only an exact match counts:
        // with a target of 3, a count of 4 does not complete. CommitCount leaves out its own
        // target test for this rule so that it stays exact.
        result.done = count == m_Target;
        return true;
    }
    case CountRule::kServeRequestItem: {
        if (m_Type == kTypeMealCombination)
            return CountMealCombination(event, result);
        if (m_Type == kTypePriceCompare) {
            float score = 0.0f;
            // A target of -1 means there is no score to reach, so the event is passed over without
            // reading its argument.
            if (m_Target == -1)
                return true;
            if (!ReadCountArg(event, "Score", score))
                return false;
            result.done = TaskTruncate(score) >= m_Target;
            return true;
        }
        const char* name = nullptr;
        if (!ReadCountArg(event, "Name", name))
            return false;
        if (TaskCountListHas(m_NameList, name))
            AddCount(1, result);
        return true;
    }
    case CountRule::kCountAlways:
        AddCount(1, result);
        return true;
    case CountRule::kCompressingTrash: {
        bool compressing = false;
        if (m_Type == kTypeNone) {
            if (!ReadCountArg(event, "Compressing", compressing))
                return false;
            if (compressing)
                AddCount(1, result);
        } else if (m_Type == kTypeAdditional && !m_Name.empty()) {
            const char* apparatus = nullptr;
            if (!ReadCountArg(event, "Compressing", compressing) ||
                !ReadCountArg(event, "ApparatusName", apparatus))
                return false;
            if (m_Name.find(apparatus) != std::string::npos) {
                // Counts how many are compressing at the same moment. With a target of 2, start
                // and start complete the task, while start, stop and start leave the counter at 1.
                m_LevelCounter = TaskCountClamp(int64_t{m_LevelCounter} + (compressing ? 1 : -1));
                result.done = m_LevelCounter >= m_Target;
            }
        }
        return true;
    }
    case CountRule::kApparatusFilled:
        return CountApparatusFilled(event, result);
    case CountRule::kSmilesEarned:
        return CountSmiles(event, result);
    case CountRule::kItemDiscarded: {
        if (m_Type == kTypeNone) {
            const char* name = nullptr;
            if (!ReadCountArg(event, "Name", name))
                return false;
            if (!TaskCountListHas(m_NameList, name))
                return true;
            // The same discard counts in two ways: with a time limit, the target must be reached
            // within m_Time seconds; without one, discards simply add up.
            if (m_Time > 0.0f)
                AddWindow(1, true, result);
            else
                AddCount(1, result);
        } else if (m_Type == kTypePriceCompare && m_Target != -1) {
            float score = 0.0f;
            if (!ReadCountArg(event, "Score", score))
                return false;
            // Discards can bring a negative score, so its size is compared: -50 meets a target of
            // 50. The 64-bit type keeps the lowest 32-bit value from overflowing when negated.
            result.done = std::abs(int64_t{TaskTruncate(score)}) >= m_Target;
        }
        return true;
    }
    case CountRule::kImpatientWaitingTime: {
        float time = 0.0f;
        if (!ReadCountArg(event, "Time", time))
            return false;
        // Here m_Time is the waiting time to hit, not a window. With 30, a wait of 29.6 completes
        // the task and one of 30.6 does not.
        result.done =
            std::fabs(static_cast<double>(time) - static_cast<double>(m_Time)) <= kTaskCountWaitingTolerance;
        return true;
    }
    case CountRule::kGetScore: {
        int32_t coins = 0;
        if (!ReadCountArg(event, "Coins", coins))
            return false;
        result.done = coins >= m_Target;
        return true;
    }
    case CountRule::kOther: {
        if (m_Name.empty())
            return true;
        const char* name = nullptr;
        if (!ReadCountArg(event, "Name", name))
            return false;
        // The conditions come last because they build a Lua table from the event; most of the cost
        // is avoided when the name already differs.
        if (m_Name == name && (m_ExtraParams.empty() || MatchesExtraConditions(*event)))
            AddCount(1, result);
        return true;
    }
    }
    return true;
}

bool Task::CountUpgrade(const Event* event, CountResult& result)
{
    if (m_Type == kTypePlanePart) {
        double count = 0.0;
        const auto pushArguments = [this](lua_State* l) {
            m_UpgradeHelper.Push(l);
            lua_pushstring(l, m_Name.c_str());
            lua_pushinteger(l, m_Level);
        };
        if (m_GetCountPlanePartApparatusUpgradedToLevel.IsValid() &&
            TaskCallForNumber(m_GetCountPlanePartApparatusUpgradedToLevel, 3, pushArguments, count)) {
            // The script gives the full count, which replaces the stored one and is not added to
            // it. When it is unchanged nothing is stored, but CommitCount still tests it against
            // the target.
            result.value = TaskTruncate(count);
            result.store = result.report = result.value != GetTaskProgress();
        }
        return true;
    }
    if (m_Type != kTypeNone && m_Type != kTypeGroup)
        return true;
    const char* name = nullptr;
    int32_t level = 0;
    if (!ReadCountArg(event, "Name", name))
        return false;
    if (m_Type == kTypeGroup) {
        // The bit is the name's index in m_NameList. The loop runs to the end, so if a name is
        // listed twice its last place decides.
        int32_t bit = -1;
        for (size_t i = 0; i < m_NameList.size(); ++i)
            if (m_NameList[i] == name)
                bit = static_cast<int32_t>(i);
        if (bit == -1)
            return true;
        // A level of -1 accepts an upgrade to any level, and the event's "Level" argument is then
        // not needed.
        if (m_Level != -1) {
            if (!ReadCountArg(event, "Level", level))
                return false;
            if (level < m_Level)
                return true;
        }
        if (SetBit(bit, GetTaskProgress(), result))
            result.store = result.report = true;
        return true;
    }
    if (!TaskCountListHas(m_NameList, name))
        return true;
    // Seats with a sub-name have levels and sub-levels of their own, so they are tracked as a bit
    // per level in CountSeats.
    if (std::strcmp(name, "Seats") == 0 && !m_SubName.empty())
        return CountSeats(event, result);
    if (m_Level != -1) {
        if (!ReadCountArg(event, "Level", level))
            return false;
        if (level >= m_Level) {
            result.done = true;
            return true;
        }
    }
    // With a target of -1 there is no number to count up to, and only the level test above can
    // complete the task.
    if (m_Target != -1)
        AddCount(1, result);
    return true;
}

// The sub-name lists seat levels separated by '|'; each one reached sets its bit, all of them complete.
bool Task::CountSeats(const Event* event, CountResult& result)
{
    int32_t level = 0;
    int32_t subLevel = 0;
    if (!ReadCountArg(event, "Level", level) || !ReadCountArg(event, "SubLevel", subLevel))
        return false;
    char levelText[16];
    std::snprintf(levelText, sizeof levelText, "%d", level);
    // With the sub-name "2|3|4", reaching level 3 finds one separator before it and gives bit 1.
    const int32_t bit = TaskCountBitOf(m_SubName, levelText);
    // Here m_Level is the lowest sub-level that counts, not the seat level.
    if (bit == -1 || subLevel < m_Level)
        return true;
    const auto separators = std::count(m_SubName.begin(), m_SubName.end(), '|');
    // Three levels give (1 << 3) - 1 = 7. The guard keeps the shift inside the signed 64-bit range
    // for a very long list.
    const int64_t all = separators + 1 >= 63 ? INT64_MAX : (int64_t{1} << (separators + 1)) - 1;
    if (!SetBit(bit, GetTaskProgress(), result))
        return true;
    result.store = result.report = true;
    result.done = result.value >= all;
    return true;
}

bool Task::CountServe(const Event* event, CountResult& result)
{
    const char* name = nullptr;
    // Only these types look at the name. For the others it stays null, and an event without "Name"
    // is not reported or dropped.
    const bool readsName =
        m_Type == kTypeNone || m_Type == kTypeGroup || (m_Type == kTypeNegative && !m_Name.empty());
    if (readsName && !ReadCountArg(event, "Name", name))
        return false;
    // The row number starts one below the target's numbering: row 4 belongs to target 5. One serve
    // there spoils the row task until the next level start.
    if (m_RowTask && m_Target == TaskCountCartRow() + 1)
        m_LevelCounter = 1;
    if (m_Type == kTypeNone) {
        if (!TaskCountListHas(m_NameList, name))
            return true;
        if (m_Time > 0.0f)
            AddWindow(1, false, result);
        else
            AddCount(1, result);
    } else if (m_Type == kTypeGroup) {
        const int32_t bit = TaskCountBitOf(m_Name, name);
        // A per-level group keeps its mask in the level counter and stores nothing; its value
        // still reaches the target test in CommitCount. Otherwise the mask is the stored progress.
        if (m_PerLevel) {
            if (SetBit(bit, m_LevelCounter, result))
                m_LevelCounter = result.value;
        } else if (SetBit(bit, GetTaskProgress(), result)) {
            result.store = result.report = true;
        }
    } else if (m_Type == kTypeNegative) {
        // Only the first serve of a level is judged. With m_Time at 60, a first serve at 75
        // seconds completes the task; one at 20 raises the counter, and later serves in that level
        // no longer matter.
        if (m_Time > 0.0f && m_LevelCounter == 0) {
            if (TaskCountLevelTime() >= m_Time)
                result.done = true;
            ++m_LevelCounter;
        }
        // Only whether a name was seen matters, so each is kept once and a repeat allocates nothing.
        if (name && (m_SubName.empty() || TaskCountListHas(m_NameList, name)) &&
            !TaskCountListHas(m_NamesSeen, name))
            m_NamesSeen.emplace_back(name);
    }
    return true;
}

bool Task::CountMealCombination(const Event* event, CountResult& result)
{
    float index = 0.0f;
    const char* name = nullptr;
    if (!ReadCountArg(event, "Index", index) || !ReadCountArg(event, "Name", name))
        return false;
    // The index arrives as a float, so it is rounded and then range-checked as a double.
    // Converting to int first would be undefined for a value that does not fit.
    const double rounded = std::round(static_cast<double>(index));
    if (!IsCombinationIndexAllowed(rounded))
        return true;
    const int flag = static_cast<int>(rounded);
    // The words are loaded again from the game data before each test, because CommitCount later
    // writes the whole set back. Per-level tasks use only the words gathered in this level.
    if (!m_PerLevel)
        if (const GameData* data = GameData::GetInstance())
            data->GetTaskData(m_Location, m_TaskNumber, m_CombinationWords);
    // A combination served before changes nothing, and returning here also spares the script
    // calls.
    if (IsCombinationMarked(flag))
        return true;
    bool root = false;
    const auto pushRootArguments = [this, name](lua_State* l) {
        m_UpgradeHelper.Push(l);
        lua_pushstring(l, name);
        lua_pushstring(l, m_Name.c_str());
    };
    // If the script function is not there, fails or answers no, the combination is left unmarked,
    // so a later serve can try again.
    if (!m_IsRequestRootItem.IsValid() || !TaskCallForBool(m_IsRequestRootItem, 3, pushRootArguments, root) ||
        !root)
        return true;
    // Marked before the comparison below, so that the new combination is included in the count.
    MarkCombination(flag);
    double requests = 0.0;
    const auto pushCountArguments = [this](lua_State* l) {
        m_UpgradeHelper.Push(l);
        lua_pushstring(l, m_Name.c_str());
    };
    // The number needed comes from the script, not from m_Target. If it cannot be had, the mark is
    // still stored for a task that spans levels.
    if (m_CountRequestsWithRootItem.IsValid() &&
        TaskCallForNumber(m_CountRequestsWithRootItem, 2, pushCountArguments, requests) &&
        CountCombinations() >= TaskTruncate(requests))
        result.done = true;
    else if (!m_PerLevel)
        result.store = result.report = true;
    return true;
}

bool Task::CountApparatusFilled(const Event* event, CountResult& result)
{
    if (m_Type != kTypeNone && m_Type != kTypeStockingContainers)
        return true;
    const char* name = nullptr;
    if (!ReadCountArg(event, "Name", name))
        return false;
    if (m_Type == kTypeNone) {
        // m_Name may list several apparatus, so it is enough that it contains the event's name.
        if (m_Name.find(name) != std::string::npos)
            AddCount(1, result);
        return true;
    }
    bool onCart = false;
    const auto pushPartArguments = [this, name](lua_State* l) {
        m_ApparatusManager.Push(l);
        lua_pushstring(l, name);
    };
    const auto readPart = [&onCart](lua_State* l) {
        // The type test must come before strcmp, because lua_tostring gives null for nil or a
        // table.
        onCart = lua_type(l, -1) == LUA_TSTRING && std::strcmp(lua_tostring(l, -1), "Cart") == 0;
    };
    if (!m_GetApparatusPlanePart.IsValid() ||
        !TaskCallFor(m_GetApparatusPlanePart, 2, pushPartArguments, readPart) || !onCart)
        return true;
    const float now = TaskCountLevelTime();
    int32_t filled = 1;
    // Fills no more than m_Time apart are taken as one stocking. With m_Time at 2, fills at 10.0
    // and 11.5 keep the count at 1; the next at 20.0 asks the script how many items there are.
    if (!m_EventTimes.empty() && now - m_EventTimes.back() > m_Time && m_GetApparatusItemCount.IsValid()) {
        // The script may have sent another fill meanwhile, which replaces the name's text.
        name = event->GetArg<const char*>("Name");
        const auto pushCountArguments = [this, name](lua_State* l) {
            m_ApparatusManager.Push(l);
            lua_pushstring(l, name);
        };
        double count = 0.0;
        if (TaskCallForNumber(m_GetApparatusItemCount, 2, pushCountArguments, count))
            filled = TaskTruncate(count);
    }
    // The highest number seen in the level stays, so a later good fill cannot bring the counter
    // back to the 1 that FinishLevelCount asks for.
    m_LevelCounter = std::max(m_LevelCounter, filled);
    // Only the latest fill time is ever compared.
    m_EventTimes.assign(1, now);
    return true;
}

bool Task::CountSmiles(const Event* event, CountResult& result)
{
    if (m_Type != kTypeNone && m_Type != kTypePriceCompare)
        return true;
    if (m_Type == kTypePriceCompare && m_Target == -1)
        return true;
    float count = 0.0f;
    const char* name = nullptr;
    // The name is needed only by a plain task that names someone, so other events may lack it
    // without being dropped.
    const bool readsName = m_Type == kTypeNone && !m_Name.empty();
    if (!ReadCountArg(event, "Count", count) || (readsName && !ReadCountArg(event, "Name", name)))
        return false;
    const int32_t smiles = TaskTruncate(count);
    if (m_Type == kTypePriceCompare) {
        result.done = smiles >= m_Target;
    } else if (readsName) {
        // A named task adds the smiles without a time limit; m_Time is used only when no name is
        // set.
        if (m_Name.find(name) != std::string::npos)
            AddCount(smiles, result);
    } else if (m_Time > 0.0f) {
        if (smiles >= 1)
            AddWindow(smiles, false, result);
    } else {
        AddCount(smiles, result);
    }
    return true;
}

// Adds to the level counter or to the stored progress. The per-level branch reports only through
// done and leaves value, store and report alone, so nothing is saved for an unfinished level.
void Task::AddCount(int64_t amount, CountResult& result)
{
    if (m_PerLevel) {
        m_LevelCounter = TaskCountClamp(m_LevelCounter + amount);
        if (m_LevelCounter >= m_Target)
            result.done = true;
        return;
    }
    // Below 0 the stored value would read as completed or claimed.
    result.value = std::max(0, TaskCountClamp(GetTaskProgress() + amount));
    result.store = result.report = true;
}

void Task::AddWindow(int64_t amount, bool inclusive, CountResult& result)
{
    // Written as a negation so that a NaN time is turned away as well.
    if (!(m_Time > 0.0f))
        return;
    if (m_Target < 1) {
        if (!m_CountTargetReported)
            Plinth::Log("Task %d: a timed count needs a target of at least 1, not %d; it counts nothing\n",
                        m_TaskNumber, m_Target);
        m_CountTargetReported = true;
        return;
    }
    if (amount < 1)
        return;
    // The window reads only the latest target's worth of times, so older ones go first.
    const size_t keep = static_cast<size_t>(m_Target);
    // No more than the target's worth is ever needed, so an amount of 1000 with a target of 3 adds
    // 3 entries.
    const size_t added = static_cast<size_t>(std::min<int64_t>(amount, m_Target));
    const size_t total = m_EventTimes.size() + added;
    // With a target of 3, stored times 10, 12, 15 and a new one at 16, the 10 is dropped. The list
    // never exceeds the target and added does not either, so no more is dropped than the list
    // holds.
    const size_t dropped = total > keep ? total - keep : 0;
    m_EventTimes.erase(m_EventTimes.begin(), m_EventTimes.begin() + static_cast<ptrdiff_t>(dropped));
    m_EventTimes.insert(m_EventTimes.end(), added, TaskCountLevelTime());
    const size_t count = m_EventTimes.size();
    if (count < keep)
        return;
    // The span from the oldest to the newest of the last m_Target times: 12, 15, 16 gives 4. A
    // target of 1 gives 0 and completes at once.
    const float span = m_EventTimes[count - 1] - m_EventTimes[count - keep];
    // A span exactly equal to m_Time passes only with inclusive set, as it is for timed discards.
    if (inclusive ? span <= m_Time : span < m_Time)
        result.done = true;
}

// Adds one bit to a mask and returns true only if that is new. On false the result is untouched,
// so callers must not read its value.
bool Task::SetBit(int32_t bit, int32_t value, CountResult& result)
{
    // Bit 31 is the sign of the 32-bit progress; setting it would make the mask negative, which
    // reads as completed or claimed.
    if (bit < 0 || bit > kTaskCountMaxBit)
        return false;
    const int32_t mask = static_cast<int32_t>(uint32_t{1} << bit);
    // A stored -1 has every bit set, so a completed mask ends here and cannot be changed by a
    // later event.
    if ((value & mask) != 0)
        return false;
    result.value = value + mask;
    return true;
}

void Task::CommitCount(const CountResult& result)
{
    // The value is tested even when store is not set, which is how per-level masks and unchanged
    // script counts can complete a task.
    const bool reached = m_CountRule != CountRule::kCustomersAngry && ReachesTarget(result.value);
    // Completing stores -1; storing the count after it would undo the completion.
    if (result.done || reached) {
        CompleteCount();
        return;
    }
    if (!result.store)
        return;
    // Meal combinations do not fit into the 32-bit progress, so their words are saved as a whole
    // in place of result.value.
    if (m_Type != kTypeMealCombination) {
        SetTaskProgress(result.value, result.report);
        return;
    }
    if (GameData* data = GameData::GetInstance())
        data->SetTaskData(m_Location, m_TaskNumber, m_CombinationWords);
    if (result.report)
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance()) {
            // The words are bit sets: the service reads them unsigned, bit for bit.
            const std::vector<uint64_t> words(m_CombinationWords.begin(), m_CombinationWords.end());
            // This call passes the words themselves, with -1 as unsigned, or 4294967295, where the
            // single number goes.
            bridge->UpdateTasks(m_Location, m_TaskNumber, static_cast<unsigned>(-1), &words);
        }
}

void Task::CompleteCount()
{
    Plinth::Log("Task %d of location %d: TASK_COMPLETED\n", m_TaskNumber, m_Location);
    // The event goes out before the completion is stored. Keep this order in mind if a handler
    // reads the task's progress.
    Dispatch("TASK_COMPLETED");
    SetTaskCompleted();
}

// Fetches one argument and tells the rule whether to go on; callers return false at once when this
// does.
template <typename T> bool Task::ReadCountArg(const Event* event, const char* argName, T& out)
{
    if (event && event->TryGetArg(argName, out))
        return true;
    // The flag is shared by all arguments of the task, so only its first missing one is logged and
    // frequent events do not flood the log.
    if (!m_CountArgReported)
        Plinth::Log("Task %d: event \"%s\" has no %s argument \"%s\"; the task skips such events\n",
                    m_TaskNumber, event ? event->GetName() : "(engine event)",
                    KettleCore::Utilities::GetArgKindName(Event::KindOf<T>()), argName);
    m_CountArgReported = true;
    return false;
}

// Takes a double so that a value outside the int range can be tested and printed as it came. NaN
// fails both comparisons and is turned away.
bool Task::IsCombinationIndexAllowed(double index) const
{
    if (index >= 0.0 && index <= static_cast<double>(g_TaskMaxCombinationIndex))
        return true;
    Plinth::Log("Task %d: meal-combination index %.9g is outside 0-%d; skipped\n", m_TaskNumber, index,
                g_TaskMaxCombinationIndex);
    return false;
}

bool Task::IsCombinationMarked(int index) const
{
    const size_t word = static_cast<size_t>(index / kTaskCountFlagsPerWord);
    // A word that does not exist yet means not marked, so the vector need not be sized in advance.
    return word < m_CombinationWords.size() &&
           ((static_cast<uint64_t>(m_CombinationWords[word]) >> (index % kTaskCountFlagsPerWord)) & 1u) != 0;
}

void Task::MarkCombination(int index)
{
    // Checked again here because the resize below follows the index, and a negative one must not
    // reach the division and shift.
    if (!IsCombinationIndexAllowed(index))
        return;
    // Index 120 goes to word 120 / 50 = 2, bit 120 % 50 = 20. IsCombinationMarked splits the index
    // the same way, and both must agree with the stored data.
    const size_t word = static_cast<size_t>(index / kTaskCountFlagsPerWord);
    if (m_CombinationWords.size() <= word)
        m_CombinationWords.resize(word + 1, 0);
    m_CombinationWords[word] |= static_cast<int64_t>(uint64_t{1} << (index % kTaskCountFlagsPerWord));
}

int Task::CountCombinations() const
{
    size_t count = 0;
    for (const int64_t word : m_CombinationWords)
        count += std::bitset<64>(static_cast<uint64_t>(word) & kTaskCountWordMask).count();
    return static_cast<int>(count);
}

bool Task::MatchesExtraConditions(const Orvane::CEvent& event) const
{
    const auto* gameEvent = dynamic_cast<const Event*>(&event);
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    // Without a Lua state the conditions cannot be checked, and the event counts as matching.
    if (!gameEvent || !state || m_ExtraParams.empty())
        return true;
    lua_State* l = state->m_Interpreter;
    // Leaves one value on the Lua stack, which the last lua_pop takes off again whether it is a
    // table or not.
    gameEvent->PushArgTable();
    bool matches = true;
    if (lua_istable(l, -1)) {
        for (const auto& [name, text] : m_ExtraParams) {
            lua_pushlstring(l, name.data(), name.size());
            // Replaces the key on top with the field's value; the table is then one below, at -2.
            // The raw access runs no metamethods.
            lua_rawget(l, -2);
            matches = TaskCountFieldAgrees(l, text);
            // The value is popped before the loop can end early, so the stack is balanced on both
            // ways out.
            lua_pop(l, 1);
            if (!matches)
                break;
        }
    }
    lua_pop(l, 1);
    return matches;
}
}

// One goal of a location's task list (serve coffees, upgrade an oven, collect stars) with its coin and
// gem reward. The task-list unit makes one per record of the gameplay manager's task list, calls Setup
// once and owns it. A task listens to game events and counts its progress either by the built-in
// counting rules its parameters choose, or through a task script that then receives the events itself.
// The progress lives in the player data per location and task number: 0 or more in progress (a count or
// a bit mask of sub-goals), -1 completed and not claimed, -2 claimed. Completion is reported to the
// game-services bridge, announced on the bus ("TASKS_UPDATED") and queued as an in-game notification.
// Scripts see a task through "LuaExposed.Skyhaul::Task". Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Src/Flight/sh_GameplayManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Skyhaul
{
class Event;
class EventHelper;

class Task : public EventHandler, public Orvane::LuaExposed<Task>
{
public:
    static constexpr const char* kHandlerName = "Task";

    static constexpr int32_t kCompleted = -1;
    static constexpr int32_t kClaimed = -2;

    enum Type : int32_t
    {
        kTypeNone = -1,
        kTypeGroup = 0,
        kTypeAdditional = 1,
        kTypePlanePart = 2,
        kTypePrefix = 3,
        kTypeMealCombination = 4,
        kTypeNegative = 5,
        kTypePriceCompare = 6,
        kTypeNoFoodOnCart = 7,
        kTypeStockingContainers = 8,
    };

    // The highest meal-combination index a level may use; beyond it an index is refused, so a stray
    // one cannot grow the stored words without bound.
    static constexpr int32_t kDefaultMaxCombinationIndex = 999;

    // What Recheck looks at outside a level.
    enum CheckMode : int32_t
    {
        kCheckNone = 0,
        kCheckAllAdditional = 1,
        kCheckGroup = 2,
    };

    // Joins the registry's dispatcher (borrowed; null joins nothing).
    explicit Task(EventHelper* events);
    // Leaves the dispatcher; the Lua references go with the members.
    ~Task() override;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Once, right after construction. A TaskId whose third '_' token is missing or no number leaves
    // the task out: logged, not set up, subscribed to nothing.
    void Setup(const GameplayManager::TaskData& data);

    // Always 3: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Stores -1, reports the completion and queues the notification; no "TASK_COMPLETED".
    void SetTaskCompleted();
    // Stores the value; with report also sends it to the bridge.
    void SetTaskProgress(int value, bool report);
    // The stored value; 0 when none is stored or the task is not set up.
    int GetTaskProgress() const;
    // Pays the reward, stores -2 and sends the claim's telemetry and analytics.
    void Claim();
    // Completes, without a notification, goals that can be met outside a level (all additional items
    // unlocked, a group of upgrades reached, the stars of location 13). Nothing during a replayable
    // tutorial or once completed.
    void Recheck();
    void RefreshClaimed();
    void CreateNotification();

    bool IsClaimed() const { return m_Claimed; }
    bool IsSetUp() const { return m_SetUp; }

    // Sets flag index of the combination words (bit index % 50 of word index / 50), adding zero words
    // up to it. An index outside 0 to GetMaxCombinationIndex is logged and changes nothing.
    void MarkCombination(int index);
    // The flags set among bits 0-49 of every combination word.
    int CountCombinations() const;
    // Whether every extra parameter that names a field of the event's argument table agrees with it: a
    // text field equals the parameter, a bool field is true for "true", "True", "TRUE" and false for
    // "false", "False", "FALSE", a number field equals its atoi as an integer. Other parameter texts,
    // fields of other types and absent fields ask nothing; an engine event has no fields.
    bool MatchesExtraConditions(const Orvane::CEvent& event) const;
    // For every task; 0 or more.
    static void SetMaxCombinationIndex(int32_t limit);
    static int32_t GetMaxCombinationIndex();

    // For the task-list entry.
    int32_t GetTaskNumber() const { return m_TaskNumber; }
    int32_t GetLocation() const { return m_Location; }
    // -1: no target.
    int32_t GetTarget() const { return m_Target; }
    int32_t GetLevel() const { return m_Level; }
    float GetTime() const { return m_Time; }
    int32_t GetType() const { return m_Type; }
    int32_t GetCheckMode() const { return m_CheckMode; }
    int32_t GetCoinReward() const { return m_CoinReward; }
    int32_t GetGemReward() const { return m_GemReward; }
    bool IsPerLevel() const { return m_PerLevel; }
    bool IsProgressHidden() const { return m_HideProgress; }
    bool IsApparatusObject() const { return m_ApparatusObject; }
    float GetProgressMultiplier() const { return m_ProgressMultiplier; }
    const std::string& GetPhraseId() const { return m_PhraseId; }
    const std::string& GetHelpPhraseId() const { return m_HelpPhraseId; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetSubName() const { return m_SubName; }
    const std::vector<std::string>& GetEventNames() const { return m_EventNames; }
    const std::vector<std::string>& GetNameList() const { return m_NameList; }
    const std::map<std::string, std::string>& GetExtraParams() const { return m_ExtraParams; }
    // The in-level count (or bit mask) of the current level.
    int32_t GetLevelCounter() const { return m_LevelCounter; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    void LoadScript(const GameplayManager::TaskData& data);
    void ReadParameters(const GameplayManager::TaskData& data);
    void SynchroniseCollectStars();
    void Subscribe(const GameplayManager::TaskData& data);
    void HandleScriptEvent(const Orvane::CEvent& event);

    // The built-in counting rules (sh_Task_Count.cpp).
    enum class CountRule : int32_t
    {
        kOther,
        kUpgrade,
        kUnlockAdditional,
        kCollectStars,
        kServe,
        kSetItemPreparation,
        kTakeBackAllInLevel,
        kRequestFinished,
        kCustomersAngry,
        kServeRequestItem,
        kCountAlways,
        kCompressingTrash,
        kApparatusFilled,
        kSmilesEarned,
        kItemDiscarded,
        kImpatientWaitingTime,
        kGetScore,
    };
    // What one event changes, committed at its end.
    struct CountResult
    {
        int32_t value = -1;
        bool store = false;
        bool report = false;
        bool done = false;
    };

    // Resolves the rule and the event ids once, so counting an event looks nothing up by name.
    void PrepareCounting();
    // Always 3.
    int32_t CountEvent(const Orvane::CEvent& event);
    void StartLevelCount();
    // Each false when the event lacks an argument it reads; the event is then skipped.
    bool FinishLevelCount(const Event* event, CountResult& result);
    bool ApplyCountRule(const Event* event, CountResult& result);
    bool CountUpgrade(const Event* event, CountResult& result);
    bool CountSeats(const Event* event, CountResult& result);
    bool CountServe(const Event* event, CountResult& result);
    bool CountMealCombination(const Event* event, CountResult& result);
    bool CountApparatusFilled(const Event* event, CountResult& result);
    bool CountSmiles(const Event* event, CountResult& result);
    void AddCount(int64_t amount, CountResult& result);
    // The latest level times decide: done when the target's worth of them span less than Time (or, for
    // inclusive, at most Time).
    void AddWindow(int64_t amount, bool inclusive, CountResult& result);
    // Sets the bit on top of value when it is clear, result.value taking the new mask; false for a bit
    // already set or beyond the 32-bit mask.
    static bool SetBit(int32_t bit, int32_t value, CountResult& result);
    void CommitCount(const CountResult& result);
    void CompleteCount();
    // Reads the argument as T; false, said once per task, when the event lacks it or holds a kind that
    // does not read as T.
    template <typename T> bool ReadCountArg(const Event* event, const char* argName, T& out);
    // Logs a refused index.
    bool IsCombinationIndexAllowed(double index) const;
    bool IsCombinationMarked(int index) const;

    void RecheckGroupUpgrades(int32_t stored);
    void RecheckLocationStars();
    // Stores -1 and reports it without the notification.
    void CompleteQuietly();
    // The registered event of that name, sent without arguments; nothing when the name is unknown.
    void Dispatch(const char* name) const;
    const std::string& FirstEventName() const;
    bool ReachesTarget(int32_t value) const { return m_Target != -1 && value >= m_Target; }
    bool IsDone(int32_t stored) const { return stored == kCompleted || stored == kClaimed; }
    // The table's function, or an empty object with a message that the task counts nothing for it.
    Orvane::LuaObject RequireFunction(const Orvane::LuaObject& table, const char* tableName,
                                      const char* functionName) const;
    // As RequireFunction, saying so once per task.
    Orvane::LuaObject RequireRecheckFunction(const char* functionName);

    Orvane::LuaObject m_ScriptObject;
    Orvane::LuaObject m_ScriptHandleEvent;
    Orvane::LuaObject m_ScriptOnLevelStart;
    Orvane::LuaObject m_ScriptOnLevelEnd;
    Orvane::LuaObject m_UpgradeHelper;
    Orvane::LuaObject m_ItemRegistry;
    Orvane::LuaObject m_ApparatusManager;
    Orvane::LuaObject m_GetCountPlanePartApparatusUpgradedToLevel;
    Orvane::LuaObject m_IsAllChildrenUnlocked;
    Orvane::LuaObject m_IsRequestRootItem;
    Orvane::LuaObject m_CountRequestsWithRootItem;
    Orvane::LuaObject m_IsThereFoodOnCart;
    Orvane::LuaObject m_GetApparatusItemCount;
    Orvane::LuaObject m_GetApparatusPlanePart;
    EventHelper* m_Events = nullptr;
    std::vector<std::string> m_EventNames;
    std::string m_HelpPhraseId;
    std::vector<std::string> m_NameList;
    std::string m_PhraseId;
    std::string m_Name;
    std::string m_SubName;
    std::map<std::string, std::string> m_ExtraParams;
    std::vector<float> m_EventTimes;
    std::vector<std::string> m_NamesSeen;
    int32_t m_LevelCounter = 0;
    // Flag i is bit i % 50 of word i / 50; the player data and the bridge keep them as signed words.
    std::vector<int64_t> m_CombinationWords;
    float m_Time = 0.0f;
    int32_t m_CheckMode = kCheckNone;
    int32_t m_Type = kTypeNone;
    int32_t m_TaskNumber = -1;
    int32_t m_Location = -1;
    int32_t m_Target = -1;
    int32_t m_Level = -1;
    int32_t m_CoinReward = 0;
    int32_t m_GemReward = 0;
    bool m_PerLevel = false;
    bool m_HideProgress = false;
    bool m_ApparatusObject = false;
    float m_ProgressMultiplier = 1.0f;
    bool m_Claimed = false;
    bool m_SetUp = false;
    bool m_RecheckFunctionReported = false;
    CountRule m_CountRule = CountRule::kOther;
    int32_t m_FirstEventId = -1;
    int32_t m_LevelStartId = -1;
    int32_t m_LevelFinishId = -1;
    // The task of phrase "TASK_LOC13_023", which watches the cart's row while serving.
    bool m_RowTask = false;
    bool m_CountTargetReported = false;
    bool m_CountArgReported = false;
};
}

// The level task: set-up from the task-list record, the task script, the event entry, completion, the
// claim and the re-check outside a level.
#include "Src/Flight/Tasks/sh_Task.h"

#include "Src/Flight/Tasks/sh_Task_private.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/CString.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace Skyhaul
{
namespace
{
using TaskData = GameplayManager::TaskData;

// Indices of the typed parameters.
constexpr int32_t kTaskParamName = 0;
// "All" or a whole number. ReadParameters turns it into m_Target, but a Group task then replaces
// that target with a bit mask made from its names.
constexpr int32_t kTaskParamCount = 1;
constexpr int32_t kTaskParamLevel = 2;
constexpr int32_t kTaskParamTime = 3;
constexpr int32_t kTaskParamType = 4;
constexpr int32_t kTaskParamDuration = 5;
constexpr int32_t kTaskParamSubName = 6;
constexpr int32_t kTaskParamCheckOnFinish = 7;
constexpr int32_t kTaskParamObjectType = 8;
constexpr int32_t kTaskParamMultiplier = 9;

// The position of a name is its Type value, found in ReadParameters by subtracting the start of
// the array, so the order must follow the Type enum: "Negative" at index 5 gives kTypeNegative. A
// name added or moved here without the same change in the enum would silently select another rule.
constexpr const char* kTaskTypeNames[] = {"Group",        "Additional",      "PlanePart",
                                          "Prefix",       "MealCombination", "Negative",
                                          "PriceCompare", "NoFoodOnCart",    "StockingContainers"};

// The Group upgrade task that the re-check leaves to the other rules.
constexpr int32_t kTaskUngroupedNumber = 19;
// Location 13's star tasks, counted over its first 50 levels.
constexpr int32_t kTaskStarsLocation = 13;
constexpr int32_t kTaskStarsFirst = 20;
constexpr int32_t kTaskStarsLast = 22;
constexpr int32_t kTaskStarsLevels = 50;
// A mask of one bit per listed name fits the 32-bit progress up to bit 30.
constexpr size_t kTaskMaxGroupNames = 31;

constexpr int32_t kTaskNotificationType = 3;
constexpr float kTaskNotificationDuration = 2.0f;

// The tokens as the engine string splits: runs of the separator count as one, no token is empty.
std::vector<std::string> TaskSplit(const std::string& text, char separator)
{
    // "a||b" therefore gives the two tokens "a" and "b", and an empty text gives none, so callers
    // must check the count before they index.
    CString source(text.c_str());
    source.Split(separator);
    std::vector<std::string> tokens;
    for (uint32_t i = 0; i < source.GetTokenCount(); ++i)
        tokens.emplace_back(source.GetToken(i).CStr());
    return tokens;
}

// The third '_' token of the TaskId, when it is a number.
bool TaskReadNumber(const std::string& taskId, int32_t& number)
{
    // "A_B_007" gives 7: the token is read as decimal, leading zeros and all. As empty tokens are
    // dropped, "A__B_007" gives 7 too. When the answer is false, number keeps the value the caller
    // put there.
    const std::vector<std::string> tokens = TaskSplit(taskId, '_');
    if (tokens.size() < 3)
        return false;
    const std::string& token = tokens[2];
    // Nine digits stay below INT32_MAX.
    if (token.size() > 9 || !std::all_of(token.begin(), token.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return false;
    number = std::atoi(token.c_str());
    return true;
}

// Null means the record has no such parameter, which differs from an empty text. The pointer leads
// into the record's own map, so it must not be kept after Setup.
const std::string* TaskParam(const TaskData& data, int32_t index)
{
    const auto found = data.paramsByIndex.find(index);
    return found == data.paramsByIndex.end() ? nullptr : &found->second;
}

// Works from the arguments alone, without the task, because the notification carries it as a plain
// function pointer. The first argument is the phrase id, the second the location as text; a
// missing location counts as 1, a missing phrase as an empty id.
CString TaskCompletedNotificationText(const std::vector<std::string>& arguments)
{
    using KettleCore::Utilities::TextHelper;
    const int location = arguments.size() >= 2 ? std::atoi(arguments[1].c_str()) : 1;
    const CString title = TextHelper::GetPhraseText("TASK_LIST_TASK_COMPLETED", 0);
    const CString body = TextHelper::GetPhraseText(arguments.empty() ? "" : arguments[0].c_str(),
                                                   static_cast<unsigned>(location));
    return TextHelper::StripTags(CString::Format("%s\n%s", title.CStr(), body.CStr()));
}

void TaskLogRewardAnalytics(const char* location, const char* task, const char* currency, int value)
{
    Analytics::LogEventFourStringsInt("task_complete", "type", "location_task", "location", location, "task",
                                      task, "virtual_currency_name", currency, "value", value);
}
}

Task::Task(EventHelper* events) : EventHandler(kHandlerName), m_Events(events)
{
    // Joining the dispatcher does not subscribe to any event; Setup does that at its end. Until
    // m_SetUp is true HandleEvent ignores whatever arrives.
    if (m_Events)
        m_Events->AddHandler(this);
}

Task::~Task()
{
    // Must happen here, while the members still exist: once this destructor's body is over they
    // are destroyed, and an event would reach a half-dismantled task.
    UnregisterAsEventHandler();
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::Task");
}

void Task::Setup(const TaskData& data)
{
    PLINTH_ASSERT(!m_SetUp);
    int32_t number = -1;
    if (!TaskReadNumber(data.TaskId, number)) {
        Plinth::Log("Task: TaskId \"%s\" has no number as its third '_' token; the task is left out\n",
                    data.TaskId.c_str());
        return;
    }
    // Set before the rest because GetTaskProgress, SetTaskProgress and SetTaskCompleted do nothing
    // on a task that is not set up, and the steps below already use them. The number and the
    // location must also be known before the first read of the progress, since together they are
    // its key.
    m_SetUp = true;
    m_TaskNumber = number;
    m_EventNames = TaskSplit(data.Event, '|');
    m_HelpPhraseId = data.HelpPhraseId;
    m_CoinReward = data.Coins;
    m_GemReward = data.Gems;
    m_PhraseId = data.PhraseId;
    const GameplayManager* gameplay = TaskGameplay();
    m_Location = gameplay ? gameplay->GetCurrentLocation() : -1;
    m_Claimed = GetTaskProgress() == kClaimed;
    LoadScript(data);
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    // Fetched after the task script has run and before ReadParameters, which takes the functions
    // for the chosen type out of these tables. Fetched later, the lookups there would find no
    // table and report the functions missing.
    if (state && state->GetGlobals()) {
        m_UpgradeHelper = state->GetGlobals()->GetField("UpgradeHelper");
        m_ItemRegistry = state->GetGlobals()->GetField("ItemRegistry");
    }
    ReadParameters(data);
    PrepareCounting();
    // Needs the target from ReadParameters and must come before Subscribe: if the stars already
    // complete the task here, Subscribe finds a negative progress and registers for nothing.
    SynchroniseCollectStars();
    Subscribe(data);
}

void Task::LoadScript(const TaskData& data)
{
    // Each early return in this method leaves m_ScriptHandleEvent empty, and that is how
    // HandleEvent knows to use the built-in rules instead of the script.
    if (data.Script.empty())
        return;
    const char* resource = data.Script.c_str();
    const Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources || !resources->HasResource(resource)) {
        Plinth::Log("Task %d: no script resource \"%s\"; counted by the built-in rules\n", m_TaskNumber,
                    resource);
        return;
    }
    // The script manager runs a script once per environment, so tasks sharing a script run it once.
    ScriptManager* scripts = ScriptManager::GetInstance();
    if (scripts && scripts->IsScriptLoaded(resource))
        scripts->ExecuteFlightScript(resource, data.LuaObject.c_str());
    else
        Plinth::Log("Task %d: script \"%s\" is not loaded\n", m_TaskNumber, resource);

    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    const Orvane::LuaObject table = state->GetGlobals()->GetField(data.LuaObject.c_str());
    if (!table.IsTable()) {
        Plinth::Log("Task %d: script \"%s\" defines no table \"%s\"\n", m_TaskNumber, resource,
                    data.LuaObject.c_str());
        return;
    }
    const Orvane::LuaObject init = table.GetField("Init");
    // Init receives the table as its argument, whereas CreateTaskObject below is called with none
    // and must return the new object.
    if (init.IsValid())
        init.Call(table);
    const Orvane::LuaObject create = table.GetField("CreateTaskObject");
    if (!create.IsValid()) {
        Plinth::Log("Task %d: \"%s\" has no CreateTaskObject\n", m_TaskNumber, data.LuaObject.c_str());
        return;
    }
    lua_State* l = state->m_Interpreter;
    create.Push(l);
    // One result is asked for, and a non-zero answer means the call failed. The result is then at
    // the top of the stack, which is why index -1 is read next.
    if (create.Call(0, 1) != 0)
        return;
    Orvane::LuaObject object(state, -1, true);
    if (!object.IsValid())
        return;
    // Its fields are read unprotected, which only a table allows for sure.
    if (!object.IsTable()) {
        Plinth::Log("Task %d: CreateTaskObject of \"%s\" returned no table\n", m_TaskNumber,
                    data.LuaObject.c_str());
        return;
    }
    m_ScriptObject = std::move(object);

    // Builds the table handed to SetFlags. The parameter values go in as text, even numeric ones;
    // TaskID is an integer and is written last, so it replaces a parameter of the same name. At
    // each lua_rawset the key and the value lie above the table, hence index -3.
    lua_newtable(l);
    for (const auto& [name, param] : data.paramsByName) {
        lua_pushstring(l, name.c_str());
        lua_pushstring(l, param.second.c_str());
        lua_rawset(l, -3);
    }
    lua_pushstring(l, "TaskID");
    lua_pushinteger(l, m_TaskNumber);
    lua_rawset(l, -3);
    const Orvane::LuaObject flags(state, -1, true);

    const Orvane::LuaObject setFlags = m_ScriptObject.GetField("SetFlags");
    if (setFlags.IsValid())
        setFlags.Call(m_ScriptObject, flags);
    const Orvane::LuaObject setCpp = m_ScriptObject.GetField("SetCpp");
    if (setCpp.IsValid())
        setCpp.Call(m_ScriptObject, this);
    // Looked up once, so a function the script puts into these fields later is not noticed.
    // Without HandleEvent the object gets no OnLevelStart or OnLevelEnd call either, because
    // HandleEvent then sends the event to CountEvent.
    m_ScriptOnLevelStart = m_ScriptObject.GetField("OnLevelStart");
    m_ScriptOnLevelEnd = m_ScriptObject.GetField("OnLevelEnd");
    m_ScriptHandleEvent = m_ScriptObject.GetField("HandleEvent");
}

void Task::ReadParameters(const TaskData& data)
{
    if (const std::string* name = TaskParam(data, kTaskParamName)) {
        m_Name = *name;
        m_NameList = TaskSplit(m_Name, '|');
    }
    if (const std::string* subName = TaskParam(data, kTaskParamSubName))
        m_SubName = *subName;
    // Compared without regard to case, unlike the other tests of the first event name in this
    // code, which want the exact text.
    const bool unlockAdditional = strcasecmp(FirstEventName().c_str(), "UnlockAdditional") == 0;
    if (const std::string* count = TaskParam(data, kTaskParamCount)) {
        // "All" becomes a real number just for UnlockAdditional, where the script helper tells how
        // many items there are; that also makes Recheck compare the unlocked items with it.
        // Otherwise the target is 0, which is not the same as -1: ReachesTarget treats -1 as
        // having no target at all.
        if (*count == "All") {
            m_Target = 0;
            double all = 0.0;
            if (unlockAdditional) {
                const Orvane::LuaObject function =
                    RequireFunction(m_UpgradeHelper, "UpgradeHelper", "GetAllAdditionalItemCount");
                if (function.IsValid() && TaskCallForNumber(function, 0, TaskNoArguments, all)) {
                    m_Target = TaskTruncate(all);
                    m_CheckMode = kCheckAllAdditional;
                }
            }
        } else {
            m_Target = std::atoi(count->c_str());
        }
    }
    if (const std::string* level = TaskParam(data, kTaskParamLevel))
        m_Level = std::atoi(level->c_str());
    // Read as a whole number, so "2.5" gives 2.
    if (const std::string* time = TaskParam(data, kTaskParamTime))
        m_Time = static_cast<float>(std::atoi(time->c_str()));
    // The spelling must match the task data letter for letter; another text means false.
    // RecheckGroupUpgrades leaves tasks with this flag alone.
    if (const std::string* objectType = TaskParam(data, kTaskParamObjectType))
        m_ApparatusObject = *objectType == "Aparatus";

    if (const std::string* type = TaskParam(data, kTaskParamType)) {
        const auto* found = std::find(std::begin(kTaskTypeNames), std::end(kTaskTypeNames), *type);
        if (found != std::end(kTaskTypeNames))
            m_Type = static_cast<int32_t>(found - std::begin(kTaskTypeNames));
        else if (!type->empty())
            Plinth::Log("Task %d: unknown Type \"%s\"; counted without a type\n", m_TaskNumber,
                        type->c_str());
    }
    // Fetches just the script functions the chosen type needs. A missing one is logged and left
    // empty, and Setup goes on.
    switch (m_Type) {
    case kTypeGroup: {
        m_CheckMode = kCheckGroup;
        size_t separators = static_cast<size_t>(std::count(m_Name.begin(), m_Name.end(), '|'));
        if (separators + 1 > kTaskMaxGroupNames) {
            Plinth::Log("Task %d: a Group of more than %zu names; the rest are not counted\n", m_TaskNumber,
                        kTaskMaxGroupNames);
            separators = kTaskMaxGroupNames - 1;
        }
        // One bit per name: "Oven|Grill|Fryer" has 2 separators, so the mask is (1 << 3) - 1 = 7.
        // With the limit of 31 names it is 2147483647, the largest int32_t; the shift is done
        // unsigned because 1 << 31 does not fit a signed value.
        m_Target = static_cast<int32_t>((uint32_t{1} << (separators + 1)) - 1);
        break;
    }
    case kTypePrefix:
        if (unlockAdditional)
            m_IsAllChildrenUnlocked =
                RequireFunction(m_UpgradeHelper, "UpgradeHelper", "IsAllChildrenUnlocked");
        break;
    case kTypePlanePart:
        m_GetCountPlanePartApparatusUpgradedToLevel =
            RequireFunction(m_UpgradeHelper, "UpgradeHelper", "GetCountPlanePartApparatusUpgradedToLevel");
        break;
    case kTypeMealCombination:
        m_IsRequestRootItem = RequireFunction(m_UpgradeHelper, "UpgradeHelper", "IsRequestRootItem");
        m_CountRequestsWithRootItem =
            RequireFunction(m_UpgradeHelper, "UpgradeHelper", "CountRequestsWithRootItem");
        break;
    case kTypeNoFoodOnCart:
        m_IsThereFoodOnCart = RequireFunction(m_ItemRegistry, "ItemRegistry", "IsThereFoodOnCart");
        break;
    case kTypeStockingContainers: {
        const Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
        if (state && state->GetGlobals())
            m_ApparatusManager = state->GetGlobals()->GetField("ApparatusManager");
        m_GetApparatusItemCount =
            RequireFunction(m_ApparatusManager, "ApparatusManager", "GetApparatusItemCount");
        m_GetApparatusPlanePart =
            RequireFunction(m_ApparatusManager, "ApparatusManager", "GetApparatusPlanePart");
        break;
    }
    default:
        break;
    }

    if (const std::string* duration = TaskParam(data, kTaskParamDuration))
        m_PerLevel = *duration == "Level";
    // atof gives 0 for a text that is no number, not the default of 1 that stands when the
    // parameter is absent.
    if (const std::string* multiplier = TaskParam(data, kTaskParamMultiplier))
        m_ProgressMultiplier = static_cast<float>(std::atof(multiplier->c_str()));
    // emplace keeps the first value if a name comes twice.
    for (const auto& [name, value] : data.extraParams)
        m_ExtraParams.emplace(name, value);
    const auto hide = m_ExtraParams.find("HideProgress");
    m_HideProgress = hide != m_ExtraParams.end() && (hide->second == "true" || hide->second == "True");
}

void Task::SynchroniseCollectStars()
{
    if (FirstEventName() != "CollectStars")
        return;
    // The stars are counted afresh from the stored levels instead of added to the old progress.
    // Levels with 3, 0 and 2 stars give 5, and a level whose stored value is below 1 adds nothing.
    // The new total replaces the stored one even when it is lower.
    const int32_t stored = GetTaskProgress();
    const GameData* data = GameData::GetInstance();
    if (IsDone(stored) || !data)
        return;
    const GameplayManager* gameplay = TaskGameplay();
    const int32_t maxLevel = gameplay ? gameplay->GetMaxLevel() : 0;
    int32_t total = 0;
    for (int32_t level = 1; level <= maxLevel; ++level) {
        const int32_t stars = data->GetStoredLevelStars(m_Location, level);
        if (stars >= 1)
            total += stars;
    }
    if (total == stored)
        return;
    m_LevelCounter = total;
    if (ReachesTarget(total))
        SetTaskCompleted();
    else
        SetTaskProgress(total, true);
}

void Task::Subscribe(const TaskData& data)
{
    // A negative progress means completed or claimed, so there is nothing left to listen for.
    if (GetTaskProgress() < 0)
        return;
    for (const std::string& name : m_EventNames)
        SubscribeToEvent(name.c_str());
    SubscribeToEvent("OnLevelStart");
    const std::string& first = FirstEventName();
    const bool negativeServeOrUse =
        (first == "Serve" || first == "Use") && m_Type == kTypeNegative && !m_Name.empty();
    // It is enough that the CheckOnFinish parameter exists; its text is not read. Giving up is
    // subscribed together with finishing, so that both ways out of a level reach the task.
    if (TaskParam(data, kTaskParamCheckOnFinish) || m_PerLevel || negativeServeOrUse) {
        SubscribeToEvent("OnLevelFinish");
        SubscribeToEvent("OnGiveUp");
    }
}

int32_t Task::HandleEvent(const Orvane::CEvent& event)
{
    // The progress is asked again for each event because SetTaskCompleted does not cancel the
    // subscriptions, so a finished task can still be called.
    if (!m_SetUp || GameplayManager::HasState(GameplayManager::kReplayableTutorial) || m_EventNames.empty() ||
        IsDone(GetTaskProgress()))
        return 3;
    if (!m_ScriptHandleEvent.IsValid())
        return CountEvent(event);
    HandleScriptEvent(event);
    return 3;
}

void Task::HandleScriptEvent(const Orvane::CEvent& event)
{
    // The level callbacks run before the script's HandleEvent. An event such as OnLevelFinish that
    // is also listed in the task's own events reaches the script twice, once through each; one
    // subscribed only for the level's end reaches OnLevelEnd alone.
    const int32_t id = static_cast<int32_t>(event.GetType());
    if (id == EventHelper::GetEventId("OnLevelStart")) {
        if (m_ScriptOnLevelStart.IsValid())
            m_ScriptOnLevelStart.Call(m_ScriptObject);
    } else if (id == EventHelper::GetEventId("OnLevelFinish") || id == EventHelper::GetEventId("OnGiveUp")) {
        if (m_ScriptOnLevelEnd.IsValid())
            m_ScriptOnLevelEnd.Call(m_ScriptObject);
    }
    const auto* gameEvent = dynamic_cast<const Event*>(&event);
    const char* name = gameEvent ? gameEvent->GetName() : Orvane::GetEngineEventName(event.GetType());
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    for (const std::string& eventName : m_EventNames) {
        if (EventHelper::GetEventId(eventName.c_str()) != id)
            continue;
        // The function goes first, then its four arguments: the object itself, the event name, the
        // id and the argument table. An engine event has no arguments and gets an empty table, so
        // that the count of 4 stays right and the script can index it.
        m_ScriptHandleEvent.Push(l);
        m_ScriptObject.Push(l);
        lua_pushstring(l, name);
        lua_pushinteger(l, id);
        if (gameEvent)
            gameEvent->PushArgTable();
        else
            lua_newtable(l);
        m_ScriptHandleEvent.Call(4, 0);
    }
}

void Task::SetTaskCompleted()
{
    if (!m_SetUp)
        return;
    // Stored before the dispatch, so a listener that reads the progress on "TASKS_UPDATED" already
    // finds -1. It is not reported as progress because CompleteTask tells the bridge.
    SetTaskProgress(kCompleted, false);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->CompleteTask(m_Location, m_TaskNumber);
    Dispatch("TASKS_UPDATED");
    CreateNotification();
}

void Task::SetTaskProgress(int value, bool report)
{
    if (!m_SetUp)
        return;
    if (GameData* data = GameData::GetInstance())
        data->SetTaskProgress(m_Location, m_TaskNumber, value);
    // The callers here ask for a report with counts and masks, while -1 and -2 are stored with
    // report false; the cast to unsigned would turn those into huge numbers.
    if (report)
        if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
            bridge->UpdateTasks(m_Location, m_TaskNumber, static_cast<unsigned>(value));
}

int Task::GetTaskProgress() const
{
    const GameData* data = GameData::GetInstance();
    return m_SetUp && data ? data->GetTaskProgress(m_Location, m_TaskNumber) : 0;
}

void Task::Claim()
{
    GameData* data = GameData::GetInstance();
    if (!m_SetUp || !data)
        return;
    data->AddCoins(m_CoinReward, "claim_task");
    data->AddGems(m_GemReward, "claim_task");
    // Stored before the announcement, so that listeners find -2 when they read the progress.
    SetTaskProgress(kClaimed, false);
    Dispatch("TASKS_UPDATED");
    m_Claimed = true;

    const std::string locationText = LocationKey(m_Location);
    const char* locationKey = locationText.c_str();
    char taskKey[16];
    // Number 7 gives "T007"; longer numbers are not cut. TaskReadNumber allows nine digits at
    // most, so the longest key needs 11 characters with its terminator and fits the buffer.
    std::snprintf(taskKey, sizeof taskKey, "T%03d", m_TaskNumber);
    EventHelper::SendExternalEvent("LOCATION", locationKey, taskKey, "", "COMPLETE", 0);
    if (m_CoinReward > 0) {
        EventHelper::SendExternalEvent("LOCATION", locationKey, taskKey, "COINS", "REWARD", m_CoinReward);
        TaskLogRewardAnalytics(locationKey, taskKey, "coins", m_CoinReward);
    }
    if (m_GemReward > 0) {
        EventHelper::SendExternalEvent("LOCATION", locationKey, taskKey, "GEMS", "REWARD", m_GemReward);
        TaskLogRewardAnalytics(locationKey, taskKey, "gems", m_GemReward);
    }
    RefreshClaimed();
}

void Task::RefreshClaimed()
{
    // Number and location are the key of the stored progress; without a real pair the flag keeps
    // its last value.
    if (m_TaskNumber != -1 && m_Location > 0)
        m_Claimed = GetTaskProgress() == kClaimed;
}

void Task::CreateNotification()
{
    NotificationManager* manager = NotificationManager::GetInstance();
    if (!manager)
        return;
    NotificationData notification;
    notification.type = kTaskNotificationType;
    notification.duration = kTaskNotificationDuration;
    // The order is the one TaskCompletedNotificationText reads. The same function builds the text
    // now and goes along with the notification, so a change to one side needs the other.
    notification.arguments = {m_PhraseId, std::to_string(m_Location)};
    notification.textBuilder = &TaskCompletedNotificationText;
    notification.text = notification.textBuilder(notification.arguments);
    manager->AddNotification(notification);
}

void Task::Recheck()
{
    if (!m_SetUp || GameplayManager::HasState(GameplayManager::kReplayableTutorial))
        return;
    const int32_t stored = GetTaskProgress();
    if (IsDone(stored))
        return;
    // This mode either completes the task or leaves the progress as it is; a partial number of
    // unlocked items is not stored.
    if (m_CheckMode == kCheckAllAdditional) {
        const Orvane::LuaObject function = RequireRecheckFunction("GetUnlockedAdditionalItemCount");
        double unlocked = 0.0;
        if (function.IsValid() && TaskCallForNumber(function, 0, TaskNoArguments, unlocked) &&
            ReachesTarget(TaskTruncate(unlocked)) && stored >= 0)
            CompleteQuietly();
        return;
    }
    // Task 19 falls through to RecheckLocationStars, which accepts just tasks 20 to 22 of location
    // 13 and so does nothing for it.
    if (m_CheckMode == kCheckGroup && m_TaskNumber != kTaskUngroupedNumber && FirstEventName() == "Upgrade") {
        RecheckGroupUpgrades(stored);
        return;
    }
    RecheckLocationStars();
}

// As the "Upgrade" event does: each name at its level sets its own bit, and only the full mask completes.
void Task::RecheckGroupUpgrades(int32_t stored)
{
    if (m_ApparatusObject)
        return;
    Orvane::LuaObject getLevel;
    // Starts from the stored mask, so names already counted by events keep their bits. Bits are
    // added here and not taken away.
    int32_t mask = stored;
    for (size_t i = 0; i < m_NameList.size() && i < kTaskMaxGroupNames; ++i) {
        const std::string& name = m_NameList[i];
        // Ends the whole re-check, not just this name; bits stored for earlier names remain.
        if (name == "Tray")
            return;
        if (m_Level != -1) {
            if (!getLevel.IsValid())
                getLevel = RequireRecheckFunction("GetItemUpgradeLevel");
            double level = 0.0;
            // The helper table goes first as the function's self, then the name, which makes the
            // two arguments announced in the call below.
            const auto pushArguments = [this, &name](lua_State* l) {
                m_UpgradeHelper.Push(l);
                lua_pushstring(l, name.c_str());
            };
            if (!getLevel.IsValid() || !TaskCallForNumber(getLevel, 2, pushArguments, level))
                return;
            if (TaskTruncate(level) < m_Level)
                continue;
        }
        const int32_t bit = static_cast<int32_t>(uint32_t{1} << i);
        if ((mask & bit) != 0)
            continue;
        // With three names the target is 7. If 1 is stored and the second name is at its level,
        // the mask becomes 1 | 2 = 3 and is stored; the third then gives 3 | 4 = 7 and completes.
        // Storing at each step keeps the gain if a later lookup fails and ends the loop.
        mask |= bit;
        if ((mask & m_Target) == m_Target) {
            CompleteQuietly();
            return;
        }
        SetTaskProgress(mask, true);
    }
}

void Task::RecheckLocationStars()
{
    const GameData* data = GameData::GetInstance();
    if (m_Location != kTaskStarsLocation || m_TaskNumber < kTaskStarsFirst || m_TaskNumber > kTaskStarsLast ||
        !data)
        return;
    int32_t total = 0;
    // Counts a fixed range of levels, whereas SynchroniseCollectStars goes up to the gameplay
    // manager's highest level. Negative stored values count as 0 and cannot lower the sum.
    for (int32_t level = 1; level <= kTaskStarsLevels; ++level)
        total += std::max(0, data->GetStoredLevelStars(m_Location, level));
    if (!ReachesTarget(total))
        return;
    // Unlike CompleteQuietly, this path also queues the notification.
    SetTaskProgress(kCompleted, false);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->CompleteTask(m_Location, m_TaskNumber);
    Dispatch("TASKS_UPDATED");
    CreateNotification();
    RefreshClaimed();
}

void Task::CompleteQuietly()
{
    SetTaskProgress(kCompleted, false);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->CompleteTask(m_Location, m_TaskNumber);
    Dispatch("TASKS_UPDATED");
    RefreshClaimed();
}

void Task::Dispatch(const char* name) const
{
    if (Event* event = m_Events ? m_Events->GetEvent(name) : nullptr)
        m_Events->Dispatch(*event);
}

const std::string& Task::FirstEventName() const
{
    // Static because the method returns a reference, which must stay valid after the call when the
    // task has no events.
    static const std::string none;
    return m_EventNames.empty() ? none : m_EventNames.front();
}

Orvane::LuaObject Task::RequireFunction(const Orvane::LuaObject& table, const char* tableName,
                                        const char* functionName) const
{
    // GetField is used on a table only; anything else gives an empty object, so callers test
    // IsValid and need not check the table.
    Orvane::LuaObject function = table.IsTable() ? table.GetField(functionName) : Orvane::LuaObject();
    if (!function.IsValid())
        Plinth::Log("Task %d: %s.%s is missing; the task counts nothing for it\n", m_TaskNumber, tableName,
                    functionName);
    return function;
}

Orvane::LuaObject Task::RequireRecheckFunction(const char* functionName)
{
    // Recheck can run many times, so a failure is logged once. Later calls still look the function
    // up, silently, and find it if it has appeared since. The flag is shared by the function
    // names: after one is reported, another missing one is not.
    if (m_RecheckFunctionReported)
        return m_UpgradeHelper.IsTable() ? m_UpgradeHelper.GetField(functionName) : Orvane::LuaObject();
    Orvane::LuaObject function = RequireFunction(m_UpgradeHelper, "UpgradeHelper", functionName);
    m_RecheckFunctionReported = !function.IsValid();
    return function;
}
}

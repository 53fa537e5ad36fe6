// Level tasks over the gameplay manager's rig (location 7, five levels): the task number, targets and
// subscriptions from the record, the collect-stars synchronisation, a task script counting through the
// task's methods, the claim with its telemetry and analytics, and the re-check outside a level.
#include "Src/Flight/Tasks/TaskRig.h"

#include "AdSystem/StandInCalls.h"
#include "Src/ReportsRig.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TaskTests
{
namespace
{
using GameplayManagerTests::kRunning;
using Skyhaul::GameplayManager;
using Skyhaul::StandInLog;
using Skyhaul::Task;
using TaskData = GameplayManager::TaskData;

// The script name in this manifest, the Script field in CoffeeRecord and the path in WriteFiles
// all refer to the same file. Rename one and the other two have to follow, or the coffee task
// finds no script.
constexpr const char* kTaskResources = R"(<Resources>
    <Directory Path="Environments\Location_07\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_07.Config.CoffeeTask" FileName="CoffeeTask"/>
    </Directory>
</Resources>
)";

// Counts served coffees through the task's methods, after checking the flags it was given.
constexpr const char* kCoffeeScript = R"(CoffeeTask = {}
function CoffeeTask:Init() self.initialised = true end
function CoffeeTask.CreateTaskObject(...)
    assert(select('#', ...) == 0)
    local object = { handled = {}, starts = 0 }
    function object:SetFlags(flags) self.flags = flags end
    function object:SetCpp(task) self.task = task end
    function object:OnLevelStart() self.starts = self.starts + 1 end
    function object:HandleEvent(name, id, arguments)
        self.handled[#self.handled + 1] = name .. " " .. math.type(id) .. " " .. id
        assert(math.type(self.flags.TaskID) == "integer" and self.flags.TaskID == 9)
        assert(self.flags.Name == "Coffee" and self.flags.Count == "2")
        if arguments.Name ~= self.flags.Name then return end
        local served = self.task:GetTaskProgress() + 1
        if served >= tonumber(self.flags.Count) then
            self.task:SetTaskCompleted()
        else
            self.task:SetTaskProgress(served, true)
        end
    end
    coffee = object
    return object
end
)";

// A record for task 9 of location 7, tied literal by literal to kCoffeeScript: the script asserts
// TaskID 9, Name "Coffee" and Count "2" as a string. With a Count of 2, the first matching Use
// stores progress 1 and the second completes the task.
TaskData CoffeeRecord()
{
    TaskData data = Record("loc07_task_009", "Use", {{"Name", "Coffee"}, {"Count", "2"}});
    data.Script = "Script:Environments.Location_07.Config.CoffeeTask";
    data.LuaObject = "CoffeeTask";
    data.PhraseId = "TASK_SERVE_COFFEE";
    return data;
}

// The 5 is part of the expected phrase text and not the record's Count, which is 2, so changing
// the Count leaves this string as it is.
constexpr const char* kCoffeeNotification =
    "NotificationManager::AddNotification(3, 2, Task completed\nServe 5 coffees)";

// Adds the coffee script to the rig. The manifest text is assigned in the constructor because
// gtest constructs the fixture before it calls SetUp, so the text is in place for everything
// set-up does.
class TaskTest : public TaskRig
{
protected:
    TaskTest() { m_ExtraResources = kTaskResources; }

    // The path is the manifest's Directory followed by its FileName with the .lua extension,
    // written with forward slashes.
    void WriteFiles() override
    {
        m_Dir.WriteFile("Environments/Location_07/Config/CoffeeTask.lua", kCoffeeScript);
    }
};

// Tokens are split at underscores and empty ones are skipped: "__a__b_5" gives a, b and 5, hence
// number 5. A fourth token is ignored, as in "loc_task_7_extra". Fewer than three tokens, or a
// third that is not wholly a number such as "5x", leaves the task without a number.
TEST_F(TaskTest, TheTaskNumberIsTheThirdTokenOfTheTaskIdOrTheTaskIsLeftOut)
{
    struct Case
    {
        const char* taskId;
        // The value -1 marks an id that must be rejected; the loop derives every other expectation
        // from it.
        int32_t number;
    };
    const Case cases[] = {
        {"a_b_023", 23}, {"__a__b_5", 5}, {"loc_task_7_extra", 7}, {"a_b", -1}, {"a__b_", -1}, {"a_b_5x", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taskId);
        // Capturing starts before MakeTask because the message about a bad id is logged while the
        // task is being set up. A fresh capture in each round keeps one case's text out of the
        // next.
        TestSupport::LogCapture log;
        Task& task = MakeTask(Record(c.taskId, "Use"));
        const bool kept = c.number != -1;
        EXPECT_EQ(task.IsSetUp(), kept);
        EXPECT_EQ(task.GetTaskNumber(), c.number);
        // A rejected task must not listen to anything, neither its own event nor the OnLevelStart
        // that an accepted task takes in addition.
        EXPECT_EQ(Accepts(task, "Use"), kept);
        EXPECT_EQ(Accepts(task, "OnLevelStart"), kept);
        // The id is searched for together with its quotes, and the expectation runs both ways: a
        // rejected id must be named in the log and an accepted one must not.
        EXPECT_EQ(log.Contains(std::string("TaskId \"") + c.taskId + "\""), !kept) << log.Text();
    }
}

// The target is fixed while the task is made. Three names in a Group give three bits, 1 + 2 + 4 =
// 7, and the Count of 2 is ignored. Count "All" asks the script helper, whose 12.9 becomes 12, but
// only if UnlockAdditional is the sole event; otherwise the target is 0. Without a Count it is -1.
TEST_F(TaskTest, TargetAndCheckModeComeFromCountTypeAndTheAdditionalItemCount)
{
    // Called without arguments; a number with a fraction is truncated.
    const std::string helper = "UpgradeHelper = { GetAllAdditionalItemCount = function(...) "
                               "assert(select('#', ...) == 0) return 12.9 end }";
    struct Case
    {
        const char* name;
        std::string helper;
        const char* event;
        Params params;
        int32_t target;
        int32_t checkMode;
        // Set only where the helper is really needed but lacks its function. "All with another
        // event" never gets as far as asking, so it logs nothing.
        bool missingMessage;
    };
    const Case cases[] = {
        {"a Group has one bit per name, whatever Count says",
         helper,
         "Upgrade",
         {{"Name", "Oven|Grill|Toaster"}, {"Count", "2"}, {"Type", "Group"}},
         7,
         Task::kCheckGroup,
         false},
        {"All additional items",
         helper,
         "UnlockAdditional",
         {{"Count", "All"}},
         12,
         Task::kCheckAllAdditional,
         false},
        {"the event is compared without case",
         helper,
         "unlockADDITIONAL",
         {{"Count", "All"}},
         12,
         Task::kCheckAllAdditional,
         false},
        {"All with another event",
         helper,
         "Serve|UnlockAdditional",
         {{"Count", "All"}},
         0,
         Task::kCheckNone,
         false},
        {"All without the helper's function",
         "UpgradeHelper = {}",
         "UnlockAdditional",
         {{"Count", "All"}},
         0,
         Task::kCheckNone,
         true},
        {"a number", helper, "Serve", {{"Count", "5"}}, 5, Task::kCheckNone, false},
        {"no Count", helper, "Serve", {}, -1, Task::kCheckNone, false},
    };
    // Gives the cases the ids loc07_task_1 to loc07_task_7, so no case meets progress stored under
    // another's number.
    int32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to run before MakeTask, which reads the count from the helper. It also replaces the
        // global UpgradeHelper that the previous case left behind.
        Run(c.helper);
        TestSupport::LogCapture log;
        const Task& task = MakeTask(Record("loc07_task_" + std::to_string(++number), c.event, c.params));
        EXPECT_EQ(task.GetTarget(), c.target);
        EXPECT_EQ(task.GetCheckMode(), c.checkMode);
        const std::string text = log.Text();
        const std::string missing = "UpgradeHelper.GetAllAdditionalItemCount is missing";
        // Each message ends in a newline, so counting newlines counts messages. Comparing that
        // count with 1 or 0 also catches unrelated messages, which a search for the expected text
        // would miss.
        const auto messages = std::count_if(text.begin(), text.end(), [](char ch) { return ch == '\n'; });
        EXPECT_EQ(text.find(missing) != std::string::npos, c.missingMessage) << text;
        EXPECT_EQ(messages, c.missingMessage ? 1 : 0) << text;
    }
    // Streaming front() is fine with an empty list: gtest evaluates the streamed part only when
    // the expectation fails, and then there is at least one error.
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// A task in progress takes its own events and OnLevelStart. CheckOnFinish, a Duration of Level, or
// a negative serve that names an item adds OnLevelFinish and OnGiveUp. Once the stored progress is
// completed or claimed, the task subscribes to nothing, even with CheckOnFinish set.
TEST_F(TaskTest, SubscriptionsFollowTheStoredProgressAndTheParameters)
{
    // The accepted events are collected in this order and compared as a vector, so the expected
    // lists in the cases must keep the same order.
    const char* const events[] = {"Use",          "UnlockAdditional", "Serve",
                                  "OnLevelStart", "OnLevelFinish",    "OnGiveUp"};
    struct Case
    {
        const char* name;
        const char* event;
        Params params;
        int32_t stored;
        Strings accepted;
        bool claimed;
    };
    const Case cases[] = {
        {"in progress", "Use|UnlockAdditional", {}, 0, {"Use", "UnlockAdditional", "OnLevelStart"}, false},
        {"checked on finish",
         "Use",
         {{"CheckOnFinish", ""}},
         3,
         {"Use", "OnLevelStart", "OnLevelFinish", "OnGiveUp"},
         false},
        {"per level",
         "Use",
         {{"Duration", "Level"}},
         0,
         {"Use", "OnLevelStart", "OnLevelFinish", "OnGiveUp"},
         false},
        {"a negative serve",
         "Serve",
         {{"Type", "Negative"}, {"Name", "Tea"}},
         0,
         {"Serve", "OnLevelStart", "OnLevelFinish", "OnGiveUp"},
         false},
        {"a negative serve of nothing", "Serve", {{"Type", "Negative"}}, 0, {"Serve", "OnLevelStart"}, false},
        {"completed", "Use|UnlockAdditional", {{"CheckOnFinish", "1"}}, Task::kCompleted, {}, false},
        {"claimed", "Use|UnlockAdditional", {{"CheckOnFinish", "1"}}, Task::kClaimed, {}, true},
    };
    int32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The progress is stored before the task is made, because the subscriptions are decided
        // from it at that moment. The increment happens here; the record below reuses the same
        // number.
        Data().SetTaskProgress(7, ++number, c.stored);
        Task& task = MakeTask(Record("loc07_task_" + std::to_string(number), c.event, c.params));
        Strings accepted;
        for (const char* event : events)
            if (Accepts(task, event))
                accepted.push_back(event);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(task.IsClaimed(), c.claimed);
        // Making a task only reads these values: 3 stays 3, and the completed and claimed marks
        // are not rewritten.
        EXPECT_EQ(Stored(number), c.stored);
    }
}

// Making the task is what synchronises it; the test sends no event and calls no Recheck. A stored
// 1 is raised to 5, a stored 5 causes no call, and a target of 5 completes the task at once. A
// claimed task stays claimed although its target is reached.
TEST_F(TaskTest, CollectStarsTakesTheStoredStarsOfTheLocationsLevels)
{
    // 5 stars within the controller's five levels; a level without stars, one never played and one
    // beyond the last level do not count.
    Data().SetLevelStars(7, 1, 3);
    Data().SetLevelStars(7, 2, 0);
    // If this -1 were added to the sum, the total would be 4 instead of 5.
    Data().SetLevelStars(7, 3, -1);
    Data().SetLevelStars(7, 5, 2);
    // Level 6 lies beyond the five levels; counting it would give 8 stars.
    Data().SetLevelStars(7, 6, 3);
    struct Case
    {
        const char* name;
        int32_t stored;
        const char* target;
        int32_t after;
        Strings calls;
    };
    const Case cases[] = {
        {"behind the stars", 1, "10", 5, {Updated(1, 5)}},
        {"already in step", 5, "10", 5, {}},
        {"the stars reach the target",
         2,
         "5",
         Task::kCompleted,
         {Completed(3), "NotificationManager::AddNotification(3, 2, Task completed\nCollect 6 stars)"}},
        {"claimed", Task::kClaimed, "5", Task::kClaimed, {}},
    };
    // The expected calls name tasks by their position in the table: Updated(1, 5) belongs to the
    // first case and Completed(3) to the third. Moving a case means renumbering them.
    int32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data().SetTaskProgress(7, ++number, c.stored);
        // Both logs are emptied after the progress is stored and before the task is made, so what
        // they hold afterwards comes from making the task.
        m_Recorder.log.clear();
        StandInLog::Clear();
        TaskData record =
            Record("loc07_task_" + std::to_string(number), "CollectStars", {{"Count", c.target}});
        record.PhraseId = "TASK_COLLECT_STARS";
        MakeTask(record);
        EXPECT_EQ(Stored(number), c.after);
        EXPECT_EQ(TakeTaskCalls(), c.calls);
        // Catching up from 1 to 5 stores the progress without raising TASKS_UPDATED; only reaching
        // the target raises it.
        EXPECT_EQ(Heard("TASKS_UPDATED"), c.after == Task::kCompleted ? 1 : 0);
        EXPECT_EQ(Heard("TASK_COMPLETED"), 0);
    }
}

// Follows an event through the whole chain: EventHelper reaches the task, the task calls
// HandleEvent on the script object, and the script answers through SetTaskProgress or
// SetTaskCompleted, which store the result. Two served coffees take the task from 0 to 1 to
// completed.
TEST_F(TaskTest, AScriptTaskReceivesItsEventsAndReportsThroughTheTaskMethods)
{
    Task& task = MakeTask(CoffeeRecord());
    // Fatal on failure, since everything below reads what the script has set up, above all the
    // global coffee that CreateTaskObject assigns.
    ASSERT_EQ(Eval("CoffeeTask.initialised"), "true");
    EXPECT_EQ(Eval("getmetatable(coffee.task).__type"), "Skyhaul::Task");
    // Built the way HandleEvent builds its entries: event name, Lua number type, id. The id is
    // asked for instead of written out, so the test doesn't depend on its value.
    const std::string use = "Use integer " + std::to_string(Skyhaul::EventHelper::GetEventId("Use"));

    // The script notes the event in handled before it compares names, so this Tea leaves an entry
    // there although it doesn't count.
    Skyhaul::EventHelper::SendEvent("Use", "Name", "Tea");
    EXPECT_EQ(task.GetTaskProgress(), 0);
    Skyhaul::EventHelper::SendEvent("Use", "Name", "Coffee");
    EXPECT_EQ(Stored(9), 1);
    // Takes the calls made so far out of the log, so the completion check further down sees only
    // its own.
    EXPECT_EQ(TakeTaskCalls(), Strings{Updated(9, 1)});
    // OnLevelStart goes to the script's method of that name and not to HandleEvent; otherwise
    // handled would hold a further entry.
    Skyhaul::EventHelper::SendEvent("OnLevelStart");
    EXPECT_EQ(Eval("coffee.starts"), "1");

    m_Recorder.log.clear();
    // Progress is 1, so served becomes 2, reaches the Count and the script calls SetTaskCompleted
    // instead of storing 2.
    Skyhaul::EventHelper::SendEvent("Use", "Name", "Coffee");
    EXPECT_EQ(Stored(9), Task::kCompleted);
    // The order matters in this comparison: the completion is reported first and the notification
    // follows.
    EXPECT_EQ(TakeTaskCalls(), (Strings{Completed(9), kCoffeeNotification}));
    EXPECT_EQ(Heard("TASKS_UPDATED"), 1);
    EXPECT_EQ(Heard("TASK_COMPLETED"), 0);

    // Completed, it keeps its subscriptions but hands the script nothing more.
    Skyhaul::EventHelper::SendEvent("Use", "Name", "Coffee");
    Skyhaul::EventHelper::SendEvent("OnLevelStart");
    // Three entries stand for Tea and the two coffees that counted. The fourth Use and the second
    // OnLevelStart arrived after completion, so neither handled nor starts has grown.
    EXPECT_EQ(Eval("table.concat(coffee.handled, ',')"), use + "," + use + "," + use);
    EXPECT_EQ(Eval("coffee.starts"), "1");
    EXPECT_TRUE(Accepts(task, "Use"));
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// Covers a string where an int is expected, a number where a bool is expected, and a call with a
// dot that passes 5 in place of the task itself.
TEST_F(TaskTest, TheTaskMethodsCheckTheirArguments)
{
    MakeTask(CoffeeRecord());
    struct Case
    {
        const char* call;
        const char* error;
    };
    const Case cases[] = {
        {"task:SetTaskProgress('many', true)", "parameter number 1, expected of type \"int\""},
        {"task:SetTaskProgress(1, 2)", "parameter number 2, expected of type \"bool\""},
        {"task.GetTaskProgress(5)", "Failed to cast table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // pcall returns false and then the message; select(2, ...) drops the first and keeps the
        // message for Eval. The local named task lets the cases write their calls briefly.
        const std::string error =
            Eval(std::string("select(2, pcall(function() local task = coffee.task; ") + c.call + " end))");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // No rejected call may have had a partial effect. In SetTaskProgress(1, 2) the first argument
    // is valid, and still the 1 is not stored.
    EXPECT_EQ(Stored(9), 0);
}

// Both ways of making progress are blocked by the tutorial flag: events for the script task and
// Recheck for the additional items.
TEST_F(TaskTest, NothingIsCountedOrRecheckedDuringAReplayableTutorial)
{
    // Two of two items are unlocked from the start, so the second task would complete at the first
    // Recheck if the tutorial state did not hold it back.
    Run("UpgradeHelper = { GetAllAdditionalItemCount = function() return 2 end, "
        "GetUnlockedAdditionalItemCount = function() return 2 end }");
    Task& coffee = MakeTask(CoffeeRecord());
    Task& additional = MakeTask(Record("loc07_task_010", "UnlockAdditional", {{"Count", "All"}}));
    // The flag is tried with and without the running state, to show that it is enough by itself.
    for (const uint32_t state :
         {kRunning | GameplayManager::kReplayableTutorial, GameplayManager::kReplayableTutorial}) {
        SCOPED_TRACE(state);
        GameplayManager::SetState(state);
        Skyhaul::EventHelper::SendEvent("Use", "Name", "Coffee");
        additional.Recheck();
        // The script is not called at all. Checking the progress alone could not tell that from a
        // script that was called and ignored the event.
        EXPECT_EQ(Eval("#coffee.handled"), "0");
        EXPECT_EQ(coffee.GetTaskProgress(), 0);
        EXPECT_EQ(additional.GetTaskProgress(), 0);
    }
    // The same outside the tutorial counts and completes.
    GameplayManager::SetState(kRunning);
    // One coffee of two leaves the first task at 1, while the second completes, which shows that
    // the tasks worked all along.
    Skyhaul::EventHelper::SendEvent("Use", "Name", "Coffee");
    additional.Recheck();
    EXPECT_EQ(coffee.GetTaskProgress(), 1);
    EXPECT_EQ(additional.GetTaskProgress(), Task::kCompleted);
}

// Quietly means without a notification: the completing step expects only the Completed call. An
// unlocked count of 3.9 is cut to 3 and falls short of 4; a count of 4 completes the task; a later
// 5 finds it completed and changes nothing.
TEST_F(TaskTest, RecheckCompletesAllAdditionalItemsQuietly)
{
    Run("UpgradeHelper = { unlocked = 0 }\n"
        "function UpgradeHelper.GetAllAdditionalItemCount() return 4 end\n"
        "function UpgradeHelper.GetUnlockedAdditionalItemCount(...) "
        "assert(select('#', ...) == 0) return UpgradeHelper.unlocked end");
    Task& task = MakeTask(Record("loc07_task_011", "UnlockAdditional", {{"Count", "All"}}));
    // Drops whatever making the task has logged, so the first step can expect an empty list.
    StandInLog::Clear();
    struct Step
    {
        const char* unlocked;
        int32_t after;
        Strings calls;
    };
    const Step steps[] = {
        {"3.9", 0, {}},
        {"4", Task::kCompleted, {Completed(11)}},
        {"5", Task::kCompleted, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.unlocked);
        m_Recorder.log.clear();
        Run(std::string("UpgradeHelper.unlocked = ") + step.unlocked);
        task.Recheck();
        EXPECT_EQ(Stored(11), step.after);
        EXPECT_EQ(TakeTaskCalls(), step.calls);
        EXPECT_EQ(Heard("TASKS_UPDATED"), step.calls.empty() ? 0 : 1);
    }
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();

    // A helper without the function: one message, however often the list is shown.
    Run("UpgradeHelper.GetUnlockedAdditionalItemCount = nil");
    Data().SetTaskProgress(7, 12, 0);
    // GetAllAdditionalItemCount still exists and returns 4, so this task is set up as usual and
    // only the unlocked count is missing. The capture starts after this line and holds the
    // rechecks' output alone.
    Task& other = MakeTask(Record("loc07_task_012", "UnlockAdditional", {{"Count", "All"}}));
    TestSupport::LogCapture log;
    other.Recheck();
    other.Recheck();
    EXPECT_EQ(log.Take(), "Task 12: UpgradeHelper.GetUnlockedAdditionalItemCount is missing; the task counts "
                          "nothing for it\n");
    EXPECT_EQ(other.GetTaskProgress(), 0);
}

// Bits follow the order of the names: Oven is 1, Grill 2, Toaster 4. With Level 2, Oven at 3 and
// Grill at 1 give 1; Grill at 2 gives 1 + 2 = 3; Toaster makes it 7, the target, and the task
// completes. Repeating a step changes no bit and makes no call.
TEST_F(TaskTest, GroupRecheckSetsOneBitPerNameAtItsLevelAndCompletesWithTheLast)
{
    // The assertion on self requires a method call with the helper as receiver. An item missing
    // from levels counts as level 0.
    Run("UpgradeHelper = { levels = {} }\n"
        "function UpgradeHelper:GetItemUpgradeLevel(name) assert(self == UpgradeHelper) "
        "return self.levels[name] or 0 end");
    Task& task = MakeTask(Record("loc07_task_012", "Upgrade",
                                 {{"Name", "Oven|Grill|Toaster"}, {"Level", "2"}, {"Type", "Group"}}));
    StandInLog::Clear();
    struct Step
    {
        const char* levels;
        int32_t after;
        Strings calls;
    };
    const Step steps[] = {
        {"Oven = 3, Grill = 1", 1, {Updated(12, 1)}},
        {"Oven = 3, Grill = 1", 1, {}},
        {"Oven = 3, Grill = 2", 3, {Updated(12, 3)}},
        {"Oven = 3, Grill = 2, Toaster = 2", Task::kCompleted, {Completed(12)}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.levels);
        Run(std::string("UpgradeHelper.levels = {") + step.levels + "}");
        task.Recheck();
        // The last step stores the completed mark and not the full mask of 7.
        EXPECT_EQ(Stored(12), step.after);
        EXPECT_EQ(TakeTaskCalls(), step.calls);
    }
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// The walk over the names stops at Tray, so "Oven|Tray|Grill" keeps only Oven's bit. An apparatus
// ObjectType, task number 19 or an event other than Upgrade prevents the walk altogether.
TEST_F(TaskTest, GroupRecheckWalksOnlyUpgradeGroupsUpToTheTray)
{
    // Level 5 is above every Level in the cases, so a name that gains no bit was not reached by
    // the walk, rather than being too low.
    Run("UpgradeHelper = {}\nfunction UpgradeHelper:GetItemUpgradeLevel(name) return 5 end");
    struct Case
    {
        const char* name;
        const char* taskId;
        const char* event;
        Params params;
        int32_t after;
    };
    const Case cases[] = {
        {"the tray ends the walk",
         "loc07_task_1",
         "Upgrade",
         {{"Name", "Oven|Tray|Grill"}, {"Level", "2"}},
         1},
        {"a tray first", "loc07_task_2", "Upgrade", {{"Name", "Tray|Oven"}, {"Level", "2"}}, 0},
        {"an apparatus group",
         "loc07_task_3",
         "Upgrade",
         {{"Name", "Oven|Grill"}, {"ObjectType", "Aparatus"}},
         0},
        {"task 19", "loc07_task_19", "Upgrade", {{"Name", "Oven|Grill"}, {"Level", "2"}}, 0},
        {"a group of another event", "loc07_task_4", "Serve", {{"Name", "Oven|Grill"}, {"Level", "2"}}, 0},
        {"without a level every name counts",
         "loc07_task_5",
         "Upgrade",
         {{"Name", "Oven|Grill"}},
         Task::kCompleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied because the cases are const; each then receives the Type that makes it a group.
        Params params = c.params;
        params.emplace_back("Type", "Group");
        Task& task = MakeTask(Record(c.taskId, c.event, params));
        task.Recheck();
        EXPECT_EQ(task.GetTaskProgress(), c.after);
    }
}

// In location 13, tasks 20 to 22 complete on stars when rechecked, while their neighbours 19 and
// 23 do not. Levels 1 and 50 give 3 + 2 = 5 stars. Were level 51 counted too, there would be 8,
// and task 21 with its target of 6 would complete.
TEST_F(TaskTest, Location13CompletesItsStarTasksFromTheFirstFiftyLevels)
{
    m_GameContext->GetOrCreateLocationContext(13);
    // Init is run again to move the manager from location 7 to 13. The assertion after it stops
    // the test if that did not happen, since all stars and progress below are kept under 13.
    m_Gameplay->Init(m_GameContext.get(), m_Flight.get(), m_Gameplay->GetScript(), "Gameplay");
    ASSERT_EQ(m_Gameplay->GetCurrentLocation(), 13);
    Data().SetLevelStars(13, 1, 3);
    Data().SetLevelStars(13, 10, 0);
    Data().SetLevelStars(13, 50, 2);
    Data().SetLevelStars(13, 51, 3);
    struct Case
    {
        int32_t task;
        const char* target;
        int32_t after;
    };
    const Case cases[] = {
        {20, "5", Task::kCompleted}, {22, "5", Task::kCompleted}, {21, "6", 0}, {19, "5", 0}, {23, "5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        m_Recorder.log.clear();
        StandInLog::Clear();
        // The event is Serve, and none is sent, so a completion can only come from Recheck and the
        // task's number.
        TaskData record = Record("loc13_task_" + std::to_string(c.task), "Serve", {{"Count", c.target}});
        record.PhraseId = "TASK_COLLECT_STARS";
        Task& task = MakeTask(record);
        task.Recheck();
        // Task 21 stays at 0 and not at 5: a sum below the target is not stored as partial
        // progress.
        EXPECT_EQ(Data().GetTaskProgress(13, c.task), c.after);
        const bool completed = c.after == Task::kCompleted;
        const Strings calls =
            completed
                ? Strings{"Nimbrel_Helper::CompleteTask(complete-task, {\"id\":" + std::to_string(c.task) +
                              ",\"loc\":13})",
                          "NotificationManager::AddNotification(3, 2, Task completed\n"
                          "Collect 6 stars)"}
                : Strings{};
        EXPECT_EQ(TakeTaskCalls(), calls);
        EXPECT_EQ(Heard("TASKS_UPDATED"), completed ? 1 : 0);
    }
    // The queue keeps both completions, of tasks 20 and 22, although the call log is cleared for
    // each case. The arguments carry the phrase id and the location as text.
    ASSERT_EQ(m_Notifications.GetQueue().size(), 2u);
    EXPECT_EQ(m_Notifications.GetQueue().back().arguments, (Strings{"TASK_COLLECT_STARS", "13"}));
}

// With a game-services session on the local peer, where telemetry waits to be sent, and the ad
// system's event module, where analytics lands.
class TaskClaimTest : public TaskTest
{
protected:
    // The base comes first so that the rig exists when the reports start. A failed assertion here
    // makes gtest skip the test body, while TearDown still runs.
    void SetUp() override
    {
        TaskTest::SetUp();
        ASSERT_TRUE(m_Reports.Start(2));
    }

    // Undoes SetUp in reverse, stopping the reports while the rig is still there.
    void TearDown() override
    {
        m_Reports.Stop();
        TaskTest::TearDown();
    }

    // The "LOCATION" telemetry records waiting to be sent, each from type to value.
    Strings LocationTelemetry() const { return m_Reports.Telemetry("LOCATION"); }
    static Strings TaskAnalytics() { return TestSupport::ReportsRig::AdEventCalls("task_complete"); }

    TestSupport::ReportsRig m_Reports;
};

// A claim yields one COMPLETE record with value 0 and one REWARD record for the currency that
// pays. The first case pays 50 coins and no gems, so no GEMS record appears; analytics likewise
// names only the paid currency.
TEST_F(TaskClaimTest, AClaimPaysTheRewardAndReportsEachPaidCurrency)
{
    struct Case
    {
        int32_t task;
        int32_t coins;
        int32_t gems;
        // The task number is padded to three digits in the reports: 4 becomes T004 and 12 becomes
        // T012.
        Strings telemetry;
        Strings analytics;
    };
    const Case cases[] = {
        {4,
         50,
         0,
         {R"(["LOCATION","LOC07","T004","","COMPLETE",0])",
          R"(["LOCATION","LOC07","T004","COINS","REWARD",50])"},
         {"Events::SendEvent(1, task_complete, {location=LOC07, task=T004, type=location_task, "
          "virtual_currency_name=coins}, {value=50})"}},
        {12,
         0,
         3,
         {R"(["LOCATION","LOC07","T012","","COMPLETE",0])",
          R"(["LOCATION","LOC07","T012","GEMS","REWARD",3])"},
         {"Events::SendEvent(1, task_complete, {location=LOC07, task=T012, type=location_task, "
          "virtual_currency_name=gems}, {value=3})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        // Both balances are reset for each case, so the sums don't build up: 100 + 50 = 150 coins
        // in the first, 20 + 3 = 23 gems in the second.
        Data().SetCoins(100, true);
        Data().SetGems(20, true);
        // Stored before the task is made, so that it starts out completed but not yet claimed, the
        // state from which the claim is tested.
        Data().SetTaskProgress(7, c.task, Task::kCompleted);
        TaskData record = Record("loc07_task_" + std::to_string(c.task), "Serve", {{"Count", "3"}});
        record.Coins = c.coins;
        record.Gems = c.gems;
        Task& task = MakeTask(record);
        ASSERT_FALSE(task.IsClaimed());
        // Discards reports from making the task and from earlier cases, so the exact comparisons
        // below hold the claim's output only.
        m_Reports.Clear();
        m_Recorder.log.clear();

        task.Claim();
        EXPECT_EQ(Data().GetCoins(), 100 + c.coins);
        EXPECT_EQ(Data().GetGems(), 20 + c.gems);
        EXPECT_EQ(Stored(c.task), Task::kClaimed);
        EXPECT_TRUE(task.IsClaimed());
        EXPECT_EQ(Heard("TASKS_UPDATED"), 1);
        EXPECT_EQ(LocationTelemetry(), c.telemetry);
        EXPECT_EQ(TaskAnalytics(), c.analytics);
    }
}
}
}

// The built-in counting rules of level tasks over the task rig: event sequences per rule with the
// stored progress, the level counter and the bridge reports after each event, the completion that
// announces "TASK_COMPLETED" first, the extra conditions of the argument table, and stray input from
// level scripts: combination indexes out of range, timed tasks without a target, events that lack an
// argument a rule reads.
#include "Src/Flight/Tasks/TaskRig.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace TaskCountTests
{
namespace
{
using Skyhaul::StandInLog;
using Skyhaul::Task;
using TaskTests::Params;
using TaskTests::Record;
using TaskTests::Strings;

using Value = std::variant<int32_t, float, bool, const char*>;
// The type of the literal picks the variant's alternative and with it the SetArg overload: 2 is
// set as an integer, 2.0f as a float. Write the literal in the type that the event declares.
struct Arg
{
    const char* name;
    Value value;
};
using Args = std::vector<Arg>;
using Ints = std::vector<int32_t>;
using Words = std::vector<int64_t>;

// Leaves the level time as it is.
constexpr float kNow = -1.0f;

// Soup is the only root item of the meal "Lunch", whose requests count 4 (a fraction is truncated).
constexpr const char* kMealHelper =
    "UpgradeHelper = {}\n"
    "function UpgradeHelper:IsRequestRootItem(item, root) assert(self == UpgradeHelper and root == 'Lunch') "
    "return item == 'Soup' end\n"
    "function UpgradeHelper:CountRequestsWithRootItem(root) assert(self == UpgradeHelper and root == "
    "'Lunch') return 4.7 end";

// The stored progress of the task it watches whenever "TASK_COMPLETED" goes by.
class CompletionProbe : public Orvane::IEventHandler
{
public:
    // Reads the stored progress while the announcement is still being dispatched, which tells
    // whether the completed value was written before or after it. Events of other classes fail the
    // cast and are passed over.
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (game && std::strcmp(game->GetName(), "TASK_COMPLETED") == 0)
            storedWhenHeard.push_back(Skyhaul::GameData::GetInstance()->GetTaskProgress(7, task));
        return 1;
    }
    bool AcceptsEvent(uint32_t) override { return true; }

    // The table loop sets this before it fires a case's events; a stale number would read another
    // task's progress.
    int32_t task = 0;
    Ints storedWhenHeard;
};

class TaskCountTest : public TaskTests::TaskRig
{
protected:
    void SetUp() override
    {
        // The rig comes up first and the probe is added to its dispatcher last; TearDown undoes
        // this in reverse.
        TaskRig::SetUp();
        m_Dispatcher.AddHandler(&m_Probe, true);
    }

    void TearDown() override
    {
        // The dispatcher was given the address of a fixture member, so the probe has to be taken
        // out before the fixture goes away.
        m_Dispatcher.RemoveHandler(&m_Probe);
        // The limit is static and outlives the fixture, so a test that lowers it to 60 would
        // otherwise change the tests that run after it.
        Task::SetMaxCombinationIndex(Task::kDefaultMaxCombinationIndex);
        TaskRig::TearDown();
    }

    // The events that level scripts register, as they declare them.
    static void RegisterScriptEvents()
    {
        // The value after each argument name sets the argument's type as well as its default:
        // "Index" is a float because of 0.0f, "Guests" an integer because of 0.
        Skyhaul::EventHelper* bus = Skyhaul::EventHelper::GetInstance();
        bus->RegisterEvent("ServeRequestItem", "Name", "", "Index", 0.0f, "Score", 0.0f);
        bus->RegisterEvent("ItemDiscarded", "Name", "", "Score", 0.0f);
        bus->RegisterEvent("ImpatientWaitingTime", "Time", 0.0f);
        bus->RegisterEvent("SetItemPreparation", "Preparation", "", "Name", "");
        bus->RegisterEvent("CompressingTrash", "Compressing", false, "ApparatusName", "");
        bus->RegisterEvent("ApparatusFilled", "Name", "");
        bus->RegisterEvent("RoomCleaned", "Name", "", "Kind", "", "Clean", false, "Dirty", false, "Guests", 0,
                           "Ratio", 0.0f);
    }

    // Sets the arguments on the registered event and sends it.
    static void Fire(const char* name, const Args& args)
    {
        // The registered event itself is changed, so an argument that is not passed keeps the
        // value of an earlier call. Several steps rely on this: after "Preparation" was set to
        // "Boiled", firing with only "Name" still counts as boiled.
        Skyhaul::Event* event = Skyhaul::EventHelper::GetInstance()->GetEvent(name);
        // On a null event this returns from Fire only; the calling test goes on and reports the
        // name as failed.
        ASSERT_NE(event, nullptr) << name;
        for (const Arg& arg : args)
            std::visit([&](auto value) { event->SetArg(arg.name, value); }, arg.value);
        Skyhaul::EventHelper::GetInstance()->Dispatch(*event);
    }

    // Dereferences the play context unchecked, so the long table test asserts that it exists
    // before using this.
    Skyhaul::PlayContext& Play() const { return *m_GameContext->GetGameplayManager()->GetPlayContext(); }

    // The bridge's progress reports, which are then forgotten.
    static Strings TakeUpdates()
    {
        // Narrower than the rig's TakeTaskCalls: completions and notifications are not returned,
        // yet the clear forgets them too.
        Strings updates;
        for (const std::string& call : StandInLog::GetCalls())
            if (call.rfind("Nimbrel_Helper::UpdateTasks(", 0) == 0)
                updates.push_back(call);
        StandInLog::Clear();
        return updates;
    }

    // The report is text because it can hold more than one argument: Update(9, "-1, [5]") ends in
    // "(7, 9, -1, [5])".
    static std::string Update(int32_t task, const char* report)
    {
        return "Nimbrel_Helper::UpdateTasks(7, " + std::to_string(task) + ", " + report + ")";
    }

    CompletionProbe m_Probe;
};

TEST_F(TaskCountTest, EachRuleCountsItsEventsAndCompletesAnnouncingItFirst)
{
    RegisterScriptEvents();
    Run(kMealHelper);
    // The script answers that the cart is empty, which lets the "NoFoodOnCart" case complete on
    // its won level.
    Run("ItemRegistry = {}\nfunction ItemRegistry:IsThereFoodOnCart() assert(self == ItemRegistry) return "
        "false end");
    ASSERT_NE(m_GameContext->GetGameplayManager()->GetPlayContext(), nullptr);
    // One event and the state expected after it. The stored progress lasts across levels, while
    // the counter belongs to the current level: after "OnLevelStart" the pantry case drops from 1
    // to 0.
    struct Step
    {
        const char* event;
        float time;
        // Arguments left out keep their earlier values, so an empty list repeats the event as last
        // sent. In the compression case the last step passes nothing and still counts "Press"
        // again, from 1 to 2.
        Args args;
        // For groups this is a bit mask in the order of the listed names. With "Coffee|Tea", Tea
        // alone gives 2; Coffee adds 1, which fills the mask and turns the stored value into
        // Task::kCompleted.
        int32_t stored;
        // A group within one level keeps its mask here instead: for "Cup|Plate|Tray", Plate gives
        // 2, Cup makes 3 and Tray makes 7, while the stored progress stays 0 until the mask is
        // full.
        int32_t counter;
        // The reported value and words; null: no report.
        const char* report;
    };
    // A case's position in the table is its task number, so stored progress does not leak from one
    // case into the next, and a case inserted in the middle renumbers those after it.
    struct Case
    {
        const char* name;
        const char* event;
        // Record splits these into typed and extra parameters. "Guests" is not a typed name, so in
        // the "RoomCleaned" case it becomes an extra condition: 2 guests do not count, 3 do.
        Params params;
        // Words hold combination bits, 50 to a word. Starting from {1}, index 2 gives 1 + 4 = 5,
        // and index 51 is bit 1 of the second word, hence [5,2].
        Words wordsBefore;
        std::vector<Step> steps;
        // The mark that completes a combination is not added to the stored words. Index 0.5 rounds
        // up to 1 and is the fourth after 0, 2 and 51, yet the words stay {5, 2}.
        Words wordsAfter;
    };
    // Time windows exclude their full length. For three serves in 10 seconds, 1, 5 and 11 span
    // exactly 10 and do not complete; 5, 11 and 14.9 span 9.9 and do. The waiting time includes
    // its limit: 19.5 is half a second from 20 and completes, 19.4 does not. A discard compares
    // the size of its negative score, so -120 reaches 100. Seats set bits by position in "1|2|3":
    // level 2 gives 2, level 3 makes 6, and level 1 fills the mask.
    const Case cases[] = {
        {"a per-level task without a target is done at its first count",
         "Serve",
         {{"Name", "Coffee"}, {"Duration", "Level"}},
         {},
         {{"OnLevelStart", kNow, {}, 0, 0, nullptr},
          {"Serve", kNow, {{"Name", "Tea"}}, 0, 0, nullptr},
          {"Serve", kNow, {{"Name", "Coffee"}}, Task::kCompleted, 1, nullptr}},
         {}},
        {"a task across levels stores and reports each listed name, never completing",
         "Serve",
         {{"Name", "Coffee|Tea"}},
         {},
         {{"Serve", kNow, {{"Name", "Tea"}}, 1, 0, "1"},
          {"Serve", kNow, {{"Name", "Coff"}}, 1, 0, nullptr},
          {"OnLevelStart", kNow, {}, 1, 0, nullptr},
          {"Serve", kNow, {{"Name", "Coffee"}}, 2, 0, "2"}},
         {}},
        {"a group sets one bit per name and completes with the last",
         "Serve",
         {{"Name", "Coffee|Tea"}, {"Type", "Group"}},
         {},
         {{"Serve", kNow, {{"Name", "Tea"}}, 2, 0, "2"},
          {"Serve", kNow, {{"Name", "Tea"}}, 2, 0, nullptr},
          {"Serve", kNow, {{"Name", "Coffee"}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"angry customers complete on the exact count",
         "MakeXCustomersAngryPerLevel",
         {{"Count", "5"}},
         {},
         {{"MakeXCustomersAngryPerLevel", kNow, {{"Count", 6}}, 0, 0, nullptr},
          {"MakeXCustomersAngryPerLevel", kNow, {{"Count", 5}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"taking back a whole group in the level",
         "TakeBackAllInLevel",
         {{"Name", "Cup|Plate|Tray"}, {"Type", "Group"}},
         {},
         {{"TakeBackAllInLevel", kNow, {{"Name", "Plate"}}, 0, 2, nullptr},
          {"TakeBackAllInLevel", kNow, {{"Name", "Plate"}}, 0, 2, nullptr},
          {"TakeBackAllInLevel", kNow, {{"Name", "Cup"}}, 0, 3, nullptr},
          {"TakeBackAllInLevel", kNow, {{"Name", "Tray"}}, Task::kCompleted, 7, nullptr}},
         {}},
        {"three serves within ten seconds of a level",
         "Serve",
         {{"Name", "Coffee"}, {"Count", "3"}, {"Time", "10"}},
         {},
         {{"Serve", 0.0f, {{"Name", "Coffee"}}, 0, 0, nullptr},
          {"Serve", 4.0f, {{"Name", "Coffee"}}, 0, 0, nullptr},
          {"OnLevelStart", 0.0f, {}, 0, 0, nullptr},
          {"Serve", 1.0f, {{"Name", "Coffee"}}, 0, 0, nullptr},
          {"Serve", 5.0f, {{"Name", "Coffee"}}, 0, 0, nullptr},
          {"Serve", 6.0f, {{"Name", "Tea"}}, 0, 0, nullptr},
          {"Serve", 11.0f, {{"Name", "Coffee"}}, 0, 0, nullptr},
          {"Serve", 14.9f, {{"Name", "Coffee"}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"a waiting time within half a second",
         "ImpatientWaitingTime",
         {{"Time", "20"}},
         {},
         {{"ImpatientWaitingTime", kNow, {{"Time", 19.4f}}, 0, 0, nullptr},
          {"ImpatientWaitingTime", kNow, {{"Time", 20.6f}}, 0, 0, nullptr},
          {"ImpatientWaitingTime", kNow, {{"Time", 19.5f}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"a discard whose price reaches the target",
         "ItemDiscarded",
         {{"Type", "PriceCompare"}, {"Count", "100"}},
         {},
         {{"ItemDiscarded", kNow, {{"Score", -99.9f}}, 0, 0, nullptr},
          {"ItemDiscarded", kNow, {{"Score", -120.0f}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"a meal combination counts each index once, on top of the stored words",
         "ServeRequestItem",
         {{"Name", "Lunch"}, {"Type", "MealCombination"}},
         {1},
         {{"ServeRequestItem", kNow, {{"Name", "Soup"}, {"Index", 2.0f}}, 0, 0, "-1, [5]"},
          {"ServeRequestItem", kNow, {{"Name", "Soup"}, {"Index", 1.5f}}, 0, 0, nullptr},
          {"ServeRequestItem", kNow, {{"Name", "Rock"}, {"Index", 3.0f}}, 0, 0, nullptr},
          {"ServeRequestItem", kNow, {{"Name", "Soup"}, {"Index", 0.0f}}, 0, 0, nullptr},
          {"ServeRequestItem", kNow, {{"Name", "Soup"}, {"Index", 51.0f}}, 0, 0, "-1, [5,2]"},
          {"ServeRequestItem", kNow, {{"Name", "Soup"}, {"Index", 0.5f}}, Task::kCompleted, 0, nullptr}},
         {5, 2}},
        {"another event counts when its name and extra conditions match",
         "RoomCleaned",
         {{"Name", "Hall"}, {"Guests", "3"}},
         {},
         {{"RoomCleaned", kNow, {{"Name", "Hall"}, {"Guests", 2}}, 0, 0, nullptr},
          {"RoomCleaned", kNow, {{"Name", "Hall"}, {"Guests", 3}}, 1, 0, "1"},
          {"RoomCleaned", kNow, {{"Name", "Lobby"}, {"Guests", 3}}, 1, 0, nullptr}},
         {}},
        {"an upgrade counts below its level and completes on reaching it",
         "Upgrade",
         {{"Name", "Oven"}, {"Level", "3"}, {"Count", "5"}},
         {},
         {{"Upgrade", kNow, {{"Name", "Oven"}, {"Level", 2}, {"SubLevel", 0}}, 1, 0, "1"},
          {"Upgrade", kNow, {{"Name", "Grill"}, {"Level", 5}}, 1, 0, nullptr},
          {"Upgrade", kNow, {{"Name", "Oven"}, {"Level", 3}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"every additional item unlocked counts",
         "UnlockAdditional",
         {{"Count", "2"}},
         {},
         {{"UnlockAdditional", kNow, {{"Name", "Fan"}}, 1, 0, "1"},
          {"UnlockAdditional", kNow, {{"Name", "Lamp"}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"stars beyond the level's stored ones add up and complete at the target",
         "CollectStars",
         {{"Level", "1"}, {"Count", "3"}},
         {},
         {{"CollectStars", kNow, {{"Stars", 2}}, 2, 2, "2"},
          {"CollectStars", kNow, {{"Stars", 3}}, Task::kCompleted, 3, nullptr}},
         {}},
        {"fulfilled requests within a window of ten seconds",
         "RequestFinished",
         {{"Count", "2"}, {"Time", "10"}},
         {},
         {{"RequestFinished", 1.0f, {{"Fulfilled", false}}, 0, 0, nullptr},
          {"RequestFinished", 2.0f, {{"Fulfilled", true}}, 0, 0, nullptr},
          {"RequestFinished", 13.0f, {{"Fulfilled", true}}, 0, 0, nullptr},
          {"RequestFinished", 20.0f, {{"Fulfilled", true}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"a level score reaching the target",
         "GetScore",
         {{"Count", "500"}},
         {},
         {{"GetScore", kNow, {{"Coins", 499}}, 0, 0, nullptr},
          {"GetScore", kNow, {{"Coins", 500}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"smiles of the named passengers count, truncated",
         "SmilesEarned",
         {{"Name", "Kid|Gran"}},
         {},
         {{"SmilesEarned", kNow, {{"Name", "Gran"}, {"Count", 2.9f}}, 2, 0, "2"},
          {"SmilesEarned", kNow, {{"Name", "Dad"}, {"Count", 4.0f}}, 2, 0, nullptr}},
         {}},
        {"smiles of one request reaching the target",
         "SmilesEarned",
         {{"Type", "PriceCompare"}, {"Count", "10"}},
         {},
         {{"SmilesEarned", kNow, {{"Count", 9.9f}}, 0, 0, nullptr},
          {"SmilesEarned", kNow, {{"Count", 10.0f}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"every compression counts",
         "CompressingTrash",
         {{"Count", "2"}},
         {},
         {{"CompressingTrash", kNow, {{"Compressing", false}, {"ApparatusName", "Press"}}, 0, 0, nullptr},
          {"CompressingTrash", kNow, {{"Compressing", true}}, 1, 0, "1"},
          {"CompressingTrash", kNow, {{"Compressing", true}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"compressions of the named apparatus in the level, undone when they stop",
         "CompressingTrash",
         {{"Name", "Press|Crusher"}, {"Type", "Additional"}, {"Count", "2"}},
         {},
         {{"CompressingTrash", kNow, {{"Compressing", true}, {"ApparatusName", "Crusher"}}, 0, 1, nullptr},
          {"CompressingTrash", kNow, {{"Compressing", false}}, 0, 0, nullptr},
          {"CompressingTrash", kNow, {{"Compressing", true}, {"ApparatusName", "Mixer"}}, 0, 0, nullptr},
          {"CompressingTrash", kNow, {{"ApparatusName", "Press"}}, 0, 1, nullptr},
          {"CompressingTrash", kNow, {}, Task::kCompleted, 2, nullptr}},
         {}},
        {"a filled apparatus that the name contains",
         "ApparatusFilled",
         {{"Name", "Oven|Grill"}, {"Count", "5"}},
         {},
         {{"ApparatusFilled", kNow, {{"Name", "Grill"}}, 1, 0, "1"},
          {"ApparatusFilled", kNow, {{"Name", "Fridge"}}, 1, 0, nullptr}},
         {}},
        {"an item made in the named preparation",
         "SetItemPreparation",
         {{"Name", "Egg"}, {"SubName", "Boiled"}, {"Count", "2"}},
         {},
         {{"SetItemPreparation", kNow, {{"Preparation", "Fried"}, {"Name", "Egg"}}, 0, 0, nullptr},
          {"SetItemPreparation", kNow, {{"Preparation", "Boiled"}, {"Name", "Toast"}}, 0, 0, nullptr},
          {"SetItemPreparation", kNow, {{"Name", "Egg"}}, 1, 0, "1"}},
         {}},
        {"a group of items in the named preparation, stored without a report",
         "SetItemPreparation",
         {{"Name", "Egg|Toast"}, {"SubName", "Boiled"}, {"Type", "Group"}},
         {},
         {{"SetItemPreparation", kNow, {{"Preparation", "Boiled"}, {"Name", "Toast"}}, 2, 0, nullptr},
          {"SetItemPreparation", kNow, {{"Name", "Egg"}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"pantry visits of one level",
         "EnterPantry",
         {{"Count", "2"}, {"Duration", "Level"}},
         {},
         {{"EnterPantry", kNow, {}, 0, 1, nullptr},
          {"OnLevelStart", kNow, {}, 0, 0, nullptr},
          {"EnterPantry", kNow, {}, 0, 1, nullptr},
          {"EnterPantry", kNow, {}, Task::kCompleted, 2, nullptr}},
         {}},
        {"a won level without the forbidden item",
         "Serve",
         {{"Name", "Tea"}, {"Type", "Negative"}, {"Duration", "Level"}},
         {},
         {{"Serve", kNow, {{"Name", "Tea"}}, 0, 0, nullptr},
          {"OnLevelFinish", kNow, {{"Win", true}}, 0, 0, nullptr},
          {"OnLevelStart", kNow, {}, 0, 0, nullptr},
          {"Serve", kNow, {{"Name", "Coffee"}}, 0, 0, nullptr},
          {"OnLevelFinish", kNow, {{"Win", false}}, 0, 0, nullptr},
          {"OnLevelFinish", kNow, {{"Win", true}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"a won level with no food left on the cart",
         "Serve",
         {{"Type", "NoFoodOnCart"}, {"Duration", "Level"}},
         {},
         {{"OnLevelFinish", kNow, {{"Win", false}}, 0, 0, nullptr},
          {"OnLevelFinish", kNow, {{"Win", true}}, Task::kCompleted, 0, nullptr}},
         {}},
        {"seats set the bit of each listed level at the sub-level",
         "Upgrade",
         {{"Name", "Seats"}, {"SubName", "1|2|3"}, {"Level", "2"}},
         {},
         {{"Upgrade", kNow, {{"Name", "Seats"}, {"Level", 2}, {"SubLevel", 1}}, 0, 0, nullptr},
          {"Upgrade", kNow, {{"Name", "Seats"}, {"Level", 2}, {"SubLevel", 2}}, 2, 0, "2"},
          {"Upgrade", kNow, {{"Name", "Seats"}, {"Level", 2}, {"SubLevel", 3}}, 2, 0, nullptr},
          {"Upgrade", kNow, {{"Name", "Seats"}, {"Level", 4}, {"SubLevel", 3}}, 2, 0, nullptr},
          {"Upgrade", kNow, {{"Name", "Oven"}, {"Level", 3}, {"SubLevel", 3}}, 2, 0, nullptr},
          {"Upgrade", kNow, {{"Name", "Seats"}, {"Level", 3}, {"SubLevel", 2}}, 6, 0, "6"},
          {"Upgrade",
           kNow,
           {{"Name", "Seats"}, {"Level", 1}, {"SubLevel", 2}},
           Task::kCompleted,
           0,
           nullptr}},
         {}},
    };
    int32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        // The words go in before the task is made, so that it starts from them: the first report
        // of that case is [5], not [4].
        if (!c.wordsBefore.empty())
            Data().SetTaskData(7, number, c.wordsBefore);
        // The id carries location and task number; "loc07_task_5" has its progress read back as
        // location 7, task 5.
        Task& task = MakeTask(Record("loc07_task_" + std::to_string(number), c.event, c.params));
        m_Probe.task = number;
        // Whatever making the task logged is dropped, so the first step sees only the reports of
        // its own event.
        StandInLog::Clear();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + step.event);
            // The exact comparison works because the marker is -1 and the table's real times are
            // zero or more. The time is set before the event fires, since timed rules read it
            // then.
            if (step.time != kNow)
                Play().SetTimeElapsed(step.time);
            // Taken before the event, as the value the probe should still find when the completion
            // is announced. In the "Coffee|Tea" group that is 2, although the store holds
            // Task::kCompleted once the event is done.
            const int32_t before = Stored(number);
            // Probe and recorder are emptied for each step, so a completion is tied to the very
            // step that caused it.
            m_Probe.storedWhenHeard.clear();
            m_Recorder.log.clear();
            Fire(step.event, step.args);
            EXPECT_EQ(Stored(number), step.stored);
            EXPECT_EQ(task.GetLevelCounter(), step.counter);
            // A completing step expects no progress report, so its report is null in the table; an
            // unexpected or doubled report fails the comparison of the whole list.
            EXPECT_EQ(TakeUpdates(), step.report ? Strings{Update(number, step.report)} : Strings{});
            const bool completed = step.stored == Task::kCompleted;
            // An exact list also catches a second announcement, or one made after the completed
            // value was stored.
            EXPECT_EQ(m_Probe.storedWhenHeard, completed ? Ints{before} : Ints{});
            // Progress short of completion does not send this event; it shows only in the stored
            // value, the level counter or the bridge report.
            EXPECT_EQ(Heard("TASKS_UPDATED"), completed ? 1 : 0);
        }
        Words words;
        // The vector starts empty, so cases without combination words expect it to stay empty.
        Data().GetTaskData(7, number, words);
        EXPECT_EQ(words, c.wordsAfter);
        // A task left alive would go on hearing the events of later cases, many of which share
        // "Serve", and would add its reports to theirs.
        m_Tasks.clear();
        // Steps marked kNow keep the current time, so a late time from one case must not carry
        // over into the next.
        Play().SetTimeElapsed(0.0f);
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(TaskCountTest, ExtraConditionsCompareTheFieldsOfTheArgumentTable)
{
    RegisterScriptEvents();
    // The arguments are set once on the registered event and the tasks are asked directly. Nothing
    // is dispatched, so only the comparison of the extra conditions is tested.
    Skyhaul::Event* event = Skyhaul::EventHelper::GetInstance()->GetEvent("RoomCleaned");
    ASSERT_NE(event, nullptr);
    event->SetArg("Kind", "Suite");
    event->SetArg("Clean", true);
    event->SetArg("Dirty", false);
    event->SetArg("Guests", 3);
    event->SetArg("Ratio", 2.5f);
    struct Case
    {
        // Conditions are joined by "and": a matching "Kind" does not make up for "Guests" being 4
        // instead of 3.
        Params extras;
        bool matches;
    };
    // Text is compared exactly, case included. Numbers are compared as integers: "3 rooms" reads
    // as 3, and the ratio 2.5 is cut to 2, so "2" matches and "3" does not. A flag knows three
    // spellings each of true and false; other text, such as "yes", sets no condition, and neither
    // does a field that the event lacks.
    const Case cases[] = {
        {{}, true},
        {{{"Kind", "Suite"}}, true},
        {{{"Kind", "suite"}}, false},
        {{{"Clean", "true"}}, true},
        {{{"Clean", "True"}}, true},
        {{{"Clean", "TRUE"}}, true},
        {{{"Clean", "false"}}, false},
        {{{"Dirty", "false"}}, true},
        {{{"Dirty", "False"}}, true},
        {{{"Dirty", "FALSE"}}, true},
        {{{"Dirty", "TRUE"}}, false},
        {{{"Clean", "yes"}, {"Dirty", "1"}}, true},
        {{{"Guests", "3"}}, true},
        {{{"Guests", "3 rooms"}}, true},
        {{{"Guests", "4"}}, false},
        {{{"Guests", "many"}}, false},
        {{{"Ratio", "2"}}, true},
        {{{"Ratio", "3"}}, false},
        {{{"Missing", "x"}}, true},
        {{{"Kind", "Suite"}, {"Guests", "4"}}, false},
    };
    int32_t number = 0;
    for (const Case& c : cases) {
        std::string trace;
        // The conditions themselves name the case in a failure message; the case with no extras
        // leaves the trace empty.
        for (const auto& [name, text] : c.extras)
            trace += name + "=" + text + " ";
        SCOPED_TRACE(trace);
        const Task& task =
            MakeTask(Record("loc07_task_" + std::to_string(++number), "RoomCleaned", c.extras));
        // Earlier tasks stay alive until TearDown here, which does not matter because no event
        // reaches them in this loop.
        EXPECT_EQ(task.MatchesExtraConditions(*event), c.matches);
    }
}

// An index is rounded first and then checked against a limit that is itself allowed. An accepted
// index is marked and reported without a log line; a refused one leaves only the log line.
TEST_F(TaskCountTest, CombinationIndexesOutsideTheLimitAreLoggedAndSkipped)
{
    RegisterScriptEvents();
    Run(kMealHelper);
    struct Case
    {
        // -1: the default.
        int32_t limit;
        float index;
        bool accepted;
    };
    // By default -0.6 rounds to -1 and is refused, while -0.4 rounds to 0 and counts. 999 is the
    // last index accepted and 1000 the first refused. With the limit at 60, 60 still counts and 61
    // does not.
    const Case cases[] = {
        {-1, -0.6f, false},   {-1, -0.4f, true},  {-1, 1e9f, false}, {-1, 999.0f, true},
        {-1, 1000.0f, false}, {60, 61.0f, false}, {60, 60.0f, true},
    };
    int32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.index));
        // Set again for each case, because the static limit would otherwise stay as the case
        // before left it.
        Task::SetMaxCombinationIndex(c.limit == -1 ? Task::kDefaultMaxCombinationIndex : c.limit);
        // A new task number per case means that it starts without marks, so the count after one
        // event is 0 or 1.
        Task& task = MakeTask(Record("loc07_task_" + std::to_string(++number), "ServeRequestItem",
                                     {{"Name", "Lunch"}, {"Type", "MealCombination"}}));
        StandInLog::Clear();
        // The capture starts after the task is made, so lines from its setup do not mix with those
        // of the event.
        TestSupport::LogCapture log;
        Fire("ServeRequestItem", {{"Name", "Soup"}, {"Index", c.index}});
        EXPECT_EQ(task.CountCombinations(), c.accepted ? 1 : 0);
        // One mark is short of the meal's target of 4, so an accepted index shows as a progress
        // report and not as a completion.
        EXPECT_EQ(TakeUpdates().size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(log.Contains("Task " + std::to_string(number) + ": meal-combination index"), !c.accepted)
            << log.Text();
        m_Tasks.clear();
    }

    // Marked directly, a stray index is refused the same way.
    Task::SetMaxCombinationIndex(Task::kDefaultMaxCombinationIndex);
    // Number 20 lies beyond the seven tasks of the loop, so no stored marks are picked up. No meal
    // name is needed, since the marks are made without an event.
    Task& task = MakeTask(Record("loc07_task_20", "ServeRequestItem", {{"Type", "MealCombination"}}));
    TestSupport::LogCapture log;
    task.MarkCombination(-3);
    task.MarkCombination(Task::kDefaultMaxCombinationIndex + 1);
    // 49 is the last bit of the first word and 50 the first bit of the second, so a count of 2
    // shows that neither is lost or merged at the border.
    task.MarkCombination(49);
    task.MarkCombination(50);
    EXPECT_EQ(task.CountCombinations(), 2);
    // The whole log is compared: one line per refused index, in call order, and none for 49 and
    // 50.
    EXPECT_EQ(log.Take(), "Task 20: meal-combination index -3 is outside 0-999; skipped\n"
                          "Task 20: meal-combination index 1000 is outside 0-999; skipped\n");
}

TEST_F(TaskCountTest, ATimedTaskWithoutATargetOfOneOrMoreCountsNothing)
{
    // Null stands for a task without "Count", which must behave like one with a target of zero or
    // less.
    const char* const counts[] = {"0", "-1", nullptr};
    int32_t number = 0;
    for (const char* count : counts) {
        // The null entry needs a text of its own, since a string cannot be built from a null
        // pointer.
        SCOPED_TRACE(count ? count : "no Count");
        Params params = {{"Name", "Coffee"}, {"Time", "10"}};
        if (count)
            params.emplace_back("Count", count);
        const Task& task = MakeTask(Record("loc07_task_" + std::to_string(++number), "Serve", params));
        // The capture begins after the task is made, so the expected line has to come from
        // handling the events, not from setting up the task.
        TestSupport::LogCapture log;
        // Three matching serves lie well inside the ten seconds, so only the target can keep the
        // progress at 0. They must also yield a single log line, not three.
        for (const float time : {0.0f, 1.0f, 2.0f}) {
            Play().SetTimeElapsed(time);
            Fire("Serve", {{"Name", "Coffee"}});
        }
        EXPECT_EQ(task.GetTaskProgress(), 0);
        // The target is read from the task, so the check does not fix which value a missing
        // "Count" turns into, only that the message names it.
        EXPECT_EQ(log.Take(), "Task " + std::to_string(number) +
                                  ": a timed count needs a target of at least 1, not " +
                                  std::to_string(task.GetTarget()) + "; it counts nothing\n");
        m_Tasks.clear();
    }
}

TEST_F(TaskCountTest, AnEventWithoutAnArgumentItsRuleReadsIsLoggedAndSkipped)
{
    // As a level script might register them: Index missing and Score an integer, Time a text.
    Skyhaul::EventHelper* bus = Skyhaul::EventHelper::GetInstance();
    // Registered here and not through RegisterScriptEvents, because the declarations have to
    // differ: an argument is left out or has another type.
    bus->RegisterEvent("ServeRequestItem", "Name", "", "Score", 0);
    bus->RegisterEvent("ItemDiscarded", "Name", "");
    bus->RegisterEvent("ImpatientWaitingTime", "Time", "");
    bus->RegisterEvent("SetItemPreparation", "Name", "");
    bus->RegisterEvent("CompressingTrash", "ApparatusName", "");
    bus->RegisterEvent("ApparatusFilled");
    bus->RegisterEvent("RoomEmpty");
    Run(kMealHelper);
    // A rule that lacks an argument must leave the progress at 0, even though the event is the one
    // the task waits for.
    struct Case
    {
        const char* event;
        Params params;
        // Only arguments that the event declares above are set, in their declared type, so "Time"
        // is passed as the text "20".
        Args args;
        // Null: the rule reads what it needs.
        const char* missing;
        int32_t stored;
    };
    // The second case is the counterpart: "Score" is declared as an integer, still passes as a
    // number, and 150 reaches the target of 100. A text "20" does not pass as a number, even
    // though it reads like one.
    const Case cases[] = {
        {"ServeRequestItem",
         {{"Name", "Lunch"}, {"Type", "MealCombination"}},
         {{"Name", "Soup"}},
         "has no number argument \"Index\"",
         0},
        {"ServeRequestItem",
         {{"Type", "PriceCompare"}, {"Count", "100"}},
         {{"Score", 150}},
         nullptr,
         Task::kCompleted},
        {"ItemDiscarded",
         {{"Type", "PriceCompare"}, {"Count", "100"}},
         {{"Name", "Cup"}},
         "has no number argument \"Score\"",
         0},
        {"ImpatientWaitingTime", {{"Time", "20"}}, {{"Time", "20"}}, "has no number argument \"Time\"", 0},
        {"SetItemPreparation",
         {{"Name", "Egg"}, {"SubName", "Boiled"}},
         {{"Name", "Egg"}},
         "has no text argument \"Preparation\"",
         0},
        {"CompressingTrash", {}, {{"ApparatusName", "Press"}}, "has no bool argument \"Compressing\"", 0},
        {"ApparatusFilled", {{"Name", "Oven"}}, {}, "has no text argument \"Name\"", 0},
        {"RoomEmpty", {{"Name", "Hall"}}, {}, "has no text argument \"Name\"", 0},
    };
    int32_t number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event + std::string(" ") + (c.missing ? c.missing : ""));
        const Task& task = MakeTask(Record("loc07_task_" + std::to_string(++number), c.event, c.params));
        TestSupport::LogCapture log;
        // Sent twice on purpose: the second event must not repeat the message, and in the
        // completing case it must leave the task completed.
        Fire(c.event, c.args);
        Fire(c.event, c.args);
        EXPECT_EQ(task.GetTaskProgress(), c.stored);
        // The first case expects: Task 1: event "ServeRequestItem" has no number argument "Index";
        // the task skips such events.
        const std::string message = c.missing ? "Task " + std::to_string(number) + ": event \"" + c.event +
                                                    "\" " + c.missing + "; the task skips such events\n"
                                              : "";
        // Said once for both events; a completion says so in lines of its own.
        std::string taskLines;
        // Lines are picked by the word "skips", which the expected message contains. The line
        // break that getline removes is put back, so that the result compares with the message as
        // a whole.
        std::istringstream lines(log.Take());
        for (std::string line; std::getline(lines, line);)
            if (line.find("skips") != std::string::npos)
                taskLines += line + "\n";
        EXPECT_EQ(taskLines, message);
        // Two cases share "ServeRequestItem", so a task that stayed alive would hear the other's
        // events and log lines of its own.
        m_Tasks.clear();
    }
}
}
}

// The task list's entries over the game's own "TaskList" and "TaskEntry" layouts, in the gameplay
// manager's rig (location 7): the reward, icons and progress of each kind of task, the fill pose, the
// claim that reaches the game services before the reward, the look kept until the next reset, the
// help text, the claim button's idle animation, the list's order of its entries, and an entry layout that
// lacks parts.
#include "Src/Flight/GameplayManagerRig.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Src/Flight/Tasks/sh_Task.h"
#include "Src/Flight/Tasks/sh_TaskObject.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_TaskDialog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace TaskObjectTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::StandInLog;
using Skyhaul::Task;
using Skyhaul::TaskObject;

// The names listed here are the ones the tests pass to CreateUnit and LoadTaskList, so a change in
// either place needs the other. Test.BareEntry is not listed, because the bare list declares it in
// its own Resources block.
constexpr const char* kEntryResources = R"(<Resources>
    <Directory Path="GUI\Units\" ExplicitDir="True">
        <Layout2D Name="Layout2D:GUI.Units.TaskList" FileName="TaskList"/>
        <Layout2D Name="Layout2D:GUI.Units.TaskHelp" FileName="TaskHelp"/>
    </Directory>
    <Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.BareList" FileName="BareList"/>
    </Directory>
    <Directory Path="Environments\Location_07\Config\" ExplicitDir="True">
        <XmlFile Name="XmlFile:Environments.Location_07.Config.Tasks" FileName="Tasks"/>
    </Directory>
</Resources>
)";

// An entry of text and icons only: no animations, no effect, no claim button.
constexpr const char* kBareEntry = R"(<Layout><Version>1.8</Version><Objects>
    <Object Type="Text" Name="TaskDescription"><Properties>
        <UI_ObjectID Type="string">TaskDescription</UI_ObjectID></Properties>
        <TextSource Type="Plain"><Properties><Text Type="string">Task</Text></Properties></TextSource></Object>
    <Object Type="Text" Name="progress"><Properties><UI_ObjectID Type="string">progress</UI_ObjectID></Properties>
        <TextSource Type="Plain"><Properties><Text Type="string">0/0</Text></Properties></TextSource></Object>
    <Object Type="Text" Name="CoinAmount"><Properties><UI_ObjectID Type="string">CoinAmount</UI_ObjectID></Properties>
        <TextSource Type="Plain"><Properties><Text Type="string">0</Text></Properties></TextSource></Object>
    <Object Type="Dummy" Name="CoinsIcon"><Properties><UI_ObjectID Type="string">CoinsIcon</UI_ObjectID></Properties></Object>
    <Object Type="Dummy" Name="GemsIcon"><Properties><UI_ObjectID Type="string">GemsIcon</UI_ObjectID></Properties></Object>
</Objects></Layout>
)";
constexpr const char* kBareList = R"(<Layout><Version>1.8</Version>
    <Resources><Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.BareEntry" FileName="BareEntry"/></Directory></Resources>
    <Objects><Object Type="Layout2D" Name="TaskObject"><Properties>
        <Asset Type="Asset">Layout2D:Test.BareEntry</Asset>
        <UI_Control Type="string">Task</UI_Control><UI_ObjectID Type="string">TaskObject</UI_ObjectID>
    </Properties></Object></Objects></Layout>
)";

// The claim exactly as the log is searched for it: the id is a quoted string and the location a
// plain number. It fits task 1 of location 7 and no other, so the claim test has to use that task.
constexpr const char* kClaimCall = "Nimbrel_Helper::ClaimTask(claim-task, {\"id\":\"1\",\"loc\":7})";

// The fill skeleton's bone runs from -192 to 192 over its animation.
constexpr float kFillStart = -192.0f;
// Fill() divides by this span after taking off the start. A bone at x = -38.4 gives (-38.4 + 192)
// / 384 = 0.4, and one at x = 64 gives 256 / 384 = 2/3.
constexpr float kFillSpan = 384.0f;

// A test first stores the progress it needs, then calls MakeList, which loads the tasks and
// creates the unit, then ShowList where the shown look or order matters. Entries are then found by
// task number and their parts by UI_ObjectID, so the checks read what the layout holds as well as
// the entry's own getters.
class TaskObjectTest : public GameplayManagerTest
{
protected:
    // Set in the constructor because GoogleTest runs SetUp after it, so the rig can already find
    // the extra resources when it builds itself.
    TaskObjectTest() { m_ExtraResources = kEntryResources; }

    // The paths match the Directory and FileName values of the resources above. Tasks.xml holds no
    // tasks; the records a test works with come from the configuration that MakeList sets.
    void WriteFiles() override
    {
        m_Dir.WriteFile("Environments/Location_07/Config/Tasks.xml", "<Tasks/>");
        m_Dir.WriteFile("GUI/Test/BareEntry.2dl", kBareEntry);
        m_Dir.WriteFile("GUI/Test/BareList.2dl", kBareList);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed fatally, so the context may be null
        // here. The list is hidden and destroyed before the rig below it is taken down.
        if (m_GameContext) {
            HideUnits();
            m_GameContext->GetUIManager()->DestroyUnit("TaskList");
        }
        GameplayManagerTest::TearDown();
    }

    // The list of location 7's tasks, from the configuration's task records (an object of numbered
    // records), not yet shown.
    Skyhaul::TaskDialog& MakeList(const char* records, const char* layout = "Layout2D:GUI.Units.TaskList")
    {
        // Works on a copy, so m_Config keeps its own tasks and a second MakeList in the same test
        // starts from the same base. Only the tasks of location 7 are replaced.
        nlohmann::json config = m_Config;
        config["locations"]["7"]["tasks"] = nlohmann::json::parse(records);
        // The order matters: the configuration has to hold the records before the task list is
        // loaded, and the tasks have to be loaded before the unit is created, because the entries
        // are bound to their tasks on creation, before the list is shown.
        Skyhaul::GameData::SetGameConfig(config);
        m_Gameplay->LoadTaskList("XmlFile:Environments.Location_07.Config.Tasks");
        Orvane::UI::Unit* unit =
            m_GameContext->GetUIManager()->CreateUnit("TaskList", layout, "TaskList", m_Resources, nullptr);
        auto* list = dynamic_cast<Skyhaul::TaskDialog*>(unit);
        EXPECT_NE(list, nullptr);
        return *list;
    }

    // MakeList has to come first. It creates the unit under this name and checks its type, which
    // is why a static_cast is enough here.
    Skyhaul::TaskDialog& ShowList() { return *static_cast<Skyhaul::TaskDialog*>(ShowUnit("TaskList")); }

    // The entry showing task number n.
    static TaskObject& Entry(const Skyhaul::TaskDialog& list, int32_t n)
    {
        // Searches by task number instead of by index, since showing the list reorders the
        // entries. The null check is for the entry of a list without tasks, which has no task
        // bound.
        for (TaskObject* entry : list.GetTaskObjects())
            if (entry->GetTask() && entry->GetTask()->GetTaskNumber() == n)
                return *entry;
        // The function must return a reference, so after recording the failure it hands back the
        // first entry and the test can run on.
        ADD_FAILURE() << "no entry for task " << n;
        return *list.GetTaskObjects().front();
    }

    static Orvane::Layout::IObject* Part(const TaskObject& entry, const char* id)
    {
        auto* host = static_cast<Orvane::Layout::CSceneObject*>(entry.GetHostObject());
        Orvane::Layout::CLayout2D* layout = host ? host->GetLayout() : nullptr;
        // Looks through the top level of the entry's own layout and takes the first match. Without
        // a host or a layout the loop does not run, and the call ends in the same recorded failure
        // as an unknown id.
        for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            const char* objectId = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
            if (objectId && std::string(objectId) == id)
                return object;
        }
        ADD_FAILURE() << "no part " << id;
        return nullptr;
    }

    static std::string Text(const TaskObject& entry, const char* id)
    {
        // A dynamic_cast of null gives null, so an absent part yields an empty string here and a
        // failure from Part().
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(Part(entry, id));
        return text && text->GetText() ? text->GetText() : "";
    }

    static bool Shown(const TaskObject& entry, const char* id)
    {
        // An absent part counts as not shown, but Part() has already failed the test by then, so
        // an EXPECT_FALSE on this result cannot hide a misspelt id.
        const Orvane::Layout::IObject* object = Part(entry, id);
        return object && object->IsVisible();
    }

    static Orvane::CSpineAnimation* Animation(const TaskObject& entry, const char* id)
    {
        auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(Part(entry, id));
        return spine ? spine->GetAnimation() : nullptr;
    }

    // Where the fill animation is posed, 0 to 1.
    static float Fill(const TaskObject& entry)
    {
        Orvane::CSpineAnimation* fill = Animation(entry, "ProgressFillAnim");
        // The pose is read from the bone that carries the "bar" slot. Without the animation or the
        // slot the result is -1, which lies outside the 0 to 1 range and so matches no expected
        // fill.
        Spine::Slot* bar = fill ? fill->FindSlot("bar") : nullptr;
        return bar ? (bar->bone.x - kFillStart) / kFillSpan : -1.0f;
    }

    static void Store(int32_t task, int32_t progress) { Data().SetTaskProgress(7, task, progress); }
};

TEST_F(TaskObjectTest, AnEntryShowsItsRewardAndItsProgressByTheKindOfTask)
{
    Store(1, 0);
    // A group task keeps one bit per finished name. 0b011 is two of the three names, shown as 2/3;
    // read as a plain count it would be 3.
    Store(2, 0b011);
    // With a multiplier of 0.5 the target 10 is shown as 5 and the progress 5 becomes 2.5, shown
    // as 2. The bar follows the shown numbers, 2/5 = 0.4, while the fraction stays at 5/10 = 0.5.
    Store(3, 5);
    Store(4, 0);
    // 10 * 0.05 = 0.5 is cut to a shown target of 0, so the fill must not divide by it. The
    // fraction still comes from the unscaled 5/10.
    Store(5, 5);
    // Two of four are stored, yet the entry of a timed task shows 0/1 and reports a fraction of 0.
    Store(6, 2);
    Skyhaul::TaskDialog& list = MakeList(R"({
        "1": {"TaskId": "loc07_task_1", "Event": "Serve", "Name": "Coffee", "Count": "10", "Coins": "100", "Gems": "20"},
        "2": {"TaskId": "loc07_task_2", "Event": "Use", "Type": "Group", "Name": "Coffee|Tea|Milk", "Coins": "5"},
        "3": {"TaskId": "loc07_task_3", "Event": "Serve", "Count": "10", "VisualProgressMultipler": "0.5",
              "Coins": "1500"},
        "4": {"TaskId": "loc07_task_4", "Event": "Serve", "Count": "3", "Duration": "Level", "Coins": "5"},
        "5": {"TaskId": "loc07_task_5", "Event": "Serve", "Count": "10", "VisualProgressMultipler": "0.05"},
        "6": {"TaskId": "loc07_task_6", "Event": "Serve", "Count": "4", "Time": "10", "Coins": "5"}})");
    ShowList();
    struct Case
    {
        int32_t task;
        // With both rewards set the gem amount wins: task 1 pays 100 coins and 20 gems and shows
        // "20", with both icons visible.
        std::string amount;
        bool coinsIcon;
        bool gemsIcon;
        const char* progress;
        float fill;
        // Kept apart from fill because the two differ once a multiplier rounds the shown numbers,
        // as in tasks 3 and 5.
        float fraction;
    };
    const Case cases[] = {
        {1, "20", true, true, "0/10", 0.0f, 0.0f},
        {2, "5", true, false, "2/3", 2.0f / 3.0f, 2.0f / 3.0f},
        {3, KettleCore::Utilities::TextHelper::GetNumberPlacementText(1500), true, false, "2/5", 0.4f, 0.5f},
        // Per level, the progress is not shown; a timed task neither.
        {4, "5", true, false, "0/1", 0.0f, 0.0f},
        {6, "5", true, false, "0/1", 0.0f, 0.0f},
        // The multiplier brings the shown target to 0: an empty bar.
        {5, "0", false, false, "0/0", 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        const TaskObject& entry = Entry(list, c.task);
        EXPECT_EQ(entry.GetState(), TaskObject::StateLocked);
        EXPECT_EQ(Text(entry, "CoinAmount"), c.amount);
        EXPECT_EQ(Shown(entry, "CoinsIcon"), c.coinsIcon);
        EXPECT_EQ(Shown(entry, "GemsIcon"), c.gemsIcon);
        EXPECT_EQ(Text(entry, "progress"), c.progress);
        EXPECT_NEAR(Fill(entry), c.fill, 1e-4f);
        EXPECT_NEAR(entry.GetProgressFraction(), c.fraction, 1e-6f);
        EXPECT_FALSE(entry.GetClaimButton()->IsEnabled());
    }
}

TEST_F(TaskObjectTest, AClaimReachesTheGameServicesBeforeTheRewardAndPlaysTheGemsAnimation)
{
    Store(1, Task::kCompleted);
    Skyhaul::TaskDialog& list = MakeList(R"({
        "1": {"TaskId": "loc07_task_1", "Event": "Serve", "Count": "10", "Coins": "100", "Gems": "20"}})");
    ShowList();
    TaskObject& entry = Entry(list, 1);
    ASSERT_TRUE(entry.IsClaimable());
    ASSERT_TRUE(entry.GetClaimButton()->IsEnabled());
    // A completed task shows 1/1, not its count of 10.
    EXPECT_EQ(Text(entry, "progress"), "1/1");

    // What the game services had heard when the coins arrived.
    struct CoinWatch : Orvane::IEventHandler
    {
        int32_t HandleEvent(const Orvane::CEvent& event) override
        {
            // Events arrive as the engine's base type, so the cast picks out the game's own
            // events, and the name then selects the coin change. At that moment the log tells
            // whether the claim had already been sent.
            const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
            if (game && std::string(game->GetName()) == "CoinsIncreased")
                heardBefore.push_back(StandInLog::IndexOf(kClaimCall) != -1);
            return 1;
        }
        bool AcceptsEvent(uint32_t) override { return true; }
        // Gets one element per coin event, so comparing it with {true} checks two things: the
        // coins arrived in a single event, and the claim came before it.
        std::vector<bool> heardBefore;
    } watch;
    m_Dispatcher.AddHandler(&watch, true);
    // Cleared right before the claim, so a match in the log can only come from this button press.
    StandInLog::Clear();
    const int32_t coins = Data().GetCoins();
    const int32_t gems = Data().GetGems();
    entry.GetClaimButton()->ExecuteAction();
    // The watcher lives on the test's stack and has to leave the dispatcher before the test
    // returns.
    m_Dispatcher.RemoveHandler(&watch);

    EXPECT_EQ(watch.heardBefore, std::vector<bool>{true});
    EXPECT_NE(StandInLog::IndexOf(kClaimCall), -1);
    EXPECT_EQ(Data().GetCoins(), coins + 100);
    EXPECT_EQ(Data().GetGems(), gems + 20);
    EXPECT_EQ(Data().GetTaskProgress(7, 1), Task::kClaimed);
    EXPECT_EQ(entry.GetState(), TaskObject::StateCompleted);
    EXPECT_TRUE(entry.IsTaskClaimed());
    EXPECT_FALSE(Shown(entry, "CoinsIcon"));
    EXPECT_FALSE(Shown(entry, "GemsIcon"));
    EXPECT_FALSE(Shown(entry, "CoinAmount"));
    EXPECT_TRUE(Shown(entry, "GemsAnim"));
    EXPECT_TRUE(Animation(entry, "GemsAnim")->IsPlaying(0));
    EXPECT_FALSE(Shown(entry, "CoinAnim"));
    // With both coins and gems paid, the gems animation is the one that plays, and the delay
    // before the effect is the length of its "Pop" animation.
    EXPECT_FLOAT_EQ(entry.GetEffectDelay(), Animation(entry, "GemsAnim")->GetAnimationDuration("Pop"));
    EXPECT_FALSE(entry.GetClaimButton()->IsEnabled());

    // A second submit finds the task claimed: nothing more is paid.
    entry.OnSubmit(nullptr);
    EXPECT_EQ(Data().GetCoins(), coins + 100);
}

TEST_F(TaskObjectTest, ATaskCompletedDuringALevelKeepsItsLookUntilTheNextResetWithItsRewardPending)
{
    Skyhaul::TaskDialog& list = MakeList(R"({
        "1": {"TaskId": "loc07_task_1", "Event": "Serve", "Name": "Coffee", "Count": "5", "Coins": "50"},
        "2": {"TaskId": "loc07_task_2", "Event": "Serve", "Name": "Coffee", "Count": "5", "Gems": "2"}})");
    ShowList();
    TaskObject& coins = Entry(list, 1);
    TaskObject& gems = Entry(list, 2);
    // The tasks are completed behind the entries' backs, after the list is shown. The entries only
    // mark their reward as pending, by currency, and stay locked.
    list.GetTasks()[0]->SetTaskCompleted();
    list.GetTasks()[1]->SetTaskCompleted();

    EXPECT_EQ(coins.GetState(), TaskObject::StateLocked);
    EXPECT_TRUE(coins.HasPendingCoinReward());
    EXPECT_FALSE(coins.HasPendingGemReward());
    EXPECT_TRUE(gems.HasPendingGemReward());
    EXPECT_FALSE(gems.HasPendingCoinReward());

    coins.Reset();
    EXPECT_EQ(coins.GetState(), TaskObject::StateUnlocked);
    EXPECT_FALSE(coins.HasPendingCoinReward());
    EXPECT_TRUE(coins.GetClaimButton()->IsEnabled());
}

// The help button's own action shows the help; its extra action puts the task's help text in it.
TEST_F(TaskObjectTest, TheHelpButtonPutsTheTasksHelpIntoTheHelpUnit)
{
    // The help unit has to exist before the extra action runs, since that action writes into its
    // text. It is never shown here.
    Orvane::UI::Unit* help = m_GameContext->GetUIManager()->CreateUnit(
        "TaskHelp", "Layout2D:GUI.Units.TaskHelp", "", m_Resources, nullptr);
    ASSERT_NE(help, nullptr);
    Skyhaul::TaskDialog& list = MakeList(R"({"1": {"TaskId": "loc07_task_1", "Event": "Serve", "Coins": "5",
        "HelpPhraseId": "TASK_SERVE_COFFEES_QUICKLY_HELP"}})");
    Skyhaul::SmartButton* button = Entry(list, 1).GetHelpButton();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetAction(), nullptr);
    EXPECT_STREQ(button->GetAction()->GetParameters()->GetTargetUnit(), "TaskHelp");
    ASSERT_NE(button->GetExtraAction(), nullptr);
    button->GetExtraAction()->Execute();
    const Orvane::Layout::CTextObject* text = nullptr;
    Orvane::Layout::CLayout2D* layout = help->GetLayout();
    for (size_t i = 0; i < layout->GetObjectCount() && !text; ++i)
        if (const char* id =
                Orvane::UI::GetStringPropertyValue(layout->GetObject(static_cast<int>(i)), "UI_ObjectID"))
            if (std::string(id) == "TaskDescription")
                text =
                    dynamic_cast<const Orvane::Layout::CTextObject*>(layout->GetObject(static_cast<int>(i)));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(
        text->GetText(),
        KettleCore::Utilities::TextHelper::GetPhraseText("TASK_SERVE_COFFEES_QUICKLY_HELP", 7).CStr());
    // The comparison above would also pass if the phrase lookup came back empty on both sides;
    // these two checks rule that out.
    EXPECT_NE(std::string(text->GetText()), "How to do it");
    EXPECT_NE(std::string(text->GetText()), "");
    // Destroyed here because TearDown destroys the task list and not this unit.
    m_GameContext->GetUIManager()->DestroyUnit("TaskHelp");
}

TEST_F(TaskObjectTest, TheClaimButtonsIdleAnimationReturnsEveryThreeToSevenSeconds)
{
    Store(1, Task::kCompleted);
    // Seeded before the list is made, so that waits drawn from std::rand repeat from run to run.
    std::srand(7);
    Skyhaul::TaskDialog& list =
        MakeList(R"({"1": {"TaskId": "loc07_task_1", "Event": "Serve", "Coins": "5"}})");
    ShowList();
    TaskObject& entry = Entry(list, 1);
    EXPECT_GE(entry.GetButtonTimer(), 0.0f);
    EXPECT_LE(entry.GetButtonTimer(), 5.0f);
    Orvane::CSpineAnimation* button = Animation(entry, "ButtonAnim");
    ASSERT_NE(button, nullptr);
    int restarts = 0;
    // 2000 frames of 0.02 s are 40 s, the longest that six restarts can take: up to 5 s for the
    // first and up to 7 s for each of the five after it.
    for (int frame = 0; frame < 2000 && restarts < 6; ++frame) {
        const float before = entry.GetButtonTimer();
        entry.Update(0.02f);
        // The timer counts down, so a rise between two frames means it ran out and a new wait was
        // drawn.
        if (entry.GetButtonTimer() > before) {
            ++restarts;
            SCOPED_TRACE(restarts);
            EXPECT_GE(entry.GetButtonTimer(), 3.0f);
            EXPECT_LE(entry.GetButtonTimer(), 7.0f);
            EXPECT_TRUE(button->IsPlaying(0));
        }
    }
    EXPECT_EQ(restarts, 6);
}

TEST_F(TaskObjectTest, TheListBindsCopiesOfItsEntryAndOrdersThemClaimedClaimableThenMostAdvanced)
{
    Store(1, 1);
    Store(2, Task::kClaimed);
    Store(3, 3);
    Store(4, Task::kCompleted);
    Skyhaul::TaskDialog& list = MakeList(R"({
        "1": {"TaskId": "loc07_task_1", "Event": "Serve", "Count": "4", "Coins": "5"},
        "2": {"TaskId": "loc07_task_2", "Event": "Serve", "Count": "4", "Coins": "5"},
        "3": {"TaskId": "loc07_task_3", "Event": "Serve", "Count": "4", "Coins": "5"},
        "4": {"TaskId": "loc07_task_4", "Event": "Serve", "Count": "4", "Coins": "5"}})");
    // Checked before ShowList: the copies are made when the unit is created and still follow the
    // order of the tasks. The first entry keeps the layout's name, and the copies add -1, -2 and
    // -3.
    ASSERT_EQ(list.GetTaskObjects().size(), 4u);
    const std::string names[] = {"TaskObject", "TaskObject-1", "TaskObject-2", "TaskObject-3"};
    for (size_t i = 0; i < 4; ++i) {
        const TaskObject* entry = list.GetTaskObjects()[i];
        EXPECT_EQ(entry->GetName(), names[i]);
        EXPECT_EQ(list.GetControl(names[i].c_str()), entry);
        EXPECT_EQ(entry->GetTask(), list.GetTasks()[i].get());
        // Each copy has children of its own.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(entry->GetClaimButton(), list.GetTaskObjects()[j]->GetClaimButton());
    }

    ShowList();
    std::vector<int32_t> order;
    std::vector<float> heights;
    for (const TaskObject* entry : list.GetTaskObjects()) {
        order.push_back(entry->GetTask()->GetTaskNumber());
        heights.push_back(entry->GetHostObject()->GetOffset().y);
        EXPECT_TRUE(entry->GetHostObject()->IsVisible());
    }
    // Task 2 is claimed, task 4 can be claimed, and then 3/4 comes before 1/4. The y offsets fall
    // strictly along the same order, so no two entries share a place.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 3, 1}));
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_LT(heights[i], heights[i - 1]);
}

TEST_F(TaskObjectTest, AListWithoutTasksHidesItsEntryAndAnEntryWithoutItsPartsSaysSoOnce)
{
    {
        Skyhaul::TaskDialog& list = MakeList("{}");
        ShowList();
        // The layout's own entry remains when there are no tasks; it has no task bound and is
        // hidden instead of removed.
        ASSERT_EQ(list.GetTaskObjects().size(), 1u);
        EXPECT_EQ(list.GetTaskObjects().front()->GetTask(), nullptr);
        EXPECT_FALSE(list.GetTaskObjects().front()->GetHostObject()->IsVisible());
        // The first list has to go before the second MakeList, which creates its unit under the
        // same name.
        HideUnits();
        m_GameContext->GetUIManager()->DestroyUnit("TaskList");
    }

    Store(1, Task::kCompleted);
    // Starts before the bare list is made, so that a message logged during creation or showing is
    // caught.
    TestSupport::LogCapture log;
    Skyhaul::TaskDialog& list = MakeList(
        R"({"1": {"TaskId": "loc07_task_1", "Event": "Serve", "Coins": "5"}})", "Layout2D:Test.BareList");
    ShowList();
    const std::string text = log.Text();
    EXPECT_NE(
        text.find("TaskObject TaskObject: the entry's layout lacks ButtonAnim, ProgressFillAnim, CoinAnim, "
                  "GemsAnim, Effect, Claim; left out"),
        std::string::npos)
        << text;
    TaskObject& entry = Entry(list, 1);
    EXPECT_EQ(entry.GetState(), TaskObject::StateUnlocked);
    EXPECT_EQ(Text(entry, "progress"), "1/1");
    // Ten seconds is longer than the longest wait of 7 s, so the idle animation falls due on an
    // entry that has no ButtonAnim. The submit is called directly because there is no claim button
    // to press, and the claim must still be stored.
    entry.Update(10.0f);
    entry.OnSubmit(nullptr);
    EXPECT_EQ(entry.GetState(), TaskObject::StateCompleted);
    entry.Update(10.0f);
    EXPECT_EQ(Data().GetTaskProgress(7, 1), Task::kClaimed);
}
}
}

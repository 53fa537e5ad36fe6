// The task list over its entries, in the gameplay manager's rig (location 7): the entry left unbound
// and hidden without tasks, the order of claimed, claimable and the most advanced, the scroll to the
// first entry not claimed, a goal the re-check meets shown at once, the input that reaches the entries
// only inside the scroller's content, a layout loaded at the showing and unloaded after it, the
// questions of the not-enough-currency popups, and the game's list of three tasks drawn for a golden
// image. A short list of the game's entry, whose content field holds two entries, makes the scroll
// visible with three tasks.
#include "Src/Flight/GameplayManagerRig.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Plinth/DrawingScreen.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/SimpleGeometry.h"
#include "Src/Flight/Tasks/sh_Task.h"
#include "Src/Flight/Tasks/sh_TaskObject.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_VerticalScroller.h"
#include "Src/UI/Units/sh_TaskDialog.h"
#include "support/GoldenImage.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace TaskDialogTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::Task;
using Skyhaul::TaskDialog;
using Skyhaul::TaskObject;

constexpr int32_t kHeld = 49;
constexpr int32_t kPressed = 43;
constexpr int32_t kReleased = 44;

constexpr const char* kTaskListGolden = SKYHAUL_TEST_DATA "ui/task_list.png";
constexpr TestSupport::SGoldenTolerance kTaskListTolerance{24, 0.003};

constexpr const char* kGameList = "Layout2D:GUI.Units.TaskList";
constexpr const char* kShortList = "Layout2D:Test.ShortTaskList";

constexpr const char* kListResources = R"(<Resources>
    <Directory Path="GUI\Units\" ExplicitDir="True">
        <Layout2D Name="Layout2D:GUI.Units.TaskList" FileName="TaskList"/>
    </Directory>
    <Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.ShortTaskList" FileName="ShortTaskList"/>
    </Directory>
    <Directory Path="Environments\Location_07\Config\" ExplicitDir="True">
        <XmlFile Name="XmlFile:Environments.Location_07.Config.Tasks" FileName="Tasks"/>
    </Directory>
</Resources>
)";

// A content field 0.5 high at y 0.2: two of the game's entries (0.27 high) fit, a third lies below it.
constexpr float kFieldY = 0.2f;
constexpr float kFieldHeight = 0.5f;
constexpr const char* kShortScroller = R"(<Layout><Version>1.8</Version><Objects>
    <Object Type="Dummy" Name="Field"><Properties><Size Type="Vector2">2.3;0.5</Size>
        <UI_ObjectID Type="string">ContentField</UI_ObjectID></Properties></Object>
    <Object Type="Dummy" Name="Track"><Properties><Offset Type="Vector2">1.19;0</Offset>
        <Size Type="Vector2">0.03;0.5</Size><UI_ObjectID Type="string">TrackMiddle</UI_ObjectID></Properties></Object>
    <Object Type="Dummy" Name="Thumb"><Properties><Offset Type="Vector2">1.19;0.2</Offset>
        <Size Type="Vector2">0.06;0.1</Size><UI_ObjectID Type="string">ScrollBarButton</UI_ObjectID></Properties></Object>
</Objects></Layout>
)";
constexpr const char* kShortTaskList = R"(<Layout><Version>1.8</Version>
    <Resources>
        <Directory Path="GUI\Test\" ExplicitDir="True">
            <Layout2D Name="Layout2D:Test.ShortScroller" FileName="ShortScroller"/></Directory>
        <Directory Path="GUI\Units\" ExplicitDir="True">
            <Layout2D Name="Layout2D:GUI.Units.TaskEntry" FileName="TaskEntry"/></Directory>
        <Directory Path="GUI\Skins\" ExplicitDir="True">
            <Layout2D Name="Layout2D:GUI.Skins.Button" FileName="Button"/></Directory>
    </Resources>
    <Objects>
        <Object Type="Layout2D" Name="Scroller"><Properties>
            <Asset Type="Asset">Layout2D:Test.ShortScroller</Asset><Offset Type="Vector2">0;0.2</Offset>
            <UI_Control Type="string">VerticalScroller</UI_Control><UI_ObjectID Type="string">Scroller</UI_ObjectID>
        </Properties></Object>
        <Object Type="Layout2D" Name="TaskObject"><Properties>
            <Asset Type="Asset">Layout2D:GUI.Units.TaskEntry</Asset>
            <UI_Control Type="string">Task</UI_Control><UI_ObjectID Type="string">TaskObject</UI_ObjectID>
        </Properties></Object>
        <Object Type="Layout2D" Name="Close"><Properties>
            <Asset Type="Asset">Layout2D:GUI.Skins.Button</Asset><Offset Type="Vector2">1.0;0.85</Offset>
            <Scale Type="Vector2">0.6;0.5</Scale>
            <UI_Control Type="string">Button</UI_Control><UI_ObjectID Type="string">Close</UI_ObjectID>
            <UI_Action Type="string">Hide</UI_Action>
        </Properties></Object>
    </Objects></Layout>
)";

class TaskDialogTest : public GameplayManagerTest
{
protected:
    TaskDialogTest()
    {
        m_ExtraResources = kListResources;
        m_Ids.Pointer = kHeld;
        m_Ids.Press = kPressed;
        m_Ids.Release = kReleased;
    }

    void WriteFiles() override
    {
        m_Dir.WriteFile("Environments/Location_07/Config/Tasks.xml", "<Tasks/>");
        m_Dir.WriteFile("GUI/Test/ShortScroller.2dl", kShortScroller);
        m_Dir.WriteFile("GUI/Test/ShortTaskList.2dl", kShortTaskList);
    }

    void TearDown() override
    {
        if (m_GameContext)
            DropList();
        GameplayManagerTest::TearDown();
    }

    void DropList()
    {
        HideUnits();
        m_GameContext->GetUIManager()->DestroyUnit("TaskList");
    }

    // Location 7's tasks of Count 4, one per stored progress value, numbered from 1; the list over
    // them, not yet shown.
    TaskDialog& MakeList(const std::vector<int32_t>& stored, const char* layout = kShortList)
    {
        nlohmann::json records = nlohmann::json::object();
        for (size_t i = 0; i < stored.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            records[n] = {{"TaskId", "loc07_task_" + n}, {"Event", "Serve"}, {"Count", "4"}, {"Coins", "5"}};
            Data().SetTaskProgress(7, static_cast<int32_t>(i + 1), stored[i]);
        }
        return MakeListOf(records, layout);
    }

    TaskDialog& MakeListOf(const nlohmann::json& records, const char* layout = kShortList)
    {
        nlohmann::json config = m_Config;
        config["locations"]["7"]["tasks"] = records;
        Skyhaul::GameData::SetGameConfig(config);
        m_Gameplay->LoadTaskList("XmlFile:Environments.Location_07.Config.Tasks");
        Orvane::UI::Unit* unit =
            m_GameContext->GetUIManager()->CreateUnit("TaskList", layout, "TaskList", m_Resources, &m_Ids);
        auto* list = dynamic_cast<TaskDialog*>(unit);
        EXPECT_NE(list, nullptr);
        return *list;
    }

    TaskDialog& ShowList() { return *static_cast<TaskDialog*>(ShowUnit("TaskList")); }

    static std::vector<int32_t> Order(const TaskDialog& list)
    {
        std::vector<int32_t> order;
        for (const TaskObject* entry : list.GetTaskObjects())
            order.push_back(entry->GetTask() ? entry->GetTask()->GetTaskNumber() : -1);
        return order;
    }

    static Skyhaul::VerticalScroller& Scroller(const TaskDialog& list)
    {
        return *dynamic_cast<Skyhaul::VerticalScroller*>(list.GetScroller());
    }

    static float Y(const Orvane::UI::Control* control)
    {
        return control->GetHostObject()->GetWorldTransform()->position.y;
    }

    // One frame of a tap at the point: held, pressed and released there.
    static bool Tap(TaskDialog& list, const Vector2& at)
    {
        Orvane::CMappedInput input;
        input.AddPointer(kHeld, at);
        input.AddPointer(kPressed, at);
        input.AddPointer(kReleased, at);
        return list.ProcessInput(input);
    }

    static Vector2 ClaimButtonOf(const TaskObject& entry)
    {
        return entry.GetClaimButton()->GetHostObject()->GetWorldTransform()->position;
    }

    Orvane::UI::InputIds m_Ids;
};

TEST_F(TaskDialogTest, ALevelWithoutTasksLeavesTheEntryUnboundAndHidden)
{
    TaskDialog& list = MakeListOf(nlohmann::json::object(), kGameList);
    const size_t objects = list.GetLayout()->GetObjectCount();
    ShowList();
    ASSERT_EQ(list.GetTaskObjects().size(), 1u);
    const TaskObject* entry = list.GetTaskObjects().front();
    EXPECT_EQ(entry->GetTask(), nullptr);
    EXPECT_FALSE(entry->GetHostObject()->IsVisible());
    EXPECT_EQ(list.GetScrollTarget(), nullptr);
    EXPECT_EQ(list.GetLayout()->GetObjectCount(), objects);
    EXPECT_TRUE(list.GetTasks().empty());
}

struct OrderCase
{
    const char* name;
    std::vector<int32_t> stored;
    std::vector<int32_t> order;
    int32_t target;
    // By the height of the entries before the target that the field cannot show with it.
    int scrolledEntries;
};

class TaskDialogOrderTest : public TaskDialogTest, public testing::WithParamInterface<OrderCase>
{
};

// A fresh list over tasks whose stored progress is given, numbered from 1.
TEST_P(TaskDialogOrderTest,
       EntriesGoClaimedThenClaimableThenMostAdvancedAndTheListScrollsToTheFirstNotClaimed)
{
    const OrderCase& c = GetParam();
    TaskDialog& list = MakeList(c.stored);
    ShowList();
    EXPECT_EQ(Order(list), c.order);
    const TaskObject* target = list.GetScrollTarget();
    EXPECT_EQ(target ? target->GetTask()->GetTaskNumber() : -1, c.target);
    Skyhaul::VerticalScroller& scroller = Scroller(list);
    ASSERT_EQ(scroller.GetItemCount(), c.stored.size());
    const float shift =
        static_cast<float>(c.scrolledEntries) * list.GetTaskObjects().front()->GetItemHeight();
    size_t i = 0;
    for (const Orvane::UI::Control* item : scroller.GetItems()) {
        EXPECT_EQ(item, list.GetTaskObjects()[i++]);
        float home = 0.0f;
        ASSERT_TRUE(scroller.GetHomePosition(item, home));
        EXPECT_NEAR(Y(item), home + shift, 1e-4f);
        EXPECT_TRUE(item->GetHostObject()->IsVisible());
    }
    // The target's top edge is the field's.
    if (c.scrolledEntries > 0)
        EXPECT_NEAR(Y(target) + target->GetItemHeight() / 2.0f, kFieldY + kFieldHeight / 2.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TaskDialogOrderTest,
    testing::Values(
        OrderCase{"ClaimedClaimableHalfDone", {2, Task::kCompleted, Task::kClaimed}, {3, 2, 1}, 2, 1},
        OrderCase{"QuarterAndThreeQuarters", {1, 3}, {2, 1}, 2, 0},
        OrderCase{"InProgressAfterClaimable", {1, 3, Task::kCompleted}, {3, 2, 1}, 3, 0},
        OrderCase{"AllClaimed", {Task::kClaimed, Task::kClaimed, Task::kClaimed}, {1, 2, 3}, -1, 0}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A Group upgrade task whose second name has reached its level: the re-check at the showing completes
// it, and the entry is claimable at once, ahead of the task in progress.
TEST_F(TaskDialogTest, ATaskTheRecheckCompletesIsShownClaimableAtOnce)
{
    Run("UpgradeHelper = { GetItemUpgradeLevel = function(self, name) if name == 'Toaster' then return 3 end "
        "return 1 end }");
    Data().SetTaskProgress(7, 1, 1);
    Data().SetTaskProgress(7, 2, 0b01);
    TaskDialog& list = MakeListOf(nlohmann::json::parse(R"({
        "1": {"TaskId": "loc07_task_1", "Event": "Serve", "Count": "4", "Coins": "5"},
        "2": {"TaskId": "loc07_task_2", "Event": "Upgrade", "Type": "Group", "Name": "Oven|Toaster",
              "Level": "3", "Coins": "5"}})"));
    ShowList();
    EXPECT_EQ(Data().GetTaskProgress(7, 2), Task::kCompleted);
    EXPECT_EQ(Order(list), (std::vector<int32_t>{2, 1}));
    const TaskObject* upgrade = list.GetTaskObjects().front();
    EXPECT_TRUE(upgrade->IsClaimable());
    EXPECT_TRUE(upgrade->GetClaimButton()->IsEnabled());
}

TEST_F(TaskDialogTest, InputOutsideTheContentReachesOnlyTheOtherControls)
{
    TaskDialog& list = MakeList({Task::kCompleted, Task::kCompleted, Task::kCompleted});
    ShowList();
    ASSERT_EQ(Order(list), (std::vector<int32_t>{1, 2, 3}));
    const TaskObject& first = *list.GetTaskObjects()[0];
    const TaskObject& third = *list.GetTaskObjects()[2];
    // The third entry's claim button lies below the field, where the clip hides it.
    ASSERT_LT(ClaimButtonOf(third).y, kFieldY - kFieldHeight / 2.0f);

    EXPECT_FALSE(Tap(list, ClaimButtonOf(third)));
    EXPECT_EQ(Data().GetTaskProgress(7, 3), Task::kCompleted);
    EXPECT_TRUE(third.IsClaimable());

    EXPECT_TRUE(Tap(list, ClaimButtonOf(first)));
    EXPECT_EQ(Data().GetTaskProgress(7, 1), Task::kClaimed);

    // The close button, outside the field, still hears the tap; it takes the whole of it.
    const Vector2 close = list.GetControl("Close")->GetHostObject()->GetWorldTransform()->position;
    Tap(list, close);
    DialogFrames();
    EXPECT_FALSE(list.IsActive());
    EXPECT_EQ(Data().GetTaskProgress(7, 2), Task::kCompleted);
}

// As in the game, the layout loads only when the list is first shown: the entries are bound then, go
// with the layout when the hidden list unloads, and are bound again at the next showing.
TEST_F(TaskDialogTest, ALayoutLoadedAtTheShowingBindsTheEntriesAndTheUnloadForgetsThem)
{
    m_Dir.WriteFile("Config/LateTaskList.res", R"(<Resources><Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.LateTaskList" FileName="ShortTaskList"/></Directory></Resources>)");
    m_Resources->LoadDescriptors("Config/LateTaskList.res", "LateTaskList");
    TaskDialog& list = MakeList({1, Task::kCompleted}, "Layout2D:Test.LateTaskList");
    ASSERT_EQ(list.GetLayout(), nullptr);
    EXPECT_TRUE(list.GetTaskObjects().empty());
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        ShowList();
        ASSERT_NE(list.GetLayout(), nullptr);
        EXPECT_EQ(Order(list), (std::vector<int32_t>{2, 1}));
        EXPECT_EQ(list.GetTaskObjects().front()->GetTask(), list.GetTasks()[1].get());
        HideUnits();
        DialogFrames();
        EXPECT_EQ(list.GetLayout(), nullptr);
        EXPECT_TRUE(list.GetTaskObjects().empty());
        EXPECT_FALSE(list.HasClaimableCoinsTask());
    }
}

// Tasks completed during the level while the list shows them in progress, one with coins and one
// with gems; the popups ask for each kind.
TEST_F(TaskDialogTest, ATaskCompletedSinceTheShowingIsAClaimableTaskOfItsRewardsKind)
{
    TaskDialog& list = MakeListOf(nlohmann::json::parse(R"({
        "1": {"TaskId": "loc07_task_1", "Event": "Serve", "Count": "4", "Coins": "5"},
        "2": {"TaskId": "loc07_task_2", "Event": "Serve", "Count": "4", "Gems": "2"}})"));
    ShowList();
    EXPECT_FALSE(list.HasClaimableCoinsTask());
    EXPECT_FALSE(list.HasClaimableGemsTask());
    list.GetTasks()[1]->SetTaskCompleted();
    EXPECT_FALSE(list.HasClaimableCoinsTask());
    EXPECT_TRUE(list.HasClaimableGemsTask());
    list.GetTasks()[0]->SetTaskCompleted();
    EXPECT_TRUE(list.HasClaimableCoinsTask());
}

// The game's list in a flight of three tasks, drawn on a small headless screen: the screen and the
// shaders come before the rig's resources, which upload their textures to it.
class TaskListPicture : public TaskDialogTest
{
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override
    {
        m_Screen = std::make_unique<DrawingScreenTest::DrawingScreen>(kWidth, kHeight);
        ASSERT_TRUE(m_Screen->IsValid());
        Plinth::VirtualFileSystem::Mount(&m_Shaders, Plinth::VirtualFileSystem::kMountFront);
        TaskDialogTest::SetUp();
    }

    void TearDown() override
    {
        TaskDialogTest::TearDown();
        Plinth::VirtualFileSystem::Unmount(&m_Shaders);
        m_Screen.reset();
    }

    std::vector<uint8_t> Draw(const TaskDialog& list) const
    {
        return TestSupport::DrawLayoutOnBlack(list.GetLayout(), *m_Screen);
    }

    std::unique_ptr<DrawingScreenTest::DrawingScreen> m_Screen;
    CVolumePkf_Ios m_Shaders{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
};

TEST_F(TaskListPicture, AFlightOfThreeTasksDrawsLikeItsGoldenImage)
{
    TaskDialog& list = MakeList({Task::kClaimed, Task::kCompleted, 2}, kGameList);
    ShowList();
    ASSERT_EQ(Order(list), (std::vector<int32_t>{1, 2, 3}));
    for (int frame = 0; frame < 5; ++frame)
        list.Update(GameplayManagerTests::kDt);
    TestSupport::ExpectLikeGoldenImage(Draw(list), kWidth, kHeight, kTaskListGolden, kTaskListTolerance);
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kTaskListGolden;
}
}
}

// The daily present screen as the dialog manager shows it, over a layout of our own: the scene
// "BoxAnimations" with two box kinds ("Box" and "Star") on one skeleton of known lengths ("Falling"
// 0.2 s, "Idle" 1 s looping, each "Open_..." 0.4 s lifting the slot "Numbers" half a layout unit and
// doubling its scale), the count text and the claim button; a reward manager whose calendar holds days
// 2 and 3. Which box each set of arguments lets fall, what a claim pays and reports, and how a present
// that is not paid closes.
#include "Src/UI/Units/sh_PresentScreen.h"

#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Src/Quests/RewardRig.h"
#include "Src/ReportsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_OverTopObjects_private.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace PresentScreenTests
{
namespace
{
using Skyhaul::PresentScreen;
using Skyhaul::StandInLog;

// The step of Frames(). The 0.4 s opening takes eight of these frames, which is how the frame
// counts in the tests are chosen.
constexpr float kFrame = 0.05f;
// The day most arguments name. A claim for it succeeds while SetCalendar has put it in the
// calendar.
constexpr int32_t kCalendarDay = 3;
// Has to match the Class attribute in kPresentUnits, since the registry picks the factory by this
// name.
constexpr const char* kUnderTest = "PresentScreenUnderTest";

// Skeleton units: one layout unit is 480 of them, so 240 lifts the slot half a unit.
constexpr const char* kBoxJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "numbers", "parent": "root"}],
"slots": [{"name": "Numbers", "bone": "numbers"}],
"animations": {
  "Falling": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 100}, {"time": 0.2, "x": 0, "y": 0}]}}},
  "Idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
  "Open_Coins": {"bones": {"numbers": {
    "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 240}],
    "scale": [{"time": 0, "x": 2, "y": 2}, {"time": 0.4, "x": 2, "y": 2}]}}},
  "Open_Gems": {"bones": {"numbers": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 240}]}}},
  "Open_Fuel": {"bones": {"numbers": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 240}]}}}
}
})";

// The present is a popup, so it can be shown over the map. The map needs no class of its own.
constexpr const char* kPresentUnits = R"(<UI><Units>
  <Unit ID="PresentScreen" ResourceID="Layout2D:Present" Class="PresentScreenUnderTest" Popup="true"/>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
</Units></UI>)";

// The id serves as both object name and UI_ObjectID. Autoplay is off, so an animation seen on a
// box was started by the screen and not by the layout.
std::string PresentBoxObject(const char* id)
{
    return std::string("<Object Type=\"SpineAnim\" Name=\"") + id + "\"><Properties>" +
           UITest::StringProperty("UI_ObjectID", id) + "<Asset Type=\"Asset\">SpineAnim:PresentBox</Asset>" +
           UITest::BoolProperty("Autoplay", false) + "</Properties></Object>";
}

std::string PresentLayout()
{
    // The boxes sit in a nested layout, so a box kind is looked up in the scene's own layout and
    // not in the present's.
    const std::string boxes = "<Object Type=\"Layout2D\" Name=\"Boxes\"><Properties>"
                              "<Asset Type=\"Asset\">Layout2D:PresentBoxes</Asset>" +
                              UITest::StringProperty("UI_ObjectID", PresentScreen::kBoxAnimations) +
                              "</Properties></Object>";
    // The two scale parts differ, so a test can tell x from y. The dash is a placeholder that no
    // count can equal, so a number in the text must have been written by the screen.
    const std::string count =
        "<Object Type=\"Text\" Name=\"Count\"><Properties>" +
        UITest::StringProperty("UI_ObjectID", "CountText") +
        "<Scale Type=\"Vector2\">0.4;0.2</Scale></Properties><TextSource Type=\"Plain\"><Properties>"
        "<Text Type=\"string\">-</Text></Properties></TextSource></Object>";
    const std::string claim =
        UITest::ControlObject("Claim", "Layout2D:Skin", "SmartButton", "0;0",
                              UITest::StringProperty("UI_ObjectID", PresentScreen::kClaimButton));
    return LayoutTest::LayoutXml("1.8", boxes + count + claim);
}

// Counts the game event the present reports with.
class PresentUpdates : public Orvane::IEventHandler
{
public:
    // Events of other classes fail the cast and are ignored. The name is compared as text, not by
    // pointer.
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (game && std::string(game->GetName()) == PresentScreen::kUpdatedEvent)
            ++count;
        return 1;
    }
    // Takes every event id, because the choice is made by name in HandleEvent.
    bool AcceptsEvent(uint32_t) override { return true; }

    // Set back to zero by Open, so it counts from the moment the present stands open.
    int count = 0;
};

// Adds to the dialog manager's fixture what a present needs: a reward manager with a calendar,
// game data to be paid into, a reports client and the test's own layouts.
class PresentScreenTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone, so it has to be
        // checked before going on.
        if (HasFatalFailure())
            return;
        // Before the reports' client: telemetry goes to the client made last.
        m_Rewards = std::make_unique<TestSupport::RewardRig>();
        ASSERT_TRUE(m_Reports.Start());
        auto* loader = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        ASSERT_NE(loader, nullptr);
        // The files must exist before Load(box) reads them.
        Write("PresentBox.json", kBoxJson);
        Write("PresentBox.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* box = loader->Create("SpineAnim:PresentBox", "PresentBox", params);
        // Added under the name that the box objects' Asset property refers to. Resources are made
        // from the inside out: the skeleton, then the layout of boxes that uses it, then the
        // present's layout that uses the boxes.
        manager.AddResource("SpineAnim:PresentBox", box);
        Load(box);
        ASSERT_TRUE(box->IsLoaded());
        manager.RequestResource(box, false, false);
        manager.RequestResource(
            LoadLayout("Layout2D:PresentBoxes", "PresentBoxes",
                       LayoutTest::LayoutXml("1.8", PresentBoxObject("Box") + PresentBoxObject("Star"))),
            false, false);
        manager.RequestResource(LoadLayout("Layout2D:Present", "Present", PresentLayout()), false, false);
        // Registered before LoadUnits, so that the class named in the unit list is already known.
        m_Manager.GetRegistry()->RegisterUnitFactory(
            kUnderTest, new Orvane::GenericTypedFactory<Orvane::UI::Unit, PresentScreen>());
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kPresentUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        m_Data = std::make_unique<Skyhaul::GameData>();
        SetCalendar({2, kCalendarDay});
        // The handler is a fixture member, so TearDown removes it before the fixture is destroyed.
        m_Dispatcher.AddHandler(&m_Updates, true);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        // Gives every present a unit to be shown over.
        Show("Map");
        PastFade();
    }
    void TearDown() override
    {
        // The dialogs and units go first, since they may still use the rewards, the data and the
        // reports. The reports stop after the reward manager and the data are gone.
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Dispatcher.RemoveHandler(&m_Updates);
        m_Rewards.reset();
        StandInLog::Clear();
        m_Data.reset();
        m_Reports.Stop();
        DialogManagerTest::TearDown();
    }

    // The service's calendar holds only these days, none of them claimed.
    void SetCalendar(const std::vector<int32_t>& days)
    {
        // Starts the manager afresh and then answers it twice, first with an empty list and then
        // with the calendar. The manager announces the new calendar with the same event that
        // m_Updates counts, so a test that calls this has to clear the count afterwards. Open does
        // that for every call made before it.
        m_Rewards->rewards->Reset();
        m_Rewards->Reply(nlohmann::json::array());
        m_Rewards->Reply(TestSupport::RewardRig::Calendar(days));
    }

    // Shown over the map with the arguments and faded in; the box has fallen, and the books are clean.
    PresentScreen& Open(const std::string& arguments)
    {
        // The arguments travel as plain text, so malformed JSON can be passed through the same
        // path as good JSON.
        Orvane::UI::ActionParameters request("", PresentScreen::kUnitId, false, false, false, nullptr,
                                             arguments.c_str(), 0);
        m_Dialogs->ShowUnit(&request);
        auto* present = dynamic_cast<PresentScreen*>(m_Dialogs->FindUnit(PresentScreen::kUnitId));
        EXPECT_NE(present, nullptr);
        // Checked before any frame has run: showing the unit is enough to start the fall. A
        // missing box is left for the test to report.
        if (present && present->GetBox())
            EXPECT_STREQ(present->GetBox()->GetAnimation()->GetCurrentAnimationName(0), "Falling");
        if (present)
            EXPECT_FALSE(Claim(*present).IsEnabled()) << "not while the box falls";
        PastFade();
        // Cleared after the showing, so later amounts are exactly what the claim paid. Fuel is not
        // cleared here, and a test that checks it compares with its own earlier reading.
        m_Data->SetCoins(0, true);
        m_Data->SetGems(0, true);
        m_Updates.count = 0;
        m_Reports.Clear();
        StandInLog::Clear();
        // The list of claims keeps those of earlier rounds, so Claimed() looks for growth beyond
        // this size.
        m_ClaimsBefore = m_Rewards->Claims().size();
        return *present;
    }
    Orvane::Layout::CLayout2D* Boxes(PresentScreen& present) const
    {
        auto* scene =
            static_cast<Orvane::Layout::CSceneObject*>(LayoutTest::ChildNamed(present.GetLayout(), "Boxes"));
        return scene ? scene->GetLayout() : nullptr;
    }
    // Needs a present that is showing, because GetBox() is null once it has been hidden.
    Orvane::CSpineAnimation& BoxAnimation(PresentScreen& present) const
    {
        return *present.GetBox()->GetAnimation();
    }
    Orvane::UI::Control& Claim(PresentScreen& present) const
    {
        return *present.GetControl(PresentScreen::kClaimButton);
    }
    Orvane::Layout::CTextObject& Count(PresentScreen& present) const
    {
        return *static_cast<Orvane::Layout::CTextObject*>(
            LayoutTest::ChildNamed(present.GetLayout(), "Count"));
    }
    // Advances the dialog manager alone by 0.05 s a frame. A count of zero does nothing, which the
    // closing test uses.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Dialogs->Update(kFrame);
    }
    // A claim went to the service since the present opened.
    bool Claimed() const { return m_Rewards->Claims().size() > m_ClaimsBefore; }

    TestSupport::ReportsRig m_Reports;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::RewardRig> m_Rewards;
    size_t m_ClaimsBefore = 0;
    PresentUpdates m_Updates;
};

// One unit through every case: each showing starts again from its own arguments.
TEST_F(PresentScreenTest, TheNamedBoxFallsAndIdlesAndAMissingOrUnknownBoxIsTheBoxBox)
{
    // "Star" comes first and last, so the screen must both leave it for the default box and return
    // to it. Between them stand a missing name, an unknown one, a number and an empty string.
    const struct
    {
        const char* arguments;
        const char* box;
    } cases[] = {
        {R"({"day": 3, "reward": [{"Coins": 5}], "box": "Star"})", "Star"},
        {R"({"day": 3, "reward": [{"Coins": 5}]})", "Box"},
        {R"({"day": 3, "reward": [{"Coins": 5}], "box": "Crate"})", "Box"},
        {R"({"day": 3, "reward": [{"Coins": 5}], "box": 2})", "Box"},
        {R"({"day": 3, "reward": [{"Coins": 5}], "box": ""})", "Box"},
        {R"({"day": 3, "reward": [{"Coins": 5}], "box": "Star"})", "Star"},
    };
    // The manager reuses one unit for all showings, so anything left over from an earlier row
    // would show up in a later one.
    PresentScreen* first = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        PresentScreen& present = Open(c.arguments);
        if (!first)
            first = &present;
        EXPECT_EQ(&present, first);
        ASSERT_NE(present.GetBox(), nullptr);
        Orvane::Layout::CLayout2D* boxes = Boxes(present);
        ASSERT_NE(boxes, nullptr);
        // Both sides are brought to the same base type, since the pointer to the derived object
        // need not have the same address.
        EXPECT_EQ(static_cast<Orvane::Layout::IObject*>(present.GetBox()),
                  Skyhaul::FindLayoutChildById(boxes, c.box));
        // Exactly one kind may be visible, so the box of the previous row must have been hidden
        // again.
        for (const char* kind : {"Box", "Star"})
            EXPECT_EQ(Skyhaul::FindLayoutChildById(boxes, kind)->IsVisible(), std::string(kind) == c.box)
                << kind;
        EXPECT_TRUE(present.GetBox()->ResourcesAvailable());
        // Open has already let the time of the fall pass. Two more frames let the screen move on
        // to the idle loop and free the button.
        Frames(2);
        EXPECT_STREQ(BoxAnimation(present).GetCurrentAnimationName(0), "Idle");
        EXPECT_TRUE(Claim(present).IsEnabled());
        Hide(PresentScreen::kUnitId);
        PastFade();
        ASSERT_TRUE(present.IsInactive());
        // Dropped on hiding, so the next showing has to choose its box anew.
        EXPECT_EQ(present.GetBox(), nullptr);
    }
}

// The order in the JSON does not decide: in the first row Gems stand before Coins, yet 100 coins
// are paid and no gems. In the second the later entry replaces the earlier, giving 7 gems and not
// 12. In the third the text amount and the bare 9 are skipped and the 4 fuel remain. A reward of 0
// coins still opens and is claimed, but leaves no telemetry.
TEST_F(PresentScreenTest, TheClaimOpensTheLowestTypeAndPaysOnlyItThroughTheCalendar)
{
    const struct
    {
        const char* arguments;
        const char* opening;
        // The number shown in the text, then the change expected in each currency.
        int32_t count, coins, gems, fuel;
        // Null where no record is expected.
        const char* telemetry;
    } cases[] = {
        {R"({"day": 3, "reward": [{"Gems": 5, "Coins": 100}]})", "Open_Coins", 100, 100, 0, 0,
         R"(["PLAYER","DAILY","","COINS","REWARD",100])"},
        {R"({"day": 3, "reward": [{"Gems": 5}, {"Gems": 7}], "box": "Star"})", "Open_Gems", 7, 0, 7, 0,
         R"(["PLAYER","DAILY","","GEMS","REWARD",7])"},
        {R"({"day": 3, "reward": [{"Fuel": 4}, {"Gems": "many"}, 9]})", "Open_Fuel", 4, 0, 0, 4,
         R"(["PLAYER","DAILY","","FUEL","REWARD",4])"},
        {R"({"day": 3, "reward": [{"Coins": 0}]})", "Open_Coins", 0, 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The claim of the row before took day 3 out of the calendar, so it is filled again. This
        // has to come before Open, which clears the count of the event it raises.
        SetCalendar({2, kCalendarDay});
        PresentScreen& present = Open(c.arguments);
        // Fuel does not start at a known zero, so the payment is measured against this value.
        const int32_t fuel = m_Data->GetFuel();
        Frames(2);
        ASSERT_TRUE(Claim(present).IsEnabled());
        // The button goes off within the call itself, before any frame, so a second press cannot
        // start another claim during the opening.
        present.OnOpenPresent(nullptr);
        EXPECT_FALSE(Claim(present).IsEnabled());
        EXPECT_STREQ(BoxAnimation(present).GetCurrentAnimationName(0), c.opening);
        EXPECT_TRUE(Count(present).IsVisible());
        EXPECT_STREQ(Count(present).GetText(), std::to_string(c.count).c_str());

        // 0.2 s of 0.4 s: the slot has risen about 120 of its 240 units, a quarter of a layout
        // unit. The bound of 0.1 leaves room for a frame more or less.
        Frames(4);
        EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u) << "halfway open, the box is not yet over the top";
        EXPECT_GT(Count(present).GetOffset().y, 0.1f) << "the count rides the slot";
        // Now at 0.35 s, past the middle but before the end. The box must be listed over the top
        // while nothing has been claimed or paid yet.
        Frames(3);
        const auto over = Skyhaul::ListUnitAnimations();
        ASSERT_EQ(over.size(), 1u);
        EXPECT_EQ(over[0].first, PresentScreen::kUnitId);
        EXPECT_EQ(over[0].second, static_cast<Orvane::Layout::IObject*>(present.GetBox()));
        EXPECT_FALSE(Claimed()) << "paid at the end of the opening";
        EXPECT_EQ(m_Data->GetCoins(), 0);

        // At 0.55 s the opening is over, and the payment, the claim and the report must all have
        // happened.
        Frames(4);
        ASSERT_TRUE(Claimed());
        // The item is 0 in every row, whichever type is paid. The day alone tells the claims
        // apart.
        EXPECT_EQ(m_Rewards->Claims().back(),
                  (nlohmann::json{{"id", "day-3"}, {"data", {{"item", 0}, {"day", 3}}}}));
        EXPECT_EQ(m_Rewards->rewards->GetDailyRewardCount(), 1u) << "the claimed day left the calendar";
        EXPECT_EQ(m_Data->GetCoins(), c.coins);
        EXPECT_EQ(m_Data->GetGems(), c.gems);
        EXPECT_EQ(m_Data->GetFuel(), fuel + c.fuel);
        EXPECT_EQ(m_Updates.count, 1);
        EXPECT_EQ(m_Reports.Telemetry("PLAYER"),
                  c.telemetry ? std::vector<std::string>{c.telemetry} : std::vector<std::string>{});
        // No Hide call here: the present has to close by itself after paying.
        PastFade();
        EXPECT_TRUE(present.IsInactive()) << "it hid itself";
        EXPECT_EQ(m_Updates.count, 1) << "a claimed present is not reported again";
        EXPECT_TRUE(present.GetRewards().empty());
        EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
    }
}

// The count text is laid out at its own scale; the slot's doubles it.
TEST_F(PresentScreenTest, TheCountTakesTheSlotsScaleOnItsOwn)
{
    // The reward must be coins, because "Open_Coins" is the one opening with scale keys.
    PresentScreen& present = Open(R"({"day": 3, "reward": [{"Coins": 10}]})");
    Frames(2);
    present.OnOpenPresent(nullptr);
    Frames(2);
    // Both scale keys of the slot are 2, so the moment within the opening does not matter: 0.4
    // times 2 gives 0.8 and 0.2 times 2 gives 0.4.
    EXPECT_NEAR(Count(present).GetEffectiveScale().x, 0.8f, 1e-4f);
    EXPECT_NEAR(Count(present).GetEffectiveScale().y, 0.4f, 1e-4f);
}

// In all rows the press is accepted and the present closes, but without payment, claim, telemetry
// or event. The calendar holds days 2 and 3, so day 4 and the default day 1 are both outside it,
// and the text "3" does not pass for the number 3.
TEST_F(PresentScreenTest, ADayOutsideTheCalendarClosesWithoutPaying)
{
    const struct
    {
        const char* name;
        const char* arguments;
        bool withManager;
        // The calendar changes while the box opens.
        bool leavesWhileOpening;
    } cases[] = {
        {"day 4", R"({"day": 4, "reward": [{"Coins": 50}]})", true, false},
        {"no day: day 1", R"({"reward": [{"Coins": 50}]})", true, false},
        {"a day of another type", R"({"day": "3", "reward": [{"Coins": 50}]})", true, false},
        {"no reward manager", R"({"day": 3, "reward": [{"Coins": 50}]})", false, false},
        {"the day leaves the calendar", R"({"day": 3, "reward": [{"Coins": 50}]})", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before the showing, so the present runs its whole course without a manager.
        if (!c.withManager)
            m_Rewards->Remove();
        PresentScreen& present = Open(c.arguments);
        Frames(2);
        ASSERT_TRUE(Claim(present).IsEnabled());
        present.OnOpenPresent(nullptr);
        // The opening has already begun with a valid day. Taking the day away now shows that the
        // calendar is consulted again at the end, when the reward would be paid.
        if (c.leavesWhileOpening) {
            EXPECT_STREQ(BoxAnimation(present).GetCurrentAnimationName(0), "Open_Coins");
            SetCalendar({2});
            // The manager's own news of the calendar; the present reports nothing.
            m_Updates.count = 0;
        }
        // 0.6 s, longer than the opening, followed by the time of the fade.
        Frames(12);
        PastFade();
        EXPECT_TRUE(present.IsInactive());
        EXPECT_EQ(m_Data->GetCoins(), 0);
        EXPECT_FALSE(Claimed());
        EXPECT_EQ(m_Updates.count, 0);
        EXPECT_TRUE(m_Reports.Telemetry("PLAYER").empty());
        // Puts the manager back before the calendar is answered, so that the next row starts from
        // the same state as the first.
        if (!c.withManager)
            m_Rewards->Add();
        SetCalendar({2, kCalendarDay});
    }
}

// Closed from outside without a press, once straight after the fade and once after the two frames
// that free the button. Unlike a day outside the calendar, this is reported with one event.
TEST_F(PresentScreenTest, ClosingBeforeTheClaimReportsThePresentUnclaimedAndPaysNothing)
{
    for (int fallen : {0, 2}) {
        SCOPED_TRACE(fallen);
        PresentScreen& present = Open(R"({"day": 3, "reward": [{"Coins": 50}]})");
        Frames(fallen);
        Hide(PresentScreen::kUnitId);
        PastFade();
        ASSERT_TRUE(present.IsInactive());
        EXPECT_EQ(m_Updates.count, 1);
        EXPECT_EQ(m_Data->GetCoins(), 0);
        EXPECT_FALSE(Claimed());
        // The rewards are cleared on closing too, so the next showing cannot pay what this one
        // left behind.
        EXPECT_TRUE(present.GetRewards().empty());
    }
}

// The claim of an empty present must not read the lowest type of an empty map.
TEST_F(PresentScreenTest, APresentWithoutARewardClosesOnItsClaimUnclaimedAndPaysNothing)
{
    // Different ways to end up with no reward: an empty or missing list, an entry without types,
    // amounts that are text or not whole, an object in place of the list, and arguments that are
    // not an object or not JSON at all. Each must leave the map of rewards empty.
    for (const char* arguments :
         {R"({"day": 3, "reward": []})", R"({"day": 3})", R"({"day": 3, "reward": [{}]})",
          R"({"day": 3, "reward": [{"Coins": "many"}, {"Gems": 1.5}]})",
          R"({"day": 3, "reward": {"Coins": 5}})", "[]", "not json"}) {
        SCOPED_TRACE(arguments);
        // The arguments without a day claim day 1.
        SetCalendar({1, kCalendarDay});
        PresentScreen& present = Open(arguments);
        EXPECT_TRUE(present.GetRewards().empty());
        Frames(2);
        ASSERT_TRUE(Claim(present).IsEnabled());
        // The press takes the button away but starts no opening, so the box goes on idling and the
        // count stays hidden.
        present.OnOpenPresent(nullptr);
        EXPECT_FALSE(Claim(present).IsEnabled());
        EXPECT_STREQ(BoxAnimation(present).GetCurrentAnimationName(0), "Idle") << "nothing opens";
        EXPECT_FALSE(Count(present).IsVisible());
        // As many frames as a full opening would need, so a late payment or a second report would
        // be seen.
        Frames(12);
        PastFade();
        EXPECT_TRUE(present.IsInactive());
        EXPECT_EQ(m_Updates.count, 1) << "reported once, as unclaimed";
        EXPECT_FALSE(Claimed());
        EXPECT_EQ(m_Data->GetCoins(), 0);
        EXPECT_EQ(m_Data->GetGems(), 0);
        EXPECT_TRUE(m_Reports.Telemetry("PLAYER").empty());
    }
}

// The game's own present, as the dialogs' group loads it.
class PresentScreenData : public TestSupport::DialogDataRig
{
};

TEST_F(PresentScreenData, TheGamesPresentHasTwoBoxKindsTheCountAndTheClaim)
{
    const Orvane::Layout::CLayout2D* layout = Unit(PresentScreen::kUnitId);
    ASSERT_NE(layout, nullptr);
    const auto* scene = dynamic_cast<const Orvane::Layout::CSceneObject*>(
        Skyhaul::FindLayoutChildById(layout, PresentScreen::kBoxAnimations));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetLayout(), nullptr);
    // Exactly two, so a box kind added to the game's layout has to be added to the list below as
    // well.
    ASSERT_EQ(scene->GetLayout()->GetObjectCount(), 2u);
    const struct
    {
        const char* kind;
        // Null where the box wears no named skin.
        const char* skin;
    } kinds[] = {{PresentScreen::kDefaultBox, nullptr}, {"GoldBox", "Gold"}};
    for (const auto& [kind, skin] : kinds) {
        SCOPED_TRACE(kind);
        const auto* box = dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(
            Skyhaul::FindLayoutChildById(scene->GetLayout(), kind));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->GetAnimation(), nullptr);
        // The screen plays these by name, so a box that lacked one could not show that step. There
        // is one opening for each type that can be paid.
        for (const char* animation : {"Falling", "Idle", "Open_Coins", "Open_Gems", "Open_Fuel"})
            EXPECT_TRUE(box->GetAnimation()->DoesAnimationExist(animation)) << animation;
        // The count text follows this slot while the box opens.
        EXPECT_NE(box->GetAnimation()->FindSlot(PresentScreen::kNumbersSlot), nullptr);
        // The name can be null, which becomes an empty string, so a box without a current skin and
        // one with an empty name both count as unskinned.
        const char* current = box->GetAnimation()->GetSkinNameCurrent();
        EXPECT_EQ(current ? std::string(current) : "", skin ? skin : "");
    }
    const Orvane::Layout::IObject* count = Skyhaul::FindLayoutChildById(layout, "CountText");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetTypeID(), Orvane::Layout::IObject::TypeText);
    auto* claim = Skyhaul::FindLayoutChildById(layout, PresentScreen::kClaimButton);
    ASSERT_NE(claim, nullptr);
    // The control kind is a property of the layout object, read here without building the control
    // itself.
    EXPECT_STREQ(Skyhaul::GetObjectStringProperty(claim, "UI_Control", ""), "SmartButton");
}
}
}

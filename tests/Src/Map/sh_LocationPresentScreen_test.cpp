// The location present screen as the dialog manager shows it, over a layout with a box skeleton of our
// own ("Falling" 0.2 s, "Idle" 1 s looping, each "Open_..." 0.4 s lifting the slot "Numbers"), the
// count text and the claim button, with a location statistics scene for location 4: what each set of
// arguments pays, the box's sequence, and where a fuel present leads.
#include "Src/Map/sh_LocationPresentScreen.h"

#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Src/ReportsRig.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/sh_GameData.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace LocationPresentTests
{
namespace
{
using Skyhaul::LocationPresentScreen;

// Every wait made through Frames is a multiple of this step, chosen against the skeleton's
// lengths: 4 frames are 0.2 s, half of a 0.4 s opening, and 12 frames are 0.6 s, past its end.
// Changing the step or an animation's length means counting the frames in the tests again.
constexpr float kFrame = 0.05f;

// Skeleton units: one layout unit is 480 of them, so 240 lifts the slot half a unit.
constexpr const char* kBoxJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "numbers", "parent": "root"}],
"slots": [{"name": "Numbers", "bone": "numbers"}],
"animations": {
  "Falling": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 100}, {"time": 0.2, "x": 0, "y": 0}]}}},
  "Idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
  "Open_Coins": {"bones": {"numbers": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 240}]}}},
  "Open_Gems": {"bones": {"numbers": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 240}]}}},
  "Open_Fuel": {"bones": {"numbers": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0, "y": 240}]}}}
}
})";

// The present is a popup, so it stacks over the unit below instead of replacing it. The statistics
// unit is not declared here although the fuel test finds it by ID; SetUp only supplies its layout.
constexpr const char* kPresentUnits = R"(<UI><Units>
  <Unit ID="LocationPresentScreen" ResourceID="Layout2D:Present" Class="LocationPresentScreen" Popup="true"/>
  <Unit ID="Map" ResourceID="Layout2D:Plain1"/>
  <Unit ID="UnlockLoc04" ResourceID="Layout2D:Plain2"/>
</Units></UI>)";

// Objects carry both a Name, by which the fixture finds the box and the count, and a UI_ObjectID,
// the key that the test on the game's own layout looks up. The two differ for the count ("Count",
// "CountText") and the claim, so renaming one does not rename the other.
std::string PresentLayout()
{
    // With Autoplay off, the "Falling" that Open expects can only have been started by the screen.
    const std::string box = "<Object Type=\"SpineAnim\" Name=\"Box\"><Properties>" +
                            UITest::StringProperty("UI_ObjectID", "Box") +
                            "<Asset Type=\"Asset\">SpineAnim:Box</Asset>" +
                            UITest::BoolProperty("Autoplay", false) + "</Properties></Object>";
    // The "-" stands for no count, so a number read back later shows that the screen wrote it.
    const std::string count =
        "<Object Type=\"Text\" Name=\"Count\"><Properties>" +
        UITest::StringProperty("UI_ObjectID", "CountText") +
        "</Properties><TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text>"
        "</Properties></TextSource></Object>";
    const std::string claim = UITest::ControlObject("Claim", "Layout2D:Skin", "SmartButton", "0;0",
                                                    UITest::StringProperty("UI_ObjectID", "ClaimPresent"));
    return LayoutTest::LayoutXml("1.8", box + count + claim);
}

class LocationPresentTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // checked here before its members are used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_Reports.Start());
        auto* loader = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        ASSERT_NE(loader, nullptr);
        // Both files share the base name given to Create below and must exist before Load reads
        // them. The skeleton has slots but no attachments, so it needs no atlas.
        Write("Box.json", kBoxJson);
        Write("Box.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* box = loader->Create("SpineAnim:Box", "Box", params);
        manager.AddResource("SpineAnim:Box", box);
        Load(box);
        ASSERT_TRUE(box->IsLoaded());
        manager.RequestResource(box, false, false);
        manager.RequestResource(LoadLayout("Layout2D:Present", "Present", PresentLayout()), false, false);
        manager.RequestResource(LoadLayout("Scene:GUI.LocationStatistics.LocationStatistics_04",
                                           "LocationStatistics_04", LayoutTest::LayoutXml("1.8", "")),
                                false, false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kPresentUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        m_Data = std::make_unique<Skyhaul::GameData>();
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        Show("Map");
        PastFade();
    }
    // Taken down roughly in reverse of SetUp: dialogs first, then the units they show, then the
    // game data. gtest also runs this after a SetUp that stopped at a fatal failure, so each step
    // has to cope with a half-built fixture.
    void TearDown() override
    {
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Data.reset();
        m_Reports.Stop();
        DialogManagerTest::TearDown();
    }

    // Shown over the top unit with the arguments and faded in.
    LocationPresentScreen& Open(const std::string& arguments)
    {
        Orvane::UI::ActionParameters request("", LocationPresentScreen::kUnitId, false, false, false, nullptr,
                                             arguments.c_str(), 0);
        m_Dialogs->ShowUnit(&request);
        auto* present =
            dynamic_cast<LocationPresentScreen*>(m_Dialogs->FindUnit(LocationPresentScreen::kUnitId));
        EXPECT_NE(present, nullptr);
        // Checked before any further update: the fall starts with the showing itself, and the
        // claim stays disabled until the box idles.
        EXPECT_STREQ(Box(*present).GetCurrentAnimationName(0), "Falling");
        EXPECT_FALSE(Claim(*present).IsEnabled());
        PastFade();
        return *present;
    }
    Orvane::CSpineAnimation& Box(LocationPresentScreen& present) const
    {
        auto* box = static_cast<Orvane::Layout::CSpineAnimObject*>(
            LayoutTest::ChildNamed(present.GetLayout(), "Box"));
        return *box->GetAnimation();
    }
    Orvane::UI::Control& Claim(LocationPresentScreen& present) const
    {
        return *present.GetControl(LocationPresentScreen::kClaimButton);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Dialogs->Update(kFrame);
    }
    // From the fall to the end of the opening: the claim made once the box idles.
    void ClaimAndOpen(LocationPresentScreen& present)
    {
        // Two frames are only 0.1 s of the 0.2 s fall; the rest has to have passed during the fade
        // in Open.
        Frames(2);
        ASSERT_TRUE(Claim(present).IsEnabled()) << "the box idles";
        // The handler is called directly, without going through the button, which is why the
        // enabled state is asserted first.
        present.OnClaim(nullptr);
        Frames(12);
    }

    TestSupport::ReportsRig m_Reports;
    std::unique_ptr<Skyhaul::GameData> m_Data;
};

TEST_F(LocationPresentTest, TheBoxFallsIdlesWithTheClaimOpensWithTheSmallestKindAndPaysOnlyThat)
{
    // Amounts of one kind add up: 100 and 50 coins show and pay 150. With 100 coins and 5 gems the
    // coins win, so "smallest" is about the order of the kinds, not the amount, and the gems are
    // left unpaid. In the last case the text "many" and the bare 7 are skipped without spoiling
    // the 5 gems.
    const struct
    {
        const char* arguments;
        const char* opening;
        int32_t count, coins, gems;
    } cases[] = {
        {R"({"reward": [{"Coins": 100}, {"Coins": 50}]})", "Open_Coins", 150, 150, 0},
        {R"({"reward": [{"Coins": 100, "Gems": 5}]})", "Open_Coins", 100, 100, 0},
        {R"({"reward": [{"Gems": 5}, {"Gems": "many"}, 7]})", "Open_Gems", 5, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // All cases share one game data and one report log, so balances and reports start from
        // zero each round; the totals below are then this round's payment alone.
        m_Data->SetCoins(0, true);
        m_Data->SetGems(0, true);
        m_Reports.Clear();
        LocationPresentScreen& present = Open(c.arguments);
        Frames(2);
        EXPECT_STREQ(Box(present).GetCurrentAnimationName(0), "Idle");
        ASSERT_TRUE(Claim(present).IsEnabled());

        present.OnClaim(nullptr);
        EXPECT_FALSE(Claim(present).IsEnabled());
        EXPECT_STREQ(Box(present).GetCurrentAnimationName(0), c.opening);
        auto* count =
            static_cast<Orvane::Layout::CTextObject*>(LayoutTest::ChildNamed(present.GetLayout(), "Count"));
        EXPECT_TRUE(count->IsVisible());
        EXPECT_STREQ(count->GetText(), std::to_string(c.count).c_str());
        Frames(4);
        // After 0.2 s of the 0.4 s opening the slot has risen 120 of its 240 units, and 120 / 480
        // is 0.25 of a layout unit, well above the 0.1 asked for.
        EXPECT_GT(count->GetOffset().y, 0.1f) << "the count rides the slot";
        EXPECT_EQ(m_Data->GetCoins(), 0) << "paid at the end of the opening";
        // Together with the four frames above this makes 0.6 s, so the opening has ended and the
        // payment is made.
        Frames(8);
        EXPECT_EQ(m_Data->GetCoins(), c.coins);
        EXPECT_EQ(m_Data->GetGems(), c.gems);
        EXPECT_TRUE(present.IsClosed());
        // Exactly one record is expected, for the first case
        // ["PLAYER","DAILY","","COINS","REWARD",150]. A second entry for an unpaid kind would fail
        // the comparison.
        const std::vector<std::string> paid = {std::string(R"(["PLAYER","DAILY","",)") +
                                               (c.coins ? R"("COINS","REWARD",)" : R"("GEMS","REWARD",)") +
                                               std::to_string(c.count) + "]"};
        EXPECT_EQ(m_Reports.Telemetry("PLAYER"), paid);
        // Closed and inactive are separate states: the screen is closed once it has paid, but
        // inactive only after the fade out.
        PastFade();
        EXPECT_TRUE(present.IsInactive()) << "it hid itself";
        EXPECT_TRUE(present.GetRewards().empty());
    }
}

TEST_F(LocationPresentTest, ArgumentsWithoutARewardLetTheBoxFallAndTheClaimOnlyCloses)
{
    // In turn: text that does not parse, a root that is not an object, an object with no reward,
    // and a reward that is an object where an array is needed.
    for (const char* arguments : {"not json", "[]", R"({"locationNr": 4})", R"({"reward": {"Coins": 5}})"}) {
        SCOPED_TRACE(arguments);
        // A balance other than zero shows both a wrong payment and a wrong reset.
        m_Data->SetCoins(7, true);
        LocationPresentScreen& present = Open(arguments);
        EXPECT_TRUE(present.GetRewards().empty());
        Frames(2);
        ASSERT_TRUE(Claim(present).IsEnabled());
        present.OnClaim(nullptr);
        // Only 0.1 s, less than any opening lasts, so the screen must close without waiting for
        // one.
        Frames(2);
        EXPECT_TRUE(present.IsClosed());
        EXPECT_EQ(m_Data->GetCoins(), 7);
        PastFade();
        EXPECT_TRUE(present.IsInactive());
    }
}

// Location 4's level 2 is unlocked, so the management state does not start it: the statistics follow.
TEST_F(LocationPresentTest, FuelIsPaidAndThenTheLocationsStatisticsReplaceTheUnlockUnit)
{
    m_Data->UnlockLevelsUpTo(4, 3);
    Orvane::UI::ActionParameters unlock("Map", "UnlockLoc04", false, false, false, nullptr, "4", 0);
    m_Dialogs->ShowUnit(&unlock);
    PastFade();
    LocationPresentScreen& present =
        Open(R"({"reward": [{"Fuel": 10}], "locationNr": 4, "LocationUnlockUnitID": "UnlockLoc04"})");
    ASSERT_EQ(Stack(), "Map UnlockLoc04 LocationPresentScreen");
    EXPECT_EQ(present.GetLocation(), 4);
    // Read just before the claim, so the check is on the 10 added and not on the starting amount.
    const int32_t fuel = m_Data->GetFuel();
    ClaimAndOpen(present);
    EXPECT_EQ(m_Data->GetFuel(), fuel + 10);
    PastFade();
    // Both the present and the unit named by LocationUnlockUnitID are gone, while the map stays at
    // the bottom. The location number travels on as the text argument "4".
    EXPECT_EQ(Stack(), "Map LocationStatistics_04");
    EXPECT_STREQ(m_Dialogs->FindUnit("LocationStatistics_04")->GetArguments(), "4");
}

TEST_F(LocationPresentTest, ASecondShowingStartsAgainFromTheFallWithItsOwnRewards)
{
    LocationPresentScreen& present = Open(R"({"reward": [{"Coins": 100}]})");
    ClaimAndOpen(present);
    PastFade();
    ASSERT_TRUE(present.IsInactive());
    // The same screen object is shown again, so whatever the first round left in it has to be
    // reset. Open itself checks the fall and the disabled claim, and the rewards must hold the 3
    // gems without the earlier 100 coins.
    EXPECT_EQ(&Open(R"({"reward": [{"Gems": 3}]})"), &present);
    EXPECT_FALSE(present.IsClosed());
    EXPECT_EQ(present.GetRewards(), (std::map<int32_t, int32_t>{{LocationPresentScreen::RewardGems, 3}}));
}

// The game's own present, as the dialogs' group loads it.
class LocationPresentData : public TestSupport::DialogDataRig
{
};

TEST_F(LocationPresentData, TheGamesPresentHasTheBoxAnimationsTheCountAndTheClaim)
{
    const Orvane::Layout::CLayout2D* layout = Unit(LocationPresentScreen::kUnitId);
    ASSERT_NE(layout, nullptr);
    // The cast gives null both for a missing object and for one of another type, so one assertion
    // covers both.
    const auto* box =
        dynamic_cast<const Orvane::Layout::CSpineAnimObject*>(Skyhaul::FindLayoutChildById(layout, "Box"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetAnimation(), nullptr);
    // These names must match the ones the screen plays, which the fixture's own skeleton repeats;
    // each missing one is reported by name.
    for (const char* animation : {"Falling", "Idle", "Open_Coins", "Open_Gems", "Open_Fuel"})
        EXPECT_TRUE(box->GetAnimation()->DoesAnimationExist(animation)) << animation;
    EXPECT_NE(box->GetAnimation()->FindSlot(LocationPresentScreen::kNumbersSlot), nullptr);
    const Orvane::Layout::IObject* count = Skyhaul::FindLayoutChildById(layout, "CountText");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetTypeID(), Orvane::Layout::IObject::TypeText);
    const Orvane::Layout::IObject* claim =
        Skyhaul::FindLayoutChildById(layout, LocationPresentScreen::kClaimButton);
    ASSERT_NE(claim, nullptr);
    // The lookup takes a non-const object, hence the cast. A missing property reads as "" and
    // fails the comparison.
    EXPECT_STREQ(
        Skyhaul::GetObjectStringProperty(const_cast<Orvane::Layout::IObject*>(claim), "UI_Control", ""),
        "SmartButton");
    // The layout built for the other tests has no sound objects, so they are checked only here,
    // along with their resources.
    for (const char* sound : {"CoinSnd", "GemSnd", "FuelSnd"}) {
        const Orvane::Layout::IObject* object = Skyhaul::FindLayoutChildById(layout, sound);
        ASSERT_NE(object, nullptr) << sound;
        EXPECT_TRUE(object->ResourcesAvailable()) << sound;
    }
}
}
}

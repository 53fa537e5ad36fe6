// The seats overlay in the gameplay manager's rig (location 7), made by the game's factory row over a
// fixture layout whose two selectors carry both recommended badges, with a cabin of three classes and a
// cart that stands in the galley at z 0 with the first two rows 0.35 and 0.7 units down the aisle, and
// class prices from a small "UpgradeHelper": taps while the cart moves or stands, the seat dialog held
// back until the cart stands, the fade, the looks and the one-seat positions, the world fit, and the
// layout refused without a flight. Then location 1's scene drawn over a small headless screen.
#include "Src/UI/Units/sh_SeatsSelectionDialog.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/UI/ovUI_Control.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/UI/Controllers/sh_UpgradeSelector.h"
#include "Src/UI/Units/UpgradeDialogFixture.h"
#include "Src/UI/Units/UpgradeDialogPictureRig.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SeatsSelectionDialogTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::SeatsSelectionDialog;
using Skyhaul::UpgradeSelector;
using UpgradeDialogFixture::Object;
using UpgradeDialogFixture::Property;

constexpr int32_t kLocation = 7;
constexpr const char* kLayout = "Layout2D:GUI.Units.SeatsSelectionFixture";
constexpr const char* kSkin = "Layout2D:GUI.Skins.SeatsSelectorFixture";
// Index 0 is the left selector and index 1 the right one; Looks() and the position checks rely on
// this order.
constexpr const char* kSelectors[] = {SeatsSelectionDialog::kLeftSelector,
                                      SeatsSelectionDialog::kRightSelector};

// Class prices in coins by class (0 unless set) and the classes' top levels (1 unless set).
constexpr const char* kScripts = R"(
UpgradeHelper = { classCoins = {}, classMax = {} }
function UpgradeHelper:GetClassUpgradeCoinCost(class, level) return self.classCoins[class] or 0 end
function UpgradeHelper:GetClassUpgradeGemCost(class, level) return 0 end
function UpgradeHelper:GetClassUpgradeLevelMax(class) return self.classMax[class] or 1 end
function UpgradeHelper:GetLocationUpgradeProgress() return 0 end
)";

// A touch area and the two recommended badges, shown until the owner hides them.
std::string SelectorSkin()
{
    // The area is what a tap must hit. The badges start out visible on purpose: a count of zero in
    // ShownBadges() then shows that they were hidden, not that they began that way.
    return "<Layout><Version>1.8</Version><Objects>" +
           Object("Dummy", "Area",
                  Property("Size", "Vector2", "0.24;0.24") +
                      Property("UI_ControlPart", "string", "ActiveArea")) +
           Object("Dummy", Skyhaul::UpgradeSelector::kRecommendedBadgeId,
                  Property("Size", "Vector2", "0.05;0.05")) +
           Object("Dummy", Skyhaul::UpgradeSelector::kRecommendedBadgeNotEnoughId,
                  Property("Size", "Vector2", "0.05;0.05")) +
           "</Objects></Layout>";
}

// Both selectors carry the same action, so a tap on either side asks for the same dialog.
std::string SelectorObject(const char* id, const char* offset)
{
    return Object("Layout2D", id,
                  Property("Asset", "Asset", kSkin) + Property("Offset", "Vector2", offset) +
                      Property("UI_Control", "string", "UpgradeSelector") +
                      Property("UI_Action", "string", SeatsSelectionDialog::kShowSeatsUpgradesAction));
}

// The selectors at (-0.7, -0.2) and (0.7, -0.2), their one-seat places 0.28 nearer the aisle, the back
// plate and an excluded guide.
std::string FixtureLayout()
{
    // The layout declares the selectors' skin in its own resource block. The one-seat places are
    // plain positions: on the left, -0.7 + 0.28 = -0.42. The name of the left place puts "Left"
    // before its constant, the right one uses its constant as it is.
    return std::string("<Layout><Version>1.8</Version><Resources>"
                       "<Directory Path=\"GUI\\Skins\\\" ExplicitDir=\"True\">"
                       "<Layout2D Name=\"") +
           kSkin + "\" FileName=\"SeatsSelectorFixture\"/></Directory></Resources><Objects>" +
           Object("Dummy", "Guide", Property("Exclude", "bool", "True")) +
           Object("Dummy", SeatsSelectionDialog::kBackButtonBackground,
                  Property("Offset", "Vector2", "-1.15;-0.86") + Property("Size", "Vector2", "0.3;0.2")) +
           Object("Dummy", std::string("Left") + SeatsSelectionDialog::kLeftOneSeatPosition,
                  Property("Offset", "Vector2", "-0.42;-0.2")) +
           Object("Dummy", SeatsSelectionDialog::kRightOneSeatPosition,
                  Property("Offset", "Vector2", "0.42;-0.2")) +
           SelectorObject(SeatsSelectionDialog::kLeftSelector, "-0.7;-0.2") +
           SelectorObject(SeatsSelectionDialog::kRightSelector, "0.7;-0.2") + "</Objects></Layout>";
}

// Fixture for the overlay's tests. The cart moves only when a test or Open() updates it, so a test
// decides exactly whether it moves or stands in a given frame of the dialog.
class SeatsSelectionTest : public GameplayManagerTest
{
protected:
    SeatsSelectionTest()
    {
        // Declares the overlay's layout alone; the skin is declared inside that layout.
        m_ExtraResources = std::string("<Resources><Directory Path=\"GUI\\Units\\\" ExplicitDir=\"True\">"
                                       "<Layout2D Name=\"") +
                           kLayout + "\" FileName=\"SeatsSelectionFixture\"/></Directory></Resources>";
    }

    // Both files are needed before the first Make(), since the overlay's layout refers to the
    // skin.
    void WriteFiles() override
    {
        m_Dir.WriteFile("GUI/Units/SeatsSelectionFixture.2dl", FixtureLayout());
        m_Dir.WriteFile("GUI/Skins/SeatsSelectorFixture.2dl", SelectorSkin());
    }

    // Builds the upgrade side first and then the cabin. The cart needs the plane's waypoints, and
    // the overlay needs a plane and a cart when it is made.
    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        // Comes before the binding below, which needs "UpgradeHelper" to exist.
        Run(kScripts);
        m_Upgrades = Skyhaul::Manager::Get<Skyhaul::UpgradeManager>();
        ASSERT_NE(m_Upgrades, nullptr);
        m_Upgrades->BindFlightScripts();
        const Skyhaul::GameContext::TouchActionIds& touch = m_GameContext->GetTouchActionIds();
        m_Ids = {touch.held, touch.pressed, touch.released};

        m_Plane = m_Gameplay->GetPlane();
        ASSERT_NE(m_Plane, nullptr);
        m_Plane->SetDefaultRowClass(3);
        m_Plane->SetRowClassesCount(3);
        m_Plane->SetUpgradeClass(3);
        // Two seats on both sides keep the selectors at their layout positions; a count of 1 would
        // move that side's selector.
        for (int32_t side = 0; side < 2; ++side)
            m_Plane->SetSeatCountInRow(3, side, 2);
        // The aisle runs along negative z. The last argument of a cabin waypoint is its distance
        // from the galley, 0.35 for row 0 and 0.7 for row 1.
        m_Plane->AddWaypoint_Kitchen(Vector3{0.0f, 0.0f, 0.0f, 0.0f});
        m_Plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -0.35f, 0.0f}, 0, 0.35f);
        m_Plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -0.7f, 0.0f}, 1, 0.7f);
        m_Cart = m_Plane->GetCart();
        // Must follow the three waypoints above, for the cart is set up from the plane's list.
        m_Cart->SetupWaypoints(m_Plane->GetWaypoints(), Skyhaul::Cart::RowOffsets{});
        // Leaves the cart standing in the galley, the start from which the tests measure
        // distances.
        m_Cart->Reset();
        // The seat upgrade dialog the overlay opens.
        m_GameContext->GetUIManager()->CreateUnit(SeatsSelectionDialog::kSeatUpgradeUnit, "Layout2D:None", "",
                                                  m_Resources, nullptr);
        // The prices in the tests are chosen around this sum: 50 and 60 are affordable, 150 and
        // 600 are not.
        Data().SetCoins(100, true);
    }

    // Runs after a failed SetUp() too, hence the check for a context. Units go before the rig that
    // holds their manager.
    void TearDown() override
    {
        if (m_GameContext) {
            HideUnits();
            for (const std::string& unit : m_Units)
                m_GameContext->GetUIManager()->DestroyUnit(unit.c_str());
            // Created in SetUp() and not by Make(), so it is not in m_Units and needs its own
            // line.
            m_GameContext->GetUIManager()->DestroyUnit(SeatsSelectionDialog::kSeatUpgradeUnit);
        }
        GameplayManagerTest::TearDown();
    }

    // A unit of the game's factory row "SeatsSelection" over the fixture layout, with the upgrade manager.
    SeatsSelectionDialog& Make(const char* unit = SeatsSelectionDialog::kUnitName,
                               const char* layout = kLayout)
    {
        // Creates a unit once per name and returns the existing one afterwards. Tests that need a
        // fresh layout therefore pass a new name, and the refusal test can open the refused unit
        // again.
        if (!Dialogs().FindUnit(unit)) {
            m_GameContext->GetUIManager()->CreateUnit(unit, layout, "SeatsSelection", m_Resources, &m_Ids);
            m_Units.push_back(unit);
        }
        auto* dialog = dynamic_cast<SeatsSelectionDialog*>(Dialogs().FindUnit(unit));
        EXPECT_NE(dialog, nullptr) << unit;
        if (dialog)
            dialog->SetUpgradeManager(m_Upgrades);
        return *dialog;
    }
    // Shown through the dialog manager, then the cart back in the galley.
    SeatsSelectionDialog& Open(const char* unit = SeatsSelectionDialog::kUnitName,
                               const char* layout = kLayout)
    {
        SeatsSelectionDialog& dialog = Make(unit, layout);
        Orvane::UI::ActionParameters show("", unit, false, false, false, nullptr, "", 0);
        Dialogs().ShowUnit(&show);
        DialogFrames();
        EXPECT_TRUE(dialog.IsActive()) << unit;
        // The showing sends the cart to the first row; its arrival announces the stop.
        for (int frame = 0; frame < 200 && m_Cart->IsMoving(); ++frame)
            m_Cart->Update(GameplayManagerTests::kDt);
        EXPECT_FALSE(m_Cart->IsMoving());
        // Done after the arrival, so the overlay has already heard of the stop and the cart still
        // starts from the galley for the test.
        m_Cart->Reset();
        return dialog;
    }

    // The cart on its way from the galley to the waypoint that far down the aisle.
    void MoveCart(float distance)
    {
        // Starts from the galley, so the distance left is the waypoint's full distance. No update
        // follows, and the cart stays that far from its target until a test moves it.
        m_Cart->Reset();
        // There are two waypoints to choose from: a distance above 0.5 takes row 1 at 0.7,
        // anything else row 0 at 0.35.
        ASSERT_TRUE(m_Cart->MoveToWaypoint(m_Plane->FindWaypointByRowNr(distance > 0.5f ? 1 : 0), false));
        ASSERT_TRUE(m_Cart->IsMoving());
    }

    static UpgradeSelector& Selector(const SeatsSelectionDialog& dialog, const char* id)
    {
        auto* selector = dynamic_cast<UpgradeSelector*>(dialog.GetControl(id));
        EXPECT_NE(selector, nullptr) << id;
        return *selector;
    }
    static std::string Look(const SeatsSelectionDialog& dialog, const char* id)
    {
        // Asks which look the selector would use for its idle state, so the answer does not depend
        // on a touch in progress.
        switch (Selector(dialog, id).GetLookState(UpgradeSelector::StateIdle)) {
        case UpgradeSelector::StateIdle:
            return "normal";
        case UpgradeSelector::StateIdleNotEnough:
            return "not enough";
        case UpgradeSelector::StateIdleFullyUpgraded:
            return "fully upgraded";
        default:
            return "other";
        }
    }
    static std::string Looks(const SeatsSelectionDialog& dialog)
    {
        return Look(dialog, kSelectors[0]) + ", " + Look(dialog, kSelectors[1]);
    }
    // The recommended badges shown in the two selectors' skins.
    static int ShownBadges(const SeatsSelectionDialog& dialog)
    {
        // The sum covers four badges, two in each selector.
        int shown = 0;
        for (const char* id : kSelectors) {
            const auto* host =
                static_cast<const Orvane::Layout::CSceneObject*>(Selector(dialog, id).GetHostObject());
            for (const char* badge : {Skyhaul::UpgradeSelector::kRecommendedBadgeId,
                                      Skyhaul::UpgradeSelector::kRecommendedBadgeNotEnoughId}) {
                const Orvane::Layout::IObject* object =
                    Skyhaul::FindLayoutChildById(host->GetLayout(), badge);
                // A badge that cannot be found fails the test here; otherwise it would count as
                // hidden and the expected 0 would prove nothing.
                EXPECT_NE(object, nullptr) << id << " " << badge;
                shown += object && object->IsVisible() ? 1 : 0;
            }
        }
        return shown;
    }
    // One frame of a tap on the selector's middle: held, pressed and released there.
    bool Tap(SeatsSelectionDialog& dialog, const char* id) const
    {
        // Uses the world position, so the tap still hits when the selector was fitted to the
        // screen or moved to its one-seat place.
        const Vector2 at = Selector(dialog, id).GetHostObject()->GetWorldTransform()->position;
        Orvane::CMappedInput input;
        input.AddPointer(m_Ids.Pointer, at);
        // All three inputs share one position and one frame, which makes a complete tap. The
        // result tells whether the dialog took it.
        input.AddPointer(m_Ids.Press, at);
        input.AddPointer(m_Ids.Release, at);
        return dialog.ProcessInput(input);
    }
    // Counts a unit as shown from the moment it leaves the inactive state, so one that is still
    // opening is included.
    bool SeatDialogShown() const
    {
        const Skyhaul::BaseUnit* seat = Dialogs().FindUnit(SeatsSelectionDialog::kSeatUpgradeUnit);
        return seat && !seat->IsInactive();
    }

    // Filled in SetUp(); Make() passes its address on, and Tap() sends its touches under the same
    // ids.
    Orvane::UI::InputIds m_Ids;
    Skyhaul::UpgradeManager* m_Upgrades = nullptr;
    Skyhaul::Plane* m_Plane = nullptr;
    // Obtained from the plane, which provides it; the fixture does not delete it.
    Skyhaul::Cart* m_Cart = nullptr;
    // TearDown() destroys the units listed here, so a unit created without Make() must be added by
    // hand.
    std::vector<std::string> m_Units;
};

// The tap must be dropped and not kept for later, which is why the test goes on after the refusal.
TEST_F(SeatsSelectionTest, ATapWhileTheCartMovesIsIgnored)
{
    SeatsSelectionDialog& dialog = Open();
    ASSERT_NO_FATAL_FAILURE(MoveCart(0.7f));
    EXPECT_FALSE(Tap(dialog, SeatsSelectionDialog::kLeftSelector));
    EXPECT_FALSE(dialog.IsSeatUpgradeRequested());
    // With the cart standing again, a remembered tap would open the seat dialog in this frame.
    m_Cart->Reset();
    dialog.Update(GameplayManagerTests::kDt);
    EXPECT_FALSE(SeatDialogShown());
}

// A tap leaves a request, and Update() carries it out in a frame in which the cart stands. The
// request outlives frames in which it does not.
TEST_F(SeatsSelectionTest, TheSeatDialogOpensOnTheFirstFrameTheCartStandsAfterTheTap)
{
    SeatsSelectionDialog& dialog = Open();
    EXPECT_TRUE(Tap(dialog, SeatsSelectionDialog::kRightSelector));
    ASSERT_TRUE(dialog.IsSeatUpgradeRequested());
    EXPECT_FALSE(SeatDialogShown()) << "not before the next frame";

    // The cart leaves between the tap and the update, so the request is there but has to wait.
    ASSERT_NO_FATAL_FAILURE(MoveCart(0.35f));
    dialog.Update(GameplayManagerTests::kDt);
    EXPECT_FALSE(SeatDialogShown()) << "the cart set off again before the frame";
    EXPECT_TRUE(dialog.IsSeatUpgradeRequested());

    // Nothing is tapped again: the request from the first tap is what opens the dialog now.
    m_Cart->Reset();
    dialog.Update(GameplayManagerTests::kDt);
    EXPECT_TRUE(SeatDialogShown());
    EXPECT_STREQ(Dialogs().GetTopUnitId(), SeatsSelectionDialog::kSeatUpgradeUnit);
    EXPECT_FALSE(dialog.IsSeatUpgradeRequested()) << "shown once";
}

// The opacity follows the distance still to go, and a stop makes the selectors fully visible.
TEST_F(SeatsSelectionTest, TheSelectorsFadeInAsTheCartNearsItsTarget)
{
    SeatsSelectionDialog& dialog = Open();
    // The two moving cases lie on a straight line, 1 - distance / 0.7: a distance of 0.35 gives
    // 0.5 and 0.7 gives 0. A distance of 0 in the table stands for a stopped cart.
    const struct
    {
        const char* name;
        float distance;
        float alpha;
    } cases[] = {
        {"0.35 from the target", 0.35f, 0.5f}, {"0.7 from the target", 0.7f, 0.0f}, {"stopped", 0.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.distance > 0.0f) {
            ASSERT_NO_FATAL_FAILURE(MoveCart(c.distance));
        } else {
            // Putting the cart back is not a regular arrival, so the test sends the stop event
            // itself.
            m_Cart->Reset();
            Skyhaul::EventHelper::SendEvent("CartStopped");
        }
        // The opacity is applied in the dialog's update. The cart itself is not updated, so the
        // distance is still exactly the one in the table.
        dialog.Update(GameplayManagerTests::kDt);
        for (const char* id : kSelectors)
            EXPECT_NEAR(Selector(dialog, id).GetAlpha(), c.alpha, 1e-5f) << id;
    }
}

// With 100 coins, a price of 60 gives the normal look and 600 the look for too few coins.
TEST_F(SeatsSelectionTest, TheLooksFollowTheNextClassLevel)
{
    const struct
    {
        const char* name;
        int32_t price;
        int32_t upgradeClass;
        const char* looks;
    } cases[] = {
        {"class 3 affordable", 60, 3, "normal, normal"},
        {"class 3 too dear", 600, 3, "not enough, not enough"},
        {"class 1 at its top level", 600, 1, "fully upgraded, fully upgraded"},
    };
    // The helper's top level is 1 unless set, so class 1 is complete. Its case keeps the price of
    // 600 for class 3, which must have no influence.
    Data().SetSeatClassLevel(kLocation, 1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Price and class are set before the showing, since that is when the overlay works out its
        // looks.
        Run("UpgradeHelper.classCoins[3] = " + std::to_string(c.price));
        m_Plane->SetUpgradeClass(c.upgradeClass);
        EXPECT_EQ(Looks(Open()), c.looks);
        HideUnits();
    }
}

// No frame runs between a change of the coins and the check, so the overlay must react to the
// change itself and not in its update.
TEST_F(SeatsSelectionTest, CoinsBoughtWhileOpenChangeTheLooksAtOnce)
{
    Run("UpgradeHelper.classCoins[3] = 150");
    SeatsSelectionDialog& dialog = Open();
    ASSERT_EQ(Looks(dialog), "not enough, not enough");
    // 200 coins cover the price of 150, and the 20 set below do not, so the look is tested in both
    // directions.
    Data().SetCoins(200, false);
    EXPECT_EQ(Looks(dialog), "normal, normal");
    Data().SetCoins(20, false);
    EXPECT_EQ(Looks(dialog), "not enough, not enough");
}

TEST_F(SeatsSelectionTest, TheSeatDialogClosingRefreshesAndAClosingWithoutItsNameIsFatal)
{
    Run("UpgradeHelper.classCoins[3] = 150");
    SeatsSelectionDialog& dialog = Open();
    // A new price in the script is not announced to the overlay. The old looks therefore stay
    // until something refreshes them, which makes the refresh visible.
    Run("UpgradeHelper.classCoins[3] = 50");
    const int32_t id = Skyhaul::EventHelper::GetEventId("DeactivatedUnit");
    // "Other" has to come first: the price is already affordable by then, so a refresh on a
    // foreign name would show at once as "normal".
    for (const char* unit : {"Other", SeatsSelectionDialog::kSeatUpgradeUnit}) {
        Skyhaul::Event closed(id, "DeactivatedUnit");
        closed.AddArg<const char*>("Name", unit);
        dialog.HandleEvent(closed);
        // Wrapping one side in std::string compares the characters; two plain pointers would
        // compare addresses.
        EXPECT_EQ(Looks(dialog), unit == std::string("Other") ? "not enough, not enough" : "normal, normal")
            << unit;
    }
    const Skyhaul::Event bare(id, "DeactivatedUnit");
    // The statement runs in a child process, so the fixture survives it. The parentheses are
    // escaped because the message is matched as a regular expression.
    EXPECT_DEATH(dialog.HandleEvent(bare), "GetArg\\(Name\\) not found");
}

// Checks three moments at which the badges could come back: the showing, a refresh and a second
// showing.
TEST_F(SeatsSelectionTest, TheRecommendedBadgesAreNeverShown)
{
    SeatsSelectionDialog& dialog = Open();
    EXPECT_EQ(ShownBadges(dialog), 0) << "opened";
    // A change of coins refreshes the overlay while it is open.
    Data().SetCoins(500, false);
    EXPECT_EQ(ShownBadges(dialog), 0) << "refreshed";
    HideUnits();
    Open();
    EXPECT_EQ(ShownBadges(dialog), 0) << "opened again after its resources were released";
}

// Exactly one seat on a side moves that side's selector; two or three leave it in place, and the
// sides are independent of each other.
TEST_F(SeatsSelectionTest, ASideOfOneSeatInRowThreeTakesItsOneSeatPosition)
{
    // Every case has its own unit name, so it starts from a newly loaded layout and not from
    // positions that an earlier case changed.
    const struct
    {
        const char* unit;
        int32_t left;
        int32_t right;
        float leftX;
        float rightX;
    } cases[] = {
        {"SeatsSelectionOneLeft", 1, 2, -0.42f, 0.7f},
        {"SeatsSelectionOneRight", 2, 1, -0.7f, 0.42f},
        {"SeatsSelectionOneEach", 1, 1, -0.42f, 0.42f},
        {"SeatsSelectionNone", 3, 2, -0.7f, 0.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        m_Plane->SetSeatCountInRow(3, 0, c.left);
        m_Plane->SetSeatCountInRow(3, 1, c.right);
        SeatsSelectionDialog& dialog = Make(c.unit);
        // Called directly, without a showing: the positions are set by the refresh alone.
        dialog.Refresh();
        EXPECT_FLOAT_EQ(Selector(dialog, kSelectors[0]).GetHostObject()->GetOffset().x, c.leftX);
        EXPECT_FLOAT_EQ(Selector(dialog, kSelectors[1]).GetHostObject()->GetOffset().x, c.rightX);
        EXPECT_FLOAT_EQ(Selector(dialog, kSelectors[1]).GetHostObject()->GetOffset().y, -0.2f);
    }
}

TEST_F(SeatsSelectionTest, TheLayoutFitsTheWorldAndAgainOnATurnWithoutTheBackPlateAndTheExcludedGuide)
{
    using KettleCore::Render::MatrixUpdater;
    // The screen size is global, so it is kept here and put back at the end for the tests that
    // follow.
    const uint32_t width = Plinth::ScreenMetrics::GetScreenWidth();
    const uint32_t height = Plinth::ScreenMetrics::GetScreenHeight();
    // Setting the size does not bring the matrices up to date by itself: they are marked dirty and
    // then computed again, in that order.
    const auto useScreen = [](uint32_t w, uint32_t h) {
        Plinth::ScreenMetrics::SetScreenSize(w, h);
        MatrixUpdater::SetDirty(true);
        MatrixUpdater::RecomputeMatrices();
    };
    // 4:3: the design's height shrinks to 0.75 and moves down by a quarter.
    useScreen(1200, 900);
    SeatsSelectionDialog& dialog = Open();
    const Orvane::Layout::CLayout2D* layout = dialog.GetLayout();
    // An object with "Exclude" set does not get into the loaded layout, so it cannot affect the
    // fit either.
    EXPECT_EQ(Skyhaul::FindLayoutChildById(layout, "Guide"), nullptr);
    const Orvane::Layout::IObject* plate =
        Skyhaul::FindLayoutChildById(layout, SeatsSelectionDialog::kBackButtonBackground);
    ASSERT_NE(plate, nullptr);
    const Orvane::Layout::IObject* left = Selector(dialog, kSelectors[0]).GetHostObject();
    // 1200 by 900 has three quarters of the width that 16:9 has at that height, so x becomes -0.7
    // * 0.75 = -0.525.
    EXPECT_NEAR(left->GetWorldTransform()->position.x, -0.7f * 0.75f, 1e-5f);
    // The scaled height is moved down as well: -0.2 * 0.75 - 0.25 = -0.4.
    EXPECT_NEAR(left->GetWorldTransform()->position.y, -0.2f * 0.75f - 0.25f, 1e-5f);
    EXPECT_NEAR(plate->GetWorldTransform()->position.x, -1.15f, 1e-5f) << "the plate keeps its own place";
    EXPECT_NEAR(plate->GetWorldTransform()->position.y, -0.86f, 1e-5f);

    // 16:9: the design fills the screen.
    useScreen(1600, 900);
    // The second fit must start from the layout's own values. Built on the first result, it would
    // not come back to exactly -0.7 and -0.2.
    dialog.HandleEvent(Orvane::CEvent(Orvane::EventOrientationChanged));
    EXPECT_NEAR(left->GetWorldTransform()->position.x, -0.7f, 1e-5f);
    EXPECT_NEAR(left->GetWorldTransform()->position.y, -0.2f, 1e-5f);
    useScreen(width, height);
}

// Covers both ways to have no flight: no gameplay manager at all, and one that has no plane.
TEST_F(SeatsSelectionTest, WithoutAFlightsPlaneAndCartTheLayoutIsRefusedWithOneLineAndDoesNothing)
{
    Skyhaul::GameplayManager bare;
    const struct
    {
        const char* unit;
        Skyhaul::GameplayManager* gameplay;
    } cases[] = {{"SeatsSelectionNoGameplay", nullptr}, {"SeatsSelectionNoPlane", &bare}};
    // Above the 100 coins at hand, so a refresh would give the look for too few coins and betray
    // itself.
    Run("UpgradeHelper.classCoins[3] = 600");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        // The manager is exchanged just while the unit is made and put back right after. The
        // checks below therefore run with a working flight, and a refusal that was not remembered
        // would show.
        m_GameContext->SetGameplayManager(c.gameplay);
        TestSupport::LogCapture log;
        SeatsSelectionDialog& dialog = Make(c.unit);
        m_GameContext->SetGameplayManager(m_Gameplay.get());
        EXPECT_FALSE(dialog.IsLayoutAccepted());
        EXPECT_EQ(log.Text(), std::string("SeatsSelectionDialog ") + c.unit +
                                  ": refused: no running flight with a plane and its cart\n");

        Open(c.unit);
        EXPECT_EQ(Looks(dialog), "normal, normal") << "no refresh: the price is out of reach";
        EXPECT_FALSE(Tap(dialog, SeatsSelectionDialog::kLeftSelector));
        // Goes past the touch handling, so the action itself has to refuse too.
        Selector(dialog, SeatsSelectionDialog::kLeftSelector).ExecuteAction();
        ASSERT_NO_FATAL_FAILURE(MoveCart(0.35f));
        dialog.Update(GameplayManagerTests::kDt);
        EXPECT_FLOAT_EQ(Selector(dialog, kSelectors[0]).GetAlpha(), 1.0f) << "no fade";
        // The cart stands again, so a request kept from the tap or the action would open the seat
        // dialog in the next update.
        m_Cart->Reset();
        dialog.Update(GameplayManagerTests::kDt);
        EXPECT_FALSE(SeatDialogShown());
        HideUnits();
    }
}

// Location 1's unit as the game declares it (its unit row and its layout in the dialog list, bound at
// its showing) over a small headless screen of 4:3, with the cabin's third class one seat wide on the
// right: both selectors in the affordable look, the right one at its one-seat place, and the back plate
// at the bottom left outside the fit.
class SeatsSelectionPicture : protected UpgradeDialogFixture::PictureScreen, public SeatsSelectionTest
{
protected:
    // The screen must be valid before the rig is built on it. After that come the resources, then
    // the units that refer to them.
    void SetUp() override
    {
        ASSERT_TRUE(m_Screen->IsValid());
        SeatsSelectionTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadGroups({{"Config/ResourceListDialogs.res", "ResourcesDialogs"}});
        tinyxml2::XMLDocument units;
        ASSERT_EQ(Orvane::LoadXmlDocument("Config/UI_Config.xml", units), tinyxml2::XML_SUCCESS);
        // Reads the game's unit rows, which lets FindOrCreateUnit() make the overlay as the game
        // does.
        m_GameContext->GetUIManager()->LoadUnits(units, m_Resources);
        // The test screen has its own proportions, so the matrices are computed again before the
        // layout is fitted.
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
    }

    void TearDown() override
    {
        SeatsSelectionTest::TearDown();
        // Marks the shared matrices as out of date, so what was computed for this small screen is
        // not carried into a later test.
        KettleCore::Render::MatrixUpdater::SetDirty(true);
    }
};

TEST_F(SeatsSelectionPicture, LocationOnesSceneDrawsLikeItsGoldenImage)
{
    constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/seats_selection_overlay.png";
    // Set before the overlay opens, so its refresh puts the right selector at 0.42 instead of 0.7.
    m_Plane->SetSeatCountInRow(3, 1, 1);
    // Created before Open(), for otherwise Make() would find no unit of that name and build one
    // over the fixture layout.
    ASSERT_NE(
        dynamic_cast<SeatsSelectionDialog*>(Dialogs().FindOrCreateUnit(SeatsSelectionDialog::kUnitName)),
        nullptr);
    // Added by hand because Make() finds the unit and does not record it; without this line
    // TearDown() would leave it undestroyed.
    m_Units.push_back(SeatsSelectionDialog::kUnitName);
    SeatsSelectionDialog& dialog = Open();
    ASSERT_TRUE(dialog.IsLayoutAccepted());
    ASSERT_EQ(Looks(dialog), "normal, normal");
    // A selector that is still fading would draw differently from the golden image, so full
    // opacity is required first.
    ASSERT_EQ(Selector(dialog, kSelectors[0]).GetAlpha(), 1.0f) << "the cart stands";
    DrawAfterFrames(dialog, 10, kGolden);
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
}

// The cart slider control of a test unit over the gameplay manager's rig, steering a cart of its own on
// the galley, rows 0-2, the pantry and rows 3-4: the indicators and buttons for requests and used rows
// ahead, the disabled look at the end of the plane, the locked cart, the level-start reset, the
// new-request flash on the side of the request, the indicator rows with their stop at the pantry, and
// the buttons' input only while a level runs.
#include "Src/Flight/GameplayManagerRig.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_CartSlider.h"
#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/UI/Controllers/sh_CartSliderButton.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CartSliderControlTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::CartSliderButton;
using Skyhaul::CartSliderControl;

// A 4:3 screen: reference scale 0.75, bottom edge at -0.25.
void GameplayInputScreenForSlider(uint32_t width, uint32_t height)
{
    // The new size takes effect once the matrices are recomputed, so this has to run before the
    // layout is applied.
    Plinth::ScreenMetrics::SetScreenSize(width, height);
    KettleCore::Render::MatrixUpdater::SetDirty(true);
    KettleCore::Render::MatrixUpdater::RecomputeMatrices();
}

// Only the unit's layout is registered here. The slider and the two skins are declared in the
// resource blocks of the layouts that use them, so a renamed file has to be changed there and in
// WriteFiles.
constexpr const char* kSliderResources = R"(<Resources>
    <Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.SliderUnit" FileName="SliderUnit"/>
    </Directory>
</Resources>
)";

// Builds one object whose id serves both as its name and as the UI id that controls look it up by.
// The offset is written as x;y, and the last argument is raw XML put among the properties, with no
// escaping.
std::string SliderObject(const char* type, const char* id, const char* offset, const std::string& more = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + id +
           "\"><Properties><Offset Type=\"Vector2\">" + offset + "</Offset><UI_ObjectID Type=\"string\">" +
           id + "</UI_ObjectID>" + more + "</Properties></Object>";
}

// Wraps objects into a complete layout document. With no resources given, the block is still
// written but stays empty.
std::string SliderLayout(const std::string& objects, const std::string& resources = "")
{
    return "<Layout><Version>1.8</Version><Resources>" + resources + "</Resources><Objects>" + objects +
           "</Objects></Layout>";
}

// A button skin: idle and disabled plates over a 0.2 square area; the indicators' skin adds the flash.
std::string ButtonSkin(bool flash)
{
    // The plates carry the control state they belong to, and the area is marked as the part that
    // takes input. Tap depends on that area being there.
    const std::string plates =
        "<Object Type=\"Dummy\" Name=\"Idle\"><Properties><UI_ControlState "
        "Type=\"string\">Idle</UI_ControlState>"
        "</Properties></Object>"
        "<Object Type=\"Dummy\" Name=\"Disabled\"><Properties><UI_ControlState Type=\"string\">Disabled"
        "</UI_ControlState></Properties></Object>"
        "<Object Type=\"Dummy\" Name=\"Area\"><Properties><Size Type=\"Vector2\">0.2;0.2</Size>"
        "<UI_ControlPart Type=\"string\">ActiveArea</UI_ControlPart></Properties></Object>";
    if (!flash)
        return SliderLayout(plates);
    // The flash neither loops nor starts by itself, so an animation found playing in the flash
    // test was started by a request.
    return SliderLayout(
        plates + SliderObject("SpineAnim", "NewRequestAnimation", "0;0",
                              "<Asset Type=\"Asset\">SpineAnim:GUI.Spine.TaskReward</Asset>"
                              "<AnimationName Type=\"string\">Pop</AnimationName>"
                              "<Loop Type=\"bool\">False</Loop><Autoplay Type=\"bool\">False</Autoplay>"),
        "<Directory Path=\"GUI\\Spine\\\" ExplicitDir=\"True\"><SpineAnim "
        "Name=\"SpineAnim:GUI.Spine.TaskReward\" "
        "FileName=\"TaskReward\"/></Directory>");
}

std::string SliderButton(const char* id, const char* offset, bool indicator)
{
    // Just the two order indicators ask for the skin with the flash; the trash indicators are
    // indicators by name but use the plain skin.
    return SliderObject("Layout2D", id, offset,
                        std::string("<Asset Type=\"Asset\">Layout2D:Test.") +
                            (indicator ? "IndicatorSkin" : "ButtonSkin") + "</Asset>");
}

std::string SliderXml()
{
    // Areas are 0.2 wide and high, while neighbouring buttons lie at least 0.25 apart in y or 0.3
    // in x, so a tap at the middle of one cannot land on another. Keep that spacing when adding a
    // button.
    return SliderLayout(
        SliderObject("Dummy", "ActiveAreaNormal", "0;0", "<Size Type=\"Vector2\">0.4;1.6</Size>") +
            SliderObject("Dummy", "ActiveAreaWide", "0;0", "<Size Type=\"Vector2\">0.5;1.6</Size>") +
            SliderObject("Dummy", "SliderBound", "0;0") + SliderObject("Dummy", "SliderButton", "0;0") +
            SliderButton("CartSliderButtonTop", "0;0.7", false) +
            SliderButton("CartSliderButtonBottom", "0;-0.7", false) +
            SliderButton("OrderIndicatorForward", "0;0.45", true) +
            SliderButton("OrderIndicatorBackward", "0;-0.45", true) +
            SliderButton("TrashIndicatorForward", "0.3;0.45", false) +
            SliderButton("TrashIndicatorBackward", "0.3;-0.45", false) +
            SliderButton("MoveButtonForward", "0;0.2", false) +
            SliderButton("MoveButtonBackward", "0;-0.2", false),
        "<Directory Path=\"GUI\\Test\\\" ExplicitDir=\"True\">"
        "<Layout2D Name=\"Layout2D:Test.ButtonSkin\" FileName=\"ButtonSkin\"/>"
        "<Layout2D Name=\"Layout2D:Test.IndicatorSkin\" FileName=\"IndicatorSkin\"/></Directory>");
}

std::string SliderUnitXml()
{
    // The control type in this object is what makes the unit create the slider control, and the id
    // is the one SetUp asks the unit for.
    return SliderLayout("<Object Type=\"Layout2D\" Name=\"MovementSlider\"><Properties>"
                        "<Asset Type=\"Asset\">Layout2D:Test.Slider</Asset>"
                        "<UI_Control Type=\"string\">CartSliderControl</UI_Control>"
                        "<UI_ObjectID Type=\"string\">MovementSlider</UI_ObjectID></Properties></Object>",
                        "<Directory Path=\"GUI\\Test\\\" ExplicitDir=\"True\">"
                        "<Layout2D Name=\"Layout2D:Test.Slider\" FileName=\"Slider\"/></Directory>");
}

// The request bubbles' manager of the level script: its row queries answer "answer" and keep what
// they were asked.
constexpr const char* kBubbles = R"(
Bubbles = { answer = -1, asked = {} }
function Bubbles:GetNextActiveIndicatorRow(row) self.asked[#self.asked + 1] = "next " .. row return self.answer end
function Bubbles:GetPreviousActiveIndicatorRow(row) self.asked[#self.asked + 1] = "previous " .. row return self.answer end
function Gameplay:GetRequestBubbleManager() return Bubbles end
)";

class CartSliderControlTest : public GameplayManagerTest
{
protected:
    // Set in the constructor so that it is there before the base class's SetUp runs.
    CartSliderControlTest() { m_ExtraResources = kSliderResources; }

    void WriteFiles() override
    {
        // The paths follow the directory and file names in the resource XML, with the layout
        // extension added.
        m_Dir.WriteFile("GUI/Test/ButtonSkin.2dl", ButtonSkin(false));
        m_Dir.WriteFile("GUI/Test/IndicatorSkin.2dl", ButtonSkin(true));
        m_Dir.WriteFile("GUI/Test/Slider.2dl", SliderXml());
        m_Dir.WriteFile("GUI/Test/SliderUnit.2dl", SliderUnitXml());
    }

    void SetUp() override
    {
        // The game context and the resources used below come from the base class, so its SetUp has
        // to run first.
        GameplayManagerTest::SetUp();
        // These three numbers must agree with those in Tap: 49 carries the pointer's position, 43
        // the press and 44 the release.
        m_Ids.Pointer = 49;
        m_Ids.Press = 43;
        m_Ids.Release = 44;
        // The unit is given the address of the ids, which are a member and so outlast it.
        Orvane::UI::Unit* unit = m_GameContext->GetUIManager()->CreateUnit(
            "SliderTest", "Layout2D:Test.SliderUnit", "", m_Resources, &m_Ids);
        ASSERT_NE(unit, nullptr);
        // The cast gives null if the unit has no such control or one of another class, and the
        // assertion after it ends the setup in either case.
        m_Slider = dynamic_cast<CartSliderControl*>(unit->GetControl("MovementSlider"));
        ASSERT_NE(m_Slider, nullptr);
        // The galley, rows 0-2, the pantry, rows 3-4.
        m_Waypoints.AddBack(Skyhaul::CreateKitchenWaypoint(Vector3{0.0f, 0.0f, 10.0f, 0.0f}));
        // Rows 0 to 2 take indices 1 to 3 at z 9, 8 and 7, so up to here an index is the row plus
        // 1.
        for (int32_t row = 0; row < 3; ++row)
            m_Waypoints.AddBack(
                Skyhaul::CreateCabinWaypoint(Vector3{0.0f, 0.0f, 9.0f - row, 0.0f}, row, 9.0f - row));
        m_Waypoints.AddBack(Skyhaul::CreatePantryWaypoint(Vector3{0.0f, 0.0f, 6.0f, 0.0f}, "Pantry"));
        // The pantry has taken index 4 and z 6, which shifts the rest by one: rows 3 and 4 are at
        // indices 5 and 6, with z 5 and 4. The tests address waypoints by index, not by row.
        for (int32_t row = 3; row < 5; ++row)
            m_Waypoints.AddBack(
                Skyhaul::CreateCabinWaypoint(Vector3{0.0f, 0.0f, 8.0f - row, 0.0f}, row, 8.0f - row));
        // The cart gets its waypoints before the slider gets the cart, and it then stands on the
        // galley at index 0.
        m_Cart.SetupWaypoints(&m_Waypoints, Skyhaul::Cart::RowOffsets{});
        m_Slider->SetCart(&m_Cart);
    }

    void TearDown() override
    {
        // The context may be missing when the base setup failed. The unit goes first because its
        // control was given the cart, then the cart, then the waypoints the cart was given.
        if (m_GameContext)
            m_GameContext->GetUIManager()->DestroyUnit("SliderTest");
        m_CartObject.reset();
        m_WaypointSet.reset();
        // One test changes the screen, which is static state, so it is cleared for whatever runs
        // next.
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        GameplayManagerTest::TearDown();
    }

    // An instant move, so the cart stands on the waypoint at once and any move under way from an
    // earlier case is over. A failed assertion leaves this helper but not the test that called it.
    void PlaceCart(size_t index)
    {
        ASSERT_TRUE(m_Cart.MoveToWaypoint(m_Waypoints.GetWaypoints().at(index), true));
    }

    // Puts visibility, the enabled flag and the disabled state into one text, because a button can
    // be hidden yet enabled. A button on show that cannot be used reads "shown disabled (4)"; a
    // null button reads "none" instead of crashing the test.
    static std::string Look(const CartSliderButton* button)
    {
        if (!button)
            return "none";
        return std::string(button->IsVisible() ? "shown" : "hidden") +
               (button->IsEnabled() ? " enabled" : " disabled") +
               (button->GetState() == Orvane::UI::Control::StateDisabled ? " (4)" : "");
    }

    // Searches the layout that the indicator's host shows, meaning the skin, and takes the first
    // spine object in it. With the plain skin there is none and the result is null.
    static Orvane::CSpineAnimation* Flash(const CartSliderButton* indicator)
    {
        auto* host = static_cast<Orvane::Layout::CSceneObject*>(indicator->GetHostObject());
        Orvane::Layout::CLayout2D* layout = host->GetLayout();
        for (size_t i = 0; i < layout->GetObjectCount(); ++i)
            if (auto* spine =
                    dynamic_cast<Orvane::Layout::CSpineAnimObject*>(layout->GetObject(static_cast<int>(i))))
                return spine->GetAnimation();
        return nullptr;
    }

    // A press and a release on the button's area.
    void Tap(const CartSliderButton* button)
    {
        ASSERT_FALSE(button->GetActiveAreas().empty());
        Orvane::Layout::IObject* area = button->GetActiveAreas().front();
        // Bounds are brought up to date before the position is read, so that the tap goes where
        // the control will look for the button.
        area->UpdateBounds();
        const Vector2 at = area->GetWorldTransform()->position;
        // Press and release go in as two separate inputs, as they would in two frames, and both
        // carry the pointer's position. The action numbers repeat those set in SetUp.
        for (int32_t action : {43, 44}) {
            Orvane::CMappedInput input;
            input.AddPointer(49, {at.x, at.y});
            input.AddPointer(action, {at.x, at.y});
            m_Slider->HandleInput(input);
        }
    }

    Orvane::UI::InputIds m_Ids;
    CartSliderControl* m_Slider = nullptr;
    // Owned through pointers so that TearDown can choose the order of destruction, with references
    // for short use in the tests. The references are invalid once the pointers have been reset.
    std::unique_ptr<Skyhaul::WaypointSet> m_WaypointSet = std::make_unique<Skyhaul::WaypointSet>();
    Skyhaul::WaypointSet& m_Waypoints = *m_WaypointSet;
    std::unique_ptr<Skyhaul::Cart> m_CartObject = std::make_unique<Skyhaul::Cart>();
    Skyhaul::Cart& m_Cart = *m_CartObject;
};

TEST_F(CartSliderControlTest, TheIndicatorsFollowTheRequestsAndUsedRowsAndTheEndOfThePlaneDisablesTheWayOn)
{
    ASSERT_NE(m_Slider->GetOrderIndicatorForward(), nullptr);
    // The cart is still on the galley, the first waypoint, so the way back is disabled from the
    // start while the way on is open.
    m_Slider->ResetButtons();
    EXPECT_EQ(Look(m_Slider->GetOrderIndicatorForward()), "hidden disabled (4)");
    EXPECT_EQ(Look(m_Slider->GetMoveButtonForward()), "shown enabled");
    EXPECT_EQ(Look(m_Slider->GetMoveButtonBackward()), "shown disabled (4)");
    EXPECT_EQ(Look(m_Slider->GetBottomButton()), "shown disabled (4)");

    PlaceCart(2);
    // The expected texts are in the form that Look returns. A used row of -1 means none.
    struct Case
    {
        const char* name;
        size_t at;
        int32_t requests;
        int32_t usedRow;
        const char* order;
        const char* trash;
        const char* move;
        const char* top;
    };
    // The move button gives way to an indicator: it is hidden when either one shows, but stays
    // enabled. On the last waypoint it comes back, disabled, since there is nowhere further to go.
    const Case cases[] = {
        {"two open requests ahead", 2, 2, -1, "shown enabled", "hidden disabled (4)", "hidden enabled",
         "shown enabled"},
        {"used items in the next row", 2, 0, 3, "hidden disabled (4)", "shown enabled", "hidden enabled",
         "shown enabled"},
        {"neither", 2, 0, -1, "hidden disabled (4)", "hidden disabled (4)", "shown enabled", "shown enabled"},
        {"on the last waypoint", 6, 0, -1, "hidden disabled (4)", "hidden disabled (4)", "shown disabled (4)",
         "shown disabled (4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Placed anew for each case because the look depends on the cart's position as well as on
        // the two arguments.
        PlaceCart(c.at);
        m_Slider->SetForwardIndicators(c.requests, c.usedRow);
        EXPECT_EQ(Look(m_Slider->GetOrderIndicatorForward()), c.order);
        EXPECT_EQ(Look(m_Slider->GetTrashIndicatorForward()), c.trash);
        EXPECT_EQ(Look(m_Slider->GetMoveButtonForward()), c.move);
        EXPECT_EQ(Look(m_Slider->GetTopButton()), c.top);
    }

    // The backward side mirrors it, and keeps the bottom button's burning icon.
    PlaceCart(2);
    // Set before the backward indicators so that the checks below show the refresh leaving the
    // icon alone. The bottom button then rests in its burning idle state instead of the plain one.
    m_Slider->SetBurningIconVisible(true);
    m_Slider->SetBackwardIndicators(1, -1);
    EXPECT_EQ(Look(m_Slider->GetOrderIndicatorBackward()), "shown enabled");
    EXPECT_EQ(Look(m_Slider->GetMoveButtonBackward()), "hidden enabled");
    EXPECT_TRUE(m_Slider->GetBottomButton()->IsBurning());
    EXPECT_EQ(m_Slider->GetBottomButton()->GetState(), CartSliderButton::kStateBurningIdle);

    // A locked cart keeps the indicators and disables the move and jump buttons at the next refresh.
    m_Cart.SetMovingLocked(true);
    // With the cart on the same waypoint, these arguments showed the trash indicator in the second
    // case above. Now it stays hidden, so the lock is what holds it back.
    m_Slider->SetForwardIndicators(0, 3);
    EXPECT_EQ(Look(m_Slider->GetOrderIndicatorForward()), "hidden disabled (4)");
    EXPECT_EQ(Look(m_Slider->GetTrashIndicatorForward()), "hidden disabled (4)");
    // Setting the lock does not refresh the buttons, so this call is needed before they are
    // checked.
    m_Slider->RefreshMoveButtons();
    for (const CartSliderButton* button :
         {m_Slider->GetMoveButtonForward(), m_Slider->GetMoveButtonBackward(), m_Slider->GetTopButton(),
          m_Slider->GetBottomButton()})
        EXPECT_FALSE(button->IsEnabled());
}

TEST_F(CartSliderControlTest, ANewRequestFlashesTheIndicatorOnItsSide)
{
    PlaceCart(3);
    // Both animations are fetched once, before any request, and watched through all the cases.
    Orvane::CSpineAnimation* forward = Flash(m_Slider->GetOrderIndicatorForward());
    Orvane::CSpineAnimation* backward = Flash(m_Slider->GetOrderIndicatorBackward());
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(backward, nullptr);
    struct Case
    {
        // The row is a float because the event carries it as one.
        float row;
        bool forward;
        bool backward;
    };
    // The cart stands in row 2.
    const Case cases[] = {{2.0f, false, false}, {1.0f, false, true}, {4.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The side comes from comparing rows: 1 is less than the cart's 2 and flashes the backward
        // indicator, 4 is greater and flashes the forward one, and 2 itself flashes neither.
        // Nothing advances the animations between cases, so in the last one the backward flash is
        // still playing from the case before.
        Skyhaul::EventHelper::SendEvent("RequestActivated", "RowNr", c.row);
        EXPECT_EQ(forward->IsPlaying(0), c.forward);
        EXPECT_EQ(backward->IsPlaying(0), c.backward);
    }
}

TEST_F(CartSliderControlTest, TheIndicatorRowsTakeTheCartThereStoppingAtThePantryOnTheWay)
{
    // The script functions have to exist before the slider looks up its hooks, so these two calls
    // cannot change places.
    Run(kBubbles);
    m_Slider->LookUpScriptHooks();
    const std::vector<Skyhaul::Waypoint*>& at = m_Waypoints.GetWaypoints();
    struct Case
    {
        const char* name;
        size_t from;
        bool forward;
        int32_t answer;
        const char* asked;
        const Skyhaul::Waypoint* target;
    };
    // The query starts from the cart's row, with -2 standing for the galley. From the pantry,
    // going back asks from row 3, so that row 2 just before the pantry is still among the
    // candidates. The pantry is a stop only when it lies between start and goal, as from index 5
    // to 2; starting on it, the cart goes straight to row 0.
    const Case cases[] = {
        {"from row 3 back to row 1, past the pantry", 5, false, 1, "previous 3", at[4]},
        {"from row 0 on to row 2", 1, true, 2, "next 0", at[3]},
        {"from the galley on to row 4, past the pantry", 0, true, 4, "next -2", at[4]},
        {"from the pantry back to row 0", 4, false, 0, "previous 3", at[1]},
        {"no row answered", 1, true, -1, "next 0", nullptr},
        {"a row that has no waypoint", 1, true, 9, "next 0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceCart(c.from);
        // The list of questions is emptied along with setting the answer, so the comparison below
        // also proves that the bubbles were asked exactly once.
        Run("Bubbles.asked = {} Bubbles.answer = " + std::to_string(c.answer));
        // Created inside the loop so that a message from one case is not found in the next.
        TestSupport::LogCapture log;
        if (c.forward)
            m_Slider->GoToNextIndicatorRow(nullptr);
        else
            m_Slider->GoToPreviousIndicatorRow(nullptr);
        EXPECT_EQ(Eval("table.concat(Bubbles.asked, ',')"), c.asked);
        // The target counts only while the cart moves. In the two cases without a valid row the
        // cart must still be at rest where it was placed.
        EXPECT_EQ(m_Cart.IsMoving() ? m_Cart.GetTargetWaypoint() : nullptr, c.target);
        // Works in both directions: the message has to appear for row 9, and must not appear for
        // -1, which is an ordinary answer meaning no row.
        EXPECT_EQ(log.Contains("no waypoint for the indicator's row 9"), c.answer == 9) << log.Text();
    }
    // The message after the check is evaluated only on failure, so the first element is not read
    // from an empty list.
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(CartSliderControlTest, TheButtonsTakeInputOnlyWhileALevelRuns)
{
    PlaceCart(1);
    // Enables the forward button, so the first tap has no effect because no level is running and
    // not because the button is disabled.
    m_Slider->ResetButtons();
    m_Slider->SetGameplayManager(m_Gameplay.get());
    Tap(m_Slider->GetMoveButtonForward());
    EXPECT_FALSE(m_Cart.IsMoving());

    RunLevel();
    // The same tap as before, with only the level's state changed. The cart leaves index 1 for the
    // next waypoint, index 2.
    Tap(m_Slider->GetMoveButtonForward());
    EXPECT_TRUE(m_Cart.IsMoving());
    EXPECT_EQ(m_Cart.GetTargetWaypoint(), m_Waypoints.GetWaypoints().at(2));
}
// The plane's companion keeps the galley, the pantry and the last stop, and its reset stops the cart.
TEST_F(CartSliderControlTest, TheCartSliderKeepsTheStopsAndItsResetStopsTheCart)
{
    Skyhaul::CartSlider slider(&m_Cart);
    slider.SetupWaypoints(&m_Waypoints);
    const std::vector<Skyhaul::Waypoint*>& at = m_Waypoints.GetWaypoints();
    EXPECT_EQ(slider.GetWaypointList(), at);
    EXPECT_EQ(slider.GetKitchen(), at[0]);
    EXPECT_EQ(slider.GetPantry(), at[4]);
    EXPECT_EQ(slider.GetLastWaypoint(), at[6]);
    // Given a speed other than zero first, otherwise the check after the reset would pass without
    // the reset doing anything.
    m_Cart.SetSpeed(3.0f);
    slider.Reset();
    EXPECT_EQ(m_Cart.GetSpeed(), 0.0f);
    EXPECT_TRUE(slider.IsFirstStepPending());
    EXPECT_EQ(slider.GetDirection(), 0);
}
// The slider scale multiplies the knob's and the bound's scale by the change; the layout takes the
// reference space's vertical scale and bottom edge, keeping the host's x.
TEST_F(CartSliderControlTest, TheSliderScaleAndTheLayoutPlaceTheControl)
{
    Orvane::Layout::IObject* knob = m_Slider->GetKnob();
    Orvane::Layout::IObject* bound = m_Slider->GetBound();
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(bound, nullptr);
    // The first call doubles the scale, and the second multiplies it by 3 / 2, so the result is 3.
    // Multiplying by the new value each time would give 6.
    m_Slider->SetSliderScale(2.0f);
    m_Slider->SetSliderScale(3.0f);
    EXPECT_FLOAT_EQ(knob->GetEffectiveScale().x, 3.0f);
    EXPECT_FLOAT_EQ(bound->GetEffectiveScale().y, 3.0f);
    EXPECT_FLOAT_EQ(m_Slider->GetSliderScale(), 3.0f);

    // The screen changes before the layout is applied, because the expected scale of 0.75 and
    // bottom edge of -0.25 belong to this size.
    GameplayInputScreenForSlider(1200, 900);
    Orvane::Layout::IObject* host = m_Slider->GetHostObject();
    // Both coordinates start with values of their own, which shows what the layout does to each: x
    // stays at 0.8, while y is replaced by the bottom edge and not added to it.
    host->SetOffset(Vector2{0.8f, 0.1f});
    m_Slider->OnLayoutAttached();
    m_Slider->ApplyLayout();
    EXPECT_FLOAT_EQ(host->GetEffectiveScale().x, 0.75f);
    EXPECT_FLOAT_EQ(host->GetOffset().x, 0.8f);
    EXPECT_FLOAT_EQ(host->GetOffset().y, -0.25f);
}
}
}

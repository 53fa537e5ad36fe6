// The cart slider button of a game unit: the active area the screen's aspect chooses, the burning
// twins SetBurning moves between (with the enter animation of the idle twins only), a press and
// release while burning, the reset to plain idle, a disabled button, and hiding through the host.
// The state objects entered with animation are Spine objects of a skeleton of our own (no atlas, no GL).
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/UI/Controllers/sh_CartSliderButton.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_Factories.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CartSliderButtonTests
{
namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Orvane::UI::Control;
using Skyhaul::CartSliderButton;

// Inside the wide area, which the fixture's 2:1 screen takes.
constexpr float kInside = 0.5f;

// A touch clock that stands still, so that touch times in these tests do not depend on how fast
// they run.
uint64_t CartSliderButtonTouchClock()
{
    return 1000000;
}

// The smallest skeleton that can play: one bone and no slots, so there is nothing to draw. "Flash"
// scales the bone from 1 to 2 over half a second, a real length, so a flash that was started can
// still be found playing when a test looks.
constexpr const char* kFlashJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"animations": {"Flash": {"bones": {"root": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 2, "y": 2}]}}}}
})";

// The common shape of the skin's objects. The properties are inserted as ready XML, so callers
// join as many property elements as they need into one string.
std::string SkinObject(const char* type, const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}
// The state serves as both the object's name and its UI_ControlState, which lets the tests find
// the plate of a state with Part(state).
std::string Plate(const char* state)
{
    return SkinObject("Container", state, StringProperty("UI_ControlState", state));
}
// Played when its state is entered with animation.
std::string Flash(const char* name, const char* state)
{
    // Autoplay is off, so the animation runs only when something starts it; otherwise TakeFlashes
    // could not tell an entered state from a freshly loaded layout.
    return SkinObject("SpineAnim", name,
                      StringProperty("UI_ControlState", state) +
                          StringProperty("UI_ControlEvent", "EnterState") +
                          "<Asset Type=\"Asset\">SpineAnim:Test.Flash</Asset>" +
                          StringProperty("AnimationName", "Flash") + BoolProperty("Autoplay", false));
}
// The normal area lies left of the centre, the wide one right of it.
std::string Area(const char* id, const char* offset)
{
    // The two areas are placed 1.0 apart and are 0.4 wide, so they cannot overlap, and a point
    // inside one is a sure miss for the other.
    return SkinObject("Dummy", id,
                      StringProperty("UI_ObjectID", id) + "<Offset Type=\"Vector2\">" + offset +
                          "</Offset><Size Type=\"Vector2\">0.4;0.4</Size>");
}

// Builds the skin: a plate for each state, three flashes, both active areas, and one part each for
// the text and the notification.
std::string CartSkin()
{
    std::string objects;
    for (const char* state : {"Idle", "Focused", "Hover", "Active", "Disabled", "Burning_Idle",
                              "Burning_Hover", "Burning_Active"})
        objects += Plate(state);
    // The flash on Burning_Active is there to catch an animation that should not run. An animated
    // entry can be seen only for states that have a flash here and a place in the list of
    // TakeFlashes.
    return LayoutTest::LayoutXml(
        "1.8", objects + Flash("EnterIdle", "Idle") + Flash("EnterBurningIdle", "Burning_Idle") +
                   Flash("EnterBurningActive", "Burning_Active") + Area("ActiveAreaNormal", "-0.5;0") +
                   Area("ActiveAreaWide", "0.5;0") +
                   SkinObject("Container", "Label", StringProperty("UI_ControlPart", "Text")) +
                   SkinObject("Container", "Dot", StringProperty("UI_ControlPart", "Notification")));
}

// Receives the button's action and counts how often it ran, so the tests can tell a completed
// press from a dropped one.
struct Calls
{
    int jumps = 0;
    void Jump(Orvane::UI::ActionParameters*) { ++jumps; }
};

class CartSliderButtonTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        Plinth::Input::SetTouchClock(&CartSliderButtonTouchClock);
        // The hooks and the loader must be in place before the skeleton is loaded below.
        Orvane::InstallSpineRuntimeHooks();
        auto* skeletons = new Orvane::CResourceSpineAnim::CLoader(0);
        manager.AddLoader(skeletons);
        Write("Flash.json", kFlashJson);
        // Both files carry the name "Flash" that is passed to Create. With UseAtlas off, the
        // skeleton loads without an atlas.
        Write("Flash.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* flash = skeletons->Create("SpineAnim:Test.Flash", "Flash", params);
        // Registered under the name that Flash() writes as its asset, before the skin that refers
        // to it is loaded.
        manager.AddResource("SpineAnim:Test.Flash", flash);
        // A fatal failure here ends SetUp and the test body is not run, but TearDown still is; it
        // then resets an empty m_Unit, which does no harm.
        ASSERT_TRUE(Load(flash));

        Skyhaul::RegisterControlFactories(m_Registry);
        // The action's name must match the UI_Action property in the layout below. The
        // registration keeps the address of m_Calls, so that member has to live as long as the
        // action can be run.
        m_Registry.RegisterAction("Jump", Orvane::FunctionMember<void, Calls, Orvane::UI::ActionParameters*>(
                                              &m_Calls, &Calls::Jump));
        LoadLayout("Layout2D:CartSkin", "CartSkin", CartSkin());
        // "Jump" is the object's name, the id that GetControl looks up and the name of the action.
        // The button sits at 0;0, so the offsets of the skin's areas can be used directly as touch
        // positions.
        LoadLayout(
            "Layout2D:Slider", "Slider",
            LayoutTest::LayoutXml("1.8", ControlObject("Jump", "Layout2D:CartSkin", "CartSliderButton", "0;0",
                                                       StringProperty("UI_ObjectID", "Jump") +
                                                           StringProperty("UI_Action", "Jump"))));
        // Comes last because the unit needs the registered factories and action and both loaded
        // layouts.
        MakeUnit();
        // The handler reads m_Unit on each call and does not keep the unit itself, so input
        // reaches the current unit even after a test calls MakeUnit again.
        m_Handler = [this](Orvane::CMappedInput& input) { m_Unit->ProcessInput(input); };
    }
    void TearDown() override
    {
        // The unit uses the registry, the manager and the ids, so it goes before the base fixture
        // takes its part down.
        m_Unit.reset();
        // The clock is set through a static function and would outlast this fixture, so it is
        // taken out again for the tests that follow.
        Plinth::Input::SetTouchClock(nullptr);
        UIFixture::TearDown();
    }

    // Builds and activates a new unit and destroys the previous one. Pointers got earlier from
    // Button() or Part() are invalid afterwards.
    void MakeUnit()
    {
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init("Slider", "Layout2D:Slider", &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
    }
    // Looks the button up afresh on each call, so it follows a replaced unit. The result is null
    // for a control of another type, and callers use it unchecked.
    CartSliderButton* Button() const { return dynamic_cast<CartSliderButton*>(m_Unit->GetControl("Jump")); }
    IObject* Part(const char* name) const
    {
        // Searches the layout held by the button's host, which is the copy the button changes, and
        // not the loaded skin resource.
        const auto* host = static_cast<const Orvane::Layout::CSceneObject*>(Button()->GetHostObject());
        return LayoutTest::ChildNamed(host->GetLayout(), name);
    }
    // The flashes that are playing, which are then stopped.
    std::string TakeFlashes() const
    {
        std::string playing;
        // The fixed order makes the joined result predictable. Since reading also stops the
        // flashes, each call reports just those started since the call before.
        for (const char* name : {"EnterIdle", "EnterBurningIdle", "EnterBurningActive"}) {
            auto* flash = static_cast<Orvane::Layout::CSpineAnimObject*>(Part(name));
            // The object may have no animation yet, which counts as not playing.
            if (flash->GetAnimation() && flash->GetAnimation()->IsPlaying(0))
                playing += std::string(playing.empty() ? "" : " ") + name;
            flash->AnimationStop();
        }
        return playing;
    }
    // The plates that are shown.
    std::string Shown() const
    {
        std::string shown;
        // Focused is not in this list, so the result says nothing about that plate.
        for (const char* state :
             {"Idle", "Hover", "Active", "Disabled", "Burning_Idle", "Burning_Hover", "Burning_Active"})
            if (Part(state)->IsVisible())
                shown += std::string(shown.empty() ? "" : " ") + state;
        return shown;
    }

    Orvane::UI::Registry m_Registry;
    Calls m_Calls;
    // Declared last, so it is destroyed before the registry and the counter it was built with.
    std::unique_ptr<Skyhaul::BaseUnit> m_Unit;
};

TEST_F(CartSliderButtonTest, TheScreenAspectChoosesTheActiveArea)
{
    // The ratios are about 2.17, 1.33 and 1.78. Only the first takes the wide area, so together
    // with the fixture's 2:1 screen the switch lies somewhere above 1.78 and no higher than 2.
    const struct
    {
        int32_t width;
        int32_t height;
        const char* area;
        float x;
    } cases[] = {
        {1300, 600, "ActiveAreaWide", 0.5f},
        {400, 300, "ActiveAreaNormal", -0.5f},
        {1600, 900, "ActiveAreaNormal", -0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area + std::to_string(c.width));
        Plinth::ScreenMetrics::SetScreenSize(c.width, c.height);
        // Confirms that the new size has taken effect before anything is built on it. The width is
        // cast first because 1300 / 600 in integers would give 2.
        ASSERT_NEAR(Plinth::Render::GetScreenAspect(), static_cast<float>(c.width) / c.height, 1e-6f);
        // The unit is rebuilt after the size is set, so that the button makes its choice for the
        // new aspect.
        MakeUnit();
        ASSERT_EQ(Button()->GetActiveAreas().size(), 1u);
        EXPECT_EQ(Button()->GetActiveAreas()[0], Part(c.area));
        EXPECT_TRUE(Button()->HitTest(Vector2{c.x, 0.0f}));
        // The mirrored point lies in the other area, so a hit there would mean that the area not
        // chosen still takes touches.
        EXPECT_FALSE(Button()->HitTest(Vector2{-c.x, 0.0f}));
    }
    EXPECT_EQ(Button()->GetTextParts(), Orvane::UI::ObjectList{Part("Label")});
    EXPECT_EQ(Button()->GetNotificationParts(), Orvane::UI::ObjectList{Part("Dot")});
}

TEST_F(CartSliderButtonTest, SetBurningMovesEachStateToItsTwinAnimatingOnlyTheIdleOnes)
{
    // The third row turns burning on in a state that is already burning: the state stays, but its
    // enter animation plays again. Focused and Disabled have no burning twin and keep their state.
    const struct
    {
        int from;
        bool on;
        int to;
        const char* flashes;
    } cases[] = {
        {Control::StateIdle, true, CartSliderButton::kStateBurningIdle, "EnterBurningIdle"},
        {CartSliderButton::kStateBurningIdle, false, Control::StateIdle, "EnterIdle"},
        {CartSliderButton::kStateBurningIdle, true, CartSliderButton::kStateBurningIdle, "EnterBurningIdle"},
        {Control::StateHover, true, CartSliderButton::kStateBurningHover, ""},
        {CartSliderButton::kStateBurningHover, false, Control::StateHover, ""},
        {Control::StateActive, true, CartSliderButton::kStateBurningActive, ""},
        {CartSliderButton::kStateBurningActive, false, Control::StateActive, ""},
        {Control::StateFocused, true, Control::StateFocused, ""},
        {Control::StateDisabled, true, Control::StateDisabled, ""},
    };
    // Drops whatever began playing while the unit was made, so that the first row sees only its
    // own flash.
    TakeFlashes();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.on ? " on" : " off"));
        // Sets the starting state without animation and leaves the burning flag as the previous
        // row left it. The Hover row thus calls SetBurning(true) with the flag already true and
        // still has to move, so the move depends on the state and not on a change of the flag.
        Button()->SetState(c.from, false);
        Button()->SetBurning(c.on);
        // The flag follows the request even where the state does not move.
        EXPECT_EQ(Button()->IsBurning(), c.on);
        EXPECT_EQ(Button()->GetState(), c.to);
        EXPECT_EQ(TakeFlashes(), c.flashes);
    }
}

TEST_F(CartSliderButtonTest, APressWhileBurningGoesToTheActiveTwinAndTheReleaseToBurningIdle)
{
    TakeFlashes();
    Down(kInside, 0.0f);
    Frame();
    ASSERT_EQ(Button()->GetState(), Control::StateActive);
    // Burning starts in the middle of a press. The press must survive the change of state, as the
    // single jump counted after the release shows.
    Button()->SetBurning(true);
    EXPECT_EQ(Button()->GetState(), CartSliderButton::kStateBurningActive);
    EXPECT_EQ(Shown(), "Burning_Active");
    EXPECT_EQ(TakeFlashes(), "") << "the pressed twin is entered without animation";

    Up(kInside, 0.0f);
    // One frame takes in the release; the second gives anything put off until later its chance to
    // happen before the checks.
    Frame();
    Frame();
    EXPECT_EQ(m_Calls.jumps, 1);
    EXPECT_EQ(Button()->GetState(), CartSliderButton::kStateBurningIdle);
    EXPECT_EQ(Shown(), "Burning_Idle");
    EXPECT_EQ(TakeFlashes(), "EnterBurningIdle");

    // A press while burning enters the active twin itself, without animation.
    Down(kInside, 0.0f);
    Frame();
    EXPECT_EQ(Button()->GetState(), CartSliderButton::kStateBurningActive);
    EXPECT_EQ(TakeFlashes(), "");
    // Leaving the area drops the press and returns to the burning idle look.
    Move(1.5f, 0.8f);
    Frame();
    Up(1.5f, 0.8f);
    Frame();
    Frame();
    // Still the one jump from the first press: lifting outside the area runs no action.
    EXPECT_EQ(m_Calls.jumps, 1);
    EXPECT_EQ(Button()->GetState(), CartSliderButton::kStateBurningIdle);
    EXPECT_FALSE(Button()->IsPressed());
}

TEST_F(CartSliderButtonTest, ResetReturnsToPlainIdle)
{
    // Burning is set before the press, so the button has all three things to lose: the flag, the
    // press and the burning state.
    Button()->SetBurning(true);
    Down(kInside, 0.0f);
    Frame();
    ASSERT_EQ(Button()->GetState(), CartSliderButton::kStateBurningActive);
    // Clears the flash of entering burning idle, so the one found after the reset can come only
    // from the reset.
    TakeFlashes();
    // A plate of a state left shown, as a layout loads them, goes too.
    Part("Disabled")->SetVisible(true);

    // The checks follow without a frame in between, so the reset must do its work at once. It
    // enters Idle with animation, unlike the SetState calls in these tests.
    Button()->Reset();
    EXPECT_FALSE(Button()->IsBurning());
    EXPECT_FALSE(Button()->IsPressed());
    EXPECT_EQ(Button()->GetState(), Control::StateIdle);
    EXPECT_EQ(Shown(), "Idle");
    EXPECT_EQ(TakeFlashes(), "EnterIdle");
    // A release of the press from before the reset runs nothing.
    Up(kInside, 0.0f);
    Frame();
    Frame();
    EXPECT_EQ(m_Calls.jumps, 0);
}

TEST_F(CartSliderButtonTest, ADisabledOrHiddenButtonIgnoresTheTouch)
{
    // Disabling and entering the Disabled state are separate calls here; the touch must neither
    // run the action nor move the button out of that state.
    Button()->SetEnabled(false);
    Button()->SetState(Control::StateDisabled, false);
    Down(kInside, 0.0f);
    Frame();
    Up(kInside, 0.0f);
    Frame();
    Frame();
    EXPECT_EQ(m_Calls.jumps, 0);
    EXPECT_EQ(Button()->GetState(), Control::StateDisabled);

    // Enabled and idle again, so that being hidden is the only thing left to keep the next touch
    // from working.
    Button()->SetEnabled(true);
    Button()->SetState(Control::StateIdle, false);
    Button()->SetVisible(false);
    EXPECT_FALSE(Button()->GetHostObject()->IsVisible());
    EXPECT_FALSE(Part("Idle")->IsVisible());
    Down(kInside, 0.0f);
    Frame();
    Up(kInside, 0.0f);
    Frame();
    Frame();
    EXPECT_EQ(m_Calls.jumps, 0);

    // Showing the button again brings back the Idle plate without a SetState call, so hiding does
    // not lose the state.
    Button()->SetVisible(true);
    EXPECT_TRUE(Button()->GetHostObject()->IsVisible());
    EXPECT_TRUE(Part("Idle")->IsVisible());
}
}
}

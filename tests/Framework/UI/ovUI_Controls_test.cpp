// The four engine controls driven by touches through the view controller and the input system: the
// button's states and action for presses and releases inside and outside its area, the check box and
// switch toggling, the switch's knob slide and its taps and swipes frame by frame, and the slider's
// value, knob and fill while dragging. The control base's sorting of objects is shown on the same skins.
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Button.h"
#include "Framework/UI/ovUI_CheckBox.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Slider.h"
#include "Framework/UI/ovUI_Switch.h"

#include <string>
#include <vector>

using namespace UITest;
using namespace Orvane::UI;

namespace
{
// Target of the registered "Probe" action. It keeps the active unit's name for each call, so the
// list shows both how often the button fired and on whose behalf.
struct Fired
{
    std::vector<std::string> calls;
    void Take(ActionParameters* parameters) { calls.push_back(parameters->GetActiveUnit()); }
};

// Copies every reported value into a vector owned by the test. The order of the entries is the
// order of the changes, and an unchanged control adds none.
template <typename T> struct Changes : ChangeListener<T>
{
    explicit Changes(std::vector<T>* seen) : m_Seen(seen) {}
    void OnChange(T value) override { m_Seen->push_back(value); }
    std::vector<T>* m_Seen;
};

// Searches the layout of the control's own host object, not the panel's. The skins share object
// names such as "Idle", so a search by name across the panel would be ambiguous.
Layout::IObject* Named(const Control* control, const char* name)
{
    const auto* host = dynamic_cast<const Layout::CSceneObject*>(control->GetHostObject());
    return LayoutTest::ChildNamed(host ? host->GetLayout() : nullptr, name);
}

// Which of the skin's state objects are shown, and whether the label is.
std::string Shown(const Control* control)
{
    // The names are tested in a fixed order, so the result never depends on drawing order. Each
    // skin used here has to contain all four objects, because the lookup is not checked for null.
    std::string shown;
    for (const char* name : {"Idle", "Hover", "Pressed", "Label"})
        if (Named(control, name)->IsVisible())
            shown += std::string(shown.empty() ? "" : " ") + name;
    return shown;
}

// Puts one control of each class on a panel, on areas that do not overlap, so a touch concerns a
// single control. Touches go through the whole input path unless a test calls HandleInput itself.
class Controls : public UIFixture
{
protected:
    // The order is fixed by lookups: factories and the action are registered and the skins loaded
    // before Init builds the controls from the panel's layout.
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Registry.RegisterControlFactory("Button", new GenericTypedFactory<Control, Button>());
        m_Registry.RegisterControlFactory("CheckBox", new GenericTypedFactory<Control, CheckBox>());
        m_Registry.RegisterControlFactory("Switch", new GenericTypedFactory<Control, UI::Switch>());
        m_Registry.RegisterControlFactory("Slider", new GenericTypedFactory<Control, Slider>());
        // The call object is a temporary. The registry keeps a clone of it, and the clone points
        // at the fixture's m_Fired.
        m_Registry.RegisterAction("Probe",
                                  FunctionMember<void, Fired, ActionParameters*>(&m_Fired, &Fired::Take));
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5"));
        const std::string tick = "<Object Type=\"Container\" Name=\"Tick\"><Properties>" +
                                 StringProperty("UI_ControlPart", "Tick") + "</Properties></Object>";
        // Centred at (1, 0.5), this 0.4 by 0.4 area spans x 0.8 to 1.2 and y 0.3 to 0.7.
        LoadLayout("Layout2D:TickSkin", "TickSkin", SkinXml("0.4;0.4", tick));
        // The track gives the knob its range of travel. It is 2 wide inside an area of 2.4, so a
        // finger may run 0.2 past either end and still be on the control.
        const std::string track =
            "<Object Type=\"Dummy\" Name=\"Track\"><Properties><Size Type=\"Vector2\">2;0.2"
            "</Size>" +
            StringProperty("UI_ControlPart", "Dummy") + "</Properties></Object>";
        const std::string fill = "<Object Type=\"Sprite2D\" Name=\"Fill\"><Properties>" +
                                 StringProperty("UI_ControlPart", "Fill") + "</Properties></Object>";
        // The switch and the slider share this skin, so the knob arithmetic is the same for both:
        // position = -1 + 2 * t.
        LoadLayout("Layout2D:TrackSkin", "TrackSkin", SkinXml("2.4;0.4", track + fill));
        // The button covers x -1.5 to -0.5 and y 0.25 to 0.75, the switch y -0.2 to 0.2 and the
        // slider y -0.8 to -0.4. The coordinates in the tests are chosen against these ranges.
        LoadLayout(
            "Layout2D:Panel", "Panel",
            LayoutTest::LayoutXml("1.8", ControlObject("Ok", "Layout2D:Skin", "Button", "-1;0.5",
                                                       StringProperty("UI_ObjectID", "Ok") +
                                                           StringProperty("UI_Action", "Probe")) +
                                             ControlObject("Sound", "Layout2D:TickSkin", "CheckBox", "1;0.5",
                                                           StringProperty("UI_ObjectID", "Sound")) +
                                             ControlObject("Music", "Layout2D:TrackSkin", "Switch", "0;0",
                                                           StringProperty("UI_ObjectID", "Music")) +
                                             ControlObject("Volume", "Layout2D:TrackSkin", "Slider", "0;-0.6",
                                                           StringProperty("UI_ObjectID", "Volume"))));
        m_Unit.Init("Panel", "Layout2D:Panel", &manager, &m_Registry, &m_Ids);
        // Activated without a fade because a fading unit takes no input, and the first touch of
        // each test must count.
        m_Unit.Activate(false);
        m_Handler = [this](CMappedInput& input) { m_Unit.ProcessInput(input); };
    }

    // Gives null for an unknown id as well as for a control of another class, so one ASSERT_NE
    // checks both.
    template <typename T> T* Get(const char* id) { return dynamic_cast<T*>(m_Unit.GetControl(id)); }

    // A frame after each step, as the game loop runs input and then the update.
    void Step() { Frame(), m_Unit.Update(0.016f); }
    // The touch buffer reports a lift in the frame after the one that merged it.
    void Lift(float x, float y)
    {
        Up(x, y);
        Step();
        Step();
    }

    Registry m_Registry;
    Fired m_Fired;
    BasicUnit m_Unit;
};
}

TEST_F(Controls, ButtonGoesActiveOnAPressInsideAndFiresOnTheReleaseInside)
{
    Button* ok = Get<Button>("Ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(Shown(ok), "Idle Label");
    // Off-centre but inside the area: -1.2 lies between -1.5 and -0.5, and 0.6 between 0.25 and
    // 0.75.
    Down(-1.2f, 0.6f);
    Step();
    EXPECT_EQ(ok->GetState(), Control::StateActive);
    EXPECT_EQ(Shown(ok), "Pressed Label");
    // m_Left lists the records that are still there after the unit has handled the input. Empty
    // means the button consumed them.
    EXPECT_EQ(m_Left, "") << "the pointer and the press are the button's";
    // Moving within the area keeps the press alive, so the release may come at another point than
    // the press.
    Move(-0.8f, 0.4f);
    Step();
    EXPECT_TRUE(ok->IsPressed());
    Lift(-0.8f, 0.4f);
    EXPECT_EQ(m_Fired.calls, std::vector<std::string>{"Panel"}) << "the unit's own name is the active unit";
    EXPECT_EQ(ok->GetState(), Control::StateIdle);
    EXPECT_FALSE(ok->IsPressed());
    EXPECT_EQ(m_Left, "");
}

TEST_F(Controls, ButtonDoesNotFireForPressesThatBeganOutsideOrLeftIt)
{
    // The first point is the press, the ones after it are moves, and the lift happens at the last.
    struct Case
    {
        const char* name;
        std::vector<Plinth::V2> path;
    };
    // Both paths end on the button's centre, so the release position alone cannot explain why
    // nothing fires. In the first the press was never the button's; in the second leaving ended
    // it, and coming back does not start it again.
    const Case cases[] = {
        {"press outside, release inside", {{0.0f, 0.9f}, {-1.0f, 0.5f}}},
        {"press inside, out and back in", {{-1.0f, 0.5f}, {0.0f, 0.5f}, {-1.0f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Down(c.path[0].x, c.path[0].y);
        Step();
        for (size_t i = 1; i < c.path.size(); ++i) {
            Move(c.path[i].x, c.path[i].y);
            Step();
        }
        Lift(c.path.back().x, c.path.back().y);
        EXPECT_TRUE(m_Fired.calls.empty());
        EXPECT_EQ(Get<Button>("Ok")->GetState(), Control::StateIdle);
    }
    // A touch that never meets the button. Its release passes through untouched, while in the loop
    // above only the action and the state are checked.
    Down(0.0f, 0.9f);
    Step();
    Lift(0.0f, 0.9f);
    EXPECT_EQ(m_Left, "release ") << "records outside the button stay for others";
}

TEST_F(Controls, ButtonPressAndReleaseInOneFrameFireOnceAndAreConsumed)
{
    Button* ok = Get<Button>("Ok");
    // Given straight to the button, because touches sent through the buffer would be spread over
    // several frames.
    CMappedInput input;
    struct Names
    {
        std::vector<std::string> seen;
        void Add(const char* name) { seen.push_back(name); }
    } names;
    const FunctionMember<void, Names, const char*> callback(&names, &Names::Add);
    // The control callback is separate from the action: it receives the control's own id, where
    // the action receives the unit's name.
    input.SetControlCallback(&callback);
    // All three records sit at the button's centre in one input, so a single HandleInput has to
    // start the press and complete it.
    for (int32_t id : {kPointerAction, kPressAction, kReleaseAction})
        input.AddPointer(id, Plinth::V2{-1.0f, 0.5f});
    ok->HandleInput(input);
    EXPECT_EQ(m_Fired.calls.size(), 1u);
    EXPECT_EQ(names.seen, std::vector<std::string>{"Ok"});
    for (int32_t id : {kPointerAction, kPressAction, kReleaseAction})
        EXPECT_EQ(input.GetPointer(id), nullptr) << id;

    // A frame without records takes the button back to idle from a hover inside.
    input.AddPointer(kPointerAction, Plinth::V2{-1.0f, 0.5f});
    // The same input can be filled again because the button has taken the earlier records out of
    // it.
    input.AddPointer(kPressAction, Plinth::V2{-1.0f, 0.5f});
    ok->HandleInput(input);
    EXPECT_EQ(ok->GetState(), Control::StateActive);
    // No pointer record at all counts as the pointer being elsewhere, so the button must not stay
    // active waiting for a move out.
    CMappedInput empty;
    ok->HandleInput(empty);
    EXPECT_FALSE(ok->IsInside());
    EXPECT_EQ(ok->GetState(), Control::StateIdle);

    // Disabling affects both ways in: input records are ignored and the hit test fails even at the
    // centre.
    ok->SetEnabled(false);
    input.AddPointer(kPressAction, Plinth::V2{-1.0f, 0.5f});
    ok->HandleInput(input);
    EXPECT_EQ(ok->GetState(), Control::StateIdle) << "a disabled button ignores input";
    EXPECT_FALSE(ok->HitTest(Plinth::V2{-1.0f, 0.5f}));
}

TEST_F(Controls, CheckBoxTogglesOnEachTapAndShowsItsTickWhileChecked)
{
    CheckBox* sound = Get<CheckBox>("Sound");
    ASSERT_NE(sound, nullptr);
    std::vector<bool> seen;
    sound->SetChangeListener(new Changes<bool>(&seen));
    Layout::IObject* tick = Named(sound, "Tick");
    EXPECT_FALSE(tick->IsVisible());
    // Two taps at the same point must switch the box on and then off, with one reported change for
    // each.
    for (bool expected : {true, false}) {
        Down(1.1f, 0.4f);
        Step();
        EXPECT_EQ(sound->GetState(), Control::StateActive);
        // The check mark, the value and the hover state are compared only after the lift, when
        // press and release have both been delivered.
        Lift(1.1f, 0.4f);
        EXPECT_EQ(sound->IsChecked(), expected);
        EXPECT_EQ(tick->IsVisible(), expected);
        EXPECT_EQ(sound->GetState(), Control::StateHover) << "the release leaves it hovered";
        EXPECT_EQ(m_Left, "") << "the release is the check box's";
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Outside in both directions: 1.5 is beyond 1.2 and 0.9 above 0.7. It also clears the hover
    // left by the last tap in the loop.
    Down(1.5f, 0.9f);
    Step();
    Lift(1.5f, 0.9f);
    EXPECT_FALSE(sound->IsChecked()) << "a tap outside";
    EXPECT_EQ(sound->GetState(), Control::StateIdle);
}

TEST_F(Controls, SwitchTogglesOnATapAndSlidesItsKnobInATenthOfASecond)
{
    UI::Switch* music = Get<UI::Switch>("Music");
    ASSERT_NE(music, nullptr);
    std::vector<bool> seen;
    music->SetChangeListener(new Changes<bool>(&seen));
    Down(0.0f, 0.0f);
    // Frame is used instead of Step so that input runs without an update. No slide time passes,
    // and the test can give the knob exact steps below.
    Frame();
    Up(0.0f, 0.0f);
    Frame();
    Frame();
    // The value changes at once while the knob still stands at 0; the slide only follows it.
    EXPECT_TRUE(music->IsOn());
    EXPECT_EQ(m_Left, "release ") << "the switch leaves the release to later handlers";
    EXPECT_FLOAT_EQ(music->GetKnobT(), 0.0f);
    // 0.05 of 0.1 seconds gives t = 0.5.
    m_Unit.Update(0.05f);
    EXPECT_NEAR(music->GetKnobT(), 0.5f, 1e-5f);
    // The track is 2 wide, centred on the switch: the knob is half-way, and the state objects on it.
    EXPECT_NEAR(music->GetKnobPosition().x, 0.0f, 1e-5f);
    // The total is now 0.11 seconds, past the end of the slide, so t must stop at 1 and the knob
    // at -1 + 2 * 1 = 1.
    m_Unit.Update(0.06f);
    EXPECT_FLOAT_EQ(music->GetKnobT(), 1.0f);
    EXPECT_NEAR(music->GetKnobPosition().x, 1.0f, 1e-5f);
    // The skin's state objects travel with the knob. The switch sits at the origin, so world and
    // local x agree here.
    EXPECT_NEAR(Named(music, "Hover")->GetWorldTransform()->position.x, 1.0f, 1e-4f);
    // One entry: the change is reported for the toggle, not again when the knob arrives.
    EXPECT_EQ(seen, std::vector<bool>{true});
}

// Frame by frame, the records the touch buffer hands the switch (a lift arrives as a release alone,
// a frame after the last move), each frame followed by the update. The switch's area spans x -1.2 to
// 1.2 and y -0.2 to 0.2.
TEST_F(Controls, SwitchTapsAndSwipesFrameByFrame)
{
    UI::Switch* music = Get<UI::Switch>("Music");
    using Frame = std::vector<std::pair<int32_t, Plinth::V2>>;
    // A press frame holds a pointer and a press record at the same point, a move only the pointer,
    // and a lift only the release.
    const auto down = [](float x, float y = 0.0f) {
        return Frame{{kPointerAction, {x, y}}, {kPressAction, {x, y}}};
    };
    const auto move = [](float x, float y = 0.0f) { return Frame{{kPointerAction, {x, y}}}; };
    const auto lift = [](float x) { return Frame{{kReleaseAction, {x, 0.0f}}}; };
    // Runs the frames; whether the last frame's release is still there for later handlers.
    const auto run = [&](const std::vector<Frame>& frames) {
        // Overwritten by every frame, so earlier frames do not affect the answer.
        bool releaseLeft = false;
        for (const Frame& frame : frames) {
            // A new input for each frame, so records the switch leaves behind are not seen again
            // in the next one.
            CMappedInput input;
            for (const auto& [action, position] : frame)
                input.AddPointer(action, position);
            music->HandleInput(input);
            music->Update(0.016f);
            releaseLeft = input.GetPointer(kReleaseAction) != nullptr;
        }
        return releaseLeft;
    };
    // "changes" lists the values reported during the frames, "pressed" is the state after the last
    // one, and "releaseLeft" says whether the switch left the final release in the input.
    struct Case
    {
        const char* name;
        bool startOn;
        std::vector<Frame> frames;
        std::vector<bool> changes;
        bool pressed;
        bool releaseLeft;
    };
    // A drag inside the area toggles once it passes 0.1, strictly: 0.1 does not, 0.1001 does. A
    // drag that leaves the area is decided by the release outside, and consumes it only when the
    // direction changes the value. Rightwards turns the switch on and leftwards off, so from 0 to
    // 1.5 changes it while off but not while on. In the last case the new press at 1.6 is beyond
    // the edge at 1.2 and ends the old drag, so nothing toggles.
    const Case cases[] = {
        {"a tap toggles and leaves the release to later handlers",
         false,
         {down(0), lift(0)},
         {true},
         false,
         true},
        {"a drag of exactly 0.1 does not toggle", false, {down(0), move(0.1f)}, {}, true, false},
        {"a drag of 0.1001 toggles before the lift, which stays",
         false,
         {down(0), move(0.1001f), lift(0.1001f)},
         {true},
         false,
         true},
        {"out of the area and released in the same frame, leftwards while on",
         true,
         {down(0.5f), Frame{{kPointerAction, {-1.5f, 0.0f}}, {kReleaseAction, {-1.5f, 0.0f}}}},
         {false},
         false,
         false},
        {"out of the area with the lift a frame after the move",
         false,
         {down(0), move(1.5f), lift(1.5f)},
         {true},
         false,
         false},
        {"while on, a swipe to the right leaves it and its release alone",
         true,
         {down(0), move(1.5f), lift(1.5f)},
         {},
         false,
         true},
        {"out and back in before a lift inside: leaving ended the press",
         false,
         {down(0), move(0, 0.5f), move(0), lift(0)},
         {},
         false,
         true},
        {"out, back in and out again before the lift",
         false,
         {down(0), move(1.5f), move(0.05f), move(1.5f), lift(1.5f)},
         {true},
         false,
         false},
        {"a press elsewhere ends a drag whose lift went to another handler",
         false,
         {down(0), move(1.5f), down(1.6f), lift(1.9f)},
         {},
         false,
         true},
    };
    std::vector<bool> seen;
    music->SetChangeListener(new Changes<bool>(&seen));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wanted start value is reached with a tap, which toggles whatever the case before
        // left.
        if (music->IsOn() != c.startOn)
            run({down(0), lift(0)});
        // Hiding and showing drops a press that a case may leave behind, as the drag of exactly
        // 0.1 does, but keeps the on or off value. The list is cleared afterwards so that the
        // preparing tap is not counted.
        m_Unit.Deactivate(false);
        m_Unit.Activate(false);
        seen.clear();
        EXPECT_EQ(run(c.frames), c.releaseLeft);
        EXPECT_EQ(seen, c.changes);
        // Without a reported change the start value must still hold; otherwise the last report
        // must match the final value.
        EXPECT_EQ(music->IsOn(), c.changes.empty() ? c.startOn : c.changes.back());
        EXPECT_EQ(music->IsPressed(), c.pressed);
    }

    // Hiding and showing the unit between the move and the lift drops the drag.
    ASSERT_FALSE(music->IsOn());
    // The same move and lift without the interruption would turn the switch on, as the case with
    // the lift a frame after the move shows. Here the release is left for others and the value
    // stays off.
    run({down(0), move(1.5f)});
    m_Unit.Deactivate(false);
    m_Unit.Activate(false);
    EXPECT_TRUE(run({lift(1.5f)}));
    EXPECT_FALSE(music->IsOn());
}

TEST_F(Controls, SliderFollowsTheDragAlongItsTrackWithinItsLimits)
{
    Slider* volume = Get<Slider>("Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetOrientation(), Slider::Horizontal);
    EXPECT_FLOAT_EQ(volume->GetValue(), 1.0f) << "until the first drag";
    std::vector<float> seen;
    volume->SetChangeListener(new Changes<float>(&seen));
    // The track runs from -1 to 1 at y -0.6; the area reaches 0.2 beyond it on each side.
    Down(0.0f, -0.6f);
    // A press sets the value at once: the middle of the track is (0 + 1) / 2 = 0.5.
    Step();
    EXPECT_NEAR(volume->GetValue(), 0.5f, 1e-3f);
    struct Case
    {
        float x;
        float value;
    };
    // 0.5 on the track gives (0.5 + 1) / 2 = 0.75. The other two points lie past the ends at 1 and
    // -1 but within the area, so the drag goes on and the value stops just short of 1 and 0.
    for (const Case& c : {Case{0.5f, 0.75f}, Case{1.15f, 0.9999f}, Case{-1.15f, 0.0001f}}) {
        SCOPED_TRACE(c.x);
        Move(c.x, -0.6f);
        Step();
        EXPECT_NEAR(volume->GetValue(), c.value, 1e-3f);
        // The inverse of the value formula: 0.75 puts the knob at 0.5. The knob and the
        // pressed-state object must both be there.
        const float knob = -1.0f + 2.0f * volume->GetValue();
        EXPECT_NEAR(volume->GetKnobPosition().x, knob, 1e-3f);
        EXPECT_NEAR(Named(volume, "Pressed")->GetWorldTransform()->position.x, knob, 1e-3f);
        auto* fill = dynamic_cast<Layout::CSpriteObject*>(Named(volume, "Fill"));
        ASSERT_NE(fill, nullptr);
        // The fill grows from the left end, so its centre moves by half its width. At 0.75 it is
        // 1.5 wide and centred at -1 + 0.75 = -0.25. The lower bound keeps its width above zero.
        EXPECT_NEAR(fill->GetSize()->x, std::max(2.0f * volume->GetValue(), 0.0001f), 1e-3f);
        EXPECT_NEAR(fill->GetWorldTransform()->position.x, -1.0f + fill->GetSize()->x / 2.0f, 1e-3f);
    }
    // The tolerance in the loop is too wide to tell 0.0001 from 0, so the last reported value is
    // checked separately.
    EXPECT_GT(seen.back(), 0.0f) << "never exactly 0";
    Move(0.0f, 0.5f);
    Step();
    // Read after the pointer has left, to serve as the reference for the next step.
    const float left = volume->GetValue();
    EXPECT_FALSE(volume->IsPressed()) << "leaving the area ends the drag";
    // Back on the track with the finger still down. Without a new press the slider must not pick
    // the drag up again.
    Move(0.5f, -0.6f);
    Step();
    EXPECT_FLOAT_EQ(volume->GetValue(), left);
}

TEST_F(Controls, ObjectsSortByStateEventAndPart)
{
    Button* ok = Get<Button>("Ok");
    EXPECT_EQ(ok->GetActiveAreas().size(), 1u);
    EXPECT_EQ(ok->GetAlwaysOnObjects().size(), 1u) << "only the label has neither state, part nor event";
    // A state added with a name of its own is found by that name, not by the default one for its
    // number.
    ok->AddState(Control::StateFocused, "Glowing");
    EXPECT_EQ(ok->FindState("Focused"), nullptr);
    EXPECT_NE(ok->FindState("Glowing"), nullptr);
    // Alpha is held between 0 and 1, whichever side the argument is on.
    ok->SetAlpha(1.7f);
    EXPECT_FLOAT_EQ(ok->GetAlpha(), 1.0f);
    ok->SetAlpha(-0.2f);
    EXPECT_FLOAT_EQ(ok->GetAlpha(), 0.0f);
    // Hiding covers the always-shown label too. Showing again brings back just the current state's
    // objects, so hover and pressed stay hidden.
    ok->SetVisible(false);
    EXPECT_EQ(Shown(ok), "");
    ok->SetVisible(true);
    EXPECT_EQ(Shown(ok), "Idle Label");
}

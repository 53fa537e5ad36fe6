// Smart buttons of a game unit driven by touches: a click runs the action, then the second action the
// layout binds to a plain smart button only; presses that do not end inside run nothing; a hold-mode
// button fires at the end of its hold animation; the notification rule of the state objects; the
// disabled look on the next input frame; the Spine part helpers; hold mode switched by the unit; and
// skin objects of the wrong kind. The skin holds a skeleton of our own (no atlas, no GL) and a
// half-second sound played through the sound module on the null audio output.
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/SoundFixture.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/PlinthInput.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_Factories.h"
#include "support/AudioOutput.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SmartButtonTests
{
namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Orvane::UI::ActionParameters;
using Orvane::UI::Control;
using Skyhaul::SmartButton;

// The initialiser runs during static initialisation, ahead of the tests, so the null output is
// chosen before a fixture's SetUp calls Init on the sound module. The constant exists for that
// side effect.
const bool g_SmartButtonNullOutput = TestSupport::UseNullAudioOutput();

// One unit update in seconds. An eighth is exact in binary, so four frames add up to exactly the
// 0.5 s of the "Active" animation, with no rounding that could move the end of a hold by a frame.
constexpr float kFrame = 0.125f;

// A touch clock that stands still, so that no touch is ever held long enough to time out.
uint64_t SmartButtonTouchClock()
{
    return 1000000;
}

// "Active" grows the ring over half a second; "Pulse" throbs.
constexpr const char* kRingJson = R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "ring", "parent": "root"}],
"slots": [{"name": "ring", "bone": "ring"}],
"animations": {
  "Active": {"bones": {"ring": {"scale": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 1, "y": 1}]}}},
  "Pulse": {"bones": {"ring": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.25, "x": 1.2, "y": 1.2}]}}}
}
})";

// The properties go in as raw markup and nothing is escaped, so callers pass finished elements,
// which they join with plus, and names free of quotes and angle brackets.
std::string SkinObject(const char* type, const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}
std::string State(const char* state)
{
    return StringProperty("UI_ControlState", state);
}
std::string Id(const char* id)
{
    return StringProperty("UI_ObjectID", id);
}
std::string Asset(const char* asset)
{
    return std::string("<Asset Type=\"Asset\">") + asset + "</Asset>";
}
// Both glows share the ring skeleton and differ by name and "Group". No "Loop" property is
// written, which is what the later check on the object's own loop setting relies on.
std::string Glow(const char* name, const char* group)
{
    return SkinObject("SpineAnim", name,
                      Asset("SpineAnim:Test.Ring") + StringProperty("AnimationName", "Pulse") +
                          StringProperty("Group", group));
}

// The Idle state lists its backdrop, notification dot and label in that order.
std::string ButtonSkin(const std::string& soundType = "Sound", const std::string& holdAnimType = "SpineAnim")
{
    // The two type parameters replace the kinds of "Click" and "HoldAnim" while their ids and
    // assets stay, so a test can put a Container where a sound or a skeleton is looked up. "TagA"
    // shares group A with "GlowA" but is no Spine object, which separates the helpers that filter
    // by kind from the one that does not.
    return LayoutTest::LayoutXml(
        "1.8",
        SkinObject("Container", "IdleBack", State("Idle")) +
            SkinObject("Container", "IdleDot",
                       State("Idle") + StringProperty("UI_ControlPart", "Notification")) +
            SkinObject("Container", "IdleLabel", State("Idle") + StringProperty("UI_ControlPart", "Text")) +
            SkinObject("Container", "Pressed", State("Active")) +
            SkinObject("Container", "Disabled", State("Disabled")) +
            SkinObject("Dummy", "Area",
                       "<Size Type=\"Vector2\">1;0.5</Size>" +
                           StringProperty("UI_ControlPart", "ActiveArea")) +
            SkinObject(soundType.c_str(), "Click", Id("PressSound") + Asset("Sound:Click")) +
            SkinObject(holdAnimType.c_str(), "HoldAnim",
                       Id("HoldAnim") + Asset("SpineAnim:Test.Ring") +
                           StringProperty("AnimationName", "Active")) +
            SkinObject("Container", "HoldText", Id("HoldText")) + Glow("GlowA", "A") + Glow("GlowB", "B") +
            SkinObject("Container", "TagA", StringProperty("Group", "A")));
}

// Every button runs "Primary" and binds "Secondary" as its second action, each with its own id.
std::string Button(const char* id, const char* controlClass, const char* offset, const std::string& more = "",
                   const char* skin = "Layout2D:ButtonSkin")
{
    // The id doubles as object name, control id and argument of both actions, so a logged call
    // names the button it came from. Extra properties are appended last, inside the same property
    // block.
    return ControlObject(id, skin, controlClass, offset,
                         Id(id) + StringProperty("UI_Action", "Primary") +
                             StringProperty("UI_Action_Arguments", id) +
                             StringProperty("UI_Action_Secondary", "Secondary") +
                             StringProperty("UI_Action_Arguments_Secondary", id) + more);
}

// Both handlers append to one string, so a single comparison checks which actions ran, how often,
// in what order and for which button: a full click on "Plain" gives "Primary Plain;Secondary
// Plain;".
struct Calls
{
    std::string text;
    void Primary(ActionParameters* parameters)
    {
        text += std::string("Primary ") + parameters->GetArguments() + ";";
    }
    void Secondary(ActionParameters* parameters)
    {
        text += std::string("Secondary ") + parameters->GetArguments() + ";";
    }
};

// Must not take the second action.
class DerivedSmartButton : public SmartButton
{
};

// Touches queued by Down, Move and Up reach the unit when Frame calls m_Handler, and Update then
// advances its time. SetUp builds from the bottom up, resources, factories and actions, layouts,
// unit, because each stage looks up the one before it by name.
class SmartButtonTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        Plinth::Input::SetTouchClock(&SmartButtonTouchClock);
        m_Module.SetContext(nullptr, &m_SoundEvents);
        m_Module.Init();
        m_Module.StopTicker();
        // The loader pointer is kept after it is handed to the manager, because the clip is made
        // by calling the loader directly and not by a lookup through the manager.
        auto* sounds = new Orvane::CResourceSound::Loader();
        manager.AddLoader(sounds);
        // The clip lasts 500 ms, so it is still playing when a test asks right after the release
        // that started it.
        m_Audio.WriteWav("Root/Sounds/Click.wav", 500);
        tinyxml2::XMLDocument entry;
        entry.Parse("<Sound/>");
        m_Click = static_cast<Orvane::CResourceSound*>(
            sounds->ParseParams("Sound:Click", "Click", entry.FirstChildElement(), false));
        // The name must equal the asset text in ButtonSkin, "Sound:Click", since that is how the
        // skin's sound object refers to the clip. The skeleton below is tied to
        // "SpineAnim:Test.Ring" in the same way.
        manager.AddResource("Sound:Click", m_Click);
        ASSERT_TRUE(Load(m_Click));

        Orvane::InstallSpineRuntimeHooks();
        auto* skeletons = new Orvane::CResourceSpineAnim::CLoader(0);
        manager.AddLoader(skeletons);
        // Both files have to exist before Load reads the skeleton. The XML turns the atlas off, as
        // the JSON has bones and an empty slot but no attachment that would need a texture.
        Write("Ring.json", kRingJson);
        Write("Ring.xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        auto* ring = skeletons->Create("SpineAnim:Test.Ring", "Ring", params);
        manager.AddResource("SpineAnim:Test.Ring", ring);
        ASSERT_TRUE(Load(ring));

        Skyhaul::RegisterControlFactories(m_Registry);
        // The string is what the Menu layout writes as the control class, so it has to be
        // registered before MakeUnit creates the controls. The class adds nothing to its base; its
        // type alone is what differs.
        m_Registry.RegisterControlFactory("DerivedSmartButton",
                                          new Orvane::GenericTypedFactory<Control, DerivedSmartButton>());
        // The binding holds the address of m_Calls, so the log must live as long as a control can
        // still run an action. As a fixture member it outlasts the unit, which TearDown destroys
        // first.
        m_Registry.RegisterAction(
            "Primary", Orvane::FunctionMember<void, Calls, ActionParameters*>(&m_Calls, &Calls::Primary));
        m_Registry.RegisterAction(
            "Secondary", Orvane::FunctionMember<void, Calls, ActionParameters*>(&m_Calls, &Calls::Secondary));
        LoadLayout("Layout2D:ButtonSkin", "ButtonSkin", ButtonSkin());
        // The four controls sit far enough apart for a touch to concern one of them. "Holder"
        // alone asks for hold mode, although all share a skin with a hold animation, and "Timer"
        // is of another control class, for the case where the unit is asked to switch something
        // that is no smart button.
        LoadLayout("Layout2D:Menu", "Menu",
                   LayoutTest::LayoutXml("1.8", Button("Plain", "SmartButton", "0;0.5") +
                                                    Button("Derived", "DerivedSmartButton", "-1.4;-0.5") +
                                                    Button("Holder", "SmartButton", "1.4;-0.5",
                                                           BoolProperty("UI_HoldButton", true)) +
                                                    Button("Timer", "HoldButton", "0;-0.5")));
        MakeUnit("Menu");
        // The lambda reads m_Unit when a frame runs, not when it is set, so a test that calls
        // MakeUnit again gets its input routed to the new unit without setting the handler again.
        m_Handler = [this](Orvane::CMappedInput& input) { m_Unit->ProcessInput(input); };
    }
    void TearDown() override
    {
        // The sounds go before the module that plays them.
        m_Unit.reset();
        // The pointer is still null if SetUp stopped before the clip was made, and TearDown runs
        // in that case too.
        if (m_Click)
            m_Click->Unload();
        m_Module.Shutdown();
        // The clock is global to the input module, so it is taken out again; otherwise later tests
        // in the same program would run on a clock that stands still.
        Plinth::Input::SetTouchClock(nullptr);
        UIFixture::TearDown();
    }

    void MakeUnit(const char* scene)
    {
        // The new unit is constructed before the assignment destroys the old one, and it is
        // initialised after that. The scene name gives both the unit's name and its layout, so
        // "Odd" needs a layout loaded as "Layout2D:Odd".
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init(scene, (std::string("Layout2D:") + scene).c_str(), &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
    }
    // The dynamic cast yields null for a control of another class such as "Timer", so tests assert
    // on the result before using it.
    SmartButton* Get(const char* id) const { return dynamic_cast<SmartButton*>(m_Unit->GetControl(id)); }
    IObject* Part(const char* id, const char* name) const
    {
        // Each button has its own copy of the skin's objects, reached through its host object, so
        // "HoldAnim" of "Holder" and of "Plain" are different objects. The cast is unchecked and
        // expects the host to be a scene object, as the controls of these layouts are.
        const auto* host =
            static_cast<const Orvane::Layout::CSceneObject*>(m_Unit->GetControl(id)->GetHostObject());
        return LayoutTest::ChildNamed(host->GetLayout(), name);
    }
    Orvane::CSpineAnimation* Skeleton(const char* id, const char* name) const
    {
        // The cast is unchecked as well: the name must belong to a part declared as "SpineAnim",
        // which does not hold for "HoldAnim" in the skin with swapped kinds.
        return static_cast<Orvane::Layout::CSpineAnimObject*>(Part(id, name))->GetAnimation();
    }
    // Which of the objects named are shown.
    std::string Shown(const char* id, std::initializer_list<const char*> names) const
    {
        // Names come back in the order asked for, separated by spaces, so expectations must list
        // them in that order. With "HoldAnim" and "HoldText" both visible the result is "HoldAnim
        // HoldText", with neither it is empty. Each name must exist in the skin, as the part is
        // used without a null check.
        std::string shown;
        for (const char* name : names)
            if (Part(id, name)->IsVisible())
                shown += std::string(shown.empty() ? "" : " ") + name;
        return shown;
    }

    // An input frame, then the unit's update.
    void Step()
    {
        // Input comes first, so the frame that delivers a press already counts as held time: after
        // one Step on "Holder" 0.375 s of the 0.5 s remain.
        Frame();
        m_Unit->Update(kFrame);
    }
    // The touch buffer reports a lift in the frame after the one that merged it.
    void Lift(float x, float y)
    {
        // The first Step merges the lift and the second one delivers it, so a Lift also moves the
        // unit 0.25 s on. Tests with running animations have to count those two frames.
        Up(x, y);
        Step();
        Step();
    }

    // Members are destroyed in reverse order, so the audio session, declared first, outlives the
    // sound module and the unit.
    SoundTest::AudioSession m_Audio;
    Orvane::CEventDispatcher m_SoundEvents;
    Orvane::CSoundModule m_Module;
    Orvane::CResourceSound* m_Click = nullptr;
    Orvane::UI::Registry m_Registry;
    Calls m_Calls;
    std::unique_ptr<Skyhaul::BaseUnit> m_Unit;
};

// Both buttons bind "Secondary" in the layout and go through the same touches, so the call missing
// for "Derived" can only come from its type. Its type is a subclass of the plain button, which
// means a test by plain inheritance would not tell the two apart.
TEST_F(SmartButtonTest, AClickRunsTheActionOnceThenTheSecondActionOfAPlainSmartButtonOnly)
{
    const struct
    {
        const char* id;
        float x;
        float y;
        const char* calls;
    } cases[] = {
        {"Plain", 0.0f, 0.5f, "Primary Plain;Secondary Plain;"},
        {"Derived", -1.4f, -0.5f, "Primary Derived;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        m_Calls.text.clear();
        SmartButton* button = Get(c.id);
        ASSERT_NE(button, nullptr);
        Down(c.x, c.y);
        Step();
        EXPECT_EQ(button->GetState(), Control::StateActive);
        EXPECT_EQ(Shown(c.id, {"IdleBack", "Pressed"}), "Pressed");
        // A slide of 0.3 stays inside the active area, so the press survives it, and the release
        // still counts as a click at the new position.
        Move(c.x + 0.3f, c.y);
        Step();
        EXPECT_EQ(m_Calls.text, "");
        EXPECT_FALSE(button->GetPressSound()->IsPlaying()) << "the sound comes with the release";
        Lift(c.x + 0.3f, c.y);
        EXPECT_EQ(m_Calls.text, c.calls);
        EXPECT_EQ(button->GetState(), Control::StateIdle);
        EXPECT_FALSE(button->IsPressed());
        EXPECT_TRUE(button->GetPressSound()->IsPlaying());
        // The clip would otherwise go on for its half second, into the next case.
        button->GetPressSound()->Stop();
    }
}

TEST_F(SmartButtonTest, PressesThatDoNotEndInsideRunNothing)
{
    // Each step of a path carries the state expected after it, so a failure shows the step at
    // which the button went wrong and not just the end result.
    enum Kind
    {
        Press,
        Slide,
        Release
    };
    struct Touch
    {
        Kind kind;
        float x;
        float y;
        int state;
    };
    constexpr int idle = Control::StateIdle;
    constexpr int active = Control::StateActive;
    const struct
    {
        const char* name;
        std::vector<Touch> path;
    } cases[] = {
        {"released outside",
         {{Press, 0.0f, 0.5f, active}, {Slide, 0.0f, 0.0f, idle}, {Release, 0.0f, 0.0f, idle}}},
        // The press was dropped on the way out, so coming back does not re-arm the click.
        {"out and back in",
         {{Press, 0.0f, 0.5f, active},
          {Slide, 0.0f, 0.0f, idle},
          {Slide, 0.2f, 0.5f, idle},
          {Release, 0.2f, 0.5f, idle}}},
        {"pressed outside",
         {{Press, 0.0f, 0.0f, idle}, {Slide, 0.0f, 0.5f, idle}, {Release, 0.0f, 0.5f, idle}}},
    };
    // One button serves all cases and the call log is never cleared, so each path must leave the
    // button idle, and a stray action in one case would fail the later ones too.
    SmartButton* button = Get("Plain");
    ASSERT_NE(button, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.path.size(); ++i) {
            SCOPED_TRACE(i);
            const Touch& touch = c.path[i];
            if (touch.kind == Press) {
                Down(touch.x, touch.y);
                Step();
            } else if (touch.kind == Slide) {
                Move(touch.x, touch.y);
                Step();
            } else {
                Lift(touch.x, touch.y);
            }
            // For a release this runs after both frames of Lift, when the lift has been delivered
            // to the button.
            EXPECT_EQ(button->GetState(), touch.state);
        }
        EXPECT_EQ(m_Calls.text, "");
        EXPECT_FALSE(button->IsPressed());
        EXPECT_FALSE(button->GetPressSound()->IsPlaying());
    }
}

TEST_F(SmartButtonTest, HoldModeFiresOnceTheHoldAnimationHasPlayedThrough)
{
    // The skin of "Plain" does contain a hold animation, so the null object on the next check
    // shows that the host's property decides, not the presence of the part.
    EXPECT_FALSE(Get("Plain")->IsHoldButton()) << "its host does not allow hold mode";
    EXPECT_EQ(Get("Plain")->GetHoldAnimObject(), nullptr);
    SmartButton* holder = Get("Holder");
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->IsHoldButton());
    EXPECT_EQ(Shown("Holder", {"HoldAnim", "HoldText"}), "") << "hidden until a hold runs";

    // "Active" lasts 0.5 s, four frames.
    const struct
    {
        const char* name;
        int frames;
        const char* calls;
    } cases[] = {
        {"quick tap", 2, ""},
        // The second action does not run for a completed hold.
        {"full hold", 4, "Primary Holder;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Calls.text.clear();
        Down(1.4f, -0.5f);
        Step();
        EXPECT_EQ(holder->GetState(), Control::StateActive);
        EXPECT_EQ(Shown("Holder", {"HoldAnim", "HoldText"}), "HoldAnim HoldText");
        ASSERT_NE(Skeleton("Holder", "HoldAnim"), nullptr);
        EXPECT_STREQ(Skeleton("Holder", "HoldAnim")->GetCurrentAnimationName(0), "Active");
        EXPECT_TRUE(holder->IsHeld());
        // The press frame has already used 0.125 s, which leaves 0.375 s.
        EXPECT_FLOAT_EQ(holder->GetHoldTimeLeft(), 0.5f - kFrame);
        // The count starts at one because the press above was the first frame. A tap adds one Step
        // and reaches 0.25 s, a full hold adds three and reaches 0.5 s. The log is checked before
        // each Step, so a hold that fires on the third frame already fails.
        for (int frame = 1; frame < c.frames; ++frame) {
            EXPECT_EQ(m_Calls.text, "") << frame;
            Step();
        }
        // The expected calls also tell whether the hold ran to its end. On completion the sound
        // starts and the hold parts disappear while the finger is still down; after a tap's two
        // frames they are still shown.
        const bool completed = *c.calls != '\0';
        EXPECT_EQ(m_Calls.text, c.calls);
        EXPECT_EQ(holder->GetPressSound()->IsPlaying(), completed);
        EXPECT_EQ(Shown("Holder", {"HoldAnim", "HoldText"}), completed ? "" : "HoldAnim HoldText");
        // Silencing the completion sound here makes the check after the lift meaningful: a sound
        // heard there would have been started by the release.
        holder->GetPressSound()->Stop();

        // For the tap, the first frame of the lift brings the hold to 0.375 s. The second would
        // complete it at 0.5 s, but input is handled before the update, so the release cancels the
        // hold in time.
        Lift(1.4f, -0.5f);
        EXPECT_EQ(m_Calls.text, c.calls) << "a release in hold mode runs nothing";
        EXPECT_FALSE(holder->GetPressSound()->IsPlaying());
        EXPECT_EQ(Shown("Holder", {"HoldAnim", "HoldText"}), "");
        EXPECT_FALSE(Skeleton("Holder", "HoldAnim")->IsPlaying(0));
        EXPECT_EQ(holder->GetState(), Control::StateIdle);
        EXPECT_FALSE(holder->IsHeld());
    }
}

TEST_F(SmartButtonTest, TheUnitSwitchesHoldModeOfItsSmartButtonsOnly)
{
    // The capture starts before the first switch, although the message expected at the end comes
    // from "Timer" alone.
    TestSupport::LogCapture log;
    // With hold mode off, the same button behaves like a plain one: no hold parts on the press,
    // and a click that runs both actions, where a completed hold runs just the first.
    m_Unit->SetIsControlHoldButton("Holder", false);
    Down(1.4f, -0.5f);
    Step();
    EXPECT_EQ(Shown("Holder", {"HoldAnim", "HoldText"}), "");
    Lift(1.4f, -0.5f);
    EXPECT_EQ(m_Calls.text, "Primary Holder;Secondary Holder;");

    m_Unit->SetIsControlHoldButton("Holder", true);
    EXPECT_TRUE(Get("Holder")->IsHoldButton());
    // The control exists but is of another class, so the request is logged with the unit's and the
    // control's name and the test goes on.
    m_Unit->SetIsControlHoldButton("Timer", true);
    EXPECT_TRUE(log.Contains("BaseUnit Menu: control Timer is no smart button")) << log.Text();
}

// While the notification is off, showing the Idle list [backdrop, dot, label] stops at the dot.
TEST_F(SmartButtonTest, ShowingStopsAtTheFirstNotificationPartWhileTheNotificationIsOff)
{
    SmartButton* button = Get("Plain");
    ASSERT_NE(button, nullptr);
    // This is the button's own Idle list, taken by reference, so ShowParts below walks the same
    // objects in the same order as a state change does.
    const Orvane::UI::ObjectList& idle = button->FindState(Control::StateIdle)->objects;
    const std::initializer_list<const char*> parts = {"IdleBack", "IdleDot", "IdleLabel"};
    // The label is hidden although it is no notification part: it comes after the dot, and the
    // walk ends there. The order of objects in a skin therefore decides what a button without a
    // notification shows.
    EXPECT_EQ(Shown("Plain", parts), "IdleBack");
    EXPECT_EQ(button->GetNotificationParts(), Orvane::UI::ObjectList{Part("Plain", "IdleDot")});
    EXPECT_EQ(button->GetTextParts(), Orvane::UI::ObjectList{Part("Plain", "IdleLabel")});

    // The flag alone is not relied on to show anything; the state is set again so that the list is
    // walked with the notification on, which now reaches all three parts.
    button->SetNotificationVisible(true);
    button->SetButtonState(Control::StateIdle, false);
    EXPECT_EQ(Shown("Plain", parts), "IdleBack IdleDot IdleLabel");
    button->SetNotificationVisible(false);
    // The walk ends at the dot again, and stopping means leaving alone, not hiding: the dot and
    // the label stay visible from the step before.
    button->ShowParts(idle, true);
    EXPECT_EQ(Shown("Plain", parts), "IdleBack IdleDot IdleLabel") << "the rest keep their visibility";
    // Hiding has no such stop. All three go although the notification is still off, so no dot or
    // label is left behind when a state is left.
    button->ShowParts(idle, false);
    EXPECT_EQ(Shown("Plain", parts), "");
    button->Reset();
    EXPECT_EQ(Shown("Plain", parts), "IdleBack");
}

TEST_F(SmartButtonTest, TheDisabledLookComesAndGoesWithTheInputFramesAndAHiddenButtonTakesNoInput)
{
    SmartButton* button = Get("Plain");
    ASSERT_NE(button, nullptr);
    // Disabling does not touch the state at once. The next input frame applies it, which is why
    // the state is still idle before the Step and disabled after it; enabling takes the same route
    // back.
    button->SetEnabled(false);
    EXPECT_EQ(button->GetState(), Control::StateIdle);
    Step();
    EXPECT_EQ(button->GetState(), Control::StateDisabled);
    EXPECT_EQ(Shown("Plain", {"IdleBack", "Disabled"}), "Disabled");
    Down(0.0f, 0.5f);
    Step();
    Lift(0.0f, 0.5f);
    EXPECT_EQ(m_Calls.text, "");
    button->SetEnabled(true);
    Step();
    EXPECT_EQ(button->GetState(), Control::StateIdle);

    // The button is enabled and idle again at this point, so the click that follows can only be
    // ignored because the button is hidden.
    button->SetVisible(false);
    EXPECT_FALSE(button->GetHostObject()->IsVisible());
    Down(0.0f, 0.5f);
    Step();
    Lift(0.0f, 0.5f);
    EXPECT_EQ(m_Calls.text, "");
    button->SetVisible(true);
    EXPECT_TRUE(button->GetHostObject()->IsVisible());
}

// GlowA and GlowB carry "Group" A and B; the hold animation carries no "Group" and is never selected.
TEST_F(SmartButtonTest, SpinePartHelpersTouchOnlyThePartsWhosePropertyMatches)
{
    SmartButton* button = Get("Holder");
    ASSERT_NE(button, nullptr);
    // The three are "GlowA", "GlowB" and "HoldAnim". "TagA" is a Container and does not count.
    ASSERT_EQ(button->GetSpineParts().size(), 3u);
    const std::initializer_list<const char*> glows = {"GlowA", "GlowB", "TagA"};
    ASSERT_EQ(Shown("Holder", glows), "GlowA GlowB TagA");

    // Stopping also hides, but "TagA" has the same "Group" value and stays visible, as the helper
    // goes through Spine parts alone.
    button->StopSpineParts("Group", "A");
    EXPECT_EQ(Shown("Holder", glows), "GlowB TagA");
    button->StartSpineParts("Group", "A", "Pulse", true);
    EXPECT_EQ(Shown("Holder", glows), "GlowA GlowB TagA");
    EXPECT_STREQ(Skeleton("Holder", "GlowA")->GetCurrentAnimationName(0), "Pulse");
    EXPECT_TRUE(Skeleton("Holder", "GlowA")->IsLooped(0));
    EXPECT_FALSE(Skeleton("Holder", "GlowB")->IsPlaying(0));
    button->StopSpineParts("Group", "A");
    EXPECT_FALSE(Skeleton("Holder", "GlowA")->IsPlaying(0));

    // No animation name or loop flag is passed here, so the part's own properties apply: "Pulse"
    // from the skin, and no loop because the skin sets none. The start helper above takes both
    // from its caller.
    button->PlaySpineParts("Group", "B");
    EXPECT_STREQ(Skeleton("Holder", "GlowB")->GetCurrentAnimationName(0), "Pulse");
    EXPECT_FALSE(Skeleton("Holder", "GlowB")->IsLooped(0)) << "the object's own Loop";
    EXPECT_FALSE(Skeleton("Holder", "HoldAnim")->IsPlaying(0));

    // This helper does not care about the kind of object. "GlowA" is missing from the result
    // because the second stop above hid it, and the next call brings it back while "TagA" stays
    // shown.
    button->SetSceneChildrenVisible("Group", "B", false);
    EXPECT_EQ(Shown("Holder", glows), "TagA");
    button->SetSceneChildrenVisible("Group", "A", true);
    EXPECT_EQ(Shown("Holder", glows), "GlowA TagA");
}

// Layouts come in downloaded packages too.
TEST_F(SmartButtonTest, SkinObjectsOfTheWrongKindAreLoggedAndLeftOut)
{
    // Both parts keep the ids the button looks up but are Containers now, so the lookup succeeds
    // and the check of the kind has to catch them.
    LoadLayout("Layout2D:OddSkin", "OddSkin", ButtonSkin("Container", "Container"));
    LoadLayout("Layout2D:Odd", "Odd",
               LayoutTest::LayoutXml("1.8", Button("Odd", "SmartButton", "0;0.5",
                                                   BoolProperty("UI_HoldButton", true), "Layout2D:OddSkin")));
    // The capture begins after the layouts are loaded and before the unit is built, since the
    // button examines its skin during MakeUnit.
    TestSupport::LogCapture log;
    MakeUnit("Odd");
    EXPECT_TRUE(log.Contains("SmartButton root/Odd in unit Odd: \"PressSound\" is no sound object"))
        << log.Text();
    EXPECT_TRUE(log.Contains("SmartButton root/Odd in unit Odd: \"HoldAnim\" is no Spine object"))
        << log.Text();
    SmartButton* button = Get("Odd");
    ASSERT_NE(button, nullptr);
    // The host asks for hold mode, but without a usable hold animation there is nothing to time
    // the hold, so the button falls back to plain clicks, which run both actions and play no
    // sound.
    EXPECT_FALSE(button->IsHoldButton());
    EXPECT_EQ(button->GetPressSound(), nullptr);
    Down(0.0f, 0.5f);
    Step();
    Lift(0.0f, 0.5f);
    EXPECT_EQ(m_Calls.text, "Primary Odd;Secondary Odd;");
}
}
}

// The game's unit base over a small layout (three smart buttons, a probe control, a user object and
// two notch marks) with the test fade, on a game event bus with a recorder: controls take the
// registry's action before the unit's own (found ignoring case, the first registration in force);
// Activate, Deactivate and StartFadeOut step the four states with and without fade players; the
// root follows the fade slot; the unit announces its activation and deactivation; a paused unit
// still fades and updates its controls but not its layout; a deferred layout takes the unit's
// actions with it; notch offsets do not add up and leave with the layout.
#include "Src/UI/Units/sh_BaseUnit.h"

#include "UnitFadeFixture.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovUserObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/UI/Units/sh_Factories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Orvane::UI::ActionParameters;
using Skyhaul::BaseUnit;

// The frame time passed to Update in these tests. PastFade divides a fade's length by it to get a
// number of frames, and the expected poses are taken at multiples of it.
constexpr float kBaseUnitStep = 0.1f;
constexpr float kBaseUnitPi = 3.14159265f;

// Shared by the registry's action, which is a free function without an object to write to, and the
// unit's own actions. Calls append one line each, so a test compares both which action ran and how
// often. It outlives a test, hence the clearing in SetUp and before a second check.
std::string g_BaseUnitCalls;
float g_BaseUnitTicked = 0.0f;

void BaseUnitTick(const Orvane::Layout::CUserObject::SUpdateParams& params)
{
    // Summing the time rather than counting calls shows the frame time the layout passed on as
    // well as whether it was updated at all.
    g_BaseUnitTicked += params.frameTime;
}

void RecordRegistryClose(ActionParameters* parameters)
{
    g_BaseUnitCalls += std::string("registry Close ") + parameters->GetActiveUnit() + "\n";
}

// Adds up the time of its updates.
class BaseUnitProbe : public Orvane::UI::Control
{
public:
    void HandleInput(Orvane::CMappedInput&) override {}
    void Update(float dt) override { updated += dt; }
    const char* GetNamePrefix() const override { return "BaseUnitProbe-"; }
    void OnObjectRegistered(IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override {}

    float updated = 0.0f;
};

// A unit whose actions write to the call log. Its three registrations collide on purpose, with
// each other and with the registry, so the text in the log tells which of the candidates a control
// was given.
class ActingUnit : public BaseUnit
{
public:
    ActingUnit()
    {
        // Registered in the constructor, so before Init has given the unit a scene. The deferred
        // layout test relies on these actions waiting until a layout is built.
        AddAction("Open", this, &ActingUnit::Open);
        // Differs from the name above only in case and comes second. If a later registration
        // replaced the earlier one, the button asking for "open" would log "unit Other" instead of
        // "unit Open".
        AddAction("OPEN", this, &ActingUnit::Other);
        // The fixture's registry has a "Close" too. The button must reach that one, so "unit
        // Other" in the log would mean that the unit's own action was asked first.
        AddAction("Close", this, &ActingUnit::Other);
    }

    // Counted so that a test can tell a change of the paused flag from a repeated SetPaused with
    // the same value, which must not call the hook again.
    void OnPause() override { ++pauses; }
    void OnResume() override { ++resumes; }
    // Public, unlike Open, because the deferred layout test registers it again from outside the
    // class.
    void Other(ActionParameters*) { g_BaseUnitCalls += "unit Other\n"; }

    int pauses = 0;
    int resumes = 0;

private:
    void Open(ActionParameters* parameters)
    {
        // Writes each value the button's properties supply, so one comparison covers them all:
        // "Opener" in the unit "Menu" gives "unit Open Menu Shop fade Gems".
        g_BaseUnitCalls += std::string("unit Open ") + parameters->GetActiveUnit() + " " +
                           parameters->GetTargetUnit() + " " + (parameters->GetFade() ? "fade" : "no fade") +
                           " " + parameters->GetArguments() + "\n";
    }
};

// "<name> <Name>" of every game event, with " IsPopup=<value>" where the event has that argument.
class BaseUnitEventRecorder : public Orvane::IEventHandler
{
public:
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // The dispatcher can carry events of other types. The cast yields null for those, and they
        // are passed over without a line in the log.
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (!game)
            return 1;
        std::string line = game->GetName();
        const char* name = nullptr;
        if (game->TryGetArg("Name", name))
            line += std::string(" ") + name;
        // An event without this argument leaves the line as it is, so "UnitActivating Menu" and
        // "DeactivatedUnit StartScreen IsPopup=false" can stand in the same log.
        bool popup = false;
        if (game->TryGetArg("IsPopup", popup))
            line += popup ? " IsPopup=true" : " IsPopup=false";
        log.push_back(line);
        return 1;
    }
    bool AcceptsEvent(uint32_t) override { return true; }

    std::vector<std::string> log;
};

// A Dummy object at the given offset. The side goes into a property of its own, apart from the
// name, which the tests use to find the mark again.
std::string BaseUnitMark(const char* name, const char* offset, const char* side)
{
    return std::string("<Object Type=\"Dummy\" Name=\"") + name + "\"><Properties><Offset Type=\"Vector2\">" +
           offset + "</Offset>" + StringProperty("AdditionalStringProperty", side) + "</Properties></Object>";
}

std::string BaseUnitButtons()
{
    // One button for each outcome of the action lookup: "open" is known to the unit alone and in
    // another case, "Close" to both registry and unit, "Missing" to neither. Only these buttons
    // are in the function, so the deferred layout can use them without the probe, the ticker and
    // the marks.
    return ControlObject("A", "Layout2D:Skin", "SmartButton", "-1;0",
                         StringProperty("UI_ObjectID", "Opener") + StringProperty("UI_Action", "open") +
                             StringProperty("UI_Action_TargetUnit", "Shop") +
                             BoolProperty("UI_Action_Fade", true) +
                             StringProperty("UI_Action_Arguments", "Gems")) +
           ControlObject("B", "Layout2D:Skin", "SmartButton", "0;0",
                         StringProperty("UI_ObjectID", "Closer") + StringProperty("UI_Action", "Close")) +
           ControlObject("C", "Layout2D:Skin", "SmartButton", "1;0",
                         StringProperty("UI_ObjectID", "Idle") + StringProperty("UI_Action", "Missing"));
}

class BaseUnitTest : public UnitFadeTest::UnitFadeFixture
{
protected:
    // False sets the fixture up without the fade resource, which leaves its units without fade
    // players.
    explicit BaseUnitTest(bool withFade = true) : UnitFadeFixture(withFade) {}

    void SetUp() override
    {
        UnitFadeFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the setup below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        g_BaseUnitCalls.clear();
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        // The bus and the recorder share this dispatcher, which is how an event sent by a unit
        // ends up in m_Recorder.log.
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        m_Dispatcher.AddHandler(&m_Recorder, true);
        // The factories and the registry's action have to be in place before MakeUnit, because
        // building a unit's layout creates its controls by type name and looks up their actions.
        Skyhaul::RegisterControlFactories(m_Registry);
        m_Registry.RegisterControlFactory(
            "BaseUnitProbe", new Orvane::GenericTypedFactory<Orvane::UI::Control, BaseUnitProbe>());
        m_Registry.RegisterAction("Close",
                                  Orvane::FunctionFunction<void, ActionParameters*>(&RecordRegistryClose));
        // Loaded ahead of the menu, whose controls refer to it by the name "Layout2D:Skin".
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5"));
        LoadLayout("Layout2D:Menu", "Menu",
                   LayoutTest::LayoutXml(
                       "1.8", BaseUnitButtons() +
                                  ControlObject("P", "Layout2D:Skin", "BaseUnitProbe", "0;0.5",
                                                StringProperty("UI_ObjectID", "Probe")) +
                                  "<Object Type=\"UserObject\" Name=\"Ticker\"><Properties/></Object>" +
                                  BaseUnitMark("RightMark", "1;0.5", "RightNotch") +
                                  BaseUnitMark("LeftMark", "-1;-0.5", "LeftNotch")));
    }
    // The units go while the resource manager they release their scenes to is still there.
    void TearDown() override
    {
        m_Units.clear();
        // The dispatcher holds the recorder's address and, being declared before it, outlives it.
        // It goes off the list after the units are gone, and before the bus is reset.
        m_Dispatcher.RemoveHandler(&m_Recorder);
        m_Bus.reset();
        m_Lua.reset();
        // Leaves no current script state behind for the test that runs next in the same process.
        Orvane::LuaState::SetCurrent(nullptr);
        UnitFadeFixture::TearDown();
    }

    // The units are held by pointer, so a returned reference stays valid when a later call makes
    // the vector grow. Several units may share an id, as in the tests that build a new "Menu" for
    // each table row; they live until TearDown.
    ActingUnit& MakeUnit(const char* id, const char* scene = "Layout2D:Menu")
    {
        m_Units.push_back(std::make_unique<ActingUnit>());
        m_Units.back()->Init(id, scene, &manager, &m_Registry, &m_Ids);
        return *m_Units.back();
    }

    static void Frames(BaseUnit& unit, int count)
    {
        // The result of Update is ignored, so the frames keep coming after the unit has become
        // inactive.
        for (int i = 0; i < count; ++i)
            unit.Update(kBaseUnitStep);
    }
    // The fade's length in steps, then two frames: the player sees its end in the frame after the one
    // that reached it, and the unit's state follows at the start of the next.
    static void PastFade(BaseUnit& unit, float length)
    {
        // Rounded, not cut off, since a float quotient can fall just short of a whole number:
        // 4.9999 must count as 5 steps. A fade of length 0.5 thus takes 5 + 2 = 7 frames.
        Frames(unit, static_cast<int>(std::lround(length / kBaseUnitStep)) + 2);
    }

    static IObject* Root(const BaseUnit& unit) { return unit.GetLayout()->GetRoot(); }

    // Compares the root's parent transform, where the fade is applied, with the pose expected of
    // the fade slot. Only y, the uniform scale, the angle and the alpha may differ from rest; x
    // stays 0 and the red channel 255.
    static void ExpectPose(const BaseUnit& unit, const UnitFadeTest::FadePose& pose)
    {
        const Orvane::Layout::Transform2D& transform = *Root(unit)->GetParentTransform();
        EXPECT_NEAR(transform.position.x, 0.0f, 1e-4f);
        EXPECT_NEAR(transform.position.y, pose.y, 1e-4f);
        EXPECT_NEAR(transform.scale.x, pose.scale, 1e-4f);
        EXPECT_NEAR(transform.scale.y, pose.scale, 1e-4f);
        // The skeleton turns counter-clockwise, the layout's angle clockwise.
        EXPECT_NEAR(transform.angle, -pose.degrees * kBaseUnitPi / 180.0f, 1e-4f);
        // The pose's alpha runs from 0 to 1, the colour's from 0 to 255. The tolerance of a whole
        // unit allows for either way of rounding: 0.5 gives 127.5, and both 127 and 128 pass.
        EXPECT_NEAR(transform.colour.a, pose.alpha * 255.0f, 1.0f);
        EXPECT_EQ(transform.colour.r, 255);
    }

    Orvane::UI::Registry m_Registry;
    Orvane::CEventDispatcher m_Dispatcher;
    BaseUnitEventRecorder m_Recorder;
    std::unique_ptr<Orvane::LuaState> m_Lua;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    std::vector<std::unique_ptr<ActingUnit>> m_Units;
};

// With (true) and without (false) the fade resource, so with and without fade players.
class BaseUnitCycleTest : public BaseUnitTest, public testing::WithParamInterface<bool>
{
protected:
    // The framework sets the parameter before it constructs the fixture, so it can already choose
    // here whether the fade resource is loaded.
    BaseUnitCycleTest() : BaseUnitTest(GetParam()) {}
};

using BaseUnitDeathTest = BaseUnitTest;

// A fade skeleton that nobody but the unit's own scene requests: the unload releases the scene, and
// its flush unloads the skeleton, whose prototype deletes its clones, the unit's fade players among
// them, before the unit lets go of them. Runs in a child process, which the double free would end.
TEST_F(BaseUnitDeathTest, AnUnloadThatUnloadsTheFadeSkeletonFreesTheFadePlayersOnce)
{
    // In this style the child starts the test program anew and runs this test from its beginning,
    // SetUp included, up to the death assertion. The layout and the release below therefore happen
    // in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LoadLayout(
        "Layout2D:Framed", "Framed",
        LayoutTest::LayoutXml("1.8", std::string("<Object Type=\"SpineAnim\" Name=\"Frame\"><Properties>"
                                                 "<Asset Type=\"Asset\">") +
                                         BaseUnit::kDefaultFadeResource + "</Asset></Properties></Object>"));
    // Drops the fixture's own request, so that the "Framed" scene, once loaded, is the only one
    // asking for the skeleton.
    manager.ReleaseResource(m_Fade, false, false);
    // The text is printed only after the unit has been both unloaded and destroyed, and a crash on
    // the way would end the child by a signal instead of exit code 0. Leaving through _Exit skips
    // the child's TearDown and static destructors, so only the statements in the block are judged.
    EXPECT_EXIT(
        {
            ActingUnit& unit = MakeUnit("Framed", "Layout2D:Framed");
            unit.Activate(false);
            unit.Deactivate(false);
            unit.Unload();
            m_Units.clear();
            std::fprintf(stderr, "unloaded and destroyed\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "unloaded and destroyed");
}

TEST_F(BaseUnitTest, ControlsFindTheRegistryActionFirstThenTheUnitsOwn)
{
    ActingUnit& unit = MakeUnit("Menu");
    const struct
    {
        const char* control;
        const char* calls;
    } cases[] = {{"Opener", "unit Open Menu Shop fade Gems\n"}, {"Closer", "registry Close Menu\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        g_BaseUnitCalls.clear();
        Orvane::UI::Control* control = unit.GetControl(c.control);
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->GetAction(), nullptr);
        control->ExecuteAction();
        EXPECT_EQ(g_BaseUnitCalls, c.calls);
    }
    // An unknown action does not keep the control from being built; it merely has none.
    ASSERT_NE(unit.GetControl("Idle"), nullptr);
    EXPECT_EQ(unit.GetControl("Idle")->GetAction(), nullptr);
    EXPECT_EQ(unit.FindAction("Missing"), nullptr);
}

TEST_F(BaseUnitTest, InputReachesTheControlsOnlyWhileActiveAndEnabled)
{
    ActingUnit& unit = MakeUnit("Menu");
    // Holds no input at all, so the result of ProcessInput depends on the unit's state and its
    // input flag, not on a control being hit.
    Orvane::CMappedInput input;
    EXPECT_FALSE(unit.ProcessInput(input));
    unit.Activate(true);
    // The fade-in is still to be played, so the unit is in state 1 and not yet active.
    EXPECT_FALSE(unit.ProcessInput(input));
    PastFade(unit, UnitFadeTest::kFadeInLength);
    EXPECT_TRUE(unit.ProcessInput(input));
    unit.DisableInput();
    EXPECT_FALSE(unit.ProcessInput(input));
    // Switched on again first, so that the disabled input seen after the next call can only come
    // from Deactivate. The later Activate restores it without another EnableInput.
    unit.EnableInput();
    unit.Deactivate(false);
    EXPECT_FALSE(unit.IsInputEnabled());
    EXPECT_FALSE(unit.ProcessInput(input));
    unit.Activate(false);
    EXPECT_TRUE(unit.IsInputEnabled());
    EXPECT_TRUE(unit.ProcessInput(input));
}

TEST_P(BaseUnitCycleTest, ActivateAndDeactivateStepThroughTheStates)
{
    const bool players = GetParam();
    // The states are 0 for inactive, 1 for activating, 2 for active and 3 for deactivating. Each
    // row gives the state right after Activate, after one frame and after the length of the fade.
    const struct
    {
        bool players;
        bool fade;
        int afterCall;
        int afterFrame;
        int afterFade;
    } activations[] = {
        {true, true, 1, 1, 2},
        {true, false, 2, 2, 2},
        // Activating, and active with the next frame.
        {false, true, 1, 2, 2},
        {false, false, 2, 2, 2},
    };
    for (const auto& c : activations) {
        // The parameter fixes whether the fixture has the fade resource, so each run of the test
        // covers only the two rows that match it.
        if (c.players != players)
            continue;
        SCOPED_TRACE(c.fade ? "Activate(true)" : "Activate(false)");
        ActingUnit& unit = MakeUnit("Menu");
        EXPECT_FALSE(Root(unit)->IsVisible());
        unit.Activate(c.fade);
        // Whether there is a player depends on the fade resource, not on the argument:
        // Activate(false) creates one too and merely does not wait for it.
        EXPECT_EQ(unit.GetFadeInAnimation() != nullptr, players);
        EXPECT_EQ(unit.GetState(), c.afterCall);
        EXPECT_TRUE(Root(unit)->IsVisible());
        unit.Update(kBaseUnitStep);
        EXPECT_EQ(unit.GetState(), c.afterFrame);
        PastFade(unit, UnitFadeTest::kFadeInLength);
        EXPECT_EQ(unit.GetState(), c.afterFade);
    }

    // Deactivate does not play the fade-out: with a fade-out player the unit waits one frame in state 3.
    const struct
    {
        bool players;
        bool fade;
        int afterCall;
    } deactivations[] = {{true, true, 3}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
    for (const auto& c : deactivations) {
        if (c.players != players)
            continue;
        SCOPED_TRACE(c.fade ? "Deactivate(true)" : "Deactivate(false)");
        ActingUnit& unit = MakeUnit("Menu");
        // Active at once, with no frame needed, so Deactivate starts from state 2 in each row.
        unit.Activate(false);
        unit.Deactivate(c.fade);
        EXPECT_EQ(unit.GetState(), c.afterCall);
        EXPECT_EQ(Root(unit)->IsVisible(), c.afterCall != 0);
        // Update reports true for the frame that finishes a deactivation, although the state is
        // already 0 when it returns. A unit that was inactive before the frame reports false.
        EXPECT_EQ(unit.Update(kBaseUnitStep), c.afterCall != 0);
        EXPECT_EQ(unit.GetState(), 0);
        EXPECT_FALSE(Root(unit)->IsVisible());
    }
}

TEST_P(BaseUnitCycleTest, StartFadeOutPlaysFadeOutOrEndsWithTheNextFrame)
{
    const bool players = GetParam();
    ActingUnit& unit = MakeUnit("Menu");
    unit.Activate(false);
    // Without a fade-out player or object movers there is nothing to play.
    EXPECT_EQ(unit.StartFadeOut(), players);
    EXPECT_EQ(unit.GetState(), 3);
    EXPECT_FALSE(unit.IsInputEnabled());
    // With nothing to play the fade-out counts as finished at once, yet the state stays 3 until
    // the next Update.
    EXPECT_EQ(unit.IsFadeOutFinished(), !players);
    if (players) {
        EXPECT_STREQ(unit.GetFadeOutAnimation()->GetCurrentAnimationName(0), "Fade_Out");
        unit.Update(kBaseUnitStep);
        EXPECT_EQ(unit.GetState(), 3);
        // The call itself does not advance the fade; the first frame shows the pose one step in.
        ExpectPose(unit, UnitFadeTest::FadeOutPose(kBaseUnitStep));
        // One step has been played above, so only the rest of the length is left.
        PastFade(unit, UnitFadeTest::kFadeOutLength - kBaseUnitStep);
        EXPECT_TRUE(unit.IsFadeOutFinished());
    } else {
        unit.Update(kBaseUnitStep);
    }
    EXPECT_EQ(unit.GetState(), 0);
    EXPECT_FALSE(Root(unit)->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(FadePlayers, BaseUnitCycleTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithFadePlayers" : "WithoutFadePlayers";
                         });

TEST_F(BaseUnitTest, TheRootFollowsTheFadeSlotUntilItEndsAndActivateWithoutFadeResetsIt)
{
    ActingUnit& unit = MakeUnit("Menu");
    unit.Activate(true);
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        unit.Update(kBaseUnitStep);
        ExpectPose(unit, UnitFadeTest::FadeInPose(kBaseUnitStep * static_cast<float>(step)));
    }

    // Breaks the fade-in off after five steps. The next Activate(true) must start over, so one
    // frame later the pose is that of step 1, not of step 6.
    unit.Deactivate(false);
    unit.Activate(true);
    unit.Update(kBaseUnitStep);
    ExpectPose(unit, UnitFadeTest::FadeInPose(kBaseUnitStep));
    unit.Deactivate(false);
    // The root still carries the pose of the fade that was just broken off, and an activation
    // without a fade has to clear it. The values are compared exactly, since they are rest values
    // and not results of the animation.
    unit.Activate(false);
    unit.Update(kBaseUnitStep);
    const Orvane::Layout::Transform2D& transform = *Root(unit)->GetParentTransform();
    EXPECT_EQ(transform.position.x, 0.0f);
    EXPECT_EQ(transform.position.y, 0.0f);
    EXPECT_EQ(transform.scale.x, 1.0f);
    EXPECT_EQ(transform.scale.y, 1.0f);
    EXPECT_EQ(transform.angle, 0.0f);
    EXPECT_EQ(transform.colour, RGBA::White);
}

TEST_F(BaseUnitTest, UnitsAnnounceActivatingAndDeactivatingAndTheStartScreenItsEnd)
{
    ActingUnit& menu = MakeUnit("Menu");
    // A request for state 3 while inactive is ignored.
    menu.SetState(3);
    EXPECT_EQ(menu.GetState(), 0);
    EXPECT_TRUE(m_Recorder.log.empty());

    menu.Activate(true);
    PastFade(menu, UnitFadeTest::kFadeInLength);
    ASSERT_EQ(menu.GetState(), 2);
    menu.Deactivate(true);
    menu.Update(kBaseUnitStep);
    menu.Activate(false);
    menu.Deactivate(false);
    ASSERT_EQ(menu.GetState(), 0);

    // The start screen takes the path without fades, which adds nothing to the log for "Menu" but
    // must report the end of this unit. The log is compared as a whole, so a surplus event or
    // another order fails too.
    ActingUnit& start = MakeUnit(BaseUnit::kStartScreenId);
    start.Activate(false);
    start.Deactivate(false);
    const std::vector<std::string> sent = {"UnitActivating Menu", "UnitDeactivating Menu",
                                           "DeactivatedUnit StartScreen IsPopup=false"};
    EXPECT_EQ(m_Recorder.log, sent);
}

TEST_F(BaseUnitTest, APausedUnitFadesAndUpdatesItsControlsButNotItsLayout)
{
    ActingUnit& unit = MakeUnit("Menu");
    g_BaseUnitTicked = 0.0f;
    const Orvane::FunctionFunction<void, const Orvane::Layout::CUserObject::SUpdateParams&> callback(
        &BaseUnitTick);
    auto* ticker =
        dynamic_cast<Orvane::Layout::CUserObject*>(LayoutTest::ChildNamed(unit.GetLayout(), "Ticker"));
    ASSERT_NE(ticker, nullptr);
    ticker->SetUpdateCallback(&callback);
    auto* probe = dynamic_cast<BaseUnitProbe*>(unit.GetControl("Probe"));
    ASSERT_NE(probe, nullptr);

    unit.SetPaused(true);
    // Repeats the same value: the unit is paused already, so OnPause must not run a second time.
    unit.SetPaused(true);
    EXPECT_TRUE(unit.IsPaused());
    EXPECT_EQ(unit.pauses, 1);
    unit.Activate(true);
    unit.Update(kBaseUnitStep);
    ExpectPose(unit, UnitFadeTest::FadeInPose(kBaseUnitStep));
    EXPECT_FLOAT_EQ(probe->updated, kBaseUnitStep);
    // The same frame moved the fade and reached the probe, so the ticker's zero shows that the
    // layout alone was left out.
    EXPECT_EQ(g_BaseUnitTicked, 0.0f);

    unit.SetPaused(false);
    unit.SetPaused(false);
    EXPECT_EQ(unit.resumes, 1);
    EXPECT_EQ(unit.pauses, 1);
    unit.Update(kBaseUnitStep);
    // The ticker gets this frame's 0.1 and nothing for the paused one, while the probe has
    // received both frames, 0.2 in all.
    EXPECT_FLOAT_EQ(g_BaseUnitTicked, kBaseUnitStep);
    EXPECT_FLOAT_EQ(probe->updated, 2 * kBaseUnitStep);
}

// A unit shown again before it is unloaded, as the HUD's units are, holds one request on its scene,
// and its unload gives that one back.
TEST_F(BaseUnitTest, ActivationsHoldOneRequestOnTheSceneUntilTheUnload)
{
    Orvane::CResourceBase* scene = manager.GetResource("Layout2D:Menu");
    ASSERT_NE(scene, nullptr);
    // Read before the unit exists, so requests held by others cancel out of the comparisons. If
    // each activation took a request of its own, the second round would show before + 2.
    const int32_t before = scene->GetRequestCount();
    BaseUnit& unit = MakeUnit("Menu");
    for (int round = 0; round < 3; ++round) {
        unit.Activate(false);
        unit.Deactivate(false);
        EXPECT_EQ(scene->GetRequestCount(), before + 1) << "round " << round;
        EXPECT_TRUE(unit.HoldsActivationResources());
    }
    unit.Unload();
    EXPECT_EQ(scene->GetRequestCount(), before);
    EXPECT_FALSE(unit.HoldsActivationResources());
}

TEST_F(BaseUnitTest, ADeferredLayoutTakesTheUnitsActionsAlongAndFindsThoseAddedAgain)
{
    // Written and declared but not loaded, unlike the fixture's other layouts, so Init finds no
    // scene to build from and the unit starts without layout or controls.
    Write("Later.2dl", LayoutTest::LayoutXml("1.8", BaseUnitButtons()));
    Declare("Layout2D:Later", "Later");
    ActingUnit& unit = MakeUnit("Later", "Layout2D:Later");
    EXPECT_EQ(unit.GetLayout(), nullptr);
    EXPECT_EQ(unit.GetControl("Opener"), nullptr);

    // Activation loads the scene and builds the layout with the actions the unit registered at birth.
    unit.Activate(false);
    EXPECT_TRUE(unit.HoldsActivationResources());
    ASSERT_NE(unit.GetControl("Opener"), nullptr);
    unit.GetControl("Opener")->ExecuteAction();
    EXPECT_EQ(g_BaseUnitCalls, "unit Open Later Shop fade Gems\n");

    unit.Deactivate(false);
    unit.Unload();
    EXPECT_FALSE(unit.HoldsActivationResources());
    EXPECT_EQ(unit.GetLayout(), nullptr);
    EXPECT_EQ(unit.GetControl("Opener"), nullptr);
    // The actions had moved into the layout, so they went with it when it was unloaded, and a unit
    // that is to be shown again must register them anew.
    EXPECT_EQ(unit.FindAction("Open"), nullptr);

    // Added before the activation that rebuilds the layout, so that the new controls can find it.
    // With the old "Open" gone this is now the first registration, and the button reaches Other.
    unit.AddAction("open", &unit, &ActingUnit::Other);
    unit.Activate(false);
    ASSERT_NE(unit.GetControl("Opener"), nullptr);
    g_BaseUnitCalls.clear();
    unit.GetControl("Opener")->ExecuteAction();
    EXPECT_EQ(g_BaseUnitCalls, "unit Other\n");
}

// The game's notch glue over the platform's safe area, for the test's length.
struct BaseUnitNotch
{
    BaseUnitNotch()
    {
        const KettleCore::Utilities::NotchSource source{&Skyhaul::GetSafeAreaInsetPixels,
                                                        &Skyhaul::IsLandscapeNotchLeft,
                                                        &Skyhaul::IsLandscapeNotchRight};
        KettleCore::Utilities::SetNotchSource(&source);
    }
    // The notch source, the inset and the orientation are global. Undoing them in a destructor
    // also covers an assertion that leaves the test early, so later tests do not see a notch.
    ~BaseUnitNotch()
    {
        KettleCore::Utilities::SetNotchSource(nullptr);
        Skyhaul::SetSafeAreaInsetPixels(0);
        Skyhaul::SetStatusBarOrientation(0);
    }
};

TEST_F(BaseUnitTest, NotchOffsetsDoNotAddUpAndLeaveWithTheLayout)
{
    BaseUnitNotch notch;
    // 10 pixels of the 200-pixel-wide screen of aspect 2.
    constexpr float kInset = 0.2f;
    // Set before the unit is made, because Init already applies the offsets.
    Skyhaul::SetSafeAreaInsetPixels(10);
    Skyhaul::SetStatusBarOrientation(4);
    const Orvane::Layout::CLayout2D* scene =
        manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:Menu")->GetLayout();
    // The reference positions come from the resource's own layout, which the unit's offsets do not
    // touch; the unit moves the marks of its own copy.
    const float rightX = LayoutTest::ChildNamed(scene, "RightMark")->GetOffset().x;
    const float leftX = LayoutTest::ChildNamed(scene, "LeftMark")->GetOffset().x;
    ActingUnit& unit = MakeUnit("Menu");
    IObject* right = LayoutTest::ChildNamed(unit.GetLayout(), "RightMark");
    IObject* left = LayoutTest::ChildNamed(unit.GetLayout(), "LeftMark");
    ASSERT_TRUE(right && left);
    EXPECT_NEAR(right->GetOffset().x, rightX - kInset, 1e-5f) << "Init applies the offsets";

    // Orientation 4 moves the right mark inwards by 0.2, 3 moves the left one, and 1 moves
    // neither. In this order each step must also take back the shift of the one before.
    const struct
    {
        int orientation;
        float right;
        float left;
    } cases[] = {{4, rightX - kInset, leftX}, {3, rightX, leftX + kInset}, {1, rightX, leftX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        Skyhaul::SetStatusBarOrientation(c.orientation);
        unit.ApplyNotchOffsets();
        // The second call must change nothing. Were the inset taken from the current position
        // instead of the original one, the right mark would end at rightX - 0.4 for orientation 4.
        unit.ApplyNotchOffsets();
        EXPECT_NEAR(right->GetOffset().x, c.right, 1e-5f);
        EXPECT_NEAR(left->GetOffset().x, c.left, 1e-5f);
        EXPECT_NEAR(right->GetOffset().y, LayoutTest::ChildNamed(scene, "RightMark")->GetOffset().y, 1e-5f);
    }

    // From here on the pointers right and left refer to destroyed objects, so nothing below may
    // read them.
    unit.DestroyLayout();
    EXPECT_TRUE(unit.GetRightNotchObjects().empty());
    EXPECT_TRUE(unit.GetLeftNotchObjects().empty());
    // The marks went with the layout; touching them would be a use after free.
    Skyhaul::SetStatusBarOrientation(4);
    // Orientation 4 is one that moves the right marks, so a mark still listed would be written to.
    // With both lists empty the call does nothing.
    unit.ApplyNotchOffsets();
}
}

// A scripted tutorial over small layouts and Lua descriptions, on a game event bus, with the tutorial
// manager's stand-ins recording what the tutorial asks of it. Each step of the test layout has an
// active area 0.4 x 0.4 at the centre (the point (0, 0) is over it, (1.5, 0.9) is not) and a hand;
// touches are scripted straight into the frame's input with the game's pointer ids, and the frame runs
// at a fixed step of 16 ms unless a case needs another.
#include "Src/Tutorial/sh_Tutorial.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/UIFixture.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/AnalyticsJournalRig.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/ReportsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace TutorialTests
{
namespace
{
using Skyhaul::StandInLog;
using Skyhaul::Tutorial;
using Strings = std::vector<std::string>;

constexpr float kStep = 0.016f;
// The expected script calls, log lines and telemetry below spell this id out as 7, so they have to
// change along with it.
constexpr int32_t kId = 7;
constexpr const char* kLayout = "Scene:Tutorial.Steps";
constexpr const char* kNoAreaLayout = "Scene:Tutorial.NoArea";
// Unlike the two layouts above, this one is not loaded by SetUp; the case that uses it loads it
// itself.
constexpr const char* kConventionsLayout = "Scene:Tutorial.Conventions";
constexpr Plinth::V2 kInside{0.0f, 0.0f};
// The pointer offset test relies on these exact coordinates: -1.5 brings x to 0, and -1.2 scaled
// by 0.75 brings y to 0.
constexpr Plinth::V2 kOutside{1.5f, 0.9f};

// The manager's script, recording what the manager hands it in "calls".
constexpr const char* kManagerRecorder = R"lua(
calls = {}
TutorialManager = {}
function TutorialManager:Init(manager, notFlight) end
function TutorialManager:Terminate() end
function TutorialManager:OnActivateTutorial(id) calls[#calls + 1] = "OnActivateTutorial(" .. id .. ")" end
function TutorialManager:OnShowStep(id, step) calls[#calls + 1] = "CallOnShowStep(" .. id .. ", " .. step .. ")" end
function TutorialManager:OnHideStep(id, step, index)
    calls[#calls + 1] = "CallOnHideStep(" .. id .. ", " .. step .. ", " .. index .. ")"
end
function TutorialManager:TerminateTutorial(id, deleted)
    calls[#calls + 1] = "TerminateTutorial(" .. id .. ", " .. tostring(deleted) .. ")"
end
)lua";

// The tutorial the script's OnShowStep delays.
Tutorial* g_DelayedTutorial = nullptr;

// A C function callable from Lua, registered as "DelayTutorial" by the delay case. It takes the
// delay in seconds, and luaL_checknumber raises a Lua error if the argument is not a number. The
// returned 0 tells Lua that there are no results on the stack.
int TutorialTestDelay(lua_State* l)
{
    // The pointer can only be set once the tutorial exists, which is after Begin has already shown
    // the first step, so a call without a tutorial has to do nothing.
    if (g_DelayedTutorial)
        g_DelayedTutorial->SetDelay(static_cast<float>(luaL_checknumber(l, 1)));
    return 0;
}

// Builds the XML of one layout object. The given properties go in front of the size, and without
// an "Offset" among them the object sits at the centre and reaches 0.2 to each side.
std::string TutorialTestObject(const std::string& name, const std::string& properties)
{
    return "<Object Type=\"Dummy\" Name=\"" + name + "\"><Properties>" + properties +
           "<Size Type=\"Vector2\">0.4;0.4</Size></Properties></Object>";
}

// Gives the objects of one step: a hand, by which StepShown tells whether the step is visible, and
// optionally the active area that lets touches through.
std::string StepObjects(int step, bool withArea)
{
    // "Step_01_" takes 8 characters and the terminator, so 16 bytes hold the prefix of every step
    // number used here.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "Step_%02d_", step);
    std::string objects =
        TutorialTestObject(std::string(prefix) + "Hand", UITest::StringProperty("UI_ObjectID", "Hand"));
    if (withArea)
        objects += TutorialTestObject(std::string(prefix) + "Area",
                                      UITest::StringProperty("UI_ObjectID", Tutorial::kActiveAreaId));
    return objects;
}

// A 4:3 screen for the scope, so that the shared world fit is not the identity (scale 0.75, offset
// -0.25); the screen and the world fit are put back afterwards.
class TutorialTestScreen
{
public:
    // The current size is recorded by the initialisers, before the body changes it; the destructor
    // has nothing else to restore from.
    TutorialTestScreen()
        : m_Width(Plinth::ScreenMetrics::GetScreenWidth()), m_Height(Plinth::ScreenMetrics::GetScreenHeight())
    {
        Apply(1024, 768);
    }
    // The screen size is global state, so leaving it at 4:3 would change the world fit for the
    // tests that run afterwards.
    ~TutorialTestScreen() { Apply(m_Width, m_Height); }
    // A copy would put the recorded size back when it is destroyed, possibly while the original
    // scope still needs 4:3.
    TutorialTestScreen(const TutorialTestScreen&) = delete;
    TutorialTestScreen& operator=(const TutorialTestScreen&) = delete;

private:
    // The order matters: the size is set first and the matrices are marked dirty before the
    // recomputation, so that the world fit is derived from the new size.
    static void Apply(uint32_t width, uint32_t height)
    {
        Plinth::ScreenMetrics::SetScreenSize(width, height);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
    }
    uint32_t m_Width;
    uint32_t m_Height;
};

// Holds everything a tutorial needs around it: an interpreter, an event bus, the manager and the
// loaded layouts. Make builds the tutorial under test; Touch feeds it input and leaves time alone,
// so a case calls Update itself to let time pass; TakeCalls reads back what reached the manager's
// script.
class TutorialTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        // The base comes first: the resource manager and the layout loading used below belong to
        // it.
        LayoutFiles::SetUp();
        StandInLog::Clear();
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        // Each event is registered with an argument name and a default value; the trigger and zone
        // event cases send these events by name.
        m_Bus->RegisterEvent("TestLevelReached", "Level", int32_t{0});
        m_Bus->RegisterEvent("TestServe", "Item", "");
        Skyhaul::ResourceHelper::SetResourceManager(&manager);
        Skyhaul::TutorialManager::SetInstance(&m_Manager);
        // The recorder has to run before the manager is told of its script, so that the
        // TutorialManager table already exists by then.
        RunLua(kManagerRecorder);
        m_Manager.OnScriptCreate(0);

        std::string steps;
        // Five steps with areas are enough for every step that a case shows. A description may
        // list more steps than the layout has objects for, as the case over the step entries does,
        // since it only reads them.
        for (int step = 1; step <= 5; ++step)
            steps += StepObjects(step, true);
        manager.RequestResource(LoadLayout(kLayout, "Steps", LayoutTest::LayoutXml("1.8", steps)), false,
                                false);
        manager.RequestResource(
            LoadLayout(kNoAreaLayout, "NoArea", LayoutTest::LayoutXml("1.8", StepObjects(1, false))), false,
            false);
    }
    void TearDown() override
    {
        // Cleared before the tutorial is destroyed, so that a script call during the teardown
        // cannot reach a dead object.
        g_DelayedTutorial = nullptr;
        // The tutorial goes first, while the manager, the bus and the interpreter that it works
        // with still exist. The manager's own tutorials follow, and the interpreter is destroyed
        // only after the objects that use its tables.
        m_Tutorial.reset();
        m_Manager.TerminateTutorials();
        Skyhaul::TutorialManager::SetInstance(nullptr);
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        m_Bus.reset();
        m_Lua.reset();
        // The current state is a static setting that would otherwise outlive the interpreter
        // destroyed just above.
        Orvane::LuaState::SetCurrent(nullptr);
        StandInLog::Clear();
        LayoutFiles::TearDown();
    }

    // A failed ASSERT returns from this helper only, so the calling test carries on after a script
    // error, with the failure and Lua's message recorded.
    void RunLua(const std::string& code)
    {
        lua_State* l = m_Lua->m_Interpreter;
        ASSERT_EQ(luaL_dostring(l, code.c_str()), LUA_OK) << lua_tostring(l, -1);
    }
    // Evaluates a table constructor by putting "return" in front of it, which leaves the table on
    // top of the stack for the LuaObject to be built from index -1. EXPECT is used since ASSERT
    // needs a function returning void.
    Orvane::LuaObject Table(const std::string& constructor)
    {
        lua_State* l = m_Lua->m_Interpreter;
        EXPECT_EQ(luaL_dostring(l, ("return " + constructor).c_str()), LUA_OK) << lua_tostring(l, -1);
        return Orvane::LuaObject(l, -1, true);
    }
    // The tutorial of the description (a Lua table constructor) over the layout.
    Tutorial& Make(const std::string& description, bool begin = true)
    {
        // Each call replaces the fixture's tutorial, so a reference from an earlier call must not
        // be used afterwards. The new tutorial is constructed before the old one is destroyed. The
        // description may be any Lua expression, such as "MapTutorials[1]".
        lua_State* l = m_Lua->m_Interpreter;
        EXPECT_EQ(luaL_dostring(l, ("return " + description).c_str()), LUA_OK) << lua_tostring(l, -1);
        // The last argument is the gameplay mode; the case that needs it on constructs its
        // tutorial directly.
        m_Tutorial = std::make_unique<Tutorial>(kId, Orvane::LuaObject(l, -1, true), false);
        // Without Begin the tutorial shows no step but still listens for its triggers, which is
        // what the trigger cases need.
        if (begin)
            m_Tutorial->Begin();
        return *m_Tutorial;
    }
    // "{LayoutName = <layout>, ZoneEvents = {<steps>}}".
    Tutorial& MakeSteps(const std::string& steps, const char* layout = kLayout)
    {
        // The steps are pasted in as they are. Lua accepts a trailing comma in a table, so a list
        // built in a loop as "a, b, " works.
        return Make(std::string("{LayoutName = \"") + layout + "\", ZoneEvents = {" + steps + "}}");
    }

    // One frame of input at a point: which pointer records it carries. The input afterwards is kept.
    bool Touch(Plinth::V2 point, bool press, bool hold, bool release)
    {
        // Records of the previous frame would otherwise remain and count as touches of this one.
        m_Input.Clear();
        if (hold)
            m_Input.AddPointer(Tutorial::kActionHeld, point);
        if (press)
            m_Input.AddPointer(Tutorial::kActionPressed, point);
        if (release)
            m_Input.AddPointer(Tutorial::kActionReleased, point);
        // The result tells whether the tutorial allows the touch. It is separate from what is left
        // in the input: a press can be refused and still stay there.
        return m_Tutorial->ProcessInput(m_Input, 0.0f, 0.0f);
    }
    // The frame of a press also carries the held record, as the finger is down from that frame on;
    // Release carries the released record alone.
    bool Press(Plinth::V2 point) { return Touch(point, true, true, false); }
    bool Hold(Plinth::V2 point) { return Touch(point, false, true, false); }
    bool Release(Plinth::V2 point) { return Touch(point, false, false, true); }
    // Names the records the tutorial left, in a fixed order and each followed by a space, so an
    // untouched press reads "held pressed " and a fully cleared input reads as an empty string.
    std::string InputLeft() const
    {
        return std::string(m_Input.GetPointer(Tutorial::kActionHeld) ? "held " : "") +
               (m_Input.GetPointer(Tutorial::kActionPressed) ? "pressed " : "") +
               (m_Input.GetPointer(Tutorial::kActionReleased) ? "released " : "");
    }
    // Judges a step by its hand, so the tutorial's layout must contain an object such as
    // "Step_02_Hand" for the step asked about.
    bool StepShown(int step) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "Step_%02d_Hand", step);
        return LayoutTest::ChildNamed(m_Tutorial->GetLayout(), name)->IsVisible();
    }
    // What the manager handed its script, emptied.
    Strings TakeCalls()
    {
        lua_State* l = m_Lua->m_Interpreter;
        Strings calls;
        lua_getglobal(l, "calls");
        // Lua arrays start at 1. The length and the element are both read through index -1, so the
        // table must be back on top of the stack at the start of each round.
        for (lua_Integer i = 1; i <= static_cast<lua_Integer>(lua_rawlen(l, -1)); ++i) {
            lua_rawgeti(l, -1, i);
            // The text is copied into a std::string before the pop, as Lua keeps the pointer valid
            // only while the value is on the stack.
            calls.emplace_back(lua_tostring(l, -1));
            lua_pop(l, 1);
        }
        lua_pop(l, 1);
        // A new table is enough to empty the record: the recorder's functions look up the global
        // "calls" each time they run, so they append to the new one.
        RunLua("calls = {}");
        return calls;
    }
    // Counting empties the record too, so a second Count only sees calls made since the first.
    int Count(const std::string& call)
    {
        const Strings calls = TakeCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Keeps the show and hide calls in their order and drops the rest, such as
    // "OnActivateTutorial(7)", which does not contain "Step(". The dropped calls are gone as well,
    // because the record is emptied.
    Strings StepCalls()
    {
        Strings calls;
        for (const std::string& call : TakeCalls())
            if (call.find("Step(") != std::string::npos)
                calls.push_back(call);
        return calls;
    }

    // The interpreter, the bus and the tutorial are held by pointer so that TearDown can destroy
    // them in its own order. The manager is a plain member that lives as long as the fixture and
    // is emptied there instead.
    std::unique_ptr<Orvane::LuaState> m_Lua;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    Skyhaul::TutorialManager m_Manager;
    std::unique_ptr<Tutorial> m_Tutorial;
    // Kept between calls so that a case can look at what the tutorial removed from it.
    Orvane::CMappedInput m_Input;
};

// Names match with their case, so "tap" gives no condition, and neither do numbers or booleans.
// The time is read after the underscore: "Wait_1.5" gives 1.5, while a bare "Wait" gives 0 rather
// than the no-wait value. In a table, a condition named by "ZoneEvent" wins over the events listed
// beside it.
TEST_F(TutorialTest, StepEntriesGiveTheirConditionsAndWaitTimes)
{
    const struct
    {
        const char* entry;
        int32_t condition;
        float waitTime;
    } cases[] = {
        {"\"None\"", Tutorial::kConditionNone, Tutorial::kNoWaitTime},
        {"\"tap\"", Tutorial::kConditionNone, Tutorial::kNoWaitTime},
        {"5", Tutorial::kConditionNone, Tutorial::kNoWaitTime},
        {"true", Tutorial::kConditionNone, Tutorial::kNoWaitTime},
        {"\"Wait_1.5\"", Tutorial::kConditionWait, 1.5f},
        {"\"Wait\"", Tutorial::kConditionWait, 0.0f},
        {"\"Pause_2\"", Tutorial::kConditionPause, 2.0f},
        {"\"Drag\"", Tutorial::kConditionDrag, Tutorial::kNoWaitTime},
        {"\"Press\"", Tutorial::kConditionPress, Tutorial::kNoWaitTime},
        {"\"Release\"", Tutorial::kConditionRelease, Tutorial::kNoWaitTime},
        {"\"SwipeDown\"", Tutorial::kConditionSwipeDown, Tutorial::kNoWaitTime},
        {"\"SwipeLeft\"", Tutorial::kConditionSwipeLeft, Tutorial::kNoWaitTime},
        {"\"SwipeUp\"", Tutorial::kConditionSwipeUp, Tutorial::kNoWaitTime},
        {"\"SwipeRight\"", Tutorial::kConditionSwipeRight, Tutorial::kNoWaitTime},
        {"\"Tap\"", Tutorial::kConditionTap, Tutorial::kNoWaitTime},
        {"\"TapContinue\"", Tutorial::kConditionTapContinue, Tutorial::kNoWaitTime},
        {"{EventName = \"TestServe\"}", Tutorial::kConditionZoneEvent, Tutorial::kNoWaitTime},
        {"{{EventName = \"TestServe\"}, ZoneEvent = \"Wait_2\"}", Tutorial::kConditionWait, 2.0f},
        {"{ZoneEvent = \"Tap\"}", Tutorial::kConditionTap, Tutorial::kNoWaitTime},
    };
    // All entries become steps of one tutorial, so the case also shows that an unknown entry still
    // takes up a step and does not shift the later ones.
    std::string steps;
    for (const auto& c : cases)
        steps += std::string(c.entry) + ", ";
    const Tutorial& tutorial = MakeSteps(steps);
    ASSERT_TRUE(tutorial.IsValid());
    EXPECT_EQ(tutorial.GetStepCount(), static_cast<int32_t>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].entry);
        // Steps are numbered from 1, the cases from 0.
        const Tutorial::Step step = tutorial.GetStep(static_cast<int32_t>(i + 1));
        EXPECT_EQ(step.condition, cases[i].condition);
        EXPECT_FLOAT_EQ(step.waitTime, cases[i].waitTime);
    }
}

TEST_F(TutorialTest, DescriptionFieldsAreReadWithTheirDefaults)
{
    // This reference is done with before the second Make, which destroys the tutorial behind it.
    const Tutorial& plain = MakeSteps("\"Tap\"");
    EXPECT_TRUE(plain.IsAutosaved());
    EXPECT_FALSE(plain.IsPauseDialog("Shop"));

    // The capture has to be in place before the tutorial is built, as the report is made while the
    // description is read.
    TestSupport::LogCapture log;
    const Tutorial& tutorial =
        Make(std::string("{LayoutName = \"") + kLayout +
             "\", ZoneEvents = {{{EventName = \"TestServe\", Args = {Item = \"Tea\"}, "
             "NextStep = 4}, {Args = {}}, {EventName = \"TestServe\"}}}, "
             "AutosaveTutorialCompletion = false, PauseDialogs = {\"Shop\", 3, \"Options\"}}");
    EXPECT_FALSE(tutorial.IsAutosaved());
    EXPECT_TRUE(tutorial.IsPauseDialog("Shop"));
    EXPECT_TRUE(tutorial.IsPauseDialog("Options"));
    // The number in "PauseDialogs" is skipped, not turned into the text "3".
    EXPECT_FALSE(tutorial.IsPauseDialog("3"));
    // The zone event without a name is left out and reported.
    const Tutorial::Step step = tutorial.GetStep(1);
    // Three zone events are listed and two are kept, so the third in the list is found at index 1.
    ASSERT_EQ(step.zoneEvents.size(), 2u);
    EXPECT_EQ(step.zoneEvents[0].eventName, "TestServe");
    EXPECT_EQ(step.zoneEvents[0].nextStep, 4);
    EXPECT_TRUE(step.zoneEvents[0].args.IsValid());
    // A zone event without "NextStep" gives 0, which stands for the step after the current one;
    // NextStep(0) uses the same value.
    EXPECT_EQ(step.zoneEvents[1].nextStep, 0);
    EXPECT_FALSE(step.zoneEvents[1].args.IsValid());
    EXPECT_TRUE(log.Contains("Tutorial 7: a zone event of step 1 has no \"EventName\"; ignored"));
}

TEST_F(TutorialTest, ConstructionHandsTheLayoutToTheManagersScript)
{
    // The replacement table has only AddLayout. Its text checks three things at once: that the
    // function is called as a method on the table, that the layout arrives as userdata, and that
    // the id is passed along.
    RunLua("TutorialManager = {}\n"
           "function TutorialManager:AddLayout(layout, id)\n"
           "  added = tostring(self == TutorialManager) .. ' ' .. type(layout) .. ' ' .. id\n"
           "end\n");
    MakeSteps("\"Tap\"", kLayout);
    lua_State* l = m_Lua->m_Interpreter;
    lua_getglobal(l, "added");
    EXPECT_STREQ(lua_tostring(l, -1), "true userdata 7");
    lua_pop(l, 1);
}

TEST_F(TutorialTest, APopupFreezesTheTutorialUntilItIsResumed)
{
    Tutorial& tutorial = MakeSteps("\"Wait_1\", \"Tap\"");
    tutorial.PauseForPopup();
    EXPECT_EQ(tutorial.GetState(), Tutorial::kStatePaused);
    // Five seconds are well past the one-second wait, so the step would end here if paused time
    // counted.
    tutorial.Update(5.0f);
    EXPECT_EQ(tutorial.GetCurrentStep(), 1);
    // No gating while paused: the touch is the popup's.
    EXPECT_TRUE(Press(kOutside));
    EXPECT_EQ(InputLeft(), "held pressed ");
    tutorial.ResumeFromPopup();
    EXPECT_TRUE(tutorial.IsRunning());
    // The wait still takes its full second after the resume, and exactly one second is enough.
    tutorial.Update(1.0f);
    EXPECT_EQ(tutorial.GetCurrentStep(), 2);

    // Only a running tutorial pauses, and only a paused one resumes.
    tutorial.ResumeFromPopup();
    EXPECT_TRUE(tutorial.IsRunning());
    // Finishing leaves the tutorial idle, and a popup afterwards must not turn idle into paused,
    // or the resume would start a finished tutorial again.
    tutorial.Finish();
    tutorial.PauseForPopup();
    EXPECT_EQ(tutorial.GetState(), Tutorial::kStateIdle);
}

TEST_F(TutorialTest, AStepThatNamesNoConditionPassesAtTheNextUpdate)
{
    Tutorial& tutorial = MakeSteps("\"None\", \"Tap\"");
    EXPECT_TRUE(tutorial.IsRunning());
    EXPECT_EQ(tutorial.GetCurrentStep(), 1);
    EXPECT_TRUE(StepShown(1));
    // Begin only shows the step; it takes an update to pass it. One update moves a single step
    // here, and the following tap step waits for a touch.
    tutorial.Update(kStep);
    EXPECT_EQ(tutorial.GetCurrentStep(), 2);
    EXPECT_FALSE(StepShown(1));
    EXPECT_TRUE(StepShown(2));
    tutorial.Update(kStep);
    EXPECT_EQ(tutorial.GetCurrentStep(), 2);
}

TEST_F(TutorialTest, ATapCompletesOnlyWhileTheFingerIsDownAndNearThePressPoint)
{
    struct Frame
    {
        Plinth::V2 point;
        bool press;
        bool hold;
        bool release;
    };
    // The moves of 0.03 and 0.05 lie on either side of the distance a finger may stray from its
    // press point. A release in the same frame as the press prevents the tap even though the held
    // record is there too.
    const struct
    {
        const char* name;
        std::vector<Frame> frames;
        bool completed;
    } cases[] = {
        {"press inside", {{kInside, true, true, false}}, true},
        {"press, moved 0.03", {{kInside, true, true, false}, {{0.03f, 0.0f}, false, true, false}}, true},
        {"press, moved 0.05", {{kInside, true, true, false}, {{0.05f, 0.0f}, false, true, false}}, false},
        {"released before the update", {{kInside, true, true, false}, {kInside, false, false, true}}, false},
        {"press and release in one frame", {{kInside, true, true, true}}, false},
        {"press outside", {{kOutside, true, true, false}}, false},
        {"held without a press", {{kInside, false, true, false}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tutorial for each case, so that no press is carried over from the case before.
        Tutorial& tutorial = MakeSteps("\"Tap\", \"Tap\"");
        // The frames are all fed before the one update, so the step is judged by where the finger
        // is at that update and not by what it did in between.
        for (const Frame& frame : c.frames)
            Touch(frame.point, frame.press, frame.hold, frame.release);
        tutorial.Update(kStep);
        EXPECT_EQ(tutorial.GetCurrentStep(), c.completed ? 2 : 1);
    }
}

// The steps on both sides are "None" for a reason: a drag step can fall back to the one before it
// when no finger is down, and a completed step 2 would lead on to step 3.
TEST_F(TutorialTest, PressAndDragStepsAreNeverCompletedByTouches)
{
    for (const char* condition : {"\"Press\"", "\"Drag\""}) {
        SCOPED_TRACE(condition);
        Tutorial& tutorial = MakeSteps(std::string("\"None\", ") + condition + ", \"None\"");
        tutorial.SwitchToStep(2);
        // The highest step reached is tracked, not the final one, since the drag step may be back
        // at step 1 on a given frame and return to 2 on the next.
        int32_t furthest = tutorial.GetCurrentStep();
        const auto frame = [&](Plinth::V2 point, bool press, bool hold, bool release, float dt) {
            Touch(point, press, hold, release);
            tutorial.Update(dt);
            furthest = std::max(furthest, tutorial.GetCurrentStep());
        };
        frame(kInside, true, true, false, kStep);
        frame(kInside, false, true, false, kStep);
        frame({0.1f, 0.0f}, false, true, false, kStep);
        // This move is slow: 0.05 in 0.5 s is 0.1 units per second, less than the speed the
        // recogniser takes as a release.
        frame({0.15f, 0.0f}, false, true, false, 0.5f);
        frame({0.15f, 0.0f}, false, false, true, kStep);
        frame(kInside, true, true, true, kStep);
        EXPECT_EQ(furthest, 2);
    }
}

// The recogniser compares the finger's position in two successive updates. Positive y is up, and
// the larger component picks the direction: (0.03, 0.05) is a swipe up, while (0.05, 0.03) is not.
TEST_F(TutorialTest, TheRecogniserTellsReleasesFromSwipesBySpeedAndDirection)
{
    const struct
    {
        const char* condition;
        Plinth::V2 moveTo;
        float dt;
        bool completed;
    } cases[] = {
        // 0.05 in 0.2 s is 0.25 units per second: a release; in 16 ms it is a swipe.
        {"Release", {0.05f, 0.0f}, 0.2f, true},      {"Release", {0.05f, 0.0f}, kStep, false},
        {"SwipeRight", {0.05f, 0.0f}, kStep, true},  {"SwipeRight", {0.05f, 0.0f}, 0.2f, false},
        {"SwipeUp", {0.0f, 0.05f}, kStep, true},     {"SwipeUp", {0.03f, 0.05f}, kStep, true},
        {"SwipeUp", {0.05f, 0.03f}, kStep, false},   {"SwipeUp", {0.0f, -0.05f}, kStep, false},
        {"SwipeUp", {0.0f, 0.05f}, 0.2f, false},     {"SwipeDown", {0.0f, -0.05f}, kStep, true},
        {"SwipeLeft", {-0.05f, 0.01f}, kStep, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + " to " + std::to_string(c.moveTo.x) + ", " +
                     std::to_string(c.moveTo.y) + " in " + std::to_string(c.dt));
        Tutorial& tutorial = MakeSteps(std::string("\"") + c.condition + "\", \"Tap\"");
        Press(kInside);
        tutorial.Update(kStep);
        // The press with its own update sets the starting point, and it must not complete the step
        // by itself or the move would be judged against step 2.
        ASSERT_EQ(tutorial.GetCurrentStep(), 1);
        // The finger is still down in this frame, so a "Release" step is completed here by a slow
        // move and not by lifting the finger.
        Hold(c.moveTo);
        tutorial.Update(c.dt);
        EXPECT_EQ(tutorial.GetCurrentStep(), c.completed ? 2 : 1);
    }
}

TEST_F(TutorialTest, DragAndReleaseStepsGoBackWhenTheFingerLifts)
{
    Tutorial& tutorial = MakeSteps("\"None\", \"Drag\", \"Release\", \"Release\"");
    // Jumping to the last step leaves three drag and release steps in a row, 4, 3 and 2, in front
    // of the step that needs no finger.
    tutorial.SwitchToStep(4);
    // Drops the calls made by Begin and by the jump, so that only the way back is compared.
    TakeCalls();
    // No finger: back past every drag and release at once.
    tutorial.Update(kStep);
    EXPECT_EQ(tutorial.GetCurrentStep(), 1);
    // Every step on the way back is shown and hidden again within the one update, so the script
    // hears of each, in pairs. The way back ends at step 1, which does not pass in that same
    // update.
    EXPECT_EQ(StepCalls(),
              (Strings{"CallOnHideStep(7, 4, 0)", "CallOnShowStep(7, 3)", "CallOnHideStep(7, 3, 0)",
                       "CallOnShowStep(7, 2)", "CallOnHideStep(7, 2, 0)", "CallOnShowStep(7, 1)"}));
    EXPECT_TRUE(StepShown(1));
    EXPECT_FALSE(StepShown(4));

    // A finger pressed and held keeps the step; lifting it goes back again.
    tutorial.SwitchToStep(4);
    // The press comes before the update; without it the update would find no finger and go back as
    // above.
    Press(kInside);
    tutorial.Update(kStep);
    EXPECT_EQ(tutorial.GetCurrentStep(), 4);
    Release(kInside);
    tutorial.Update(kStep);
    EXPECT_EQ(tutorial.GetCurrentStep(), 1);

    // A finger that leaves the area of a release after a drag goes back to the drag at once.
    tutorial.SwitchToStep(3);
    EXPECT_FALSE(Hold(kOutside));
    // No update lies between the touch and this check: the step goes back while the input is
    // processed.
    EXPECT_EQ(tutorial.GetCurrentStep(), 2);
}

TEST_F(TutorialTest, TapContinueAdvancesOnAPressAnywhereAndClearsTheInput)
{
    Tutorial& tutorial = MakeSteps("\"TapContinue\", \"TapContinue\", \"Tap\"");
    // The press is allowed and moves the tutorial without an update. Clearing the records keeps
    // the same press from reaching the game; the second "TapContinue" step shows that one press
    // passes only one step.
    EXPECT_TRUE(Press(kOutside));
    EXPECT_EQ(InputLeft(), "");
    EXPECT_EQ(tutorial.GetCurrentStep(), 2);

    // While a delay is pending the press is one of the step's touches: outside its area it is removed
    // and not allowed.
    tutorial.SetDelay(1.0f);
    EXPECT_FALSE(Press(kOutside));
    EXPECT_EQ(InputLeft(), "");
    EXPECT_EQ(tutorial.GetCurrentStep(), 2);
    // A press over the area is allowed and kept for the game, but the step stays where it is until
    // the delay has run out.
    EXPECT_TRUE(Press(kInside));
    EXPECT_EQ(InputLeft(), "held pressed ");
    EXPECT_EQ(tutorial.GetCurrentStep(), 2);
}

TEST_F(TutorialTest, AStepWithoutAnAreaBlocksEveryTouch)
{
    // Points inside and outside of where the area would be are both refused: with no area there is
    // no place a touch could be let through.
    const struct
    {
        const char* name;
        Plinth::V2 point;
        bool press;
        bool hold;
        bool release;
    } cases[] = {
        {"press", kInside, true, true, false},
        {"hold", kOutside, false, true, false},
        {"release", kInside, false, false, true},
    };
    // One tutorial serves all the cases because no update runs between them, so the tap step
    // cannot advance.
    Tutorial& tutorial = MakeSteps("\"Tap\"", kNoAreaLayout);
    ASSERT_TRUE(tutorial.IsValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Touch(c.point, c.press, c.hold, c.release));
        EXPECT_EQ(InputLeft(), "");
    }
}

// The press outside is refused in both cases; only what remains in the input differs. With a
// replay level set the records stay, so the return value alone does not show the difference.
TEST_F(TutorialTest, APressOutsideTheAreaIsRemovedExceptDuringAReplayableTutorialLevel)
{
    const struct
    {
        int32_t replayLevel;
        const char* left;
    } cases[] = {{0, ""}, {3, "held pressed "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replayLevel);
        m_Manager.SetReplayLevel(c.replayLevel);
        MakeSteps("\"Tap\"");
        EXPECT_FALSE(Press(kOutside));
        EXPECT_EQ(InputLeft(), c.left);
        // A touch over the area is the game's in both cases.
        EXPECT_TRUE(Press(kInside));
        EXPECT_EQ(InputLeft(), "held pressed ");
    }
    m_Manager.SetReplayLevel(0);
}

TEST_F(TutorialTest, TouchesAreShiftedByThePointerOffsetsTheVerticalOneScaledByTheWorldFit)
{
    // Created before the tutorial, so that the 4:3 world fit is in place for everything that
    // follows.
    const TutorialTestScreen screen;
    MakeSteps("\"Tap\"");
    // In the second case y is 0.9 - 0.4 x 0.75 = 0.6, above the area's edge at 0.2. In the third,
    // y is right but x stays at 1.5.
    const struct
    {
        float dx;
        float dy;
        bool inside;
    } cases[] = {
        // 0.9 - 1.2 x 0.75 is 0 (over the area); unscaled it would be -0.3, below it.
        {-1.5f, -1.2f, true},
        {-1.5f, -0.4f, false},
        {0.0f, -1.2f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        // The input is filled by hand because Touch passes offsets of 0.
        m_Input.Clear();
        m_Input.AddPointer(Tutorial::kActionHeld, kOutside);
        EXPECT_EQ(m_Tutorial->ProcessInput(m_Input, c.dx, c.dy), c.inside);
    }
}

// The times are exact in binary, so 1.0 + 0.25 + 0.25 equals 1.5 and the last update shows that
// reaching the time is enough. A bare "Wait" has a time of 0 and passes at the first update.
TEST_F(TutorialTest, WaitStepsPassWhenTheirTimeIsReached)
{
    const struct
    {
        const char* entry;
        std::vector<float> updates;
        std::vector<int32_t> steps;
    } cases[] = {
        {"Wait_1.5", {1.0f, 0.25f, 0.25f}, {1, 1, 2}},
        {"Wait", {kStep}, {2}},
        {"Pause_0.5", {0.25f, 0.25f}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Tutorial& tutorial = MakeSteps(std::string("\"") + c.entry + "\", \"Tap\"");
        // The rfind from position 0 asks whether the entry starts with "Wait": a wait step leaves
        // time running, a pause step does not.
        EXPECT_EQ(tutorial.IsTimeUnfrozen(), std::string(c.entry).rfind("Wait", 0) == 0);
        for (size_t i = 0; i < c.updates.size(); ++i) {
            tutorial.Update(c.updates[i]);
            EXPECT_EQ(tutorial.GetCurrentStep(), c.steps[i]) << "after update " << i;
        }
    }
}

TEST_F(TutorialTest, ADelaySetWhileAStepIsShownHidesItThenShowsItOnce)
{
    // The script asks for its delay from inside OnShowStep, so the delay starts while step 2 is in
    // the middle of being shown.
    RunLua("shown = ''\n"
           "function TutorialManager:OnShowStep(id, step)\n"
           "  shown = shown .. step .. ' '\n"
           "  if step == 2 then DelayTutorial(2) end\n"
           "end\n");
    // The manager is told of the script again once OnShowStep has been replaced, before the
    // tutorial shows its first step.
    m_Manager.OnScriptResume(0);
    // Registering after the chunk has run is early enough, as Lua looks the global up when
    // OnShowStep calls it.
    lua_register(m_Lua->m_Interpreter, "DelayTutorial", &TutorialTestDelay);
    Tutorial& tutorial = MakeSteps("\"None\", \"Tap\"", kLayout);
    // Set after Begin has shown step 1, which asks for no delay, and before the update that shows
    // step 2.
    g_DelayedTutorial = &tutorial;
    tutorial.Update(kStep);
    ASSERT_EQ(tutorial.GetCurrentStep(), 2);
    EXPECT_TRUE(tutorial.IsDelayPending());
    EXPECT_FALSE(StepShown(2));

    // A second delay in the same step is ignored.
    tutorial.SetDelay(10.0f);
    tutorial.Update(1.0f);
    tutorial.Update(1.0f);
    EXPECT_FALSE(StepShown(2));
    // At exactly 2 s the step is still hidden; the delay ends once its time is exceeded, here at
    // 2.25 s.
    tutorial.Update(0.25f);
    EXPECT_TRUE(StepShown(2));
    EXPECT_FALSE(tutorial.IsDelayPending());
    // Showing the step again runs OnShowStep and so asks for the delay a second time. It is
    // ignored as the step has had its delay; otherwise the step would hide and show without end.
    tutorial.Update(3.0f);
    EXPECT_FALSE(tutorial.IsDelayPending());
    EXPECT_TRUE(StepShown(2));

    lua_getglobal(m_Lua->m_Interpreter, "shown");
    // Step 2 appears twice: once when it was entered and hidden, and once when the delay ran out.
    EXPECT_STREQ(lua_tostring(m_Lua->m_Interpreter, -1), "1 2 2 ");
    lua_pop(m_Lua->m_Interpreter, 1);
    EXPECT_EQ(tutorial.GetCurrentStep(), 2);
}

TEST_F(TutorialTest, NextStepPastTheLastStepEndsAndReportsTheCompletionOnce)
{
    Tutorial& tutorial = MakeSteps("\"Tap\", \"None\"");
    // A value of 0 moves to the step after the current one, here step 2, which passes at the
    // update below and ends the tutorial.
    tutorial.NextStep(0);
    // This count also empties the record, so the count further down covers only the calls made
    // from here on.
    EXPECT_EQ(Count("TerminateTutorial(7, true)"), 0);
    tutorial.Update(kStep);
    EXPECT_TRUE(tutorial.IsEnded());
    // Further touches and updates of an ended tutorial must not report the completion again.
    for (int i = 0; i < 3; ++i) {
        Press(kInside);
        tutorial.Update(kStep);
    }
    // The manager has no tutorial of the id: it records it and drops the script's side.
    EXPECT_EQ(Count("TerminateTutorial(7, true)"), 1);
    EXPECT_TRUE(m_Manager.IsTutorialCompleted(7));

    // Finishing an ended tutorial keeps it ended; Begin starts it over.
    tutorial.Finish();
    // Finish gives up the step and hides the layout but keeps the ended state, unlike on a running
    // tutorial, which it makes idle.
    EXPECT_TRUE(tutorial.IsEnded());
    EXPECT_EQ(tutorial.GetCurrentStep(), -1);
    EXPECT_FALSE(tutorial.GetLayout()->GetRoot()->IsVisible());
    tutorial.Begin();
    EXPECT_TRUE(tutorial.IsRunning());
    EXPECT_TRUE(tutorial.GetLayout()->GetRoot()->IsVisible());
}

TEST_F(TutorialTest, ZoneEventsWithMatchingArgumentsTakeTheirNextStep)
{
    // The second name is in capitals and still matches, so event names are compared without regard
    // to case. It has no arguments and no "NextStep".
    Tutorial& tutorial = MakeSteps("{{EventName = \"TestServe\", Args = {Item = \"Tea\"}, NextStep = 4}, "
                                   "{EventName = \"TESTSERVE\"}}, \"Tap\", \"Tap\", \"Tap\"");
    TakeCalls();
    Skyhaul::EventHelper::SendEvent("TestServe", "Item", "Coffee");
    // The second zone event has no arguments: any "TestServe" matches it, and it leads to the next step.
    EXPECT_EQ(tutorial.GetCurrentStep(), 2);
    // The last number of the hide call tells which zone event was taken; it is 1 for the second in
    // the list.
    EXPECT_EQ(StepCalls(), (Strings{"CallOnHideStep(7, 1, 1)", "CallOnShowStep(7, 2)"}));

    tutorial.SwitchToStep(1);
    // Both zone events match "Tea", and the first in the list is taken, which leads to step 4 and
    // not to step 2.
    Skyhaul::EventHelper::SendEvent("TestServe", "Item", "Tea");
    EXPECT_EQ(tutorial.GetCurrentStep(), 4);
    // Only a zone-event step hears them.
    Skyhaul::EventHelper::SendEvent("TestServe", "Item", "Tea");
    // Step 4 is the last one, so an event heard here would have ended the tutorial.
    EXPECT_EQ(tutorial.GetCurrentStep(), 4);
}

// Lua has one number type for the comparison, so the integer 3 and 3.0 both match the
// description's 3, while the text "3" does not. A missing argument counts as no match, not as a
// default.
TEST_F(TutorialTest, TriggerArgumentsMatchByScriptTypeAndValue)
{
    const struct
    {
        const char* name;
        std::function<void(Skyhaul::Event&)> arg;
        bool matches;
    } cases[] = {
        {"integer 3", [](Skyhaul::Event& e) { e.AddArg("Level", int32_t{3}); }, true},
        {"number 3.0", [](Skyhaul::Event& e) { e.AddArg("Level", 3.0f); }, true},
        {"integer 4", [](Skyhaul::Event& e) { e.AddArg("Level", int32_t{4}); }, false},
        {"text 3", [](Skyhaul::Event& e) { e.AddArg("Level", "3"); }, false},
        {"boolean", [](Skyhaul::Event& e) { e.AddArg("Level", true); }, false},
        {"no Level", [](Skyhaul::Event& e) { e.AddArg("Other", int32_t{3}); }, false},
    };
    const int32_t id = Skyhaul::EventHelper::GetEventId("TestLevelReached");
    // The manager's own tutorial of the id, without triggers: only the tutorial under test activates it.
    m_Manager.AddTutorial(
        kId, Table(std::string("{LayoutName = \"") + kLayout + "\", ZoneEvents = {\"Tap\"}}"), false, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replacing the tutorial also removes the listener of the previous case, so each event
        // meets only one trigger.
        Make(std::string("{LayoutName = \"") + kLayout +
                 "\", ZoneEvents = {\"Tap\"}, AutoActivation = {EventName = \"TestLevelReached\", Args = "
                 "{Level "
                 "= 3}}}",
             false);
        TakeCalls();
        // The event is built by hand, not sent by SendEvent, because each case adds its own
        // argument with its own type.
        Skyhaul::Event event(id, "TestLevelReached");
        c.arg(event);
        m_Bus->Dispatch(event);
        EXPECT_EQ(Count("OnActivateTutorial(7)"), c.matches ? 1 : 0);
        EXPECT_EQ(m_Manager.IsTutorialActive(), c.matches);
        // The next case has to start with no active tutorial, or its activation check would see
        // this one.
        m_Manager.StopActiveTutorial();
    }
}

TEST_F(TutorialTest, EachTriggerAsksTheManagerForItsOwnOperation)
{
    TestSupport::AnalyticsJournalRig journal(m_Dir.Path() + "/journal.jsonl");
    // The number of analytics records is a running total over the cases: automatic completion adds
    // one, and it stays at 1 for "MarkAsCompleted", which adds none.
    const struct
    {
        const char* trigger;
        Strings calls;
        bool active;
        size_t completedLogs;
    } cases[] = {
        {"AutoActivation", {"OnActivateTutorial(7)", "CallOnShowStep(7, 1)"}, true, 0},
        {"AutoCompletion", {"TerminateTutorial(7, true)"}, false, 1},
        // Marked without analytics.
        {"MarkAsCompleted", {"TerminateTutorial(7, true)"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        // The completion recorded by an earlier case would otherwise still be there when this one
        // is checked.
        m_Manager.ClearCompleted();
        // The manager's own tutorial of the id, without triggers.
        m_Manager.AddTutorial(
            kId, Table(std::string("{LayoutName = \"") + kLayout + "\", ZoneEvents = {\"Tap\"}}"), false,
            false);
        // Not begun: an inactive tutorial hears its triggers too.
        Make(std::string("{LayoutName = \"") + kLayout + "\", ZoneEvents = {\"Tap\"}, " + c.trigger +
                 " = {EventName = \"TestLevelReached\"}}",
             false);
        TakeCalls();
        Skyhaul::EventHelper::SendEvent("TestLevelReached", "Level", int32_t{1});
        // The whole list is compared, so a trigger that also asked for another operation would
        // fail here.
        EXPECT_EQ(TakeCalls(), c.calls);
        EXPECT_EQ(m_Manager.IsTutorialActive(), c.active);
        EXPECT_EQ(m_Manager.IsTutorialCompleted(kId), !c.active);
        EXPECT_EQ(journal.Events("tutorial_complete").size(), c.completedLogs);
        // Ends the tutorial that the activation case leaves active; the calls this makes are
        // dropped so they do not show up in the next case.
        m_Manager.KillActiveTutorial();
        TakeCalls();
    }
}

TEST_F(TutorialTest, ADescriptionWithoutItsLayoutBuildsNoTutorial)
{
    // The three values are a name that is not loaded, a field that is absent, since nil in a Lua
    // table constructor sets nothing, and a value of the wrong type. The quotes are part of the
    // first value because it is pasted into Lua code.
    for (const char* layout : {"\"Scene:Tutorial.Missing\"", "nil", "42"}) {
        SCOPED_TRACE(layout);
        TestSupport::LogCapture log;
        Tutorial& tutorial =
            Make(std::string("{LayoutName = ") + layout +
                     ", ZoneEvents = {\"Tap\"}, AutoActivation = {EventName = \"TestLevelReached\"}}",
                 false);
        EXPECT_FALSE(tutorial.IsValid());
        EXPECT_TRUE(log.Contains("Tutorial 7: no loaded layout")) << log.Text();
        // Nothing was subscribed or shown.
        TakeCalls();
        Skyhaul::EventHelper::SendEvent("TestLevelReached", "Level", int32_t{1});
        // Begin on an invalid tutorial has to do nothing, as there is no layout to show.
        tutorial.Begin();
        EXPECT_FALSE(tutorial.IsRunning());
        EXPECT_TRUE(TakeCalls().empty());
    }
}

TEST_F(TutorialTest, LayoutConventionsHideStepSortAndScaleTheRootsChildren)
{
    // Each object stands for one rule. "Step_02_Hand" and "Step_01_Small" belong to steps;
    // "Step_-1_Gone" has a number but no step that shows it; "Banner" and "Step_X" have an id but
    // no number, and are the two that get reported; "Plain" has no id; "Kept" is excluded from the
    // sorting.
    const std::string objects =
        TutorialTestObject("Step_02_Hand", UITest::StringProperty("UI_ObjectID", "Hand")) +
        TutorialTestObject("Step_-1_Gone", UITest::StringProperty("UI_ObjectID", "Hand")) +
        TutorialTestObject("Banner", UITest::StringProperty("UI_ObjectID", "Hand")) +
        TutorialTestObject("Step_X", UITest::StringProperty("UI_ObjectID", "Hand")) +
        TutorialTestObject("Plain", "") + TutorialTestObject("Kept", UITest::BoolProperty("Exclude", true)) +
        TutorialTestObject("Step_01_Small", UITest::StringProperty("UI_ObjectID", "Hand") +
                                                UITest::BoolProperty("ScaleDown", true) +
                                                "<Offset Type=\"Vector2\">0.5;0.5</Offset>");
    LoadLayout(kConventionsLayout, "Conventions", LayoutTest::LayoutXml("1.8", objects));
    // The screen and the log capture both have to exist before the tutorial is built, since the
    // scaling and the report happen then.
    const TutorialTestScreen screen;
    TestSupport::LogCapture log;
    Tutorial& tutorial = MakeSteps("\"Tap\", \"Tap\"", kConventionsLayout);
    ASSERT_TRUE(tutorial.IsValid());
    const Orvane::Layout::CLayout2D* layout = tutorial.GetLayout();
    const auto visible = [layout](const char* name) {
        return LayoutTest::ChildNamed(layout, name)->IsVisible();
    };
    for (const char* hidden : {"Step_-1_Gone", "Banner", "Step_X", "Plain", "Step_02_Hand"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    // "Exclude" leaves an object as the layout has it: it stays visible, and the last check shows
    // that it is not scaled either.
    EXPECT_TRUE(visible("Kept"));
    EXPECT_TRUE(visible("Step_01_Small"));
    tutorial.SwitchToStep(2);
    EXPECT_TRUE(visible("Step_02_Hand"));
    EXPECT_FALSE(visible("Step_01_Small"));
    EXPECT_FALSE(visible("Banner"));
    // One line for both objects that belong to no step.
    const std::string text = log.Text();
    EXPECT_NE(text.find("2 object(s) with \"UI_ObjectID\" but no \"Step_NN\""), std::string::npos) << text;
    // The first and the last occurrence are at the same place only if the text appears once.
    EXPECT_EQ(text.find("object(s)"), text.rfind("object(s)"));

    const Orvane::Layout::IObject* small = LayoutTest::ChildNamed(layout, "Step_01_Small");
    // Both the offset and the size are scaled by the world fit: 0.5 x 0.75 = 0.375, so the object
    // keeps its place relative to the picture.
    EXPECT_FLOAT_EQ(small->GetOffset().x, 0.5f * 0.75f);
    EXPECT_FLOAT_EQ(small->GetOffset().y, 0.5f * 0.75f);
    EXPECT_FLOAT_EQ(small->GetEffectiveScale().x, 0.75f);
    EXPECT_FLOAT_EQ(small->GetEffectiveScale().y, 0.75f);
    EXPECT_FLOAT_EQ(LayoutTest::ChildNamed(layout, "Kept")->GetEffectiveScale().y, 1.0f);
}

TEST_F(TutorialTest, GameplayModePlacesTheRootOnTheSharedWorldFit)
{
    const TutorialTestScreen screen;
    lua_State* l = m_Lua->m_Interpreter;
    ASSERT_EQ(luaL_dostring(l, (std::string("return {LayoutName = \"") + kLayout + "\"}").c_str()), LUA_OK);
    // Constructed directly because Make passes false for the gameplay mode. The description has no
    // steps; the layout is all that this case needs.
    m_Tutorial = std::make_unique<Tutorial>(kId, Orvane::LuaObject(l, -1, true), true);
    const Orvane::Layout::IObject* root = m_Tutorial->GetLayout()->GetRoot();
    const struct
    {
        bool on;
        float offsetY;
        float scale;
    } cases[] = {{true, -0.25f, 0.75f}, {false, 0.0f, 1.0f}, {true, -0.25f, 0.75f}};
    // The first case checks the state left by the constructor, so the mode is not set for it.
    // Switching off and on again shows that the fit is set and not multiplied in: a second
    // multiplication would give 0.5625. The loop variable must be a reference for the address
    // comparison to work.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on);
        if (&c != cases)
            m_Tutorial->SetGameplayMode(c.on);
        EXPECT_EQ(m_Tutorial->IsGameplayMode(), c.on);
        EXPECT_FLOAT_EQ(root->GetOffset().x, 0.0f);
        EXPECT_FLOAT_EQ(root->GetOffset().y, c.offsetY);
        EXPECT_FLOAT_EQ(root->GetEffectiveScale().x, c.scale);
        EXPECT_FLOAT_EQ(root->GetEffectiveScale().y, c.scale);
    }
}

TEST_F(TutorialTest, BeginAndEachStepReportTelemetryAndAnalyticsWithTheLocationText)
{
    // Both rigs start before the tutorial is made, as Begin already reports the first step.
    TestSupport::ReportsRig reports;
    ASSERT_TRUE(reports.Start(2));
    TestSupport::AnalyticsJournalRig journal(m_Dir.Path() + "/journal.jsonl");
    Tutorial& tutorial = MakeSteps("\"None\", \"Wait\", \"Tap\"");
    EXPECT_EQ(tutorial.GetLocationText(), "LOC-1");
    tutorial.Update(kStep);
    // The bare "Wait" has a time of 0, so a single update passes it and the tutorial stands at the
    // tap step.
    tutorial.Update(kStep);
    ASSERT_EQ(tutorial.GetCurrentStep(), 3);
    EXPECT_EQ(reports.Telemetry("TUTORIAL"),
              (Strings{R"(["TUTORIAL","LOC-1","7","","STEP",1])", R"(["TUTORIAL","LOC-1","7","","STEP",2])",
                       R"(["TUTORIAL","LOC-1","7","","STEP",3])"}));
    EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("tutorial_"),
              (Strings{"Events::SendEvent(1, tutorial_begin, {location=LOC-1, step=1, tutorial=7}, {})",
                       "Events::SendEvent(1, tutorial_step, {location=LOC-1, step=2, tutorial=7}, {})",
                       "Events::SendEvent(1, tutorial_step, {location=LOC-1, step=3, tutorial=7}, {})"}));
    const auto steps = journal.Events("tutorial_step");
    // Three steps were shown but only two are recorded as steps, because the first is recorded as
    // the beginning; index 1 is therefore step 3.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].at("location"), "LOC-1");
    EXPECT_EQ(steps[1].at("tutorial"), 7);
    EXPECT_EQ(steps[1].at("step"), 3);
    EXPECT_EQ(journal.Events("tutorial_begin").size(), 1u);

    tutorial.NextStep(0);
    // Moving on from the last step ends the tutorial within the call, so the end is reported
    // without another update.
    EXPECT_EQ(reports.Telemetry("TUTORIAL").back(), R"(["TUTORIAL","LOC-1","7","","END",1])");
}
}
}

namespace TutorialTests
{
namespace
{
// Reads a whole file from the game's data, in binary mode so that its bytes are not altered. If
// the file cannot be opened the test is marked as failed and an empty text is returned.
std::string TutorialTestDataFile(const std::string& path)
{
    std::ifstream file(std::string(SKYHAUL_TEST_SOURCE_DATA) + "/../Data-iOS/" + path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(TutorialTest, TheMapsFirstTutorialIsTappedSwipedAndWaitedThrough)
{
    LoadLayout("Scene:GUI.Tutorial.MapTutorial01", "MapTutorial01",
               TutorialTestDataFile("GUI/Tutorial/MapTutorial01.2dl"));
    // The script defines the global MapTutorials, so it has to run before Make evaluates
    // "MapTutorials[1]". The tutorial keeps the fixture's id.
    RunLua(TutorialTestDataFile("Scripts/CommonScripts/MapTutorials/Tutorials.lua"));
    Tutorial& tutorial = Make("MapTutorials[1]");
    ASSERT_TRUE(tutorial.IsValid());
    EXPECT_EQ(tutorial.GetStepCount(), 3);
    EXPECT_TRUE(tutorial.IsPauseDialog("Options"));

    // The first step lets only touches on its spot through.
    EXPECT_FALSE(Press({-0.6f, 0.5f}));
    tutorial.Update(kStep);
    EXPECT_EQ(tutorial.GetCurrentStep(), 1);
    EXPECT_TRUE(Press({0.6f, -0.2f}));
    tutorial.Update(kStep);
    EXPECT_EQ(tutorial.GetCurrentStep(), 2);

    // The press gets its own update to set the starting point. The move is then 0.2 upwards in 16
    // ms, or 12.5 units per second, which is far above the speed of a release.
    Press({0.0f, -0.3f});
    tutorial.Update(kStep);
    Hold({0.0f, -0.1f});
    tutorial.Update(kStep);
    EXPECT_EQ(tutorial.GetCurrentStep(), 3);

    // The last step has no area: every touch is held back while it waits.
    EXPECT_FALSE(Press({0.0f, 0.0f}));
    // One second is too short for the last step and two are enough, so the checks break if the
    // wait in the game's script is changed to lie outside that range.
    tutorial.Update(1.0f);
    EXPECT_FALSE(tutorial.IsEnded());
    tutorial.Update(1.0f);
    EXPECT_TRUE(tutorial.IsEnded());
    EXPECT_EQ(Count("TerminateTutorial(7, true)"), 1);
    EXPECT_TRUE(m_Manager.IsTutorialCompleted(kId));
}
}
}

// The tutorial manager over small tutorial layouts and a manager script that records its calls, on a
// game event bus whose tutorial events are recorded, with the bridge stand-in recording what it sends.
// Each step of the test layout has an active area 0.4 x 0.4 at the centre; touches are scripted into the
// frame's input with the game's pointer ids, and the frame runs at a fixed step of 16 ms.
#include "Src/Tutorial/sh_TutorialManager.h"

#include "AdSystem/StandInCalls.h"
#include "Core/Event/sh_Event.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_TextRenderObject.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/UI/UIFixture.h"
#include "Plinth/Language.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/AnalyticsJournalRig.h"
#include "Src/ChallengeRig.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Script/GameScriptsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tutorial/sh_Tutorial.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace TutorialManagerTests
{
namespace
{
using Skyhaul::GameplayManager;
using Skyhaul::StandInLog;
using Skyhaul::Tutorial;
using Skyhaul::TutorialManager;
using Strings = std::vector<std::string>;

namespace VFS = Plinth::VirtualFileSystem;

constexpr float kStep = 0.016f;
constexpr const char* kLayout = "Scene:Tutorial.Steps";
// A 0.4 x 0.4 area about the origin spans -0.2 to 0.2 on both axes, so this point lies within it.
constexpr Plinth::V2 kInside{0.0f, 0.0f};
// The name alone is a prefix of the logged line. Count matches it whatever the arguments are,
// while the exact checks append them, as in "(compl-tutorial, {\"id\":7})".
constexpr const char* kCompletedSend = "Nimbrel_Helper::CompleteTutorial";

// The manager script's contract, each call recorded in "calls" as its name and arguments.
constexpr const char* kRecordingScript = R"(
calls = {}
local function record(...)
    local parts = {}
    for i = 1, select("#", ...) do parts[i] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, " ")
end
TutorialManager = {}
function TutorialManager:Init(manager, notFlight) self.manager = manager; record("Init", type(manager), notFlight) end
function TutorialManager:OnActivateTutorial(id) record("OnActivateTutorial", id) end
function TutorialManager:OnTutorialEnd(id) record("OnTutorialEnd", id) end
function TutorialManager:TerminateTutorial(id, completed) record("TerminateTutorial", id, completed) end
function TutorialManager:Update(dt) updates = (updates or 0) + 1 end
function TutorialManager:Terminate() record("Terminate") end
)";

// The caller's properties are pasted in as they are, ahead of Size, so they must be complete XML
// property elements. The caller need not give a size, since every object built here gets the same
// one.
std::string TutorialManagerTestObject(const std::string& name, const std::string& properties)
{
    return "<Object Type=\"Dummy\" Name=\"" + name + "\"><Properties>" + properties +
           "<Size Type=\"Vector2\">0.4;0.4</Size></Properties></Object>";
}

// Gives each step a hand and an active area, numbered from 1: a count of 3 yields Step_01_Hand,
// Step_01_Area and so on up to Step_03_Area. A count of 0 yields an empty string.
std::string TutorialManagerTestSteps(int count)
{
    std::string objects;
    for (int step = 1; step <= count; ++step) {
        // "Step_01_" takes 8 characters and the terminator; snprintf would cut a longer number
        // short instead of writing past the buffer. The two-digit padding holds up to step 99.
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "Step_%02d_", step);
        objects += TutorialManagerTestObject(std::string(prefix) + "Hand",
                                             UITest::StringProperty("UI_ObjectID", "Hand"));
        objects += TutorialManagerTestObject(std::string(prefix) + "Area",
                                             UITest::StringProperty("UI_ObjectID", Tutorial::kActiveAreaId));
    }
    return objects;
}

// The path is relative to the Data-iOS directory beside the test source data. A file that cannot
// be opened gives an empty string with no error here, so a wrong path shows up later, in the
// layout or script that depends on the text.
std::string TutorialManagerTestDataFile(const std::string& path)
{
    std::ifstream file(std::string(SKYHAUL_TEST_SOURCE_DATA) + "/../Data-iOS/" + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The manager's sent events, as "name field=value ...".
class TutorialEventRecorder : public Skyhaul::EventHandler
{
public:
    // The events must already be registered on the bus when this runs, so SetUp makes the recorder
    // after the RegisterEvent calls, and TearDown drops it before the bus.
    TutorialEventRecorder() : EventHandler("TutorialEventRecorder")
    {
        RegisterAsEventHandler();
        for (const char* name : {"TutorialActivated", "TutorialCompleted", "KillActiveTutorial"})
            SubscribeToEvent(name);
    }
    ~TutorialEventRecorder() override { UnregisterAsEventHandler(); }
    // Writes the arguments in a fixed order, ID, Auto, Replayable, and leaves out those the event
    // does not carry. A completion reads "TutorialCompleted ID=7 Auto=false Replayable=false",
    // while KillActiveTutorial, registered without an ID, reads "KillActiveTutorial
    // Replayable=false".
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // An event that is not one of the game's own has no named arguments to read, so it is
        // passed over with the same return value as a recorded one.
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (!game)
            return 1;
        std::string text = game->GetName();
        int32_t id = 0;
        // Shared by Auto and Replayable. Each is printed only after its own TryGetArg has
        // succeeded, so the value of one is not printed for the other.
        bool value = false;
        if (game->TryGetArg("ID", id))
            text += " ID=" + std::to_string(id);
        if (game->TryGetArg("Auto", value))
            text += std::string(" Auto=") + (value ? "true" : "false");
        if (game->TryGetArg("Replayable", value))
            text += std::string(" Replayable=") + (value ? "true" : "false");
        m_Events.push_back(text);
        return 1;
    }
    // Hands over the list and leaves it empty, so an expectation sees just the events sent since
    // the previous Take. A call whose result is dropped serves to discard what came before.
    Strings Take() { return std::exchange(m_Events, {}); }

private:
    Strings m_Events;
};

// Gives each test a fresh manager bound to its own Lua state, bus and bridge, with the three-step
// layout already requested. Tests register tutorials with Add, drive them with Tap or Unit, then
// compare the script's calls, the sent events and the bridge's log, which are three separate
// records.
class TutorialManagerTest : public LayoutTest::LayoutFiles
{
protected:
    // The order matters: the events are registered before the recorder subscribes to them, the
    // layout is requested before a tutorial is built over it, and the manager script runs before
    // the manager is told that its script exists.
    void SetUp() override
    {
        LayoutFiles::SetUp();
        StandInLog::Clear();
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        // Each argument name is followed by a value of its type. int32_t{0} and false match the
        // types that the recorder reads back with TryGetArg.
        m_Bus->RegisterEvent("TutorialActivated", "ID", int32_t{0}, "Replayable", false);
        m_Bus->RegisterEvent("TutorialCompleted", "ID", int32_t{0}, "Auto", false, "Replayable", false);
        m_Bus->RegisterEvent("KillActiveTutorial", "Replayable", false);
        m_Bus->RegisterEvent("ActivatedUnit", "Name", "", "IsPopup", false);
        m_Bus->RegisterEvent("DeactivatedUnit", "Name", "", "IsPopup", false);
        m_Events = std::make_unique<TutorialEventRecorder>();
        // This pointer and the bridge's next to it are static and own nothing, so TearDown has to
        // null both before the fixture's objects go.
        Skyhaul::ResourceHelper::SetResourceManager(&manager);
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        manager.RequestResource(
            LoadLayout(kLayout, "Steps", LayoutTest::LayoutXml("1.8", TutorialManagerTestSteps(3))), false,
            false);
        m_Manager = std::make_unique<TutorialManager>();
        // Registers a plain pointer; the fixture's unique_ptr remains the owner.
        TutorialManager::SetInstance(m_Manager.get());
        RunLua(kRecordingScript);
        m_Manager->Init();
        // Has the manager call the script's Init, which is why kRecordingScript must have run by
        // now.
        m_Manager->OnScriptCreate(0);
        // Discards what setting up recorded. Without this and the reset of "calls" below, the Init
        // call would lead the first TakeCalls of every test.
        StandInLog::Clear();
        RunLua("calls = {}");
    }
    // The manager goes first, while the Lua state, the bus, the bridge and the resource manager it
    // works with still exist. The static pointers are nulled next, then the recorder leaves before
    // its bus, and the base class, which set up first, tears down last.
    void TearDown() override
    {
        m_Manager.reset();
        TutorialManager::SetInstance(nullptr);
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        m_Events.reset();
        m_Bus.reset();
        m_Lua.reset();
        // The interpreter has just been destroyed, so the static current state must not go on
        // pointing at it.
        Orvane::LuaState::SetCurrent(nullptr);
        StandInLog::Clear();
        LayoutFiles::TearDown();
    }

    // A failing assertion here ends just this helper: the calling test is marked as failed, with
    // Lua's own message from the top of the stack, but it runs on.
    void RunLua(const std::string& code)
    {
        lua_State* l = m_Lua->m_Interpreter;
        ASSERT_EQ(luaL_dostring(l, code.c_str()), LUA_OK) << lua_tostring(l, -1);
    }
    // The expression is wrapped in Lua's tostring, so that a boolean or nil can be compared as
    // text: a missing global gives "nil". The result is copied before the pop, since Lua may free
    // the string once it is off the stack.
    std::string Eval(const std::string& expression)
    {
        lua_State* l = m_Lua->m_Interpreter;
        EXPECT_EQ(luaL_dostring(l, ("return tostring(" + expression + ")").c_str()), LUA_OK)
            << lua_tostring(l, -1);
        std::string value = lua_tostring(l, -1);
        lua_pop(l, 1);
        return value;
    }
    // Joins the calls with ", " in the order they were made and then puts a new table in place.
    // The script's record function looks up the global "calls" each time it runs, so it writes to
    // the new table from then on.
    std::string TakeCalls()
    {
        const std::string calls = Eval("table.concat(calls, ', ')");
        RunLua("calls = {}");
        return calls;
    }
    // Evaluates a table constructor and makes the object from the value it leaves on top of the
    // stack. The text gets "return " put in front, so it must be an expression and not a
    // statement.
    Orvane::LuaObject Table(const std::string& constructor)
    {
        lua_State* l = m_Lua->m_Interpreter;
        EXPECT_EQ(luaL_dostring(l, ("return " + constructor).c_str()), LUA_OK) << lua_tostring(l, -1);
        return Orvane::LuaObject(l, -1, true);
    }
    // A tutorial of the steps over the test layout.
    void Add(int32_t id, const std::string& steps, const std::string& extra = "",
             bool skipIfCompleted = false)
    {
        // The extra text follows the closing brace of ZoneEvents, so it must begin with a comma,
        // as ", PauseDialogs = {\"Shop\"}" does. With no extra and one step, the table ends in
        // ZoneEvents = {"Tap"}}.
        m_Manager->AddTutorial(id,
                               Table(std::string("{LayoutName = \"") + kLayout + "\", ZoneEvents = {" +
                                     steps + "}" + extra + "}"),
                               false, skipIfCompleted);
    }
    // A tap on the step's area: pressed in one frame's input, recognised by the update.
    void Tap()
    {
        // The input object is reused between frames, so the pointers of the previous one are
        // removed first. A press is scripted as two pointers at the same point, held and pressed.
        // One call completes one "Tap" step, so a tutorial of two such steps needs two calls.
        m_Input.Clear();
        m_Input.AddPointer(Tutorial::kActionHeld, kInside);
        m_Input.AddPointer(Tutorial::kActionPressed, kInside);
        m_Manager->ProcessInput(m_Input, 0.0f, 0.0f);
        m_Manager->Update(kStep);
    }
    // Plays the UI's part by reporting that a unit has opened or closed. The popup flag travels
    // with both events, so a test must close a unit with the same flag it opened it with.
    void Unit(const char* event, const char* name, bool popup)
    {
        Skyhaul::EventHelper::SendEvent(event, "Name", name, "IsPopup", popup);
    }
    // Compares just the start of each logged call, because the arguments follow the name. A call
    // shorter than the prefix compares as different and is not counted.
    static int Count(const std::string& prefix)
    {
        const Strings& calls = StandInLog::GetCalls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.compare(0, prefix.size(), prefix) == 0;
        }));
    }

    TestSupport::TempDir m_Dir;
    std::unique_ptr<Orvane::LuaState> m_Lua;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    std::unique_ptr<TutorialEventRecorder> m_Events;
    Skyhaul::Nimbrel_Helper m_Bridge;
    std::unique_ptr<TutorialManager> m_Manager;
    Orvane::CMappedInput m_Input;
};

// SetUp has already made this call once and cleared its record, so the single Init seen here comes
// from the second one. The argument 0 reaches the script as notFlight = true, and the manager
// arrives as a userdata whose metatable names its C++ type.
TEST_F(TutorialManagerTest, InitHandsTheScriptTheManagerObject)
{
    m_Manager->OnScriptCreate(0);
    EXPECT_EQ(TakeCalls(), "Init userdata true");
    RunLua("assert(TutorialManager.manager == TutorialManager.manager)");
    EXPECT_EQ(Eval("getmetatable(TutorialManager.manager).__type"), "Skyhaul::TutorialManager");
}

// Outside a level the flags do not restrict anything, not even 0. What does refuse an activation
// is a completed id, unless a replay level is set.
TEST_F(TutorialManagerTest, OutsideALevelEveryFlagsValueActivatesAndACompletedOneOnlyDuringAReplay)
{
    for (const int32_t flags : {0, 1, 2, 4, 7}) {
        SCOPED_TRACE(flags);
        // Each flags value gets an id of its own, 10, 11, 12, 14 and 17, so no round depends on
        // the previous one having removed its tutorial.
        Add(flags + 10, "\"Tap\"");
        m_Manager->ActivateTutorial(flags + 10, flags);
        ASSERT_NE(m_Manager->GetActiveTutorial(), nullptr);
        EXPECT_EQ(m_Manager->GetActiveTutorial()->GetId(), flags + 10);
        EXPECT_TRUE(m_Manager->IsTutorialActive());
        m_Manager->KillActiveTutorial();
    }
    m_Events.reset();

    // The same completed tutorial is tried twice: with replay level 0 it is refused although it is
    // registered, and with level 2 it starts.
    const struct
    {
        int32_t replayLevel;
        bool activated;
    } cases[] = {{0, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replayLevel);
        m_Manager->AddCompleted(5);
        Add(5, "\"Tap\"");
        m_Manager->SetReplayLevel(c.replayLevel);
        m_Manager->ActivateTutorial(5, 1);
        EXPECT_EQ(m_Manager->IsTutorialActive(), c.activated);
        m_Manager->KillActiveTutorial();
        // In the refused case nothing is active for KillActiveTutorial to act on, so the round
        // still has a registered tutorial to finish with here.
        m_Manager->TerminateTutorials();
    }
}

TEST_F(TutorialManagerTest, ActivationShowsTheTutorialTellsTheScriptAndIgnoresASecondOne)
{
    Add(7, "\"Tap\"");
    Add(8, "\"Tap\"");
    // An unknown id leaves everything as it was: nothing is active and the node remains hidden.
    m_Manager->ActivateTutorial(99, 1);
    EXPECT_EQ(m_Manager->GetActiveTutorial(), nullptr) << "no tutorial has the id";
    EXPECT_FALSE(m_Manager->GetTutorialNode()->IsShown());

    m_Manager->ActivateTutorial(7, 1);
    m_Manager->ActivateTutorial(8, 1);
    ASSERT_NE(m_Manager->GetActiveTutorial(), nullptr);
    EXPECT_EQ(m_Manager->GetActiveTutorial()->GetId(), 7);
    EXPECT_TRUE(m_Manager->GetTutorialNode()->IsShown());
    // The exact match also covers the ignored activation: tutorial 8 reaches neither the script
    // nor, in the next check, the bus.
    EXPECT_EQ(TakeCalls(), "OnActivateTutorial 7");
    EXPECT_EQ(m_Events->Take(), Strings{"TutorialActivated ID=7 Replayable=false"});
}

// An ended tutorial stays the active one until the manager drops it, normally in Update. Here no
// update comes between End and the next activation, so the activation has to drop it itself.
// Otherwise tutorial 8 would be ignored as a second one, as in the test above.
TEST_F(TutorialManagerTest, AnActivationRightAfterTheActiveOneEndedDropsAndReportsItFirst)
{
    Add(7, "\"Tap\"");
    Add(8, "\"Tap\"");
    m_Manager->ActivateTutorial(7, 1);
    m_Events->Take();
    // Ended by a trigger between two frames.
    m_Manager->GetActiveTutorial()->End();
    m_Manager->ActivateTutorial(8, 1);
    ASSERT_NE(m_Manager->GetActiveTutorial(), nullptr);
    EXPECT_EQ(m_Manager->GetActiveTutorial()->GetId(), 8);
    // The order is part of the check: the completion of 7 must be sent before the activation of 8.
    EXPECT_EQ(m_Events->Take(), (Strings{"TutorialCompleted ID=7 Auto=false Replayable=false",
                                         "TutorialActivated ID=8 Replayable=false"}));
}

TEST_F(TutorialManagerTest, AddingKeepsTheFirstOfAnIdAndSkipsACompletedOneOnlyWhenAsked)
{
    Add(7, "\"Tap\"");
    Add(7, "\"Tap\", \"Tap\", \"Tap\"");
    EXPECT_EQ(m_Manager->GetTutorialCount(), 1u);
    // The two descriptions differ in length, so the step count tells which one was kept: 1 is the
    // first, 3 would be the second.
    EXPECT_EQ(m_Manager->FindTutorial(7)->GetStepCount(), 1);

    // Tutorial 8 is completed before it is registered at all. Asked to skip completed ones, the
    // manager leaves it out; not asked, it registers the very same description.
    m_Manager->AddCompleted(8);
    Add(8, "\"Tap\"", "", true);
    EXPECT_EQ(m_Manager->FindTutorial(8), nullptr);
    Add(8, "\"Tap\"", "", false);
    EXPECT_NE(m_Manager->FindTutorial(8), nullptr);

    TestSupport::LogCapture log;
    // No test layout has this name, so the tutorial cannot be built. The manager logs that and
    // leaves the id unregistered, instead of keeping an entry that could not run.
    m_Manager->AddTutorial(9, Table("{LayoutName = \"Scene:Tutorial.Missing\"}"), false, false);
    EXPECT_EQ(m_Manager->FindTutorial(9), nullptr);
    EXPECT_TRUE(log.Contains("TutorialManager: tutorial 9 builds no valid tutorial; not added"));
}

// Both ways of completing must leave the same traces: one send to the bridge, one journal entry,
// one event and the same two script calls. They differ in timing: a tap does everything within one
// update, while CompleteTutorial saves at once and leaves the event to the next update.
TEST_F(TutorialManagerTest, CompletingTheActiveAutosavedTutorialSavesItAndReportsItOnceEnded)
{
    TestSupport::AnalyticsJournalRig journal(m_Dir.Path() + "journal.jsonl");
    for (const bool endedInside : {false, true}) {
        SCOPED_TRACE(endedInside ? "ended by its own input" : "completed from outside");
        // The first pass leaves tutorial 7 completed, and outside a replay a completed tutorial
        // does not start, so the second pass needs the record cleared.
        m_Manager->ClearCompleted();
        Add(7, "\"Tap\"");
        m_Manager->ActivateTutorial(7, 1);
        m_Events->Take();
        TakeCalls();
        StandInLog::Clear();
        if (endedInside) {
            Tap();
            EXPECT_EQ(m_Events->Take(), Strings{"TutorialCompleted ID=7 Auto=false Replayable=false"})
                << "in the same update";
        } else {
            // Saves the tutorial and takes it off the list, yet the active one lives on until the
            // manager drops it. FindTutorial and GetActiveTutorial therefore disagree until the
            // next Update.
            m_Manager->CompleteTutorial(7);
            EXPECT_EQ(m_Manager->FindTutorial(7), nullptr) << "out of the list at once";
            EXPECT_EQ(m_Manager->GetActiveTutorial()->GetId(), 7) << "active until it is dropped";
            EXPECT_EQ(m_Events->Take(), Strings{});
            m_Manager->Update(kStep);
            EXPECT_EQ(m_Events->Take(), Strings{"TutorialCompleted ID=7 Auto=false Replayable=false"});
        }
        EXPECT_EQ(m_Manager->GetActiveTutorial(), nullptr);
        EXPECT_TRUE(m_Manager->IsTutorialCompleted(7));
        // Compares the whole log and not just a count, so a second send when the tutorial is
        // dropped would fail here.
        EXPECT_EQ(StandInLog::GetCalls(),
                  Strings{std::string(kCompletedSend) + "(compl-tutorial, {\"id\":7})"});
        // The script hears of the end before the termination, and the final true says that the
        // tutorial was completed.
        EXPECT_EQ(TakeCalls(), "OnTutorialEnd 7, TerminateTutorial 7 true");
    }
    const auto events = journal.Events("tutorial_complete");
    // One entry for each pass of the loop. The status is 3 here, while a tutorial marked as
    // skipped is journaled under another name with status 9.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].at("tutorial"), 7);
    EXPECT_EQ(events[0].at("status"), 3);
    EXPECT_EQ(events[0].at("location"), "LOC-1");
}

// With autosave off, reaching the end is not a completion: the id is not recorded, the bridge is
// sent nothing and the script gets OnTutorialEnd without TerminateTutorial. As the tutorial stays
// on the list, the same id can be activated again without another Add.
TEST_F(TutorialManagerTest, ATutorialThatDoesNotAutosaveStaysRegisteredAndRunsAgain)
{
    Add(7, "\"Tap\"", ", AutosaveTutorialCompletion = false");
    m_Manager->ActivateTutorial(7, 1);
    Tap();
    EXPECT_EQ(m_Manager->GetActiveTutorial(), nullptr);
    EXPECT_FALSE(m_Manager->IsTutorialCompleted(7));
    EXPECT_EQ(Count(kCompletedSend), 0);
    EXPECT_EQ(TakeCalls(), "OnActivateTutorial 7, OnTutorialEnd 7") << "not terminated: it stays";
    ASSERT_NE(m_Manager->FindTutorial(7), nullptr);
    m_Manager->ActivateTutorial(7, 1);
    EXPECT_TRUE(m_Manager->IsTutorialActive());
}

// Tutorial 8 is registered but not running, while 40 has no tutorial. Both are recorded,
// journaled, reported to the script and sent as events with Auto=true, without waiting for an
// update. Only 8 goes to the bridge.
TEST_F(TutorialManagerTest, CompletingAnIdNoTutorialHasRecordsItWithoutSendingIt)
{
    TestSupport::AnalyticsJournalRig journal(m_Dir.Path() + "journal.jsonl");
    Add(8, "\"Tap\"");
    m_Manager->CompleteTutorial(8);
    m_Manager->CompleteTutorial(40);
    EXPECT_TRUE(m_Manager->IsTutorialCompleted(8));
    EXPECT_TRUE(m_Manager->IsTutorialCompleted(40));
    EXPECT_EQ(m_Manager->FindTutorial(8), nullptr);
    EXPECT_EQ(StandInLog::GetCalls(), Strings{std::string(kCompletedSend) + "(compl-tutorial, {\"id\":8})"});
    EXPECT_EQ(TakeCalls(), "TerminateTutorial 8 true, TerminateTutorial 40 true");
    EXPECT_EQ(m_Events->Take(), (Strings{"TutorialCompleted ID=8 Auto=true Replayable=false",
                                         "TutorialCompleted ID=40 Auto=true Replayable=false"}));
    EXPECT_EQ(journal.Events("tutorial_complete").size(), 2u);
}

// Marking records and sends the completion at once and takes the tutorial off the list, but unlike
// a stop it does not interrupt the player. The manager has to keep the active tutorial alive even
// though its list no longer holds it.
TEST_F(TutorialManagerTest, MarkingTheActiveTutorialLeavesItRunningUntilItEnds)
{
    TestSupport::AnalyticsJournalRig journal(m_Dir.Path() + "journal.jsonl");
    // Two steps are needed to show that it goes on: the first tap after the marking moves to the
    // next step and the second ends the tutorial.
    Add(7, "\"Tap\", \"Tap\"");
    m_Manager->ActivateTutorial(7, 1);
    StandInLog::Clear();
    m_Manager->MarkTutorialAsCompleted(7, true);
    EXPECT_TRUE(m_Manager->IsTutorialCompleted(7));
    EXPECT_EQ(m_Manager->FindTutorial(7), nullptr);
    EXPECT_TRUE(m_Manager->IsTutorialActive());
    EXPECT_EQ(Count(kCompletedSend), 1);
    // Marked with true, the tutorial is journaled as a skip.
    const auto skipped = journal.Events("tutorial_skip");
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].at("status"), 9);

    Tap();
    EXPECT_TRUE(m_Manager->IsTutorialActive());
    Tap();
    EXPECT_EQ(m_Manager->GetActiveTutorial(), nullptr);
}

TEST_F(TutorialManagerTest, PopupsAndPauseDialogsPauseTheTutorialUntilTheLastCloses)
{
    Add(7, "\"Tap\"", ", PauseDialogs = {\"Shop\"}");
    // Opened before the tutorial began: its closing must not count against the next popup.
    Unit("ActivatedUnit", "Early", true);
    m_Manager->ActivateTutorial(7, 1);
    // The popup count starts with the tutorial and must not fall below 0. If this closing took it
    // to -1, the next popup would only bring it back to 0 and the tutorial would not pause.
    Unit("DeactivatedUnit", "Early", true);
    EXPECT_EQ(m_Manager->GetPopupCount(), 0);
    EXPECT_TRUE(m_Manager->IsTutorialActive());

    // Two kinds of unit pause the tutorial: anything reported as a popup, and a unit that is no
    // popup but is named in the tutorial's PauseDialogs.
    const struct
    {
        const char* name;
        bool popup;
    } pausing[] = {{"Popup", true}, {"Shop", false}};
    for (const auto& first : pausing) {
        SCOPED_TRACE(first.name);
        Unit("ActivatedUnit", first.name, first.popup);
        EXPECT_FALSE(m_Manager->IsTutorialActive());
        EXPECT_FALSE(m_Manager->GetTutorialNode()->IsShown());
        EXPECT_TRUE(m_Manager->IsInputAllowed()) << "paused: the touches go through";
        // A second popup opens and closes over the first. Its closing alone must not resume the
        // tutorial, which is why the manager has to count and not just remember that something is
        // open.
        Unit("ActivatedUnit", "Second", true);
        Unit("DeactivatedUnit", "Second", true);
        EXPECT_FALSE(m_Manager->IsTutorialActive()) << "the first is still open";
        Unit("DeactivatedUnit", first.name, first.popup);
        EXPECT_TRUE(m_Manager->IsTutorialActive());
        EXPECT_TRUE(m_Manager->GetTutorialNode()->IsShown());
        EXPECT_EQ(m_Manager->GetPopupCount(), 0);
    }
    // A plain unit changes nothing.
    Unit("ActivatedUnit", "Plain", false);
    EXPECT_TRUE(m_Manager->IsTutorialActive());
    EXPECT_EQ(m_Manager->GetPopupCount(), 0);
}

// The same state is read through the C++ methods and through the object exposed to Lua, because
// scripts ask the manager these questions too. With no tutorial the answers must not hold the game
// up: input allowed, time running, no swipe expected.
TEST_F(TutorialManagerTest, WithoutARunningTutorialTheInputIsAllowedAndTimeRuns)
{
    EXPECT_TRUE(m_Manager->IsInputAllowed());
    EXPECT_FALSE(m_Manager->IsTutorialActive());
    lua_State* l = m_Lua->m_Interpreter;
    // Push leaves the exposed manager on top of the Lua stack and lua_setglobal takes it off under
    // the name "manager", so the stack ends level.
    Orvane::LuaExposed<TutorialManager>::Push(l, m_Manager.get());
    lua_setglobal(l, "manager");
    EXPECT_EQ(Eval("manager:TimeUnfrozen()"), "true");
    EXPECT_EQ(Eval("manager:IsSwippingExpected()"), "false");
    EXPECT_EQ(Eval("manager:IsTutorialActive()"), "false");

    Add(7, "\"Tap\"");
    m_Manager->ActivateTutorial(7, 1);
    m_Input.Clear();
    // The point is well outside the -0.2 to 0.2 range of the step's area. ProcessInput alone
    // settles whether the input is allowed, so no Update is needed before the check.
    m_Input.AddPointer(Tutorial::kActionHeld, {1.5f, 0.9f});
    m_Input.AddPointer(Tutorial::kActionPressed, {1.5f, 0.9f});
    m_Manager->ProcessInput(m_Input, 0.0f, 0.0f);
    EXPECT_FALSE(m_Manager->IsInputAllowed()) << "a press off the step's area";
    EXPECT_EQ(Eval("manager:IsTutorialActive()"), "true");
}

TEST_F(TutorialManagerTest, TheScriptTablesArgumentsAreChecked)
{
    lua_State* l = m_Lua->m_Interpreter;
    Orvane::LuaExposed<TutorialManager>::Push(l, m_Manager.get());
    lua_setglobal(l, "manager");
    // Each call goes through pcall with the manager as self, and the parameter numbers count from
    // the argument after it. The message is searched as plain text, since the "*" in "const char*"
    // would otherwise act as a pattern. Note that 1 does not pass for a bool, nor "seven" for an
    // int.
    RunLua(R"(
local function fails(expected, f, ...)
    local ok, message = pcall(f, manager, ...)
    assert(not ok, expected)
    assert(message:find("Lua parameter mismatch: parameter number " .. expected, 1, true), message)
end
fails('1, expected of type "int"', manager.ActivateTutorial, "seven", 1)
fails('2, expected of type "int"', manager.ActivateTutorial, 7, {})
fails('2, expected of type "bool"', manager.MarkTutorialAsCompleted, 7, 1)
fails('1, expected of type "float"', manager.SetDelay, "long")
fails('2, expected of type "const char*"', manager.SetButtonEnabled, true, {})
fails('3, expected of type "bool"', manager.AddTutorial, 7, {}, "yes", false)
)");
    // The rejected MarkTutorialAsCompleted call must have failed before it did anything.
    EXPECT_FALSE(m_Manager->IsTutorialCompleted(7));
}

// Both tell the script OnTutorialEnd and TerminateTutorial and both send KillActiveTutorial. The
// difference lies in the last script argument, false for a stop and true for a kill, and in
// whether the tutorial can still be found by its id.
TEST_F(TutorialManagerTest, StoppingKeepsTheTutorialKillingDeletesIt)
{
    Add(7, "\"Tap\"");
    m_Manager->ActivateTutorial(7, 1);
    TakeCalls();
    m_Events->Take();
    m_Manager->StopActiveTutorial();
    EXPECT_EQ(m_Manager->GetActiveTutorial(), nullptr);
    EXPECT_NE(m_Manager->FindTutorial(7), nullptr);
    EXPECT_EQ(TakeCalls(), "OnTutorialEnd 7, TerminateTutorial 7 false");
    EXPECT_FALSE(m_Manager->GetTutorialNode()->IsShown());

    m_Manager->SetReplayLevel(3);
    // Works without a new Add because the stop left tutorial 7 registered.
    m_Manager->ActivateTutorial(7, 1);
    TakeCalls();
    // Ending the replay kills the active tutorial and sets the level back to 0. The event still
    // says Replayable=true, as it belongs to the replay that is ending.
    m_Manager->EndReplay();
    EXPECT_EQ(m_Manager->GetReplayLevel(), 0);
    EXPECT_EQ(m_Manager->FindTutorial(7), nullptr);
    EXPECT_EQ(TakeCalls(), "OnTutorialEnd 7, TerminateTutorial 7 true");
    EXPECT_EQ(m_Events->Take(),
              (Strings{"KillActiveTutorial Replayable=false", "TutorialActivated ID=7 Replayable=true",
                       "KillActiveTutorial Replayable=true"}));
}

// The replay queries over the manager's script.
TEST_F(TutorialManagerTest, TheReplayQueriesAskTheScriptAndAnswer0WithoutIt)
{
    // The recording script defines none of the replay functions, so the counts and levels fall
    // back to 0 and loading passes without an error.
    EXPECT_EQ(m_Manager->GetAvailableReplayableTutorialsCount(), 0);
    EXPECT_EQ(m_Manager->GetNextReplayableTutorialLevel(), 0);
    EXPECT_EQ(m_Manager->GetPreviousReplayableTutorialLevel(), 0);
    m_Manager->LoadReplayableTutorials();

    // These functions are added to the table the manager already holds, so it finds them without
    // another OnScriptCreate. The ids are sorted before they are joined, since pairs visits a
    // table in no fixed order.
    RunLua(R"(
function TutorialManager:LoadReplayableTutorials(completed, flag)
    local ids = {}
    for id, value in pairs(completed) do ids[#ids + 1] = id .. "=" .. value end
    table.sort(ids)
    loaded = table.concat(ids, ",") .. " " .. tostring(flag)
end
function TutorialManager:GetAvailableReplayableTutorialsCount() return 5 end
function TutorialManager:GetNextReplayableTutorialLevel(level) return level + 1 end
function TutorialManager:GetPreviousReplayableTutorialLevel(level) return level - 1 end
function TutorialManager:GetReplayableTutorialIndex(level) return level == 3 and 2 or 0 end
)");
    // The completed ids reach the script as a table in which each id is both key and value, so 4
    // and 2 come out as "2=2,4=4".
    m_Manager->AddCompleted(4);
    m_Manager->AddCompleted(2);
    m_Manager->LoadReplayableTutorials();
    EXPECT_EQ(Eval("loaded"), "2=2,4=4 true");
    // The script gets the current replay level as its argument: from 3 it answers 4 for the next
    // and 2 for the previous.
    m_Manager->SetReplayLevel(3);
    EXPECT_EQ(m_Manager->GetReplayLevel(), 3);
    EXPECT_EQ(m_Manager->GetAvailableReplayableTutorialsCount(), 5);
    EXPECT_EQ(m_Manager->GetNextReplayableTutorialLevel(), 4);
    EXPECT_EQ(m_Manager->GetPreviousReplayableTutorialLevel(), 2);
    EXPECT_EQ(m_Manager->GetReplayableTutorialIndex(3), 2);
    // The script answers 0 for level 6, which is no valid index, so the manager returns the level
    // itself. For level 3 the script's answer of 2 stands.
    EXPECT_EQ(m_Manager->GetReplayableTutorialIndex(6), 6) << "an answer below 1 gives the level";
}

TEST_F(TutorialManagerTest, TheReplayIndexIsFatalWithoutTheScriptOrItsFunction)
{
    // A death test runs its statement in a child process, so the fixture's manager survives and
    // the second case can follow. Here the script's table exists but lacks the function.
    EXPECT_DEATH(m_Manager->GetReplayableTutorialIndex(1),
                 "TutorialManager Lua GetReplayableTutorialIndex not valid");
    RunLua("TutorialManager = nil");
    // Clearing the global is not enough, since the manager keeps hold of the table. Resuming makes
    // it look the table up again and find none, which leads to the other message.
    m_Manager->OnScriptResume(0);
    EXPECT_DEATH(m_Manager->GetReplayableTutorialIndex(1), "TutorialManager Lua m_Controller not valid");
}

TEST_F(TutorialManagerTest, TheShippedMapTutorialRunsToItsEndAndIsSavedOnce)
{
    LoadLayout("Scene:GUI.Tutorial.MapTutorial01", "MapTutorial01",
               TutorialManagerTestDataFile("GUI/Tutorial/MapTutorial01.2dl"));
    // The game's own script replaces the recording one, so "calls" gets no entries in this test;
    // the bridge's log and the event recorder still work. The manager script runs before the
    // tutorials that build on it, and both before OnScriptCreate.
    RunLua(TutorialManagerTestDataFile("Scripts/CommonScripts/TutorialManager.lua"));
    RunLua(TutorialManagerTestDataFile("Scripts/CommonScripts/MapTutorials/Tutorials.lua"));
    m_Manager->OnScriptCreate(0);
    // What LoadMapTutorials hands the script once the map's script has run.
    RunLua("TutorialManager:LoadTutorials({})");
    ASSERT_TRUE(m_Manager->IsTutorialActive()) << "the map's first tutorial starts on loading";
    // An "Options" dialog pauses it.
    Unit("ActivatedUnit", "Options", false);
    EXPECT_FALSE(m_Manager->IsTutorialActive());
    Unit("DeactivatedUnit", "Options", false);

    // Scripts one frame of touch. Without press only the held pointer is given, which stands for a
    // finger that stays down and has moved since the frame before.
    const auto frame = [this](Plinth::V2 point, bool press, float dt) {
        m_Input.Clear();
        m_Input.AddPointer(Tutorial::kActionHeld, point);
        if (press)
            m_Input.AddPointer(Tutorial::kActionPressed, point);
        m_Manager->ProcessInput(m_Input, 0.0f, 0.0f);
        m_Manager->Update(dt);
    };
    // A press at one spot, then a press at (0, -0.3) dragged to (0, -0.1) in the next frame.
    // Together the three frames bring the tutorial to step 3.
    frame({0.6f, -0.2f}, true, kStep);
    frame({0.0f, -0.3f}, true, kStep);
    frame({0.0f, -0.1f}, false, kStep);
    ASSERT_EQ(m_Manager->GetActiveTutorial()->GetCurrentStep(), 3);
    // The last step passes with time and no touch, so two updates of one second each run it out.
    m_Manager->Update(1.0f);
    m_Manager->Update(1.0f);
    EXPECT_EQ(m_Manager->GetActiveTutorial(), nullptr);
    EXPECT_TRUE(m_Manager->IsTutorialCompleted(1));
    EXPECT_EQ(Count(kCompletedSend), 1);
    // Only the last event matters here; the activation and whatever else was sent come before it.
    EXPECT_EQ(m_Events->Take().back(), "TutorialCompleted ID=1 Auto=false Replayable=false");

    // Done: loading again neither registers nor starts it.
    RunLua("TutorialManager:LoadTutorials({[1] = 1})");
    EXPECT_EQ(m_Manager->GetTutorialCount(), 0u);
    EXPECT_FALSE(m_Manager->IsTutorialActive());
}

// Location 1's first-level tutorial as the shipped scripts describe it: level 1's start activates it and
// brings the level's first meal forward; each step goes on at the game's report of its own deed only;
// done, it is saved once, and loading the location's tutorials with it done neither registers nor
// starts it.
TEST_F(TutorialManagerTest, TheShippedFirstLevelTutorialFollowsThePlayersDeedsAndRunsOnce)
{
    // The layout has to be loaded under the name the shipped script asks for before that script's
    // tutorials are loaded.
    LoadLayout("Scene:GUI.Tutorial.FlightTutorial01", "FlightTutorial01",
               TutorialManagerTestDataFile("GUI/Tutorial/FlightTutorial01.2dl"));
    // The game events that the shipped steps react to. The value types must agree with the sends
    // below, hence int32_t for Level and float for RowNr.
    m_Bus->RegisterEvent("OnLevelStart", "Level", int32_t{1}, "Restarting", false);
    m_Bus->RegisterEvent("SetItemPreparation", "Preparation", "", "Name", "");
    m_Bus->RegisterEvent("CartLoaded", "Name", "");
    m_Bus->RegisterEvent("CartStopped", "Forward", true, "RowNr", 0.0f, "PlanePart", "Kitchen");
    m_Bus->RegisterEvent("Serve", "Name", "");
    RunLua(TutorialManagerTestDataFile("Scripts/CommonScripts/TutorialManager.lua"));
    RunLua(TutorialManagerTestDataFile("Environments/Location_01/Config/Tutorials.lua"));
    // The script asks the game to bring an item forward through GameplayRequests, so a table that
    // notes the names takes its place. It must exist before level 1 starts, as that is when the
    // request is made.
    RunLua("brought = {}; GameplayRequests = {}\n"
           "function GameplayRequests:BringForward(name) brought[#brought + 1] = name end");
    m_Manager->OnScriptCreate(0);
    RunLua("TutorialManager:LoadTutorials({})");
    EXPECT_FALSE(m_Manager->IsTutorialActive()) << "it waits for its level";
    Skyhaul::EventHelper::SendEvent("OnLevelStart", "Level", int32_t{2}, "Restarting", false);
    EXPECT_FALSE(m_Manager->IsTutorialActive()) << "level 2 has none";
    Skyhaul::EventHelper::SendEvent("OnLevelStart", "Level", int32_t{1}, "Restarting", false);
    ASSERT_TRUE(m_Manager->IsTutorialActive());
    EXPECT_EQ(Eval("table.concat(brought, ' ')"), "Meal");

    using Send = void (*)();
    // Each entry pairs a report that must not advance the step with the one that must. They are
    // near misses: the cart's two reports differ only in the row, 0 against 1. The lambdas capture
    // nothing, so they convert to plain function pointers.
    const struct
    {
        const char* deed;
        Send other;
        Send own;
    } steps[] = {
        {"tap the oven",
         [] { Skyhaul::EventHelper::SendEvent("SetItemPreparation", "Preparation", "CoffeeMachine", "Name", "Coffee"); },
         [] { Skyhaul::EventHelper::SendEvent("SetItemPreparation", "Preparation", "Oven", "Name", "Meal"); }},
        {"take the meal", [] { Skyhaul::EventHelper::SendEvent("CartLoaded", "Name", "Coffee"); },
         [] { Skyhaul::EventHelper::SendEvent("CartLoaded", "Name", "Meal"); }},
        {"move the cart to the meal's row",
         [] { Skyhaul::EventHelper::SendEvent("CartStopped", "Forward", true, "RowNr", 0.0f, "PlanePart", "Cabin"); },
         [] { Skyhaul::EventHelper::SendEvent("CartStopped", "Forward", true, "RowNr", 1.0f, "PlanePart", "Cabin"); }},
        {"serve the meal", [] { Skyhaul::EventHelper::SendEvent("Serve", "Name", "Coffee"); },
         [] { Skyhaul::EventHelper::SendEvent("Serve", "Name", "Meal"); }},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].deed);
        // The tutorial counts its steps from 1 and the array from 0, so entry 0 is checked against
        // step 1.
        const int32_t step = static_cast<int32_t>(i) + 1;
        ASSERT_NE(m_Manager->GetActiveTutorial(), nullptr);
        EXPECT_EQ(m_Manager->GetActiveTutorial()->GetCurrentStep(), step);
        steps[i].other();
        EXPECT_EQ(m_Manager->GetActiveTutorial()->GetCurrentStep(), step) << "another deed";
        // The step moves on while the event is handled, with no Update in between: the next round
        // already expects the following number.
        steps[i].own();
    }
    // After the last deed the tutorial has ended but is still the active one; this update drops
    // it.
    m_Manager->Update(kStep);
    EXPECT_EQ(m_Manager->GetActiveTutorial(), nullptr);
    EXPECT_TRUE(m_Manager->IsTutorialCompleted(2));
    EXPECT_EQ(Count(kCompletedSend), 1);

    // This tutorial has id 2, and the table has the same id-to-id form that the manager hands to
    // the script. A later start of level 1 then finds nothing to activate.
    RunLua("TutorialManager:LoadTutorials({[2] = 2})");
    EXPECT_EQ(m_Manager->GetTutorialCount(), 0u);
    Skyhaul::EventHelper::SendEvent("OnLevelStart", "Level", int32_t{1}, "Restarting", true);
    EXPECT_FALSE(m_Manager->IsTutorialActive());
}

// The manager in a flight over the game's scripts: the location's tutorial script is run under the name
// "Tutorials" and the manager's script is handed the completed ids; a location without the script is
// passed over without an error.
constexpr const char* kTutorialResources = R"(<Resources>
    <Directory Path="Environments\Location_07\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_07.Config.Tutorials" FileName="Tutorials"/>
    </Directory>
</Resources>
)";
// An empty table is enough, because the manager script below reports just the type of Tutorials.
constexpr const char* kLocationTutorials = "Tutorials = {}\n";
// Here "calls" is a string that does not exist until something is recorded, so a test in which the
// script was not called reads "nil".
constexpr const char* kFlightManagerScript = R"(TutorialManager = {}
function TutorialManager:Init(manager, notFlight) end
function TutorialManager:LoadTutorials(completed)
    local ids = {}
    for id, value in pairs(completed) do ids[#ids + 1] = id .. "=" .. value end
    table.sort(ids)
    calls = (calls or "") .. "load " .. type(Tutorials) .. " " .. table.concat(ids, ",") .. " "
end
function TutorialManager:Terminate() calls = (calls or "") .. "terminate " end
)";

// Runs the manager inside the flight environment of the script rig, with a location script that
// comes through the real resource loading. Script errors are collected and fail the test during
// teardown.
class TutorialManagerFlightTest : public testing::Test, protected TestSupport::GameScriptsRig
{
protected:
    // The files are written and mounted before the descriptors that name them are read, and the
    // group is loaded synchronously so that the script is there when a test asks for it. The
    // manager script runs after the flight environment is entered, so that its table belongs to
    // the flight.
    void SetUp() override
    {
        m_Dir.WriteFile("Config/TutorialTests.res", kTutorialResources);
        m_Dir.WriteFile("Environments/Location_07/Config/Tutorials.lua", kLocationTutorials);
        const Orvane::FunctionMember<void, TutorialManagerFlightTest, const char*, const Orvane::LuaObject*>
            listener(this, &TutorialManagerFlightTest::OnScriptError);
        SetUpScripts(&m_Platform, &listener);
        VFS::Mount(&m_Files, VFS::kMountFront);
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        resources->LoadDescriptors("Config/TutorialTests.res", "TutorialTests");
        resources->RequestGroup("TutorialTests", true, false);
        resources->LoadSyncRequested();
        m_Scripts->EnterFlightEnvironment();
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        ASSERT_EQ(luaL_dostring(l, kFlightManagerScript), LUA_OK) << lua_tostring(l, -1);
        // The argument 1 is the flight counterpart of the 0 that the map tests pass.
        m_Manager->OnScriptCreate(1);
    }
    // The manager goes while the scripts are still up. The flight's objects are cleared before its
    // environment is left and the global one resumed. The errors are compared last, so one raised
    // during teardown counts as well.
    void TearDown() override
    {
        m_Manager.reset();
        m_Scripts->ClearFlightObjects();
        m_Scripts->LeaveFlightEnvironment();
        m_Scripts->ResumeGlobalEnvironment();
        VFS::Unmount(&m_Files);
        TearDownScripts();
        EXPECT_EQ(m_Errors, std::vector<std::string>{});
    }
    void OnScriptError(const char* message, const Orvane::LuaObject*) { m_Errors.emplace_back(message); }

    TestSupport::TempDir m_Dir;
    // Built from the path of m_Dir, so it must be declared after it: members are initialised in
    // the order of their declaration.
    CVolumeDir_Ios m_Files{m_Dir.Path().c_str()};
    Plinth::Platform::CNullPlatform m_Platform;
    std::vector<std::string> m_Errors;
    std::unique_ptr<TutorialManager> m_Manager = std::make_unique<TutorialManager>();
};

TEST_F(TutorialManagerFlightTest, TheLocationsTutorialsAreRunAndTheScriptGetsTheCompletedIds)
{
    m_Manager->AddCompleted(5);
    m_Manager->AddCompleted(3);
    // Location 7 maps to the two-digit directory Location_07. Its script runs first, so Tutorials
    // is already a table when LoadTutorials is called.
    m_Manager->LoadLocationTutorials(7);
    EXPECT_EQ(Eval("calls"), "load table 3=3,5=5 ");
    // The table is noted among the flight's objects, the ones ClearFlightObjects removes, so it
    // does not outlive the flight.
    EXPECT_EQ(m_Scripts->GetFlightObjectNames().count(TutorialManager::kTutorialsTable), 1u)
        << "the table goes with the flight";
    m_Manager->TerminateTutorials();
    EXPECT_EQ(Eval("calls"), "load table 3=3,5=5 terminate ");
}

TEST_F(TutorialManagerFlightTest, ALocationWithoutTheScriptLoadsNothing)
{
    m_Manager->LoadLocationTutorials(9);
    EXPECT_EQ(Eval("type(Tutorials)"), "nil");
    // Not only is there no table: the manager did not call LoadTutorials either, and teardown
    // checks that no script error was raised.
    EXPECT_EQ(Eval("calls"), "nil");
}

// The game's manager in a flight's level of each kind.
constexpr const char* kKindLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<Layout>
    <Version>1.8</Version>
    <Objects>
        <Object Type="Dummy" Name="KindTest/Step_01_Area">
            <Properties>
                <UI_ObjectID Type="string">ActiveArea</UI_ObjectID>
                <Size Type="Vector2">0.4;0.4</Size>
            </Properties>
        </Object>
    </Objects>
</Layout>
)";
// The map's animation layout: one text.
constexpr const char* kAnimationsLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<Layout>
    <Version>1.8</Version>
    <Objects>
        <Object Type="Text" Name="KindAnimations/Label">
            <Properties>
                <Asset Type="Asset">Font:GUI.Fonts.DR_Agu</Asset>
                <Scale Type="Vector2">0.5;0.2</Scale>
                <FontSize Type="float">20</FontSize>
            </Properties>
            <TextSource Type="Plain">
                <Properties>
                    <Text Type="string">Tap</Text>
                </Properties>
            </TextSource>
        </Object>
    </Objects>
</Layout>
)";
// The second layout's resource name differs from its file name: KindAnimations.2dl is loaded as
// Scene:GUI.Tutorial.TutorialAnimations, the map's animation layout.
constexpr const char* kKindResources = R"(<Resources>
    <Directory Path="GUI\Tutorial\" ExplicitDir="True">
        <Layout2D Name="Scene:GUI.Tutorial.KindTest" FileName="KindTest" Load="True"/>
        <Layout2D Name="Scene:GUI.Tutorial.TutorialAnimations" FileName="KindAnimations" Load="True"/>
    </Directory>
</Resources>
)";

class TutorialManagerLevelTest : public GameplayManagerTests::GameplayManagerTest
{
protected:
    // Given to the state changer as both the map's state and the current one. The tests rely on
    // the two being equal, not on the number.
    static constexpr int32_t kMapStateId = 41;

    // Adds the two layouts and their descriptors to what the gameplay rig loads, so that the
    // tutorials here find them by resource name.
    void WriteFiles() override
    {
        m_Dir.WriteFile("GUI/Tutorial/KindTest.2dl", kKindLayout);
        m_Dir.WriteFile("GUI/Tutorial/KindAnimations.2dl", kAnimationsLayout);
        m_ExtraResources = kKindResources;
    }
    void TearDown() override
    {
        // A tutorial's Begin hands the resource functions the asset module's manager, which goes
        // with the rig.
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        GameplayManagerTest::TearDown();
        // The tutorials' begin reports went to the ad system's stand-in.
        adsystem::StandInCalls::Clear();
    }
};

// The table below shows the flags as a set of bits: 1 admits a plain level, 2 a tournament, 4 a
// challenge, and 7 all three. With 0 a tutorial starts in none of them, but with no level running
// the flags are not consulted.
TEST_F(TutorialManagerLevelTest, TheFlagsChooseTheLevelKindsATutorialMayStartIn)
{
    TutorialManager& tutorials = *TutorialManager::GetInstance();
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges->AddChallenge(
                  TestSupport::ChallengeBoard("x", {{"cid", 3}, {"locations", {7}}}, 0, 2000000000000)),
              nullptr);
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    ASSERT_EQ(
        luaL_dostring(l, "return {LayoutName = \"Scene:GUI.Tutorial.KindTest\", ZoneEvents = {\"Tap\"}}"),
        LUA_OK);
    // One description serves all 20 rounds, four kinds times five flags values.
    const Orvane::LuaObject description(l, -1, true);
    enum class Kind
    {
        NoLevel,
        Tournament,
        Challenge,
        Plain
    };
    const struct
    {
        Kind kind;
        const char* name;
        bool allowed[5]; // flags 0, 1, 2, 4, 7
    } cases[] = {
        {Kind::NoLevel, "no level", {true, true, true, true, true}},
        {Kind::Tournament, "classic tournament", {false, false, true, false, true}},
        {Kind::Challenge, "challenge", {false, false, false, true, true}},
        {Kind::Plain, "plain level", {false, true, false, false, true}},
    };
    const int32_t flags[] = {0, 1, 2, 4, 7};
    for (const auto& c : cases) {
        for (size_t i = 0; i < std::size(flags); ++i) {
            SCOPED_TRACE(std::string(c.name) + ", flags " + std::to_string(flags[i]));
            // The tournament and the challenge are state that lasts between rounds, so each round
            // sets or clears both. Otherwise the challenge rows would still run in the tournament
            // set before them.
            if (c.kind == Kind::Tournament)
                Location().SetTournament(0);
            else
                Location().ClearTournament();
            challenges->SelectChallenge(c.kind == Kind::Challenge ? "x" : "");
            GameplayManager::SetState(c.kind == Kind::NoLevel ? 0 : GameplayManager::kLevelRunning);
            // A tutorial that started is deleted by the kill at the end of its round, so it has to
            // be added each time. After a refusal it is still registered, and adding it again just
            // keeps the first.
            tutorials.AddTutorial(50, description, false, false);
            ASSERT_NE(tutorials.FindTutorial(50), nullptr);
            tutorials.ActivateTutorial(50, flags[i]);
            EXPECT_EQ(tutorials.IsTutorialActive(), c.allowed[i]);
            tutorials.KillActiveTutorial();
        }
    }
    // The managers are shared with the rig, so the selection, the tournament and the state are put
    // back before the tutorials are terminated.
    challenges->SelectChallenge("");
    Location().ClearTournament();
    GameplayManager::SetState(0);
    tutorials.TerminateTutorials();
}

// A running tutorial keeps its level from the pause screen, and a restart or the daily race's autopass
// stops it, leaving it registered for the next start.
TEST_F(TutorialManagerLevelTest, ARestartOrTheRacesAutopassStopsTheTutorialAndThePauseAppWaitsForIt)
{
    TutorialManager& tutorials = *TutorialManager::GetInstance();
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    ASSERT_EQ(
        luaL_dostring(l, "return {LayoutName = \"Scene:GUI.Tutorial.KindTest\", ZoneEvents = {\"Tap\"}}"),
        LUA_OK);
    const Orvane::LuaObject description(l, -1, true);
    // With the pause unit in place, the empty popup queue below is due to the tutorial and not to
    // a missing screen.
    m_GameContext->GetUIManager()->CreateUnit("PauseLoc07", "Layout2D:None", "", m_Resources, nullptr);
    tutorials.AddTutorial(50, description, false, false);
    RunLevel();
    // Flags 1 is the value that admits a plain level, which is what RunLevel has started.
    tutorials.ActivateTutorial(50, 1);
    ASSERT_TRUE(tutorials.IsTutorialActive());
    Send("PAUSE_APP");
    EXPECT_FALSE(GameplayManager::HasState(GameplayManager::kPaused));
    EXPECT_TRUE(Dialogs().GetQueuedPopups().empty()) << "no pause screen over the tutorial";

    // std::function and not a plain pointer, because both lambdas capture the fixture.
    const struct
    {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"restart",
         [this] {
             Orvane::UI::ActionParameters restart;
             m_Gameplay->RestartLevel(&restart);
         }},
        {"autopass", [this] { m_Gameplay->AutopassDailyRaceLevelUponReachingTarget(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunLevel();
        // There is no AddTutorial inside the loop: the second round can start tutorial 50 only
        // because the first stopped it without deleting it.
        tutorials.ActivateTutorial(50, 1);
        ASSERT_TRUE(tutorials.IsTutorialActive());
        c.act();
        EXPECT_FALSE(tutorials.IsTutorialActive());
        EXPECT_EQ(tutorials.GetActiveTutorial(), nullptr);
        EXPECT_NE(tutorials.FindTutorial(50), nullptr) << "stopped, not killed";
    }
    tutorials.TerminateTutorials();
    GameplayManager::SetState(0);
}

TEST_F(TutorialManagerLevelTest, AnIdAbove99GivesTheAnimationTextsTheLanguagesEmptyFont)
{
    // The language is global, so it is kept here and set back at the end for the tests that
    // follow.
    const int32_t language = Plinth::Language::GetCurrent();
    Skyhaul::ManagementState::SetUpLanguageFonts(m_Resources);
    Plinth::Language::SetCurrent(Plinth::Language::LANG_JP);
    // On the map.
    Skyhaul::StateChanger::SetMapStateId(kMapStateId);
    Skyhaul::StateChanger::SetCurrentStateId(kMapStateId);
    TutorialManager& tutorials = *TutorialManager::GetInstance();
    // The node is created before the layouts are loaded. Object 0 of the loaded animations is then
    // the layout's single text, whose font the cases check.
    tutorials.CreateAnimationNode();
    tutorials.LoadAnimationLayouts();
    ASSERT_NE(tutorials.GetMapAnimations(), nullptr);
    const auto* text =
        dynamic_cast<KettleCore::Render::TextRenderObject*>(tutorials.GetMapAnimations()->GetObject(0));
    ASSERT_NE(text, nullptr);
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    ASSERT_EQ(
        luaL_dostring(l, "return {LayoutName = \"Scene:GUI.Tutorial.KindTest\", ZoneEvents = {\"Tap\"}}"),
        LUA_OK);
    const Orvane::LuaObject description(l, -1, true);
    // The two ids sit on either side of the limit: 100 gets the empty font and 99 the normal
    // Japanese one. With 100 first, the second case also shows that the font is changed back and
    // does not stick.
    const struct
    {
        int32_t id;
        const char* font;
    } cases[] = {{100, "Font:GUI.Fonts.Empty_JP"}, {99, "Font:GUI.Fonts.MeiryoBold_JP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        tutorials.AddTutorial(c.id, description, false, false);
        // Flags 0 is enough, as no level is running on the map.
        tutorials.ActivateTutorial(c.id, 0);
        ASSERT_NE(text->GetFont(), nullptr);
        EXPECT_STREQ(text->GetFont()->GetName(), c.font);
        EXPECT_TRUE(tutorials.GetMapAnimationNode()->IsShown());
        tutorials.KillActiveTutorial();
    }
    // The animations go while the language fonts are still set up, since their text has been given
    // one of those fonts.
    tutorials.ReleaseMapAnimations();
    Skyhaul::ManagementState::SetUpLanguageFonts(nullptr);
    Plinth::Language::SetCurrent(language);
}
}
}

// The game event bus over the engine's script module, the game's script manager and the packed game
// volume: ids and names, the registries of the global and the flight environments, sends, the queue,
// delivery, the keyboard events, the script interface with its errors and fatal reports, and the
// button log of the game's own scripts.
#include "Src/Event/sh_EventHelper.h"

#include "AdSystem/Events.h"
#include "AdSystem/StandInCalls.h"
#include "Src/sh_Application.h"

#include "Core/Event/sh_Event.h"
#include "Core/Event/sh_EventBusHooks.h"
#include "Core/Event/sh_EventHandler.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/Script/GameScriptsRig.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Orvane::LuaState;
using Skyhaul::Event;
using Skyhaul::EventHelper;
using Skyhaul::ScriptManager;

namespace VFS = Plinth::VirtualFileSystem;

// A game object's handler: writes "<its name> <event name>" into the journal and answers with result;
// with an argument name it also records that argument, read as a number.
class JournalHandler : public Skyhaul::EventHandler
{
public:
    // Registering here makes the order of construction the order of delivery. The journal is
    // borrowed and must outlive the handler. The default result of 1 lets the event go on to the
    // next handler.
    JournalHandler(const char* name, std::vector<std::string>* journal, int32_t result = 1)
        : EventHandler(name), m_Journal(journal), m_Result(result)
    {
        RegisterAsEventHandler();
    }
    ~JournalHandler() override { UnregisterAsEventHandler(); }

    // The value is read as a float and cut to an integer for the journal, so 2.0 is written as
    // "2". That fits numbers declared by scripts, which are floats.
    void RecordNumber(const char* argName) { m_ArgName = argName; }
    void OnEvent(std::function<void(const Event&)> action) { m_Action = std::move(action); }

    // Engine events are plain CEvent objects without a name, so the cast gives null for them and
    // the line ends in "?". Neither the argument nor the action is touched in that case.
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        const auto* game = dynamic_cast<const Event*>(&event);
        std::string line = std::string(GetName()) + " " + (game ? game->GetName() : "?");
        if (game && !m_ArgName.empty())
            line += " " + std::to_string(static_cast<int>(game->GetArg<float>(m_ArgName.c_str())));
        // The line is written before the action runs. When the action sends another event, the
        // outer event's line therefore comes ahead of the lines of the inner one.
        m_Journal->push_back(line);
        if (game && m_Action)
            m_Action(*game);
        return m_Result;
    }

private:
    std::vector<std::string>* m_Journal;
    int32_t m_Result;
    std::string m_ArgName;
    std::function<void(const Event&)> m_Action;
};

// Hands the keyboard callbacks the bus installs to the test.
class KeyboardPlatform : public Plinth::Platform::CNullPlatform
{
public:
    void SetKeyboardTextCallback(Plinth::Platform::KeyboardTextCallback callback) override
    {
        text = callback;
    }
    void SetKeyboardVisibilityCallback(Plinth::Platform::KeyboardVisibilityCallback callback) override
    {
        visibility = callback;
    }

    // Both stay null until the bus installs its callbacks. They are not cleared when the bus goes
    // away, which lets a test call one afterwards.
    Plinth::Platform::KeyboardTextCallback text = nullptr;
    Plinth::Platform::KeyboardVisibilityCallback visibility = nullptr;
};

// The bus, the script manager, the dispatcher and Eval come from the rig. This class adds a
// platform that exposes the keyboard callbacks, a list of script errors and the journal.
class EventHelperTest : public testing::Test, protected TestSupport::GameScriptsRig
{
protected:
    void SetUp() override
    {
        // The state changer's states outlive a test, so they are reset on both sides of it.
        Skyhaul::StateChanger::ResetStates();
        SetUpScripts(&m_Platform, &m_ErrorListener);
    }

    void TearDown() override
    {
        TearDownScripts();
        Skyhaul::StateChanger::ResetStates();
    }

    void OnError(const char* message, const Orvane::LuaObject*) { m_Errors.push_back(message); }

    // Runs a chunk in the current state with the bus as the global "bus"; "" on success, else the
    // error text.
    std::string Run(const std::string& chunk)
    {
        // The state is looked up on each call, so during a flight the chunk runs in the flight's
        // environment. The global "bus" is set anew each time for the same reason.
        lua_State* l = LuaState::GetCurrent()->m_Interpreter;
        EventHelper::Push(l, m_Bus.get());
        lua_setglobal(l, "bus");
        if (luaL_loadstring(l, chunk.c_str()) != LUA_OK || lua_pcall(l, 0, 0, 0) != LUA_OK) {
            // A failed load and a failed call both leave their message on top of the stack. It is
            // copied before the pop, because Lua's pointer is only good while the value is on the
            // stack.
            std::string message = lua_tostring(l, -1);
            lua_pop(l, 1);
            return message;
        }
        return "";
    }

    // As the flight state's Leave does it.
    void LeaveFlight()
    {
        // The order matters: the flight's objects go first, then its environment, and only then
        // does the global one become current again. Between the last two steps no registry is
        // current.
        m_Scripts->ClearFlightObjects();
        m_Scripts->LeaveFlightEnvironment();
        m_Scripts->ResumeGlobalEnvironment();
    }

    KeyboardPlatform m_Platform;
    // Failed script calls reach the list instead of ending the test.
    const Orvane::FunctionMember<void, EventHelperTest, const char*, const Orvane::LuaObject*>
        m_ErrorListener{this, &EventHelperTest::OnError};
    // Tests end by expecting this to be empty and print front() otherwise. The streamed part runs
    // only when the expectation fails, so front() is not called on an empty list.
    std::vector<std::string> m_Errors;
    std::vector<std::string> m_Journal;
};

// Engine events hold the ids up to 8 and the game's built-in events 9 to 140. Names are matched
// with their case, so "on_purchase" gives -1 where "ON_PURCHASE" gives 140.
TEST_F(EventHelperTest, BuiltinAndEngineNamesResolveToTheirIdsAndBack)
{
    struct Case
    {
        const char* name;
        int32_t id;
    };
    const Case cases[] = {{"AccountDeactivated", 9},      {"CartMoved", 19},   {"ButtonInput", 120},
                          {"ON_PURCHASE", 140},           {"EventReset", 0},   {"EventViewportChanged", 3},
                          {"EventSoundStatusChanged", 8}, {"NoSuchEvent", -1}, {"on_purchase", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventHelper::GetEventId(c.name), c.id);
        // An unknown name has no id to look up, so the way back is tried only for ids from 0
        // upwards.
        if (c.id >= 0)
            EXPECT_STREQ(m_Bus->GetEventName(c.id), c.name);
        // Engine names resolve to an id but are not in the game's registry. Registration is
        // therefore expected from kFirstGameId on, and not for every name that resolves.
        EXPECT_EQ(m_Bus->IsEventRegistered(c.name), c.id >= EventHelper::kFirstGameId);
    }
    EXPECT_EQ(m_Bus->GetEventName(141), nullptr);
    EXPECT_EQ(m_Bus->GetEventName(-1), nullptr);
    EXPECT_EQ(m_Bus->GetEvent("EventViewportChanged"), nullptr) << "engine events are not registered";

    // The script side heard every built-in event with its id, and the declared defaults are mirrored.
    EXPECT_EQ(Eval("EventHelper.Ids.AccountDeactivated == 9 and EventHelper.Ids.ON_PURCHASE == 140"), "true");
    // The script table holds the game's events alone: ids 9 to 140 make 140 - 9 + 1 = 132 entries.
    EXPECT_EQ(Eval("getGlobalTableLength(EventHelper.Ids)"), "132");
    Event* cart = m_Bus->GetEvent("CartMoved");
    ASSERT_NE(cart, nullptr);
    lua_State* l = LuaState::GetCurrent()->m_Interpreter;
    // Leaves the argument table on the Lua stack, and the next call takes it off again by storing
    // it as a global for Eval to inspect.
    cart->PushArgTable();
    lua_setglobal(l, "cartArgs");
    EXPECT_EQ(Eval("cartArgs.Forward == true and math.type(cartArgs.RowNr) == 'float' and "
                   "cartArgs.PlanePart == 'Kitchen' and cartArgs.RowIndex == 0"),
              "true");
    EXPECT_EQ(m_Bus->GetEvent("CoinsIncreased")->GetArg<int32_t>("Amount"), 0);
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(EventHelperTest, WithoutABusOrARegistryOnlyEngineNamesResolve)
{
    // Destroying the bus must also clear the instance pointer and the library's hooks. Engine ids
    // do not depend on a bus, so "EventLanguageChanged" still gives 4.
    m_Bus.reset();
    EXPECT_EQ(EventHelper::GetInstance(), nullptr);
    EXPECT_EQ(Skyhaul::GetEventBusHooks().addHandler, nullptr);
    EXPECT_EQ(EventHelper::GetEventId("CartMoved"), -1);
    EXPECT_EQ(EventHelper::GetEventId("EventLanguageChanged"), 4);
    // Without a bus this has to be a call that does nothing, as game code may send at such a time.
    EventHelper::SendEvent("CoinsIncreased", "Amount", 5);

    // Constructing a bus makes it the instance at once, while Init is what gives it a registry.
    // Lookups, queueing and flushing in between must find nothing and do nothing.
    EventHelper unready;
    EXPECT_EQ(EventHelper::GetInstance(), &unready);
    EXPECT_FALSE(unready.IsInitialized());
    EXPECT_EQ(unready.GetEvent("CartMoved"), nullptr);
    EXPECT_EQ(EventHelper::GetEventId("CartMoved"), -1);
    unready.QueueEvent("CartMoved");
    unready.DispatchQueuedEvents();
}

TEST_F(EventHelperTest, ScriptEventsContinueTheNumberingAndAFlightStartsAgainFromTheBuiltins)
{
    // Scripts pass arguments as a flat list of names and values, followed by the number of
    // entries: three pairs make 6. The new event takes the first id after the built-in ones, 140 +
    // 1 = 141.
    EXPECT_EQ(Run("bus:RegisterEvent('Docked', {'A', 1, 'B', 'x', 'C', true}, 6)"), "");
    EXPECT_EQ(EventHelper::GetEventId("Docked"), 141);
    EXPECT_EQ(Eval("EventHelper.Ids.Docked"), "141");
    EXPECT_EQ(Eval("bus:IsRegisterEvent('Docked')"), "true");
    Event* docked = m_Bus->GetEvent("Docked");
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docked->GetArg<float>("A"), 1.0f);
    EXPECT_STREQ(docked->GetArg<const char*>("B"), "x");
    EXPECT_TRUE(docked->GetArg<bool>("C"));

    // A game object that subscribed before the flight keeps receiving the built-in event in it.
    JournalHandler cart("cart", &m_Journal);
    cart.SubscribeToEvent("CartMoved");

    // A flight gets a registry of its own, filled with the built-in events only. "Docked" is
    // unknown in it, and the first event registered there is numbered 141 again.
    m_Scripts->EnterFlightEnvironment();
    EXPECT_TRUE(m_Bus->IsInitialized());
    EXPECT_EQ(EventHelper::GetEventId("Docked"), -1);
    EXPECT_EQ(EventHelper::GetEventId("ON_PURCHASE"), 140);
    EXPECT_EQ(Eval("EventHelper.Ids.ON_PURCHASE"), "140");
    EXPECT_EQ(Run("bus:RegisterEvent('Boarding', {}, 0)"), "");
    EXPECT_EQ(EventHelper::GetEventId("Boarding"), 141);
    // The built-in event has the same id in both registries, so a subscription made before the
    // flight still matches.
    EventHelper::SendEvent("CartMoved", "RowNr", 3.0f);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"cart CartMoved"});

    // These are the steps of LeaveFlight written out, so that the test can look at the bus between
    // leaving the flight and resuming the global environment.
    m_Scripts->ClearFlightObjects();
    m_Scripts->LeaveFlightEnvironment();
    EXPECT_FALSE(m_Bus->IsInitialized());
    EXPECT_EQ(m_Bus->GetEvent("CartMoved"), nullptr);
    m_Scripts->ResumeGlobalEnvironment();
    EXPECT_TRUE(m_Bus->IsInitialized());
    // The same object as before the flight, so the global registry was set aside and not rebuilt.
    // "Boarding" went away with the flight's registry.
    EXPECT_EQ(m_Bus->GetEvent("Docked"), docked);
    EXPECT_EQ(EventHelper::GetEventId("Boarding"), -1);
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// The three lookups differ for a name registered twice. By name the bus finds the first event, 19;
// by id 141 it finds the second; the script's Ids table holds the newest id, 141.
TEST_F(EventHelperTest, ASecondRegistrationGetsANewIdWhileLookupsKeepTheFirst)
{
    Event* first = m_Bus->GetEvent("CartMoved");
    Event* second = m_Bus->RegisterEvent("CartMoved", "Forward", false);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetType(), 141u);
    EXPECT_EQ(m_Bus->GetEvent("CartMoved"), first);
    EXPECT_EQ(EventHelper::GetEventId("CartMoved"), 19);
    EXPECT_STREQ(m_Bus->GetEventName(141), "CartMoved");
    EXPECT_EQ(Eval("EventHelper.Ids.CartMoved"), "141");
    EXPECT_EQ(m_Bus->RegisterEvent("Undocked")->GetType(), 142u) << "the count went on";
}

TEST_F(EventHelperTest, SendingAnUnknownNameCallsNoHandler)
{
    JournalHandler all("all", &m_Journal);
    all.SubscribeToEvent("NoSuchEvent");
    // -1 is what an unknown name resolves to, so this handler would hear an unknown event if the
    // bus sent it under that id.
    all.SubscribeToEventId(-1);
    EventHelper::SendEvent("NoSuchEvent", "Amount", 5);
    // "Undeclared" raises no error here, since without an event there is nothing to check it
    // against. For a registered event an undeclared argument name ends the program.
    EXPECT_EQ(Run("bus:SendEvent('NoSuchEvent', {'Undeclared', 1}, 2)"), "");
    m_Bus->QueueEvent("NoSuchEvent");
    m_Bus->DispatchQueuedEvents();
    EXPECT_TRUE(m_Journal.empty());
}

// The library reaches the bus through its hooks: the text helper's glyph-cache event arrives by name.
TEST_F(EventHelperTest, AnEventTheLibrarySendsByNameReachesItsSubscribers)
{
    JournalHandler fonts("fonts", &m_Journal);
    fonts.SubscribeToEvent("GlyphCacheCleared");
    KettleCore::Utilities::TextHelper::ClearGlyphCache();
    // An unknown name sent through the hook is dropped as it is on the bus, so the journal keeps
    // its one line.
    Skyhaul::GetEventBusHooks().sendEvent("NoSuchEvent");
    EXPECT_EQ(m_Journal, std::vector<std::string>{"fonts GlyphCacheCleared"});
}

TEST_F(EventHelperTest, DeliveryFollowsRegistrationOrderAndStopsAtAHandlerReturningZero)
{
    JournalHandler first("first", &m_Journal);
    JournalHandler consumer("consumer", &m_Journal, Orvane::kEventConsumed);
    JournalHandler last("last", &m_Journal);
    JournalHandler deaf("deaf", &m_Journal);
    // Subscribes in the reverse of the construction order, to show that delivery follows
    // registration and not subscription.
    for (JournalHandler* handler : {&last, &consumer, &first})
        handler->SubscribeToEvent("Refill");
    last.SubscribeToEvent("Use");
    first.SubscribeToEvent("Use");

    EventHelper::SendEvent("Refill");
    // The consumer's result ends the delivery, so "last" gets nothing although it subscribed
    // first. "deaf" never subscribed and does not appear at all.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"first Refill", "consumer Refill"}));
    m_Journal.clear();
    EventHelper::SendEvent("Use", "Name", "Tray");
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"first Use", "last Use"}));
    // A direct send writes its values into the registered event and leaves them there, so they can
    // still be read afterwards.
    EXPECT_STREQ(m_Bus->GetEvent("Use")->GetArg<const char*>("Name"), "Tray");
}

// Records each event a script handler gets, and whether its argument table was empty.
constexpr const char* kQueueRecorder = R"(
heard = {}
local recorder = {}
function recorder:Handle(name, args)
    heard[#heard + 1] = name .. (next(args) == nil and " empty" or " args")
end
bus:RegisterAsEventHandler("Recorder", recorder, recorder.Handle,
    {"CoinsIncreased", "Refill", "Use", "TASK_COMPLETED"}, 4)
)";

TEST_F(EventHelperTest, QueuedEventsArriveWithoutArgumentsInOrderWithinAndAcrossFlushes)
{
    ASSERT_EQ(Run(kQueueRecorder), "");
    JournalHandler queuer("queuer", &m_Journal);
    queuer.SubscribeToEvent("Refill");
    // Queues another event in the middle of the flush. It must still arrive in that same flush,
    // after the events that were already waiting.
    queuer.OnEvent([this](const Event&) { m_Bus->QueueEvent("TASK_COMPLETED"); });

    // Gives the registered event a value, so that the empty argument table heard later shows that
    // the queued event does not take it along.
    m_Bus->GetEvent("CoinsIncreased")->SetArg("Amount", 5);
    m_Bus->QueueEvent("CoinsIncreased");
    m_Bus->QueueEvent("Refill");
    m_Bus->QueueEvent("Use");
    EXPECT_EQ(Eval("#heard"), "0") << "nothing is sent before the flush";

    m_Bus->DispatchQueuedEvents();
    EXPECT_EQ(Eval("table.concat(heard, ', ')"),
              "CoinsIncreased empty, Refill empty, Use empty, TASK_COMPLETED empty");
    EXPECT_EQ(m_Bus->GetEvent("CoinsIncreased")->GetArg<int32_t>("Amount"), 5)
        << "the registered event is left";

    ASSERT_EQ(Run("heard = {}"), "");
    // "Use" waits in the queue while "CoinsIncreased" is sent directly, so the later call is heard
    // first and with its arguments.
    m_Bus->QueueEvent("Use");
    EventHelper::SendEvent("CoinsIncreased", "Amount", 7);
    EXPECT_EQ(Eval("table.concat(heard, ', ')"), "CoinsIncreased args");
    m_Bus->DispatchQueuedEvents();
    EXPECT_EQ(Eval("table.concat(heard, ', ')"), "CoinsIncreased args, Use empty");
    m_Bus->DispatchQueuedEvents();
    EXPECT_EQ(Eval("#heard"), "2") << "a flush empties the queue";
}

// A queued level start carries its two values and the registered event keeps its own; an event whose
// arguments have other kinds is reported and left out. Scripts declare every number as a float.
TEST_F(EventHelperTest, AQueuedEventWithAnIntegerAndABooleanCarriesItsValues)
{
    // Two events that each miss the required kinds in one argument: here "Level" is a float
    // because a script declared it, and in "IntStart" the argument "Restarting" is an integer
    // where a boolean is needed.
    ASSERT_EQ(Run("bus:RegisterEvent('FloatStart', {'Level', 1, 'Restarting', false}, 4)"), "");
    m_Bus->RegisterEvent("IntStart", "Level", 1, "Restarting", 0);
    JournalHandler listener("listener", &m_Journal);
    for (const char* name : {"OnLevelStart", "FloatStart", "IntStart"})
        listener.SubscribeToEvent(name);
    std::vector<std::string> starts;
    // Reads the values while the queued event is being delivered. That is the only time they can
    // be seen, because the registered event keeps 1 and false.
    listener.OnEvent([&starts](const Event& event) {
        if (std::string(event.GetName()) == "OnLevelStart")
            starts.push_back(std::to_string(event.GetArg<int32_t>("Level")) +
                             (event.GetArg<bool>("Restarting") ? " restarting" : " fresh"));
    });

    TestSupport::LogCapture log;
    // The two valid events enclose three that are not queued, so the expected list shows both that
    // those are left out and that the order is kept.
    m_Bus->QueueEvent("OnLevelStart", "Level", 4, "Restarting", true);
    m_Bus->QueueEvent("FloatStart", "Level", 2, "Restarting", true);
    m_Bus->QueueEvent("IntStart", "Level", 2, "Restarting", true);
    m_Bus->QueueEvent("NoSuchEvent", "Level", 2, "Restarting", true);
    m_Bus->QueueEvent("OnLevelStart", "Level", 5, "Restarting", false);
    EXPECT_TRUE(m_Journal.empty());
    m_Bus->DispatchQueuedEvents();

    EXPECT_EQ(m_Journal, (std::vector<std::string>{"listener OnLevelStart", "listener OnLevelStart"}));
    EXPECT_EQ(starts, (std::vector<std::string>{"4 restarting", "5 fresh"}));
    const Event* registered = m_Bus->GetEvent("OnLevelStart");
    EXPECT_EQ(registered->GetArg<int32_t>("Level"), 1);
    EXPECT_FALSE(registered->GetArg<bool>("Restarting"));
    EXPECT_TRUE(log.Contains("EventHelper: \"FloatStart\" has no integer argument \"Level\"; not queued\n"))
        << log.Text();
    EXPECT_TRUE(log.Contains("EventHelper: SetArg(Restarting) of event IntStart: the integer argument cannot "
                             "take the bool true; not queued\n"))
        << log.Text();
}

// A script handler for a game event and for the engine's language event (id 4).
constexpr const char* kObjectNameArguments = R"(
calls = {}
local object = { label = "object" }
function object.Handle(self, name, args)
    calls[#calls + 1] = self.label .. " " .. name .. " " .. tostring(args.ID)
end
bus:RegisterAsEventHandler("Caller", object, object.Handle, {"TutorialActivated", "EventLanguageChanged"}, 2)
bus:SendEvent("TutorialActivated", {"ID", 12}, 2)
)";

TEST_F(EventHelperTest, ALuaHandlerIsCalledWithItsObjectTheNameAndTheArguments)
{
    // The chunk also sends "TutorialActivated" itself. Its "ID" shows as 12 and not 12.0, since
    // the event declares an integer and the script's number was converted to it.
    ASSERT_EQ(Run(kObjectNameArguments), "");
    // Goes straight to the dispatcher, as an engine event is not in the registry. The script still
    // gets its name, but with no declared arguments args.ID is nil.
    m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
    EXPECT_EQ(Eval("table.concat(calls, ', ')"),
              "object TutorialActivated 12, object EventLanguageChanged nil");
    EXPECT_EQ(m_Bus->GetEvent("TutorialActivated")->GetArg<int32_t>("ID"), 12);
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(EventHelperTest, ScriptValuesConvertToTheDeclaredKindOnlyWhenExact)
{
    struct Case
    {
        const char* send;
        // Empty: the send succeeds.
        const char* error;
    };
    // A number passes when the declared kind can hold it exactly: 6.0 becomes the integer 6, while
    // 1.5 is refused. 16777217 is 2^24 + 1, the first whole number a float cannot hold. Text and
    // booleans are not converted, not even '5' to 5.
    const Case cases[] = {
        {"bus:SendEvent('CoinsIncreased', {'Amount', 5}, 2)", ""},
        {"bus:SendEvent('CoinsIncreased', {'Amount', 6.0}, 2)", ""},
        {"bus:SendEvent('CoinsIncreased', {'Amount', 1.5}, 2)",
         "SetArg(Amount) of event CoinsIncreased: the integer argument cannot take the number 1.5"},
        {"bus:SendEvent('CoinsIncreased', {'Amount', '5'}, 2)",
         "SetArg(Amount) of event CoinsIncreased: the integer argument cannot take the text \"5\""},
        {"bus:SendEvent('CartMoved', {'RowNr', 2}, 2)", ""},
        {"bus:SendEvent('CartMoved', {'Forward', 1}, 2)",
         "SetArg(Forward) of event CartMoved: the bool argument cannot take the integer 1"},
        {"bus:SendEvent('CartMoved', {'PlanePart', true}, 2)",
         "SetArg(PlanePart) of event CartMoved: the text argument cannot take the bool true"},
        {"bus:SendEvent('CartMoved', {'RowNr', 16777217}, 2)",
         "SetArg(RowNr) of event CartMoved: the number argument cannot take the integer 16777217"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.send);
        const std::string error = Run(c.send);
        if (*c.error == '\0')
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The value of the second case. The refused 1.5 and '5' that followed it did not change the
    // registered event.
    EXPECT_EQ(m_Bus->GetEvent("CoinsIncreased")->GetArg<int32_t>("Amount"), 6);
    // An object stands for the integer 0.
    EXPECT_EQ(Run("bus:SendEvent('CoinsIncreased', {'Amount', bus}, 2)"), "");
    EXPECT_EQ(m_Bus->GetEvent("CoinsIncreased")->GetArg<int32_t>("Amount"), 0);
    // Likewise 2 from the accepted send, not the refused 16777217. "Forward" still has its
    // declared default of true.
    EXPECT_EQ(m_Bus->GetEvent("CartMoved")->GetArg<float>("RowNr"), 2.0f);
    EXPECT_TRUE(m_Bus->GetEvent("CartMoved")->GetArg<bool>("Forward"));
}

// Parameter checks of the binding and the script errors of the script interface; nothing of a call
// that fails is left behind.
constexpr const char* kScriptErrors = R"(
local function fails(expected, f, ...)
    local ok, message = pcall(f, ...)
    assert(not ok, "no error for " .. expected)
    assert(string.find(message, expected, 1, true), message)
end
local handler = {}
function handler:Handle() end
local mismatch = 'Lua parameter mismatch: parameter number '
fails(mismatch .. '1, expected of type "const char*"', bus.RegisterEvent, bus, {}, {}, 0)
fails(mismatch .. '3, expected of type "int"', bus.RegisterEvent, bus, "Late", {}, "x")
fails(mismatch .. '3, expected of type "int"', bus.SendEvent, bus, "Refill", {}, "two")
fails(mismatch .. '1, expected of type "const char*"', bus.IsRegisterEvent, bus, nil)
fails(mismatch .. '1, expected of type "const char*"', bus.IsRegisteredAsEventHandler, bus)
fails(mismatch .. '5, expected of type "int"', bus.RegisterAsEventHandler, bus, "h", handler, handler.Handle, {}, "x")
fails(mismatch .. '3, expected of type "int"', bus.SubscribeToEvent, bus, "h", {"Refill"}, "x")
-- The parameters are the last values: with the count left out, the name is read from self's slot.
fails(mismatch .. '1, expected of type "const char*"', bus.SubscribeToEvent, bus, "h", {"Refill"})
fails(mismatch .. '1, expected of type "const char*"', bus.UnregisterAsEventHandler, bus, {})

fails('entry 2 is no name but nil', bus.RegisterAsEventHandler, bus, "h", handler, handler.Handle, {"Refill"}, 2)
assert(not bus:IsRegisteredAsEventHandler("h"))
fails('RegisterAsEventHandler: expected a table', bus.RegisterAsEventHandler, bus, "h", handler, handler.Handle, "Refill", 1)
fails('entry 3 is no name but boolean', bus.RegisterEvent, bus, "Late", {"A", 1, true, 2}, 4)
assert(not bus:IsRegisterEvent("Late"))
fails('entry 1 is no name but nil', bus.SendEvent, bus, "Refill", {}, 2)
fails('SubscribeToEvent: no script handler is named nobody', bus.SubscribeToEvent, bus, "nobody", {"Refill"}, 1)
fails('UnsubscribeFromEvent: no script handler is named nobody', bus.UnsubscribeFromEvent, bus, "nobody", {}, 0)

bus:RegisterAsEventHandler("h", handler, handler.Handle, {}, 0)
fails('entry 2 is no name but table', bus.SubscribeToEvent, bus, "h", {"Refill", {}}, 2)
-- A count below the table's length reads only that many entries.
bus:RegisterEvent("Short", {"A", 1, "B", "x"}, 2)
assert(bus:IsRegisterEvent("Short"))
)";

TEST_F(EventHelperTest, ScriptMethodsCheckTheirParametersAndEntries)
{
    // The checks are assertions inside the chunk, so an empty result means that all of them held,
    // and otherwise the text names the one that did not.
    EXPECT_EQ(Run(kScriptErrors), "");
    // "Short" is the first registration to succeed, after several failed ones, and takes the first
    // free id.
    EXPECT_EQ(m_Bus->GetEvent("Short")->GetType(), 141u) << "the failed registrations took no id";
    EXPECT_FALSE(m_Bus->IsEventRegistered("Late"));
    ASSERT_NE(m_Bus->FindScriptHandler("h"), nullptr);
    // The last failing subscription listed "Refill" ahead of a bad second entry. The whole list
    // must be checked before anything is applied, so "Refill" is not subscribed either.
    EXPECT_FALSE(m_Bus->FindScriptHandler("h")->AcceptsEvent(
        static_cast<uint32_t>(EventHelper::GetEventId("Refill"))));
}

// Subscribing and unsubscribing by name, and two handlers of one name.
constexpr const char* kScriptHandlers = R"(
heard = {}
local function recorder(label)
    local r = { label = label }
    function r:Handle(name) heard[#heard + 1] = self.label .. " " .. name end
    return r
end
local first, second = recorder("first"), recorder("second")
bus:RegisterAsEventHandler("Twin", first, first.Handle, {"Refill"}, 1)
bus:RegisterAsEventHandler("Twin", second, second.Handle, {"Refill"}, 1)
bus:SubscribeToEvent("Twin", {"Use", "Serve"}, 2)
bus:UnsubscribeFromEvent("Twin", {"Serve"}, 1)
bus:SendEvent("Use", {}, 0)
bus:SendEvent("Serve", {}, 0)
bus:SendEvent("Refill", {}, 0)
assert(table.concat(heard, ", ") == "first Use, first Refill, second Refill", table.concat(heard, ", "))

heard = {}
bus:UnregisterAsEventHandler("Twin")
assert(not bus:IsRegisteredAsEventHandler("Twin"))
bus:SendEvent("Refill", {}, 0)
bus:SendEvent("Use", {}, 0)
assert(table.concat(heard, ", ") == "second Refill", table.concat(heard, ", "))
)";

TEST_F(EventHelperTest, ScriptHandlersSubscribeByNameAndASecondOneOfANameStaysActive)
{
    // Calls that name a handler act on the first one of that name. "Use" therefore goes to the
    // first twin only, and unregistering removes that twin. The second keeps getting "Refill",
    // although the name then counts as unregistered.
    EXPECT_EQ(Run(kScriptHandlers), "");
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// Handlers in the dispatcher's slots; a running dispatch would leave empty ones.
size_t LiveHandlers(const Orvane::CEventDispatcher& dispatcher)
{
    // Counts the slots that hold a handler instead of taking GetCount(), because a slot can be
    // empty.
    size_t live = 0;
    for (size_t slot = 0; slot < dispatcher.GetCount(); ++slot)
        live += dispatcher.GetHandler(slot) != nullptr ? 1 : 0;
    return live;
}

TEST_F(EventHelperTest, AFlightsScriptHandlersLeaveTheDispatcherWithItsRegistry)
{
    // Measured after SetUp, so the global environment's own button log is already included in the
    // number.
    const size_t before = LiveHandlers(m_Dispatcher);
    m_Scripts->EnterFlightEnvironment();
    // The handler is a local of the chunk, so the registration alone keeps it in use after the
    // chunk has ended.
    ASSERT_EQ(Run("local h = {} function h:Handle() end "
                  "bus:RegisterAsEventHandler('Flight', h, h.Handle, {'Refill'}, 1)"),
              "");
    ASSERT_NE(m_Bus->FindScriptHandler("Flight"), nullptr);
    EXPECT_EQ(LiveHandlers(m_Dispatcher), before + 2) << "the flight's button log and its handler";
    LeaveFlight();
    // The test does not unregister the handler: leaving the flight has to take it out of the
    // registry and out of the dispatcher, which the count at the end confirms.
    EXPECT_EQ(m_Bus->FindScriptHandler("Flight"), nullptr);
    EXPECT_NE(m_Bus->FindScriptHandler("ButtonLog"), nullptr) << "the global one stays";
    EXPECT_EQ(LiveHandlers(m_Dispatcher), before);
}

// A Lua handler of a script event sends it again; the game object after it in the outer dispatch reads
// the arguments of the event it was sent.
constexpr const char* kResend = R"(
bus:RegisterEvent("Ping", {"N", 0}, 2)
local echo = {}
function echo:Handle(name, args)
    if args.N == 1 then bus:SendEvent("Ping", {"N", 2}, 2) end
end
bus:RegisterAsEventHandler("Echo", echo, echo.Handle, {"Ping"}, 1)
)";

TEST_F(EventHelperTest, AScriptSendFromAHandlerOfTheSameEventLeavesTheOuterValues)
{
    ASSERT_EQ(Run(kResend), "");
    // Created after the script handler, so it comes second in each delivery. It hears the inner
    // event before the outer one has reached it.
    JournalHandler after("after", &m_Journal);
    after.SubscribeToEvent("Ping");
    after.RecordNumber("N");
    ASSERT_EQ(Run("bus:SendEvent('Ping', {'N', 1}, 2)"), "");
    // The echo gets N = 1 and sends N = 2, which "after" hears first. The outer delivery then goes
    // on with its 1 intact, because a script's send does not write into the event being delivered.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"after Ping 2", "after Ping 1"}));
}

TEST_F(EventHelperTest, AGameCodeSendFromAHandlerOfTheSameEventOverwritesTheOuterValues)
{
    JournalHandler echo("echo", &m_Journal);
    JournalHandler after("after", &m_Journal);
    echo.SubscribeToEvent("ActivateVO");
    after.SubscribeToEvent("ActivateVO");
    after.RecordNumber("MusicVolume");
    // The comparison with 1 ends the recursion: the event sent from here carries 2, so the second
    // call sends nothing.
    echo.OnEvent([](const Event& event) {
        if (event.GetArg<float>("MusicVolume") == 1.0f)
            EventHelper::SendEvent("ActivateVO", "MusicVolume", 2.0f);
    });
    EventHelper::SendEvent("ActivateVO", "MusicVolume", 1.0f);
    // SendEvent from game code writes into the one registered event, which is also the event the
    // outer delivery is passing on. After the inner send that event holds 2, so "after" reads 2
    // both times and the 1 is lost to it.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"echo ActivateVO", "echo ActivateVO", "after ActivateVO 2",
                                                   "after ActivateVO 2"}));
}

TEST_F(EventHelperTest, TheKeyboardCallbacksSendTheirEvents)
{
    // The bus installs both callbacks during the set-up. Calling them here plays the part of the
    // platform's keyboard.
    ASSERT_NE(m_Platform.text, nullptr);
    ASSERT_NE(m_Platform.visibility, nullptr);
    JournalHandler keyboard("keyboard", &m_Journal);
    keyboard.SubscribeToEvent("OSK_TEXT_CHANGED");
    keyboard.SubscribeToEvent("OSK_VISIBILITY_CHANGED");
    // The platform reports visibility as a number and the event declares a boolean, so 1 must
    // arrive as true and 0 as false.
    m_Platform.visibility(1);
    EXPECT_TRUE(m_Bus->GetEvent("OSK_VISIBILITY_CHANGED")->GetArg<bool>("isVisible"));
    // The text ends in a two-byte UTF-8 character, which has to come through byte for byte.
    m_Platform.text("Ahoj \xc3\xa9");
    EXPECT_STREQ(m_Bus->GetEvent("OSK_TEXT_CHANGED")->GetArg<const char*>("Text"), "Ahoj \xc3\xa9");
    m_Platform.visibility(0);
    EXPECT_FALSE(m_Bus->GetEvent("OSK_VISIBILITY_CHANGED")->GetArg<bool>("isVisible"));
    EXPECT_EQ(m_Journal,
              (std::vector<std::string>{"keyboard OSK_VISIBILITY_CHANGED", "keyboard OSK_TEXT_CHANGED",
                                        "keyboard OSK_VISIBILITY_CHANGED"}));

    // The platform still holds the callback after the bus is destroyed, so a late keyboard report
    // must find no bus and be ignored.
    m_Bus.reset();
    m_Platform.text("late");
}

TEST_F(EventHelperTest, TheButtonLogOfTheGameScriptsWritesEachButtonInputInEveryEnvironment)
{
    // The button log is a script that prints, so its lines can only be seen by capturing the
    // standard output around the three sends.
    testing::internal::CaptureStdout();
    EventHelper::SendEvent("ButtonInput", "Arguments", "Play");
    m_Scripts->EnterFlightEnvironment();
    EventHelper::SendEvent("ButtonInput", "Arguments", "Serve");
    LeaveFlight();
    EventHelper::SendEvent("ButtonInput", "Arguments", "Map");
    const std::string output = testing::internal::GetCapturedStdout();
    const size_t play = output.find("ButtonInput: Play\n");
    const size_t serve = output.find("ButtonInput: Serve\n");
    const size_t map = output.find("ButtonInput: Map\n");
    EXPECT_NE(play, std::string::npos) << output;
    // A line that is missing gives npos, the largest value, and would pass as "later" in these
    // comparisons. That is why each position is also checked against npos on its own.
    EXPECT_LT(play, serve) << output;
    EXPECT_LT(serve, map) << output;
    EXPECT_NE(serve, std::string::npos) << output;
    EXPECT_NE(map, std::string::npos) << output;
    // The global environment's log is still registered while the flight runs. A second "Serve"
    // line would mean that it wrote along with the flight's own.
    EXPECT_EQ(output.find("ButtonInput: Serve\n", serve + 1), std::string::npos) << "one log per environment";
}

using EventHelperDeathTest = EventHelperTest;

// Googletest runs suites whose name ends in "DeathTest" before the others, which is the reason for
// the second name of the fixture.
TEST_F(EventHelperDeathTest, BadScriptValuesAndUnknownHandlersEndTheProgram)
{
    // In this style the child process runs the test again from its start, set-up included, instead
    // of going on from a forked copy of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* chunk;
        const char* message;
    };
    // The messages are regular expressions, so the parentheses are escaped. In the second case the
    // count of 3 reaches past the name 'B' to a value that is not there, and nil is none of the
    // accepted kinds.
    const Case cases[] = {
        {"bus:RegisterEvent('Late', {'A', {}}, 2)",
         "RegisterEvent_Lua arg must be number, string or boolean"},
        {"bus:RegisterEvent('Late', {'A', 1, 'B'}, 3)",
         "RegisterEvent_Lua arg must be number, string or boolean"},
        {"bus:SendEvent('Refill', {'A', print}, 2)", "SendEvent_Lua arg must be number, string or boolean"},
        {"bus:SendEvent('CoinsIncreased', {'Coins', 1}, 2)", "GetArg\\(Coins\\) not found"},
        {"bus:UnregisterAsEventHandler('nobody')",
         "UnregisterAsEventHandler nobody, but it is not registered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        // The chunk runs in the child process only. The parent's bus is left unchanged, so each
        // case starts from the same state.
        EXPECT_DEATH(Run(c.chunk), c.message);
    }
}

// A wrong kind of value is only logged and the event left out, but a name the event does not
// declare ends the program. The second call has a correct first name, which shows that both names
// are checked.
TEST_F(EventHelperDeathTest, QueueingAnEventWithoutTheNamedArgumentsIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(m_Bus->QueueEvent("OnLevelStart", "Lvl", 2, "Restarting", true),
                 "GetArg\\(Lvl\\) not found");
    EXPECT_DEATH(m_Bus->QueueEvent("CoinsIncreased", "Amount", 2, "Doubled", true),
                 "GetArg\\(Doubled\\) not found");
}

TEST_F(EventHelperDeathTest, RegisteringWithoutACurrentRegistryIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Stops between leaving the flight and resuming the global environment, the one stretch in
    // which the bus exists without a current registry.
    m_Scripts->EnterFlightEnvironment();
    m_Scripts->ClearFlightObjects();
    m_Scripts->LeaveFlightEnvironment();
    EXPECT_DEATH(m_Bus->RegisterEvent("Late"), "EventHelper: no registry is current");
    // The parent process survives the death check, so it has to make the global environment
    // current again before the rig is taken down.
    m_Scripts->ResumeGlobalEnvironment();
}
}

namespace
{
// The game's own senders: the pause logic (one PAUSE_APP for two inactive reports, one ACTIVATE_APP),
// the state changer's map and flight requests, and an attribution milestone, which reaches the ad
// system's events while analytics has not answered.
TEST_F(EventHelperTest, ThePauseLogicTheStateChangerAndAttributionSendTheirEvents)
{
    JournalHandler handler("Game", &m_Journal);
    for (const char* name : {"PAUSE_APP", "ACTIVATE_APP", "EnterMapState", "EnterFlightState"})
        ASSERT_TRUE(handler.SubscribeToEvent(name)) << name;

    // The pause state belongs to the application class and not to an object, so it is reset before
    // use and again after the last report.
    Skyhaul::Application::ResetPauseState();
    Skyhaul::Application::SetStarted();
    // The second round reports the same inactive state again. Only the change from active to
    // inactive may send "PAUSE_APP", so the journal has it once.
    for (int report = 0; report < 2; ++report) {
        Skyhaul::Application::SetInactive(true);
        Skyhaul::Application::UpdatePauseState();
    }
    Skyhaul::Application::SetInactive(false);
    Skyhaul::Application::UpdatePauseState();
    Skyhaul::Application::ResetPauseState();

    Skyhaul::StateChanger changer;
    changer.EnterMap(nullptr);
    changer.EnterFlight(nullptr);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"Game PAUSE_APP", "Game ACTIVATE_APP",
                                                   "Game EnterMapState", "Game EnterFlightState"}));

    adsystem::StandInCalls::Clear();
    const std::unique_ptr<adsystem::Events> events = adsystem::Events::Create(nullptr, {});
    EventHelper::SetAdEvents(events.get());
    EventHelper::SendAttributionEvent("shop_visit");
    // The ad system's events belong to this test, so the bus must drop its pointer to them before
    // they are destroyed at the end.
    EventHelper::SetAdEvents(nullptr);
    const std::vector<std::string>& calls = adsystem::StandInCalls::GetCalls();
    // Searches the recorded calls for the expected one instead of comparing the whole list, so
    // other calls recorded beside it do not matter.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Events::SendEvent(1, shop_visit, {}, {})"), calls.end());
}
}

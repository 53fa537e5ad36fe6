// The event handler base over a plain dispatcher reached through test bus hooks: registration and
// subscription by name, delivery in the dispatcher's order, the Lua handler and its error path, and
// what is left to do once the bus is gone.
#include "Core/Event/sh_EventHandler.h"

#include "Core/Event/sh_Event.h"
#include "Core/Event/sh_EventBusHooks.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvane::LuaObject;
using Orvane::LuaState;
using Skyhaul::Event;
using Skyhaul::EventHandler;

// The journal expectations spell this value out, as in "first 19", so a change here has to be made
// in those strings too.
constexpr int32_t kCartMoved = 19;
constexpr int32_t kTaskCompleted = 87;

// The bus the hooks stand for: a plain dispatcher and two registered names.
Orvane::CEventDispatcher* g_Dispatcher = nullptr;

// The two test names are tried before the engine's table, so a game event and an engine event can
// be subscribed to through the same call. The result for a name neither side knows is passed on
// unchanged.
int32_t TestEventId(const char* name)
{
    if (std::strcmp(name, "CartMoved") == 0)
        return kCartMoved;
    if (std::strcmp(name, "TASK_COMPLETED") == 0)
        return kTaskCompleted;
    return Orvane::FindEngineEvent(name);
}

// The hooks carry no context argument, so they reach the fixture's dispatcher through the global.
// SetUp fills the global before it installs the hooks, so neither hook runs on a null pointer.
void TestAddHandler(Orvane::IEventHandler* handler)
{
    g_Dispatcher->AddHandler(handler, true);
}

void TestRemoveHandler(Orvane::IEventHandler* handler)
{
    g_Dispatcher->RemoveHandler(handler);
}

// The installed pointer refers to this object, which has static storage and so stays valid from
// one test to the next.
constexpr Skyhaul::EventBusHooks kTestHooks{&TestEventId, &TestAddHandler, &TestRemoveHandler};

// A game object's handler: writes its name into the journal and answers with result.
class JournalHandler : public EventHandler
{
public:
    // The journal is borrowed and has to outlive the handler, so each test declares its vector
    // before its handlers. The default result of 1 lets delivery go on to the next handler; a test
    // that wants to stop it passes kEventConsumed.
    JournalHandler(const char* name, std::vector<std::string>* journal, int32_t result = 1)
        : EventHandler(name), m_Journal(journal), m_Result(result)
    {}
    // Handlers are locals of the test body, so this runs before TearDown, while the dispatcher and
    // usually the hooks are still there. A test that removes the hooks has to take its registered
    // handlers out of the dispatcher itself.
    ~JournalHandler() override { UnregisterAsEventHandler(); }

    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // One entry is the handler's name, a space and the numeric event type: a handler "last"
        // that gets event 19 writes "last 19".
        m_Journal->push_back(std::string(GetName()) + " " + std::to_string(event.GetType()));
        return m_Result;
    }

private:
    std::vector<std::string>* m_Journal;
    int32_t m_Result;
};

// A plain handler as scripts make them; it leaves the dispatcher when it dies, as the bus does.
class ScriptHandler : public EventHandler
{
public:
    explicit ScriptHandler(const char* name) : EventHandler(name) {}
    ~ScriptHandler() override { UnregisterAsEventHandler(); }
};

class EventHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dispatcher is published before the hooks that dereference it; TearDown takes the two
        // away in the opposite order.
        g_Dispatcher = &m_Dispatcher;
        Skyhaul::SetEventBusHooks(&kTestHooks);
        m_Module = std::make_unique<Orvane::CScriptModule>();
        const Orvane::FunctionMember<void, EventHandlerTest, const char*, const LuaObject*> onError(
            this, &EventHandlerTest::OnChunkError);
        LuaState::SetErrorCallback(&onError);
    }

    void TearDown() override
    {
        // The module, and the script state with it, goes while the hooks are still installed. The
        // current state is then cleared so that the next test does not start with a pointer to
        // this one.
        m_Module.reset();
        LuaState::SetCurrent(nullptr);
        Skyhaul::SetEventBusHooks(nullptr);
        g_Dispatcher = nullptr;
    }

    // A script chunk is not expected to fail in these tests, so an error that arrives here fails
    // the running test with the Lua message.
    void OnChunkError(const char* message, const LuaObject*) { ADD_FAILURE() << message; }
    void OnListenedError(const char* message, const LuaObject*) { m_Heard.push_back(message); }

    // Only a test that expects a Lua handler to fail calls this. Without a listener such an error
    // ends the program, which the death test relies on.
    void ListenToErrors()
    {
        const Orvane::FunctionMember<void, EventHandlerTest, const char*, const LuaObject*> listener(
            this, &EventHandlerTest::OnListenedError);
        m_Module->SetErrorListener(&listener);
    }

    // Valid only between SetUp and TearDown, as the state belongs to the module.
    LuaState& State() const { return m_Module->GetScriptManager()->m_State; }
    lua_State* L() const { return State().m_Interpreter; }

    void Run(const char* chunk)
    {
        // Both checks are non-fatal, so the test goes on after a bad chunk. The second one also
        // means Run has to be called with an empty Lua stack, since a value left by the caller
        // would be counted against the chunk.
        EXPECT_EQ(State().RunString(chunk, "test", 0), 0);
        EXPECT_EQ(lua_gettop(L()), 0);
    }

    void Expose(const char* global, EventHandler* handler)
    {
        // Push leaves one value on the stack and lua_setglobal takes it off again, so the stack is
        // level for the next Run.
        Orvane::LuaExposed<EventHandler>::Push(L(), handler);
        lua_setglobal(L(), global);
    }

    // A script table whose HandleEvent appends "<self's tag> <name> <argument count>" to "calls", and
    // raises when the table's field "fails" is set.
    void DefineRecorder()
    {
        // The level 0 given to error keeps Lua from putting a source position before the message,
        // so tests can compare the whole text. Calling pairs on args also checks that a table is
        // passed even for an event without arguments, since pairs raises on nil.
        Run("calls = {}\n"
            "function MakeRecorder(tag, fails)\n"
            "    local recorder = {tag = tag, fails = fails}\n"
            "    function recorder.HandleEvent(self, name, args)\n"
            "        if self.fails then error(self.tag .. ' failed on ' .. name, 0) end\n"
            "        local count = 0\n"
            "        for _ in pairs(args) do count = count + 1 end\n"
            "        calls[#calls + 1] = self.tag .. ' ' .. name .. ' ' .. count\n"
            "        lastArgs = args\n"
            "    end\n"
            "    return recorder\n"
            "end\n");
    }

    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        lua_getglobal(L(), "calls");
        // lua_geti pushes the element and returns its type, so the loop ends at the first entry
        // that is not a string. With two calls, i = 1 and i = 2 are copied and popped, and i = 3
        // pushes a nil and stops.
        for (lua_Integer i = 1; lua_geti(L(), -1, i) == LUA_TSTRING; ++i) {
            calls.push_back(lua_tostring(L(), -1));
            lua_pop(L(), 1);
        }
        // Two values are left: the element that ended the loop and the "calls" table.
        lua_pop(L(), 2);
        return calls;
    }

    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Orvane::CScriptModule> m_Module;
    std::vector<std::string> m_Heard;
};

TEST_F(EventHandlerTest, SubscribedHandlersGetEventsInTheDispatchersOrderUntilOneConsumesIt)
{
    std::vector<std::string> journal;
    JournalHandler first("first", &journal);
    JournalHandler deaf("deaf", &journal);
    JournalHandler consumer("consumer", &journal, Orvane::kEventConsumed);
    JournalHandler last("last", &journal);
    // The order of this list is the delivery order the expectations below depend on.
    for (JournalHandler* handler : {&first, &deaf, &consumer, &last})
        handler->RegisterAsEventHandler();
    EXPECT_EQ(m_Dispatcher.GetCount(), 4u);
    EXPECT_NE(first.GetId(), deaf.GetId());

    EXPECT_TRUE(first.SubscribeToEvent("CartMoved"));
    // A second subscription to the same event reports false and adds nothing; the journal below
    // shows one "first 19" for the one event sent.
    EXPECT_FALSE(first.SubscribeToEvent("CartMoved"));
    EXPECT_TRUE(first.SubscribeToEvent("EventViewportChanged"));
    EXPECT_TRUE(last.SubscribeToEvent("EventViewportChanged"));
    // Subscribing by number and by name are interchangeable: this one is taken back by name
    // further down.
    EXPECT_TRUE(consumer.SubscribeToEventId(kCartMoved));
    EXPECT_TRUE(last.SubscribeToEvent("CartMoved"));
    // An unknown name is subscribed as -1, which no event has.
    EXPECT_TRUE(deaf.SubscribeToEvent("NoSuchEvent"));

    Event cartMoved(kCartMoved, "CartMoved");
    m_Dispatcher.SendEvent(cartMoved);
    m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventViewportChanged));
    // Event 19 goes to first, then to consumer, whose result stops it before last. Event 3 passes
    // consumer by, as it did not subscribe to it, and so reaches both first and last.
    EXPECT_EQ(journal, (std::vector<std::string>{"first 19", "consumer 19", "first 3", "last 3"}));

    journal.clear();
    first.UnsubscribeFromEvent("CartMoved");
    consumer.UnsubscribeFromEvent("CartMoved");
    m_Dispatcher.SendEvent(cartMoved);
    // With first and consumer unsubscribed nothing consumes the event any more, so last, which
    // missed it before, now gets it.
    EXPECT_EQ(journal, std::vector<std::string>{"last 19"});
}

TEST_F(EventHandlerTest, UnregisteringClearsTheSubscriptionsAndRegisteringAgainGivesANewId)
{
    std::vector<std::string> journal;
    JournalHandler handler("handler", &journal);
    EXPECT_FALSE(handler.HasId());
    handler.RegisterAsEventHandler();
    EXPECT_TRUE(handler.IsRegisteredAsEventHandler());
    // Kept because unregistering resets the handler's id, and the comparison after the second
    // registration needs the old one.
    const int32_t firstId = handler.GetId();
    handler.SubscribeToEvent("CartMoved");

    handler.UnregisterAsEventHandler();
    EXPECT_FALSE(handler.IsRegisteredAsEventHandler());
    EXPECT_EQ(handler.GetId(), Orvane::IEventHandler::kNoId);
    EXPECT_EQ(m_Dispatcher.GetCount(), 0u);
    EXPECT_FALSE(handler.AcceptsEvent(kCartMoved));

    handler.RegisterAsEventHandler();
    EXPECT_NE(handler.GetId(), firstId);
    m_Dispatcher.SendEvent(Event(kCartMoved, "CartMoved"));
    // The handler is in the dispatcher again but its earlier subscription did not come back, so a
    // handler that registers anew has to subscribe anew.
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventHandlerTest, ALuaHandlerIsCalledWithItsObjectTheNameAndTheArguments)
{
    DefineRecorder();
    ScriptHandler handler("ScriptHandler");
    Expose("handler", &handler);
    // The comparisons with true check that the binding hands the script a real boolean and not
    // just some truthy value.
    Run("recorder = MakeRecorder('recorder')\n"
        "handler:SetLuaHandleEventFunc(recorder)\n"
        "handler:RegisterAsEventHandler()\n"
        "assert(handler:SubscribeToEvent('TASK_COMPLETED') == true)\n"
        "assert(handler:SubscribeToEvent('EventLanguageChanged') == true)\n");

    Event task(kTaskCompleted, "TASK_COMPLETED");
    task.AddArg("Id", 12);
    task.AddArg("Name", "deliver");
    m_Dispatcher.SendEvent(task);
    task.PushArgTable();
    lua_setglobal(L(), "taskArgs");
    // rawequal shows that the script was given the event's own argument table and not a copy. This
    // has to run before the next event is sent, because the recorder then overwrites lastArgs.
    Run("assert(rawequal(lastArgs, taskArgs) and lastArgs.Id == 12 and lastArgs.Name == 'deliver')");

    m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventLanguageChanged));
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"recorder TASK_COMPLETED 2", "recorder EventLanguageChanged 0"}));
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(EventHandlerTest, SetLuaHandlerCallsTheFunctionWithTheGivenObject)
{
    DefineRecorder();
    ScriptHandler handler("ScriptHandler");
    Run("owner = MakeRecorder('owner')");
    const LuaObject owner = State().GetGlobals()->GetField("owner");
    // The object and the function are given separately here, while SetLuaHandleEventFunc takes one
    // table and finds "HandleEvent" in it. The tag "owner" in the recorded call shows that the
    // object arrives as self.
    handler.SetLuaHandler(owner, owner.GetField("HandleEvent"));
    handler.RegisterAsEventHandler();
    handler.SubscribeToEvent("CartMoved");
    m_Dispatcher.SendEvent(Event(kCartMoved, "CartMoved"));
    EXPECT_EQ(Calls(), std::vector<std::string>{"owner CartMoved 0"});
}

TEST_F(EventHandlerTest, AFailingLuaHandlerReportsToTheErrorListenerAndDeliveryGoesOn)
{
    ListenToErrors();
    DefineRecorder();
    ScriptHandler failing("failing");
    ScriptHandler after("after");
    std::vector<std::string> journal;
    JournalHandler native("native", &journal);
    Expose("failing", &failing);
    Expose("after", &after);
    // The failing handler is registered first, so whatever the later ones record proves that
    // delivery went past the error. Both a game event and an engine event are subscribed to, so
    // each kind is tried with a failure.
    Run("for _, h in ipairs({{failing, MakeRecorder('failing', true)}, {after, MakeRecorder('after')}}) do\n"
        "    h[1]:SetLuaHandleEventFunc(h[2])\n"
        "    h[1]:RegisterAsEventHandler()\n"
        "    h[1]:SubscribeToEvent('CartMoved')\n"
        "    h[1]:SubscribeToEvent('EventReset')\n"
        "end\n");
    native.RegisterAsEventHandler();
    native.SubscribeToEvent("CartMoved");

    m_Dispatcher.SendEvent(Event(kCartMoved, "CartMoved"));
    m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventReset));
    EXPECT_EQ(m_Heard,
              (std::vector<std::string>{"failing failed on CartMoved", "failing failed on EventReset"}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"after CartMoved 0", "after EventReset 0"}));
    // The native handler comes last and subscribed only to CartMoved, so it has one entry although
    // two events were sent.
    EXPECT_EQ(journal, std::vector<std::string>{"native 19"});
    // The error path has to clean up after itself as well: a message left on the stack would show
    // here.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(EventHandlerTest, AHandlerWithoutALuaFunctionInThisStateDoesNothing)
{
    ScriptHandler handler("handler");
    handler.RegisterAsEventHandler();
    handler.SubscribeToEvent("CartMoved");
    // A table without "HandleEvent" leaves no function.
    Run("plain = {}");
    handler.SetLuaHandleEventFunc(State().GetGlobals()->GetField("plain"));
    // HandleEvent is called directly because the dispatcher would hide the result. It must not be
    // kEventConsumed, or a handler without a function would keep the event from those after it.
    EXPECT_NE(handler.HandleEvent(Event(kCartMoved, "CartMoved")), Orvane::kEventConsumed);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(EventHandlerTest, SetLuaHandleEventFuncFromAScriptTakesOnlyATable)
{
    ScriptHandler handler("handler");
    Expose("handler", &handler);
    // pcall turns the argument error into a value, so the chunk itself succeeds and Run's checks
    // hold. The find is a plain search and accepts any position text that Lua puts before the
    // message.
    Run("local ok, message = pcall(handler.SetLuaHandleEventFunc, handler, 5)\n"
        "assert(not ok and message:find('SetLuaHandleEventFunc expects a table', 1, true), message)\n");
}

TEST_F(EventHandlerTest, WithoutTheBusRegisteringOnlySetsTheFlagAndUnregisteringOnlyClears)
{
    std::vector<std::string> journal;
    JournalHandler before("before", &journal);
    before.RegisterAsEventHandler();
    before.SubscribeToEvent("CartMoved");
    const int32_t id = before.GetId();

    // Only the hooks go; the dispatcher itself lives on, so its count and the handler's id can
    // show whether it was touched.
    Skyhaul::SetEventBusHooks(nullptr);
    before.UnregisterAsEventHandler();
    EXPECT_FALSE(before.IsRegisteredAsEventHandler());
    EXPECT_FALSE(before.AcceptsEvent(kCartMoved));
    // The dispatcher was not reached.
    EXPECT_EQ(before.GetId(), id);
    EXPECT_EQ(m_Dispatcher.GetCount(), 1u);
    // The handler is still listed, and its destructor can no longer reach the dispatcher through
    // the hooks. Without this call the dispatcher would keep a pointer to a dead object.
    m_Dispatcher.RemoveHandler(&before);

    JournalHandler without("without", &journal);
    without.RegisterAsEventHandler();
    EXPECT_TRUE(without.IsRegisteredAsEventHandler());
    // The flag is the handler's own, while the id comes from the dispatcher, so without the bus
    // the first is set and the second stays missing.
    EXPECT_FALSE(without.HasId());
    EXPECT_EQ(m_Dispatcher.GetCount(), 0u);
    // Only the engine's names resolve.
    without.SubscribeToEvent("CartMoved");
    // With the hooks gone the test's own name lookup is out of play, so "CartMoved" no longer
    // leads to 19.
    EXPECT_FALSE(without.AcceptsEvent(kCartMoved));
    EXPECT_TRUE(without.SubscribeToEvent("EventFullscreenChanged"));
    EXPECT_TRUE(without.AcceptsEvent(Orvane::EventFullscreenChanged));
}

using EventHandlerDeathTest = EventHandlerTest;

// ListenToErrors is deliberately not called here, which is the one difference in setup from the
// test where delivery goes on.
TEST_F(EventHandlerDeathTest, AFailingLuaHandlerWithoutAnErrorListenerEndsTheProgram)
{
    DefineRecorder();
    ScriptHandler handler("handler");
    Expose("handler", &handler);
    Run("handler:SetLuaHandleEventFunc(MakeRecorder('broken', true))\n"
        "handler:RegisterAsEventHandler()\n"
        "handler:SubscribeToEvent('TASK_COMPLETED')\n"
        "handler:SubscribeToEvent('EventOrientationChanged')\n");
    const Event task(kTaskCompleted, "TASK_COMPLETED");
    // EXPECT_DEATH runs its statement in a child process, so the handler and the script state here
    // are unharmed and the second event can be tried in the same way.
    EXPECT_DEATH(m_Dispatcher.SendEvent(task), "Lua nError: broken failed on TASK_COMPLETED\n");
    EXPECT_DEATH(m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventOrientationChanged)),
                 "Lua nError: broken failed on EventOrientationChanged\n");
}
}

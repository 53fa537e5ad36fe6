// A game event send against the engine dispatcher's own: "CoinsIncreased" with its integer argument,
// sent through the game event bus to ten C++ handlers and one Lua handler, against a plain engine event
// of the same id dispatched to ten C++ handlers and one handler that calls the same Lua function with a
// table made once. Besides the time ratio it prints the heap allocations per send, which the bus keeps
// at the dispatcher's own.
#include "Core/Event/sh_Event.h"
#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Src/Event/sh_EventHelper.h"

#include "CountingNew.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua5.3/lua.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

using Bench::g_Allocations;

namespace
{
constexpr int kCppHandlers = 10;
constexpr const char* kEventName = "CoinsIncreased";
constexpr const char* kCounter = "allocations/send";

const char* const kScript = "coins = { total = 0 }\n"
                            "function coins:HandleEvent(name, arguments) self.total = self.total + arguments.Amount end\n";

class Counting : public Skyhaul::EventHandler
{
public:
    Counting() : EventHandler("Counting") {}
    int32_t HandleEvent(const Orvane::CEvent&) override
    {
        ++count;
        return 1;
    }
    long count = 0;
};

// The baseline's Lua side: the same function with its object, name and a table made once.
class PlainLua : public Orvane::IEventHandler
{
public:
    int32_t type = -1;
    Orvane::LuaObject object;
    Orvane::LuaObject function;
    Orvane::LuaObject name;
    Orvane::LuaObject arguments;

    bool AcceptsEvent(uint32_t eventType) override { return static_cast<int32_t>(eventType) == type; }
    int32_t HandleEvent(const Orvane::CEvent&) override
    {
        function.Push();
        object.Push();
        name.Push();
        arguments.Push();
        function.Call(3, 0);
        return 1;
    }
};

struct World
{
    World()
    {
        bus.Init(Skyhaul::EventHelper::kFirstGameId, &busDispatcher);
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        if (luaL_dostring(l, kScript) != LUA_OK)
            std::abort();
        const Orvane::LuaObject* globals = Orvane::LuaState::GetCurrent()->GetGlobals();
        const Orvane::LuaObject coins = globals->GetField("coins");

        for (Counting& handler : cpp) {
            handler.RegisterAsEventHandler();
            handler.SubscribeToEvent(kEventName);
        }
        lua.RegisterAsEventHandler();
        lua.SubscribeToEvent(kEventName);
        lua.SetLuaHandleEventFunc(coins);

        const int32_t id = Skyhaul::EventHelper::GetEventId(kEventName);
        for (Counting& handler : plainCpp) {
            plainDispatcher.AddHandler(&handler, true);
            handler.SubscribeToEventId(id);
        }
        plainLua.type = id;
        plainLua.object = coins;
        plainLua.function = coins.GetField("HandleEvent");
        lua_pushstring(l, kEventName);
        plainLua.name = Orvane::LuaObject(l, -1, true);
        lua_newtable(l);
        lua_pushinteger(l, 5);
        lua_setfield(l, -2, "Amount");
        plainLua.arguments = Orvane::LuaObject(l, -1, true);
        plainDispatcher.AddHandler(&plainLua, true);
        plainEvent = Orvane::CEvent(static_cast<uint32_t>(id));
    }
    ~World()
    {
        for (Counting& handler : cpp)
            handler.UnregisterAsEventHandler();
        lua.UnregisterAsEventHandler();
        for (Counting& handler : plainCpp)
            plainDispatcher.RemoveHandler(&handler);
        plainDispatcher.RemoveHandler(&plainLua);
    }

    // The script module makes the Lua state current; the bus and the handlers live in it.
    Orvane::CScriptModule scripts;
    Orvane::CEventDispatcher busDispatcher;
    Skyhaul::EventHelper bus;
    Counting cpp[kCppHandlers];
    Skyhaul::EventHandler lua{"Lua"};
    Orvane::CEventDispatcher plainDispatcher;
    Counting plainCpp[kCppHandlers];
    PlainLua plainLua;
    Orvane::CEvent plainEvent;
};

World* g_World = nullptr;

template <typename Send> void Measure(benchmark::State& run, Send send)
{
    send();
    const long before = g_Allocations.load();
    long sends = 0;
    for (auto _ : run) {
        send();
        ++sends;
    }
    run.counters[kCounter] = sends ? static_cast<double>(g_Allocations.load() - before) / sends : 0.0;
}

void BM_GameEventSend(benchmark::State& run)
{
    Measure(run, [] { Skyhaul::EventHelper::SendEvent(kEventName, "Amount", 5); });
}
BENCHMARK(BM_GameEventSend);

void BM_EngineEventSend(benchmark::State& run)
{
    Measure(run, [] { g_World->plainDispatcher.SendEvent(g_World->plainEvent); });
}
BENCHMARK(BM_EngineEventSend);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        World world;
        g_World = &world;
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("Ratio of time to the engine dispatcher's plain send:\n");
        reporter.PrintRatio("game event send / engine event send", "BM_GameEventSend", "BM_EngineEventSend");
        std::printf("Heap allocations per send:\n");
        Bench::RatioReporter::Print("game event send", reporter.CounterMedian("BM_GameEventSend", kCounter));
        Bench::RatioReporter::Print("engine event send", reporter.CounterMedian("BM_EngineEventSend", kCounter));
        if (world.cpp[0].count == 0 || world.plainCpp[0].count == 0)
            std::printf("  (a handler received nothing)\n");
        g_World = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

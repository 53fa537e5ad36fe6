// The script binding layer against plain Lua C API code doing the same work, in one process:
// a bound C++ method called from a Lua loop through the class's method table, against a plain
// lua_CFunction in a classic userdata metatable (type check, number check, call, push); and a typed
// call from C++ into a Lua function, against a raw lua_pcall of the same function and arguments.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"

#include "LuaLoop.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua5.3/lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Measures both directions of the Lua binding, each next to a hand-written equivalent, inside a
// single Lua state. World creates that state, loads the script, and publishes one counter through
// the binding and one through a classic metatable. The benchmarks reach it through g_World, which
// main sets only while the World is alive. Each iteration makes kCallsPerLoop calls, so the cost
// of the loop around them is spread thin.
constexpr int kCallsPerLoop = 1000;

// Both sides end in the same Add, so the difference in time comes from the way the call gets
// there.
class CCounter : public Orvane::LuaExposed<CCounter>
{
public:
    static const Orvane::LuaClassDef& GetLuaClassDef();
    float Add(float value)
    {
        m_Total += value;
        return m_Total;
    }
    float m_Total = 0;
};

// Built at the first call and kept for the life of the process; later calls return the same
// definition.
const Orvane::LuaClassDef& CCounter::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<CCounter>("Bench::CCounter").Method("Add", &CCounter::Add).Build();
    return def;
}

// The metatable's name, used both when the userdata is pushed and when it is checked; the two must
// agree.
constexpr const char* kBaselineType = "Bench.BaselineCounter";

// Argument 1 is the object before the colon, argument 2 the number. A wrong type raises a Lua
// error instead of returning. The 1 tells Lua that one result is on the stack.
int BaselineAdd(lua_State* l)
{
    CCounter* counter = Bench::CheckBaselineUserdata<CCounter>(l, 1, kBaselineType);
    const float value = static_cast<float>(luaL_checknumber(l, 2));
    lua_pushnumber(l, counter->Add(value));
    return 1;
}

// The loop count is pasted in from kCallsPerLoop, so the script and the item counts can't drift
// apart.
const std::string kScript = "function Loop(object)\n"
                            "    for i = 1, " +
                            std::to_string(kCallsPerLoop) +
                            " do object:Add(1.5) end\n"
                            "end\n"
                            "hooks = { t = 0 }\n"
                            "function hooks.Update(self, dt) self.t = self.t + dt end\n";

struct World
{
    // The script runs first, because the three handles at the end fetch what it defines. Lua is
    // given the addresses of bound and plain, so the World must stay in place while scripts can
    // reach them.
    World()
    {
        Orvane::LuaState::SetCurrentId(1);
        state = std::make_unique<Orvane::LuaState>(true);
        lua_State* l = state->m_Interpreter;
        if (state->RunString(kScript.c_str(), "bench", 0) != 0)
            std::abort();
        Orvane::LuaExposed<CCounter>::Push(l, &bound);
        lua_setglobal(l, "bound");
        Bench::PushBaselineUserdata(l, &plain, kBaselineType, "Add", BaselineAdd);
        lua_setglobal(l, "plain");
        loop = state->GetGlobals()->GetField("Loop");
        hooks = state->GetGlobals()->GetField("hooks");
        update = hooks.GetField("Update");
    }

    // The state outlives the counters, whose destructors release their handles in it.
    std::unique_ptr<Orvane::LuaState> state;
    CCounter bound;
    CCounter plain;
    // Handles into the state, declared after it so that they are released while it still exists.
    Orvane::LuaObject loop;
    Orvane::LuaObject hooks;
    Orvane::LuaObject update;
};

World* g_World = nullptr;

void BM_PlainCFunction(benchmark::State& run)
{
    Bench::RunLuaLoop(run, g_World->state->m_Interpreter, g_World->loop, "plain", kCallsPerLoop);
}

// Runs the same Lua function as BM_PlainCFunction; only the object passed in differs.
void BM_BoundMethod(benchmark::State& run)
{
    Bench::RunLuaLoop(run, g_World->state->m_Interpreter, g_World->loop, "bound", kCallsPerLoop);
}

// The function and its table are kept as registry references, so each call fetches them by integer
// key, with no lookup by name.
void BM_RawPcall(benchmark::State& run)
{
    lua_State* l = g_World->state->m_Interpreter;
    g_World->update.Push();
    const int updateRef = luaL_ref(l, LUA_REGISTRYINDEX);
    g_World->hooks.Push();
    const int hooksRef = luaL_ref(l, LUA_REGISTRYINDEX);
    for (auto _ : run) {
        for (int i = 0; i < kCallsPerLoop; ++i) {
            lua_rawgeti(l, LUA_REGISTRYINDEX, updateRef);
            lua_rawgeti(l, LUA_REGISTRYINDEX, hooksRef);
            lua_pushnumber(l, 0.5f);
            // The call takes the function and both arguments off the stack and asks for no
            // results, so the stack is level for the next pass. On failure the message is left on
            // top, where the next line reads it.
            if (lua_pcall(l, 2, 0, 0) != LUA_OK) {
                run.SkipWithError(lua_tostring(l, -1));
                break;
            }
        }
    }
    luaL_unref(l, LUA_REGISTRYINDEX, updateRef);
    luaL_unref(l, LUA_REGISTRYINDEX, hooksRef);
    run.SetItemsProcessed(run.iterations() * kCallsPerLoop);
}

// Makes the same call with the same table and step as BM_RawPcall. A result other than 0 means the
// call failed.
void BM_TypedCall(benchmark::State& run)
{
    const Orvane::LuaObject& update = g_World->update;
    const Orvane::LuaObject& hooks = g_World->hooks;
    for (auto _ : run) {
        for (int i = 0; i < kCallsPerLoop; ++i) {
            if (update.Call<Orvane::LuaObject, float>(hooks, 0.5f) != 0) {
                run.SkipWithError("typed call failed");
                break;
            }
        }
    }
    run.SetItemsProcessed(run.iterations() * kCallsPerLoop);
}

BENCHMARK(BM_PlainCFunction);
BENCHMARK(BM_BoundMethod);
BENCHMARK(BM_RawPcall);
BENCHMARK(BM_TypedCall);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        // The inner block destroys the World, and its Lua state with it, before the current state
        // is cleared below.
        World world;
        g_World = &world;
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("Ratio of time to the plain Lua C API baseline:\n");
        reporter.PrintRatio("bound method / plain lua_CFunction", "BM_BoundMethod", "BM_PlainCFunction");
        reporter.PrintRatio("typed call / raw lua_pcall", "BM_TypedCall", "BM_RawPcall");
        g_World = nullptr;
    }
    Orvane::LuaState::SetCurrent(nullptr);
    benchmark::Shutdown();
    return 0;
}

// The flight classes' script tables against plain Lua C API code doing the same work, in one process: a
// bound method of the plane (GetRowCount) called from a Lua loop, against a plain lua_CFunction in a
// classic userdata metatable that checks its self the same way and answers the same integer; and pushing
// a handle that scripts already hold, against lua_rawgeti of a registry reference to it.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Flight/Aircraft/sh_Plane.h"

#include "LuaLoop.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua5.3/lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
constexpr int kCallsPerLoop = 1000;
constexpr const char* kBaselineType = "Bench.BaselinePlane";

int BaselineGetRowCount(lua_State* l)
{
    lua_pushinteger(l, Bench::CheckBaselineUserdata<Skyhaul::Plane>(l, 1, kBaselineType)->GetRowCount());
    return 1;
}

const std::string kScript = "function Loop(plane)\n"
                            "    local rows = 0\n"
                            "    for i = 1, " +
                            std::to_string(kCallsPerLoop) +
                            " do rows = rows + plane:GetRowCount() end\n"
                            "    return rows\n"
                            "end\n";

struct World
{
    World()
    {
        Orvane::LuaState::SetCurrentId(1);
        state = std::make_unique<Orvane::LuaState>(true);
        lua_State* l = state->m_Interpreter;
        if (state->RunString(kScript.c_str(), "bench", 0) != 0)
            std::abort();
        Orvane::LuaExposed<Skyhaul::Plane>::Push(l, &bound);
        lua_setglobal(l, "bound");
        Bench::PushBaselineUserdata(l, &plain, kBaselineType, "GetRowCount", BaselineGetRowCount);
        lua_setglobal(l, "plain");
        loop = state->GetGlobals()->GetField("Loop");
    }

    // The state outlives the planes, whose destructors release their handles in it.
    std::unique_ptr<Orvane::LuaState> state;
    Skyhaul::Plane bound{1};
    Skyhaul::Plane plain{1};
    Orvane::LuaObject loop;
};

World* g_World = nullptr;

void BM_PlainCFunction(benchmark::State& run)
{
    Bench::RunLuaLoop(run, g_World->state->m_Interpreter, g_World->loop, "plain", kCallsPerLoop);
}

void BM_BoundMethod(benchmark::State& run)
{
    Bench::RunLuaLoop(run, g_World->state->m_Interpreter, g_World->loop, "bound", kCallsPerLoop);
}

void BM_PushHeldHandle(benchmark::State& run)
{
    lua_State* l = g_World->state->m_Interpreter;
    Skyhaul::Plane* plane = &g_World->bound;
    for (auto _ : run) {
        for (int i = 0; i < kCallsPerLoop; ++i) {
            Orvane::LuaExposed<Skyhaul::Plane>::Push(l, plane);
            benchmark::DoNotOptimize(lua_touserdata(l, -1));
            lua_pop(l, 1);
        }
    }
    run.SetItemsProcessed(run.iterations() * kCallsPerLoop);
}

void BM_RawRegistryRead(benchmark::State& run)
{
    lua_State* l = g_World->state->m_Interpreter;
    lua_getglobal(l, "bound");
    const int ref = luaL_ref(l, LUA_REGISTRYINDEX);
    for (auto _ : run) {
        for (int i = 0; i < kCallsPerLoop; ++i) {
            lua_rawgeti(l, LUA_REGISTRYINDEX, ref);
            benchmark::DoNotOptimize(lua_touserdata(l, -1));
            lua_pop(l, 1);
        }
    }
    luaL_unref(l, LUA_REGISTRYINDEX, ref);
    run.SetItemsProcessed(run.iterations() * kCallsPerLoop);
}

BENCHMARK(BM_PlainCFunction);
BENCHMARK(BM_BoundMethod);
BENCHMARK(BM_PushHeldHandle);
BENCHMARK(BM_RawRegistryRead);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        World world;
        world.bound.SetDefaultRowClass(1);
        world.bound.SetRowCount(6);
        world.plain.SetDefaultRowClass(1);
        world.plain.SetRowCount(6);
        g_World = &world;
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("Ratio of time to the plain Lua C API baseline:\n");
        reporter.PrintRatio("plane GetRowCount / plain lua_CFunction", "BM_BoundMethod", "BM_PlainCFunction");
        reporter.PrintRatio("held handle push / lua_rawgeti", "BM_PushHeldHandle", "BM_RawRegistryRead");
        g_World = nullptr;
    }
    Orvane::LuaState::SetCurrent(nullptr);
    benchmark::Shutdown();
    return 0;
}

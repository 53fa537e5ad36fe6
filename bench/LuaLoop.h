// What the script benchmarks share: the plain Lua C API baseline, a full userdata holding a pointer
// under a classic metatable of one method, and the runner that calls a Lua loop over a global once an
// iteration.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <benchmark/benchmark.h>
#include <lua5.3/lua.hpp>

namespace Bench
{
// The metatable named type is made on the first push; its __index holds the one method.
template <class T>
void PushBaselineUserdata(lua_State* l, T* object, const char* type, const char* method,
                          lua_CFunction function)
{
    *static_cast<T**>(lua_newuserdata(l, sizeof(T*))) = object;
    if (luaL_newmetatable(l, type)) {
        lua_newtable(l);
        lua_pushcfunction(l, function);
        lua_setfield(l, -2, method);
        lua_setfield(l, -2, "__index");
    }
    lua_setmetatable(l, -2);
}

// The pointer the baseline userdata at index holds; a Lua error when the value is of another type.
template <class T> T* CheckBaselineUserdata(lua_State* l, int index, const char* type)
{
    return *static_cast<T**>(luaL_checkudata(l, index, type));
}

// Calls loop(global) once an iteration, each call making callsPerLoop calls in Lua; what the loop
// returns is kept from the optimiser.
inline void RunLuaLoop(benchmark::State& run, lua_State* l, const Orvane::LuaObject& loop, const char* global,
                       int callsPerLoop)
{
    for (auto _ : run) {
        loop.Push();
        lua_getglobal(l, global);
        if (lua_pcall(l, 1, 1, 0) != LUA_OK) {
            run.SkipWithError(lua_tostring(l, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tointegerx(l, -1, nullptr));
        lua_pop(l, 1);
    }
    run.SetItemsProcessed(run.iterations() * callsPerLoop);
}
}

// What the task's set-up and its counting rules share: calls into the script helpers and the gameplay
// manager of the running flight. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/sh_GameContext.h"

#include <lua5.3/lua.hpp>

#include <climits>
#include <cstdint>

namespace Skyhaul
{
// 0 for a value outside the 32-bit range (NaN included).
inline int32_t TaskTruncate(double value)
{
    if (!(value > static_cast<double>(INT32_MIN) - 1.0 && value < static_cast<double>(INT32_MAX) + 1.0))
        return 0;
    return static_cast<int32_t>(value);
}

// Calls the function with argCount arguments that pushArguments pushes and hands its one result, at the
// top of the stack, to readResult; false when the call failed, its error gone to the script error path.
template <typename PushArguments, typename ReadResult>
bool TaskCallFor(const Orvane::LuaObject& function, int argCount, PushArguments&& pushArguments,
                 ReadResult&& readResult)
{
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    function.Push(l);
    pushArguments(l);
    if (function.Call(argCount, 1) != 0)
        return false;
    readResult(l);
    lua_pop(l, 1);
    return true;
}

// As TaskCallFor, reading the result as a number (0 when it is none).
template <typename PushArguments>
bool TaskCallForNumber(const Orvane::LuaObject& function, int argCount, PushArguments&& pushArguments,
                       double& out)
{
    return TaskCallFor(function, argCount, pushArguments,
                       [&out](lua_State* l) { out = lua_tonumberx(l, -1, nullptr); });
}

// As TaskCallFor, reading the result as Lua truth (only nil and false are false).
template <typename PushArguments>
bool TaskCallForBool(const Orvane::LuaObject& function, int argCount, PushArguments&& pushArguments,
                     bool& out)
{
    return TaskCallFor(function, argCount, pushArguments,
                       [&out](lua_State* l) { out = lua_toboolean(l, -1) != 0; });
}

inline void TaskNoArguments(lua_State*) {}

// Null outside a flight.
inline GameplayManager* TaskGameplay()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetGameplayManager() : nullptr;
}
}

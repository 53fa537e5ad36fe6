// Calls a method of a global script table in the current script environment, as table:method(args...),
// the way the core library and the game hand their objects to the scripts. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"

namespace KettleCore
{
namespace Utilities
{
// table:method(args...); nothing when the table or its method is missing.
template <typename... Args>
void CallTableMethod(const Orvane::LuaObject& table, const char* method, const Args&... args)
{
    if (!table.IsValid())
        return;
    const Orvane::LuaObject function = table.GetField(method);
    if (function.IsValid())
        function.Call(table, args...);
}

// Nothing without a current environment, the table or its method.
template <typename... Args>
void CallScriptTableMethod(const char* tableName, const char* method, const Args&... args)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    CallTableMethod(state->GetGlobals()->GetField(tableName), method, args...);
}
}
}

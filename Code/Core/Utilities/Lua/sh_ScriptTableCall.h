// Calls a method of a global script table in the current script environment, as table:method(object),
// the way the core library and the game hand their objects to the scripts. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"

namespace KettleCore
{
namespace Utilities
{
// Nothing without a current environment, the table or its method.
template <typename T> void CallScriptTableMethod(const char* tableName, const char* method, T* object)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    const Orvane::LuaObject table = state->GetGlobals()->GetField(tableName);
    if (!table.IsValid())
        return;
    const Orvane::LuaObject function = table.GetField(method);
    if (function.IsValid())
        function.Call(table, object);
}
}
}

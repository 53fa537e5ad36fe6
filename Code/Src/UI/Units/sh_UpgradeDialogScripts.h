// The upgrade dialogs' calls into their location's scripts, each named in the log line of the unit that
// makes it. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"

#include <optional>

namespace Skyhaul
{
// The result of a script function called with its table first; nil when there is no script state or
// no such function (logged), or when the call fails (reported by the script layer).
template <typename... Args>
Orvane::LuaObject UpgradeDialogCall(const char* unit, const char* name, const Orvane::LuaObject& function,
                                    const Orvane::LuaObject& self, const Args&... args)
{
    if (!Orvane::LuaState::GetCurrent())
        return Orvane::LuaObject();
    if (!function.IsValid()) {
        Plinth::Log("UpgradeDialog %s: the scripts have no \"%s\"\n", unit, name);
        return Orvane::LuaObject();
    }
    return function.CallForObject(self, args...);
}

// A number value of the table under the key; none for no table, no such key or a value of another kind.
std::optional<float> UpgradeDialogNumberField(const Orvane::LuaObject& table, const char* key);
// An integer answer, or none (logged) for an answer of another kind.
std::optional<int> UpgradeDialogInteger(const char* unit, const char* name, const Orvane::LuaObject& value);
}

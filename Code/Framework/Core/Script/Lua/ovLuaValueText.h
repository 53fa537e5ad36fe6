// A short text for one Lua value, for reports and logs.
#pragma once

#include <string>

struct lua_State;

namespace Orvane
{
class LuaObject;

// nil "(nil)", booleans "true"/"false", numbers with "%.17g", strings as they are, and any other value
// its Lua type name in round brackets. Empty when there is no current interpreter.
std::string LuaValueToText(const LuaObject& value);

namespace LuaDetail
{
// The same for a stack slot; reads the value only (no metamethods), raises nothing.
std::string ValueTextAt(lua_State* interpreter, int index);
}
}

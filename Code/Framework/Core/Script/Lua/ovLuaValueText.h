// Script values read as C++ values and as text, for reports and logs. Each function pushes the value on
// the current interpreter's stack, reads it without metamethods, and leaves the stack top as it found
// it; none raises a Lua error. Without a current interpreter they answer 0, an empty text, false and
// "nil".
#pragma once

#include <string>

struct lua_State;

namespace Orvane
{
class LuaObject;

// nil "(nil)", booleans "true"/"false", numbers with "%.17g", strings as they are, and any other value
// its Lua type name in round brackets.
std::string LuaValueToText(const LuaObject& value);
// As Lua converts the value to a number (numeric strings included); 0 when it does not convert.
double LuaValueToNumber(const LuaObject& value);
// As Lua converts the value to a string (numbers with Lua's own format); empty when it does not
// convert. A copy: Lua makes a number's string in the stack slot, which is gone once this returns.
std::string LuaValueToCString(const LuaObject& value);
// Lua truth: false only for nil and false.
bool LuaValueToBool(const LuaObject& value);
// The Lua type name: "nil", "boolean", "number", "string", "table", "function", "userdata" (light or
// full) or "thread".
const char* LuaValueTypeName(const LuaObject& value);

namespace LuaDetail
{
// The text of LuaValueToText for a stack slot; reads the value only (no metamethods), raises nothing.
std::string ValueTextAt(lua_State* interpreter, int index);
}
}

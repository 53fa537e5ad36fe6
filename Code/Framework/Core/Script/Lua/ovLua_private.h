// Helpers shared by the sources of the Lua binding layer; not part of its interface.
#pragma once

#include <string>

struct lua_State;

namespace Orvane
{
namespace LuaDetail
{
// The error object at a stack slot as text; scripts may raise values that are not strings.
std::string ErrorText(lua_State* interpreter, int index);
// Called whenever a class metatable is dropped or an interpreter closed: a table address seen before may
// then belong to another table, so casts stop trusting the addresses they have seen.
void AdvanceMetatableGeneration();
}
}

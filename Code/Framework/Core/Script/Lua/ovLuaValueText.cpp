#include "Framework/Core/Script/Lua/ovLuaValueText.h"

#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"

#include <lua5.3/lua.hpp>

#include <cstdio>

namespace Orvane
{
namespace LuaDetail
{
std::string ValueTextAt(lua_State* interpreter, int index)
{
    switch (lua_type(interpreter, index)) {
    case LUA_TNIL:
    case LUA_TNONE:
        return "(nil)";
    case LUA_TBOOLEAN:
        return lua_toboolean(interpreter, index) ? "true" : "false";
    case LUA_TNUMBER: {
        char text[32];
        std::snprintf(text, sizeof(text), "%.17g", static_cast<double>(lua_tonumber(interpreter, index)));
        return text;
    }
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(interpreter, index, &length);
        return std::string(text, length);
    }
    default:
        return std::string("(") + lua_typename(interpreter, lua_type(interpreter, index)) + ")";
    }
}
}

std::string LuaValueToText(const LuaObject& value)
{
    LuaState* state = LuaState::GetCurrent();
    if (!state || !state->m_Interpreter)
        return std::string();
    lua_State* interpreter = state->m_Interpreter;
    value.Push(interpreter);
    std::string text = LuaDetail::ValueTextAt(interpreter, -1);
    lua_pop(interpreter, 1);
    return text;
}
}

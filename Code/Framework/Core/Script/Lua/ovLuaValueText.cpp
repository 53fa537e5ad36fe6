// Script value readers.
#include "Framework/Core/Script/Lua/ovLuaValueText.h"

#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"

#include <lua5.3/lua.hpp>

#include <cstdio>

namespace Orvane
{
namespace LuaDetail
{
// Chooses the text by the slot's type tag, and pushes nothing before its reads, so a relative
// index such as -1 keeps naming the same slot; LuaValueToText relies on that.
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
        // Integers pass through double as well, so beyond 2^53 they may round: 9007199254740993
        // prints as 9007199254740992. The float 3.0 prints as "3".
        std::snprintf(text, sizeof(text), "%.17g", static_cast<double>(lua_tonumber(interpreter, index)));
        return text;
    }
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(interpreter, index, &length);
        // Built with the length, so zero bytes inside the string are kept.
        return std::string(text, length);
    }
    default:
        return std::string("(") + lua_typename(interpreter, lua_type(interpreter, index)) + ")";
    }
}
}

namespace
{
// Shared path of the readers below. T must own its data or point to storage that outlives the
// stack slot, because the value is popped before the result is returned.
template <typename T, typename Read> T ReadPushed(const LuaObject& value, T fallback, Read read)
{
    LuaState* state = LuaState::GetCurrent();
    if (!state || !state->m_Interpreter)
        return fallback;
    lua_State* interpreter = state->m_Interpreter;
    const int top = lua_gettop(interpreter);
    value.Push(interpreter);
    T result = read(interpreter);
    lua_settop(interpreter, top);
    return result;
}
}

std::string LuaValueToText(const LuaObject& value)
{
    return ReadPushed<std::string>(value, std::string(),
                                   [](lua_State* l) { return LuaDetail::ValueTextAt(l, -1); });
}

// A result of 0 may be a real zero or a failed conversion; "0x10" gives 16.
double LuaValueToNumber(const LuaObject& value)
{
    return ReadPushed<double>(
        value, 0.0, [](lua_State* l) { return static_cast<double>(lua_tonumberx(l, -1, nullptr)); });
}

std::string LuaValueToCString(const LuaObject& value)
{
    return ReadPushed<std::string>(value, std::string(), [](lua_State* l) {
        std::size_t length = 0;
        const char* text = lua_tolstring(l, -1, &length);
        // Null means no conversion, as for a table or boolean. The copy is made before ReadPushed
        // drops the slot.
        return text ? std::string(text, length) : std::string();
    });
}

bool LuaValueToBool(const LuaObject& value)
{
    return ReadPushed<bool>(value, false, [](lua_State* l) { return lua_toboolean(l, -1) != 0; });
}

const char* LuaValueTypeName(const LuaObject& value)
{
    // The returned pointer stays usable after the pop, since lua_typename gives a constant string,
    // not one held in the slot.
    return ReadPushed<const char*>(value, "nil",
                                   [](lua_State* l) { return lua_typename(l, lua_type(l, -1)); });
}
}

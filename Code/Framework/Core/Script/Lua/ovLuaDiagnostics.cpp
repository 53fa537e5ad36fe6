#include "Framework/Core/Script/Lua/ovLuaDiagnostics.h"

#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/Lua/ovLuaValueText.h"

#include <lua5.3/lua.hpp>

#include <cstdio>
#include <cstring>

namespace Orvane::LuaDiagnostics
{
namespace
{
lua_State* CurrentInterpreter()
{
    LuaState* state = LuaState::GetCurrent();
    return state ? state->m_Interpreter : nullptr;
}

// A handle's class: the metatable's "__name" after its last ':'.
std::string UserdataText(lua_State* interpreter, int index)
{
    if (!lua_getmetatable(interpreter, index))
        return "(nil)";
    lua_pushstring(interpreter, "__name");
    lua_rawget(interpreter, -2);
    std::string name = LuaDetail::ValueTextAt(interpreter, -1);
    lua_pop(interpreter, 2);
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos)
        name.erase(0, colon + 1);
    return name;
}

bool IsShown(const char* name, int type)
{
    if (std::strcmp(name, "self") == 0)
        return false;
    return type != LUA_TNIL && type != LUA_TTABLE && type != LUA_TFUNCTION;
}
}

std::string FrameText(const lua_Debug& frame)
{
    std::string text = "[";
    text += frame.source ? frame.source : "";
    text += "]";
    if (frame.name) {
        text += " ";
        text += frame.name;
        text += " ";
    }
    char line[24];
    if (frame.currentline >= 1)
        std::snprintf(line, sizeof(line), ":%d", frame.currentline);
    else if (frame.linedefined > 0 && frame.lastlinedefined > 0)
        std::snprintf(line, sizeof(line), ":%d", frame.linedefined);
    else
        std::snprintf(line, sizeof(line), ":??");
    text += line;
    return text;
}

std::string CallStackText(int firstLevel)
{
    lua_State* interpreter = CurrentInterpreter();
    if (!interpreter)
        return std::string();
    std::string text;
    for (int k = 0;; ++k) {
        lua_Debug frame{};
        if (!lua_getstack(interpreter, firstLevel + k, &frame))
            break;
        if (!lua_getinfo(interpreter, "nSl", &frame))
            break;
        text += "#" + std::to_string(k) + " " + FrameText(frame) + "\n";
    }
    return text;
}

std::string FunctionText(const LuaObject& function)
{
    lua_State* interpreter = CurrentInterpreter();
    if (!interpreter)
        return std::string();
    function.Push(interpreter);
    if (!lua_isfunction(interpreter, -1)) {
        lua_pop(interpreter, 1);
        return std::string();
    }
    lua_Debug frame{};
    frame.currentline = -1;
    // Pops the function.
    if (!lua_getinfo(interpreter, ">nSl", &frame))
        return std::string();
    return FrameText(frame);
}

std::string LocalsText(int level)
{
    lua_State* interpreter = CurrentInterpreter();
    if (!interpreter)
        return std::string();
    lua_Debug frame{};
    if (!lua_getstack(interpreter, level, &frame))
        return std::string();
    std::string text;
    for (int i = 1;; ++i) {
        const char* name = lua_getlocal(interpreter, &frame, i);
        if (!name)
            break;
        const int type = lua_type(interpreter, -1);
        if (IsShown(name, type)) {
            text += "$";
            text += name;
            text += "=";
            text += type == LUA_TUSERDATA ? UserdataText(interpreter, -1)
                                          : LuaDetail::ValueTextAt(interpreter, -1);
            text += "\n";
        }
        lua_pop(interpreter, 1);
    }
    return text;
}
}

// The offer scripts' environment.
#include "Src/Offers/sh_OfferScript.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"

#include <lua5.3/lua.hpp>

#include <cstring>

namespace Skyhaul::Offers
{
namespace
{
constexpr const char* kGlobalTableName = "_G";

// __index of the environment: upvalue 1 is the global table. "_G" is the environment itself, so that
// the blocked libraries cannot be reached through the global table either.
int ReadThroughGlobals(lua_State* interpreter)
{
    if (lua_type(interpreter, 2) == LUA_TSTRING) {
        const char* name = lua_tostring(interpreter, 2);
        if (std::strcmp(name, kGlobalTableName) == 0) {
            lua_pushvalue(interpreter, 1);
            return 1;
        }
        for (const char* blocked : kBlockedGlobals) {
            if (std::strcmp(name, blocked) == 0) {
                lua_pushnil(interpreter);
                return 1;
            }
        }
    }
    lua_pushvalue(interpreter, 2);
    lua_rawget(interpreter, lua_upvalueindex(1));
    return 1;
}

// Pushes a new environment table whose misses read the globals.
void PushEnvironment(lua_State* interpreter)
{
    lua_newtable(interpreter);
    lua_newtable(interpreter);
    lua_rawgeti(interpreter, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushcclosure(interpreter, ReadThroughGlobals, 1);
    lua_setfield(interpreter, -2, "__index");
    lua_setmetatable(interpreter, -2);
}
}

Orvane::LuaObject RunOfferScript(Orvane::CScript* script)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!script || !state)
        return Orvane::LuaObject();
    const Orvane::LuaObject chunk = script->Compile();
    if (!chunk.IsValid())
        return Orvane::LuaObject();
    lua_State* interpreter = state->m_Interpreter;
    chunk.Push();
    PushEnvironment(interpreter);
    // A main chunk's first upvalue is its _ENV.
    if (!lua_setupvalue(interpreter, -2, 1))
        lua_pop(interpreter, 1);
    if (chunk.Call(0, 1) != 0)
        return Orvane::LuaObject();
    return Orvane::LuaObject(interpreter, -1, true);
}

Orvane::LuaObject LuaInteger(int32_t value)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state)
        return Orvane::LuaObject();
    lua_pushinteger(state->m_Interpreter, value);
    return Orvane::LuaObject(state->m_Interpreter, -1, true);
}
}

// The typed calls from engine code into Lua functions: push the function, self and the arguments by
// kind, make the protected call of LuaObject::Call, and for the one-result members read the result
// as an integer, a number, a boolean or a referenced object.
// Argument kinds: LuaObject (the referenced value), 32-bit integer, float, boolean, C string (nil for
// null) and pointer to an exposed class (its handle, nil for null). Other types do not convert
// silently: they fail to compile.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

#include <cstdint>
#include <type_traits>

struct lua_State;

namespace Orvane
{
namespace LuaDetail
{
// The interpreter of the current state; fatal when there is none.
lua_State* CurrentInterpreter();

void PushArgument(lua_State* interpreter, const LuaObject& value);
void PushArgument(lua_State* interpreter, int32_t value);
void PushArgument(lua_State* interpreter, float value);
void PushArgument(lua_State* interpreter, bool value);
void PushArgument(lua_State* interpreter, const char* value);
void PushArgument(lua_State* interpreter, double value) = delete;
template <typename C> void PushArgument(lua_State* interpreter, C* object)
{
    using Exposed = std::remove_const_t<C>;
    LuaExposed<Exposed>::Push(interpreter, const_cast<Exposed*>(object));
}

// Reads the integer at the top of the stack (lua_tointegerx: 0 when it does not convert) and pops it.
int PopInteger(lua_State* interpreter);
// The same for a number (0 when it does not convert), a boolean and any value as an object.
float PopNumber(lua_State* interpreter);
bool PopBoolean(lua_State* interpreter);
LuaObject PopObject(lua_State* interpreter);
}

template <typename Self, typename... Args>
int LuaObject::CallTyped(lua_State*& interpreter, int resultCount, const Self& self,
                         const Args&... args) const
{
    static_assert(std::is_same_v<Self, LuaObject>, "the first argument of a typed call is the self object");
    interpreter = LuaDetail::CurrentInterpreter();
    Push(interpreter);
    LuaDetail::PushArgument(interpreter, self);
    (LuaDetail::PushArgument(interpreter, args), ...);
    return Call(1 + static_cast<int>(sizeof...(Args)), resultCount);
}

template <typename Self, typename... Args> int LuaObject::Call(const Self& self, const Args&... args) const
{
    lua_State* interpreter = nullptr;
    return CallTyped(interpreter, 0, self, args...);
}

template <typename Self, typename... Args>
int LuaObject::CallForInt(const Self& self, const Args&... args) const
{
    lua_State* interpreter = nullptr;
    return CallTyped(interpreter, 1, self, args...) == 0 ? LuaDetail::PopInteger(interpreter) : 0;
}

template <typename Self, typename... Args>
float LuaObject::CallForFloat(const Self& self, const Args&... args) const
{
    lua_State* interpreter = nullptr;
    return CallTyped(interpreter, 1, self, args...) == 0 ? LuaDetail::PopNumber(interpreter) : 0.0f;
}

template <typename Self, typename... Args>
bool LuaObject::CallForBool(const Self& self, const Args&... args) const
{
    lua_State* interpreter = nullptr;
    return CallTyped(interpreter, 1, self, args...) == 0 && LuaDetail::PopBoolean(interpreter);
}

template <typename Self, typename... Args>
LuaObject LuaObject::CallForObject(const Self& self, const Args&... args) const
{
    lua_State* interpreter = nullptr;
    return CallTyped(interpreter, 1, self, args...) == 0 ? LuaDetail::PopObject(interpreter) : LuaObject();
}
}

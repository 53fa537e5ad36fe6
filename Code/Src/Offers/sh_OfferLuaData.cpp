#include "Src/Offers/sh_OfferLuaData.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Offers/sh_OfferData.h"
#include "Src/Offers/sh_OfferNumbers.h"

#include <lua5.3/lua.hpp>

#include <cstddef>
#include <string>

namespace Skyhaul::Offers
{
namespace
{
// Deeper members are left out: outside data and cyclic script tables must not exhaust the C stack.
constexpr int kMaxNesting = 64;
// A level needs its table, a key and a value.
constexpr int kSlotsPerLevel = 3;

void SetMembers(lua_State* l, const nlohmann::json& object, int depth);

// Pushes the member's value; false (nothing pushed) for the kinds a script does not get.
bool PushValue(lua_State* l, const nlohmann::json& value, int depth)
{
    switch (value.type()) {
    case nlohmann::json::value_t::object:
        if (depth >= kMaxNesting || !lua_checkstack(l, kSlotsPerLevel))
            return false;
        lua_newtable(l);
        SetMembers(l, value, depth + 1);
        return true;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        lua_pushinteger(l, ClampToInt32(value));
        return true;
    case nlohmann::json::value_t::boolean:
        lua_pushboolean(l, value.get<bool>() ? 1 : 0);
        return true;
    case nlohmann::json::value_t::string: {
        const std::string& text = value.get_ref<const std::string&>();
        lua_pushlstring(l, text.data(), text.size());
        return true;
    }
    default:
        return false;
    }
}

// Into the table on the stack top.
void SetMembers(lua_State* l, const nlohmann::json& object, int depth)
{
    for (const auto& [key, member] : object.items()) {
        lua_pushlstring(l, key.data(), key.size());
        if (PushValue(l, member, depth))
            lua_rawset(l, -3);
        else
            lua_pop(l, 1);
    }
}

nlohmann::json ReadTable(lua_State* l, int index, int depth)
{
    nlohmann::json object = nlohmann::json::object();
    if (depth >= kMaxNesting || !lua_checkstack(l, kSlotsPerLevel))
        return object;
    index = lua_absindex(l, index);
    lua_pushnil(l);
    while (lua_next(l, index) != 0) {
        // A copy of the key: converting the key itself in place would break the walk.
        lua_pushvalue(l, -2);
        size_t length = 0;
        const char* text = lua_type(l, -1) == LUA_TSTRING || lua_type(l, -1) == LUA_TNUMBER
                               ? lua_tolstring(l, -1, &length)
                               : nullptr;
        if (text) {
            const std::string key(text, length);
            if (lua_isinteger(l, -2))
                object[key] = ClampToInt32(static_cast<int64_t>(lua_tointeger(l, -2)));
            else if (lua_type(l, -2) == LUA_TNUMBER)
                object[key] = ClampToInt32(static_cast<double>(lua_tonumber(l, -2)));
            else if (lua_istable(l, -2))
                object[key] = ReadTable(l, -2, depth + 1);
        }
        lua_pop(l, 2);
    }
    return object;
}
}

Orvane::LuaObject ToLuaData(const nlohmann::json& data, const OfferData& offer)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    lua_newtable(l);
    lua_pushinteger(l, offer.id);
    lua_setfield(l, -2, "id");
    lua_pushinteger(l, static_cast<lua_Integer>(offer.startTime));
    lua_setfield(l, -2, "start_time");
    lua_pushinteger(l, static_cast<lua_Integer>(offer.endTime));
    lua_setfield(l, -2, "end_time");
    lua_pushboolean(l, offer.forced ? 1 : 0);
    lua_setfield(l, -2, "forced");
    if (data.is_object())
        SetMembers(l, data, 0);
    return Orvane::LuaObject(l, -1, true);
}

nlohmann::json FromLuaTable(const Orvane::LuaObject& table)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    table.Push(l);
    nlohmann::json object = lua_istable(l, -1) ? ReadTable(l, -1, 0) : nlohmann::json::object();
    lua_pop(l, 1);
    return object;
}
}

// Builds a Lua table from the fuzzer's input, a little program of one-byte operations (open a nested
// table, close it, set an integer, a float, a string, a boolean, a key of another kind, or a link back
// to an open table, making cycles), and reads it back as JSON the way offer scripts' product rewards
// are. Nothing may throw, crash or recurse for ever, the Lua stack stays balanced, and the JSON holds
// only objects and 32-bit integers.
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Offers/sh_OfferLuaData.h"

#include "FuzzSupport.h"

#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using FuzzSupport::Check;
using nlohmann::json;

constexpr int kMaxOpen = 200;

class Input
{
public:
    Input(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    bool Done() const { return m_At >= m_Size; }
    uint8_t Byte() { return Done() ? 0 : m_Bytes[m_At++]; }
    template <typename T> T Value()
    {
        T value{};
        uint8_t raw[sizeof(T)] = {};
        for (uint8_t& b : raw)
            b = Byte();
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_At = 0;
};

// A short key: a string of a letter, or a small integer.
void PushKey(lua_State* l, Input& in)
{
    const uint8_t key = in.Byte();
    if (key & 0x80)
        lua_pushinteger(l, key & 0x7f);
    else
        lua_pushlstring(l, reinterpret_cast<const char*>(&key), 1);
}

bool OnlyObjectsAndIntegers(const json& value, int depth)
{
    if (depth > 100)
        return false;
    for (const json& member : value) {
        if (member.is_object()) {
            if (!OnlyObjectsAndIntegers(member, depth + 1))
                return false;
        } else if (!member.is_number_integer()) {
            return false;
        } else if (member.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                   member.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
            return false;
        }
    }
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static Orvane::LuaState* lua = new Orvane::LuaState(false);
    lua_State* l = lua->m_Interpreter;
    const int top = lua_gettop(l);
    Input in(bytes, size);
    lua_newtable(l);
    // Stack slots of the open tables, the root first.
    std::vector<int> open = {lua_gettop(l)};
    while (!in.Done()) {
        const int table = open.back();
        switch (in.Byte() % 8) {
        case 0:
            if (static_cast<int>(open.size()) >= kMaxOpen || !lua_checkstack(l, 4))
                break;
            PushKey(l, in);
            lua_newtable(l);
            lua_pushvalue(l, -1);
            lua_insert(l, -3);
            lua_rawset(l, table);
            open.push_back(lua_gettop(l));
            break;
        case 1:
            if (open.size() > 1) {
                lua_pop(l, 1);
                open.pop_back();
            }
            break;
        case 2:
            PushKey(l, in);
            lua_pushinteger(l, in.Value<int64_t>());
            lua_rawset(l, table);
            break;
        case 3: {
            PushKey(l, in);
            lua_pushnumber(l, in.Value<double>());
            lua_rawset(l, table);
            break;
        }
        case 4:
            PushKey(l, in);
            lua_pushstring(l, "text");
            lua_rawset(l, table);
            break;
        case 5:
            PushKey(l, in);
            lua_pushboolean(l, in.Byte() & 1);
            lua_rawset(l, table);
            break;
        case 6:
            lua_pushboolean(l, 1);
            lua_pushinteger(l, in.Byte());
            lua_rawset(l, table);
            break;
        case 7:
            PushKey(l, in);
            lua_pushvalue(l, open[in.Byte() % open.size()]);
            lua_rawset(l, table);
            break;
        }
    }
    lua_settop(l, open.front());
    {
        const Orvane::LuaObject root(l, -1, true);
        const json read = Skyhaul::Offers::FromLuaTable(root);
        Check(lua_gettop(l) == top);
        Check(read.is_object() && OnlyObjectsAndIntegers(read, 0));
    }
    lua_gc(l, LUA_GCCOLLECT, 0);
    return 0;
}

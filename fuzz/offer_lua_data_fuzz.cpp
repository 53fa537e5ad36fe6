// Reads the fuzzer's input as an offer's data JSON and builds the script's creation table from it.
// Nothing may throw or crash, the Lua stack stays balanced, and for data of modest depth the table
// read back holds exactly the offer's id and times, then the data's numbers (clamped to 32 bits) and
// objects, with the data's members replacing the offer's where they reach the script.
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Offers/sh_OfferData.h"
#include "Src/Offers/sh_OfferLuaData.h"
#include "Src/Offers/sh_OfferNumbers.h"

#include "FuzzSupport.h"

#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using FuzzSupport::Check;
using nlohmann::json;

// Deep enough to cover real offers, shallow enough to stay clear of the converters' nesting limit.
constexpr int kCheckedDepth = 32;

int Depth(const json& value)
{
    int deepest = 0;
    if (value.is_object() || value.is_array())
        for (const json& member : value)
            deepest = std::max(deepest, Depth(member) + 1);
    return deepest;
}

// What a script table gives back: numbers as clamped integers, objects as objects, nothing else.
json Readable(const json& object)
{
    json kept = json::object();
    for (const auto& [key, member] : object.items()) {
        if (member.is_number())
            kept[key] = Skyhaul::Offers::ClampToInt32(member);
        else if (member.is_object())
            kept[key] = Readable(member);
    }
    return kept;
}

bool ReachesScript(const json& member)
{
    return member.is_object() || member.is_number() || member.is_boolean() || member.is_string();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static Orvane::LuaState* lua = new Orvane::LuaState(false);
    const json data = json::parse(bytes, bytes + size, nullptr, false);
    if (data.is_discarded())
        return 0;
    Skyhaul::Offers::OfferData offer;
    offer.id = 41;
    offer.startTime = 3000000000u;
    offer.endTime = 9;
    lua_State* l = lua->m_Interpreter;
    const int top = lua_gettop(l);
    {
        const Orvane::LuaObject table = Skyhaul::Offers::ToLuaData(data, offer);
        Check(table.IsTable());
        const json back = Skyhaul::Offers::FromLuaTable(table);
        Check(lua_gettop(l) == top);
        if (Depth(data) <= kCheckedDepth) {
            json expected = {{"id", 41}, {"start_time", 2147483647}, {"end_time", 9}};
            if (data.is_object()) {
                for (const auto& [key, member] : data.items())
                    if (ReachesScript(member))
                        expected.erase(key);
                expected.update(Readable(data));
            }
            Check(back == expected);
        }
    }
    lua_gc(l, LUA_GCCOLLECT, 0);
    return 0;
}

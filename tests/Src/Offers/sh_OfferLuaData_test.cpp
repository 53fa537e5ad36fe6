// Offer data as a script table and script tables back as JSON, checked from the script's side.
#include "Src/Offers/sh_OfferLuaData.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Offers/sh_OfferData.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace
{
using nlohmann::json;

// Feeds hand-built JSON and Lua sources through ToLuaData and FromLuaTable and compares what comes
// out. Ask wraps a script body in a function, calls it with the converted table and returns the
// answer as text; Table runs a source and hands over what it returns. Both work on the one
// interpreter the fixture owns, so the tables may only be used while m_Lua lives.
class OfferLuaData : public ::testing::Test
{
protected:
    OfferLuaData() : m_Lua(std::make_unique<Orvane::LuaState>(true)) {}
    ~OfferLuaData() override
    {
        m_Lua.reset();
        Orvane::LuaState::SetCurrent(nullptr);
    }

    // Runs body as function(t) with the table as t; its single result as text.
    std::string Ask(const Orvane::LuaObject& table, const char* body)
    {
        lua_State* l = m_Lua->m_Interpreter;
        const std::string source = std::string("return function(t) ") + body + " end";
        EXPECT_EQ(m_Lua->RunString(source.c_str(), "ask", 1), 0);
        table.Push(l);
        EXPECT_EQ(lua_pcall(l, 1, 1, 0), 0);
        const char* text = luaL_tolstring(l, -1, nullptr);
        const std::string answer = text ? text : "";
        // Two values are left here: the call's result, which replaced function and argument, and
        // the text luaL_tolstring pushed. The text is copied before the pop because Lua may free
        // it afterwards.
        lua_pop(l, 2);
        return answer;
    }
    Orvane::LuaObject Table(const char* source)
    {
        EXPECT_EQ(m_Lua->RunString(source, "table", 1), 0);
        return Orvane::LuaObject(m_Lua->m_Interpreter, -1, true);
    }

    std::unique_ptr<Orvane::LuaState> m_Lua;
};

TEST_F(OfferLuaData, CreationDataKeepsScalarsAndObjectsOnly)
{
    Skyhaul::Offers::OfferData offer;
    offer.id = 7;
    offer.startTime = 4000000000u;
    offer.endTime = 20;
    offer.forced = true;
    // The id is in both sources, and the data's 99 wins over the offer's 7. Numbers from the data
    // end up as 32-bit integers: 2.7 is cut to 2 and 1e12 is held at 2147483647, while the offer's
    // own start time of 4000000000 passes unclamped.
    const json data = {{"id", 99},
                       {"list", {1, 2}},
                       {"none", nullptr},
                       {"pack", {{"gems", 2.7}, {"deep", {{"on", false}}}, {"big", 1e12}, {"low", -1e12}}},
                       {"name", std::string("a\0b", 3)},
                       {"huge", 18446744073709551615u}};
    const Orvane::LuaObject table = Skyhaul::Offers::ToLuaData(data, offer);
    struct Case
    {
        const char* body;
        const char* answer;
    } cases[] = {
        {"return t.id", "99"},
        {"return math.type(t.pack.gems) .. ' ' .. t.pack.gems", "integer 2"},
        {"return tostring(t.list) .. tostring(t.none)", "nilnil"},
        {"return t.start_time .. ' ' .. t.end_time .. ' ' .. tostring(t.forced)", "4000000000 20 true"},
        {"return tostring(t.pack.deep.on)", "false"},
        {"return t.pack.big .. ' ' .. t.pack.low .. ' ' .. t.huge", "2147483647 -2147483648 2147483647"},
        {"return #t.name", "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask(table, c.body), c.answer) << c.body;
}

TEST_F(OfferLuaData, TablesBecomeObjectsOfIntegers)
{
    // Strings, booleans and functions are dropped, as is the entry under the key true; the number
    // key 3 becomes the text "3". 2.9 is cut to 2 and -1e20 is held at -2147483648.
    const json converted = Skyhaul::Offers::FromLuaTable(
        Table("local t = {coins = 5, gems = 2.9, name = 'x', on = true, f = print, [3] = 4, "
              "pack = {fuel = -1e20, [true] = 1}} t.self = t return t"));
    // The cyclic member is cut off at a depth limit rather than followed for ever.
    json withoutSelf = converted;
    withoutSelf.erase("self");
    EXPECT_EQ(withoutSelf, (json{{"coins", 5}, {"gems", 2}, {"3", 4}, {"pack", {{"fuel", -2147483648}}}}));
    ASSERT_TRUE(converted["self"].is_object());
    EXPECT_EQ(converted["self"]["coins"], 5);
    // A chunk result that is no table gives an empty object, not null.
    EXPECT_EQ(Skyhaul::Offers::FromLuaTable(Table("return 'text'")), json::object());
}
}

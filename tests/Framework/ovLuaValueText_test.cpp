// Script values read back as numbers, strings, truth, type names and display texts: each kind of Lua
// value through all five readers, a converted number's text outliving the stack slot it was made in, the
// stack left as it was, and the answers without an interpreter.
#include "Framework/Core/Script/Lua/ovLuaValueText.h"

#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "LuaScriptFixture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <string>

namespace
{
using Orvane::LuaObject;
using Orvane::LuaState;

class LuaValueText : public LuaScriptFixture
{
protected:
    LuaValueText() : LuaScriptFixture("ValueText") {}
};

TEST_F(LuaValueText, EachKindThroughTheFiveReaders)
{
    int marker = 0;
    lua_pushlightuserdata(L(), &marker);
    lua_setglobal(L(), "light");
    const struct
    {
        const char* expression;
        double number;
        const char* string;
        bool truth;
        const char* typeName;
        const char* text;
    } cases[] = {
        {"0.1", 0.1, "0.1", true, "number", "0.10000000000000001"},
        {"3", 3, "3", true, "number", "3"},
        {"2^53", 9007199254740992.0, "9.007199254741e+15", true, "number", "9007199254740992"},
        {"'12.5'", 12.5, "12.5", true, "string", "12.5"},
        {"' 0x10 '", 16, " 0x10 ", true, "string", " 0x10 "},
        {"'abc'", 0, "abc", true, "string", "abc"},
        {"''", 0, "", true, "string", ""},
        {"nil", 0, "", false, "nil", "(nil)"},
        {"false", 0, "", false, "boolean", "false"},
        {"true", 0, "", true, "boolean", "true"},
        {"{1, 2}", 0, "", true, "table", "(table)"},
        {"print", 0, "", true, "function", "(function)"},
        {"io.stdout", 0, "", true, "userdata", "(userdata)"},
        {"light", 0, "", true, "userdata", "(userdata)"},
        {"coroutine.create(print)", 0, "", true, "thread", "(thread)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const LuaObject value = Eval(c.expression);
        lua_pushliteral(L(), "below");
        const int top = lua_gettop(L());

        EXPECT_EQ(Orvane::LuaValueToNumber(value), c.number);
        EXPECT_EQ(lua_gettop(L()), top);
        const std::string string = Orvane::LuaValueToCString(value);
        EXPECT_EQ(lua_gettop(L()), top);
        EXPECT_EQ(Orvane::LuaValueToBool(value), c.truth);
        EXPECT_EQ(lua_gettop(L()), top);
        EXPECT_STREQ(Orvane::LuaValueTypeName(value), c.typeName);
        EXPECT_EQ(lua_gettop(L()), top);
        EXPECT_EQ(Orvane::LuaValueToText(value), c.text);
        EXPECT_EQ(lua_gettop(L()), top);
        EXPECT_STREQ(lua_tostring(L(), -1), "below");

        // A number's text was made in a stack slot that is gone: the copy must not depend on it.
        lua_pop(L(), 1);
        lua_gc(L(), LUA_GCCOLLECT, 0);
        EXPECT_EQ(string, c.string);
    }
}

TEST_F(LuaValueText, NoInterpreterReadsAsNothing)
{
    const LuaObject value = Eval("'7'");
    LuaState* state = LuaState::GetCurrent();
    LuaState::SetCurrent(nullptr);
    EXPECT_EQ(Orvane::LuaValueToNumber(value), 0.0);
    EXPECT_EQ(Orvane::LuaValueToCString(value), "");
    EXPECT_FALSE(Orvane::LuaValueToBool(value));
    EXPECT_STREQ(Orvane::LuaValueTypeName(value), "nil");
    EXPECT_EQ(Orvane::LuaValueToText(value), "");
    LuaState::SetCurrent(state);
}
}

// The game event: argument values and their Lua mirror, copies that share the mirror but own their
// values, the kind rule, the check of two arguments, and the fatal end for undeclared names and kind
// mismatches.
#include "Core/Event/sh_Event.h"

#include "Framework/LuaScriptFixture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using Skyhaul::Event;

class EventTest : public LuaScriptFixture
{
protected:
    EventTest() : LuaScriptFixture("EventTest") {}

    // The event's argument table as a script global.
    void Expose(const Event& event, const char* global)
    {
        event.PushArgTable();
        lua_setglobal(L(), global);
    }

    // The field as the script side sees it: math.type and the value as a string.
    std::string Field(const Event& event, const char* name)
    {
        // Integers are tested first, since lua_type gives LUA_TNUMBER for both number kinds.
        // Strings are tested with lua_type because lua_isstring also accepts numbers. Floats print
        // with six decimals, so 0.5 becomes "float 0.500000", and a missing field gives "nil".
        event.PushArgTable();
        lua_getfield(L(), -1, name);
        std::string text;
        if (lua_isinteger(L(), -1))
            text = "integer " + std::to_string(lua_tointeger(L(), -1));
        else if (lua_type(L(), -1) == LUA_TNUMBER)
            text = "float " + std::to_string(lua_tonumber(L(), -1));
        else if (lua_isboolean(L(), -1))
            text = lua_toboolean(L(), -1) ? "bool true" : "bool false";
        else if (lua_type(L(), -1) == LUA_TSTRING)
            text = std::string("string ") + lua_tostring(L(), -1);
        else
            text = luaL_typename(L(), -1);
        // Takes off the field and the argument table under it.
        lua_pop(L(), 2);
        return text;
    }
};

TEST_F(EventTest, ArgumentsAreMirroredIntoTheTableAsTheirLuaKind)
{
    Event event(24, "CoinsIncreased");
    event.AddArg("Amount", 0);
    event.AddArg("Share", 1.0f);
    event.AddArg("Doubled", false);
    event.AddArg("Source", "shop");
    EXPECT_EQ(event.GetType(), 24u);
    EXPECT_STREQ(event.GetName(), "CoinsIncreased");
    // These three are never set by the test, so the checks pin what a freshly built event starts
    // with.
    EXPECT_EQ(event.m_TargetId, 0);
    EXPECT_EQ(event.m_GroupMask, 0u);
    EXPECT_EQ(event.m_Reserved, -1);
    // Declaring writes the defaults.
    EXPECT_EQ(Field(event, "Amount"), "integer 0");
    EXPECT_EQ(Field(event, "Source"), "string shop");

    event.SetArg("Amount", 5);
    event.SetArg("Share", 0.1f);
    event.SetArg("Doubled", true);
    event.SetArg("Source", "quest");
    EXPECT_EQ(event.GetArg<int32_t>("Amount"), 5);
    // An exact comparison is right here: the same float goes in and comes out, with no arithmetic
    // between.
    EXPECT_EQ(event.GetArg<float>("Share"), 0.1f);
    EXPECT_TRUE(event.GetArg<bool>("Doubled"));
    EXPECT_STREQ(event.GetArg<const char*>("Source"), "quest");

    Expose(event, "args");
    // The number is the float widened, not the double 0.1.
    lua_pushnumber(L(), static_cast<double>(0.1f));
    lua_setglobal(L(), "widened");
    // math.type tells 5 from 5.0, which a plain comparison in Lua would not. The literal 0.1 in
    // the script is a double, so it differs from the widened float.
    Run("assert(math.type(args.Amount) == 'integer' and args.Amount == 5)\n"
        "assert(math.type(args.Share) == 'float' and args.Share == widened and args.Share ~= 0.1)\n"
        "assert(args.Doubled == true and args.Source == 'quest')\n");
}

TEST_F(EventTest, ATableKeptByAScriptSeesLaterValues)
{
    Event event(19, "CartMoved");
    event.AddArg("RowNr", 0.0f);
    Expose(event, "kept");
    // The table was handed out before this call, so the script can see 3 only if SetArg writes
    // into that same table and does not build a new one.
    event.SetArg("RowNr", 3.0f);
    Run("assert(kept.RowNr == 3)");
}

TEST_F(EventTest, ACopySharesTheTableButOwnsItsValues)
{
    Event original(24, "CoinsIncreased");
    original.AddArg("Amount", 0);
    original.AddArg("Source", "shop");
    original.SetArg("Amount", 5);

    // Copied after Amount was set to 5, so the copy has to take over the current value and not the
    // declared default of 0.
    Event copy(original);
    EXPECT_EQ(copy.GetType(), 24u);
    EXPECT_STREQ(copy.GetName(), "CoinsIncreased");
    EXPECT_EQ(copy.GetArg<int32_t>("Amount"), 5);

    copy.SetArg("Amount", 7);
    copy.SetArg("Source", "gift");
    EXPECT_EQ(original.GetArg<int32_t>("Amount"), 5);
    EXPECT_STREQ(original.GetArg<const char*>("Source"), "shop");
    // The table shows the last write from either event: the copy wrote 7, so the original's table
    // says 7 while the original's own value is still 5.
    EXPECT_EQ(Field(original, "Amount"), "integer 7");

    original.SetArg("Amount", 9);
    EXPECT_EQ(copy.GetArg<int32_t>("Amount"), 7);
    // The same holds the other way round: the original wrote 9 into the shared table, and the copy
    // still reads its own 7.
    EXPECT_EQ(Field(copy, "Amount"), "integer 9");
    Expose(original, "a");
    Expose(copy, "b");
    Run("assert(rawequal(a, b))");
}

// Each declared kind against values of other kinds: exact conversions are made, the rest refused with
// the event and argument named, leaving the value and the table as they were.
TEST_F(EventTest, AValueOfAnotherKindIsConvertedOnlyWhenExact)
{
    using Declare = void (*)(Event&);
    using Set = bool (*)(Event&, std::string*);
    // The four declarations set the starting value that a refused call must leave behind: 1, 0.5,
    // false and "x". None of the lambdas captures anything, which lets them convert to plain
    // function pointers.
    const Declare integer = [](Event& e) { e.AddArg("Arg", 1); };
    const Declare number = [](Event& e) { e.AddArg("Arg", 0.5f); };
    const Declare boolean = [](Event& e) { e.AddArg("Arg", false); };
    const Declare text = [](Event& e) { e.AddArg("Arg", "x"); };
    // The limits are picked to the unit. -2147483648 is the lowest 32-bit integer and fits, while
    // 2147483648 is one above the highest and does not. 16777216 is 2 to the 24th and a float
    // holds it; 16777217 would be rounded to it and is refused.
    const struct
    {
        const char* name;
        Declare declare;
        Set set;
        // What the Lua table must hold afterwards, in the form Field returns: the converted value
        // on success, the declared one after a refusal.
        const char* field;
        // The message without its common prefix. An empty text also marks the case as one that
        // must be accepted.
        const char* error;
    } cases[] = {
        {"integral number for an integer", integer,
         [](Event& e, std::string* r) { return e.TrySetArg("Arg", 5.0f, r); }, "integer 5", ""},
        {"lowest integer as a number", integer,
         [](Event& e, std::string* r) { return e.TrySetArg("Arg", -2147483648.0f, r); },
         "integer -2147483648", ""},
        {"fraction for an integer", integer,
         [](Event& e, std::string* r) { return e.TrySetArg("Arg", 5.5f, r); }, "integer 1",
         "the integer argument cannot take the number 5.5"},
        {"number beyond the integer range", integer,
         [](Event& e, std::string* r) { return e.TrySetArg("Arg", 2147483648.0f, r); }, "integer 1",
         "the integer argument cannot take the number 2147483648"},
        {"not a number for an integer", integer,
         [](Event& e, std::string* r) {
             // NaN is neither in range nor out of it by comparison, so it needs a case of its own
             // beside the number that is too large.
             return e.TrySetArg("Arg", std::numeric_limits<float>::quiet_NaN(), r);
         },
         "integer 1", "the integer argument cannot take the number nan"},
        {"bool for an integer", integer, [](Event& e, std::string* r) { return e.TrySetArg("Arg", true, r); },
         "integer 1", "the integer argument cannot take the bool true"},
        {"text for an integer", integer, [](Event& e, std::string* r) { return e.TrySetArg("Arg", "5", r); },
         "integer 1", "the integer argument cannot take the text \"5\""},
        {"integer a float holds for a number", number,
         [](Event& e, std::string* r) { return e.TrySetArg("Arg", 16777216, r); }, "float 16777216.000000",
         ""},
        {"integer a float rounds for a number", number,
         [](Event& e, std::string* r) { return e.TrySetArg("Arg", 16777217, r); }, "float 0.500000",
         "the number argument cannot take the integer 16777217"},
        {"integer for a bool", boolean, [](Event& e, std::string* r) { return e.TrySetArg("Arg", 1, r); },
         "bool false", "the bool argument cannot take the integer 1"},
        {"number for a text", text, [](Event& e, std::string* r) { return e.TrySetArg("Arg", 2.0f, r); },
         "string x", "the text argument cannot take the number 2"},
        {"declared again with another kind", integer,
         [](Event& e, std::string*) {
             // The first declaration fixes the kind: declaring again with 3.0 stores the integer 3
             // and does not turn the argument into a number. AddArg has no refusal to report, so
             // the case returns true itself.
             e.AddArg("Arg", 3.0f);
             return true;
         },
         "integer 3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new event for each case, so that no value or kind carries over from the one before.
        Event event(200, "Test");
        c.declare(event);
        std::string error;
        const bool accepted = c.set(event, &error);
        EXPECT_EQ(accepted, *c.error == '\0');
        // An accepted call must leave the error text empty; a refused one names both the argument
        // and the event.
        EXPECT_EQ(error, accepted ? "" : std::string("SetArg(Arg) of event Test: ") + c.error);
        EXPECT_EQ(Field(event, "Arg"), c.field);
    }
}

TEST_F(EventTest, AValueIsReadAsAnotherKindWhenTheConversionIsExact)
{
    Event event(200, "Test");
    event.AddArg("Count", 3);
    event.AddArg("Row", 2.0f);
    // The conversion is made on reading and works both ways: the integer 3 reads as 3.0, and 2.0
    // reads as 2 because it has no fraction.
    EXPECT_EQ(event.GetArg<float>("Count"), 3.0f);
    EXPECT_EQ(event.GetArg<int32_t>("Row"), 2);
}

// What a script-registered event may lack or hold in another kind is refused, the value left as it was.
TEST_F(EventTest, TryGetArgReadsOnlyADeclaredValueThatConvertsExactly)
{
    Event event(200, "Test");
    event.AddArg("Count", 3);
    event.AddArg("Share", 0.5f);
    event.AddArg("Name", "Tea");
    // The starting values differ from everything stored in the event, so a refused read that wrote
    // to its output would be noticed.
    int32_t integer = -7;
    float number = -7.0f;
    const char* text = nullptr;
    bool boolean = true;
    EXPECT_TRUE(event.TryGetArg("Count", number));
    EXPECT_EQ(number, 3.0f);
    EXPECT_TRUE(event.TryGetArg("Name", text));
    EXPECT_STREQ(text, "Tea");
    // 0.5 has a fraction and so has no exact integer; the read reports false and does not cut it
    // to 0.
    EXPECT_FALSE(event.TryGetArg("Share", integer));
    EXPECT_FALSE(event.TryGetArg("Name", integer));
    EXPECT_FALSE(event.TryGetArg("Count", boolean));
    // A missing name is an ordinary false here, unlike GetArg, which ends the program for it.
    EXPECT_FALSE(event.TryGetArg("Missing", integer));
    EXPECT_EQ(integer, -7);
    EXPECT_TRUE(boolean);
}

// Only the first argument's kind is asked.
TEST_F(EventTest, HasArgsAsksWhetherTheFirstArgumentHoldsAnInteger)
{
    Event start(30, "OnLevelStart");
    start.AddArg("Level", 1);
    start.AddArg("Restarting", false);
    start.AddArg("Share", 0.5f);
    // The extra parentheses keep the preprocessor from taking the comma between the template
    // arguments as a separator of macro arguments.
    EXPECT_TRUE((start.HasArgs<int32_t, bool>("Level", "Restarting")));
    // True although Share holds a number and a bool was asked for: the second name has to exist,
    // but its kind does not count.
    EXPECT_TRUE((start.HasArgs<int32_t, bool>("Level", "Share")));
    EXPECT_FALSE((start.HasArgs<int32_t, bool>("Share", "Restarting")));
    EXPECT_FALSE((start.HasArgs<int32_t, bool>("Restarting", "Level")));
    // A first argument of another kind answers before the second name is looked up.
    EXPECT_FALSE((start.HasArgs<int32_t, bool>("Share", "Missing")));
}

using EventDeathTest = EventTest;

TEST_F(EventDeathTest, HasArgsWithAnUndeclaredNameEndsTheProgram)
{
    Event start(30, "OnLevelStart");
    start.AddArg("Level", 1);
    start.AddArg("Restarting", false);
    EXPECT_DEATH((start.HasArgs<int32_t, bool>("Lvl", "Restarting")), "GetArg\\(Lvl\\) not found");
    // Level holds an integer, so the check goes on to the second name and fails there. The pattern
    // is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH((start.HasArgs<int32_t, bool>("Level", "Restart")), "GetArg\\(Restart\\) not found");
}

TEST_F(EventDeathTest, AnUndeclaredNameEndsTheProgram)
{
    Event event(24, "CoinsIncreased");
    event.AddArg("Amount", 0);
    EXPECT_DEATH(event.SetArg("Amuont", 5), "GetArg\\(Amuont\\) not found");
    EXPECT_DEATH(event.GetArg<int32_t>("Total"), "GetArg\\(Total\\) not found");
    std::string error;
    // The error text is only for values of the wrong kind. A name that was never declared ends the
    // program even in the Try form of the setter.
    EXPECT_DEATH(event.TrySetArg("Total", 5, &error), "GetArg\\(Total\\) not found");
}

TEST_F(EventDeathTest, AKindMismatchInCodeEndsTheProgram)
{
    Event event(24, "CoinsIncreased");
    event.AddArg("Amount", 0);
    event.AddArg("Row", 2.5f);
    // SetArg ends with the same text that TrySetArg would hand back, so both forms share one
    // wording for a refused value.
    EXPECT_DEATH(
        event.SetArg("Amount", 0.5f),
        "SetArg\\(Amount\\) of event CoinsIncreased: the integer argument cannot take the number 0.5");
    // The value 2.5 matters: a number without a fraction, such as 2.0, would be read as an integer
    // and the program would go on.
    EXPECT_DEATH(event.GetArg<int32_t>("Row"),
                 "GetArg\\(Row\\) of event CoinsIncreased: the number argument cannot be read as an integer");
    // An integer is not turned into its digits when a text is asked for, just as the text "5" is
    // not taken for an integer.
    EXPECT_DEATH(event.GetArg<const char*>("Amount"),
                 "GetArg\\(Amount\\) of event CoinsIncreased: the integer argument cannot be read as a text");
}
}

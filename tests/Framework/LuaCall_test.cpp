// Calls from engine code into Lua: the protected call with its message handler and error callback, the
// typed call family with each argument kind, and the stack left as it was found on success and failure.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "LuaScriptFixture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <string>
#include <vector>

using namespace Orvane;

namespace CallTest
{
// The builder registers GetId and SetSpeed but not SetId, so a script can read an id that just the
// C++ side sets. That lets a test prove that the object reached Lua by comparing ids.
class CTarget : public LuaExposed<CTarget>
{
public:
    static const LuaClassDef& GetLuaClassDef();
    int GetId() const { return m_Id; }
    void SetId(int id) { m_Id = id; }
    void SetSpeed(float speed) { m_Speed = speed; }

private:
    int m_Id = 0;
    float m_Speed = 0;
};

const LuaClassDef& CTarget::GetLuaClassDef()
{
    // A function-local static, so the definition is built on the first call and later calls return
    // the same object.
    static const LuaClassDef def = LuaClassBuilder<CTarget>("CallTest::CTarget")
                                       .Method("GetId", &CTarget::GetId)
                                       .Method("SetSpeed", &CTarget::SetSpeed)
                                       .Build();
    return def;
}
}

namespace
{
using CallTest::CTarget;

class LuaCallTest : public LuaScriptFixture
{
protected:
    LuaCallTest() : LuaScriptFixture("call") {}

    LuaObject Global(const char* name) { return m_State->GetGlobals()->GetField(name); }
    // Raw equality skips __eq and compares tables by identity, so two tables with equal contents
    // still count as different. Both pushed values are popped again, which keeps the stack checks
    // of the callers valid.
    bool PushesSame(const LuaObject& a, const LuaObject& b)
    {
        a.Push();
        b.Push();
        const bool same = lua_rawequal(L(), -1, -2) != 0;
        lua_pop(L(), 2);
        return same;
    }
};

// The asserts turn a wrong argument kind into a failed call: an int sent as a Lua float would fail
// the math.type check in OnPause. Fail raises its error at level 0, so Lua adds no chunk position
// and the message can be compared exactly. Count uses select('#', ...) because the length of a
// table is not reliable when it holds nils.
const char* const kController = R"(
controller = { calls = {} }
function controller.Update(self, dt)
    assert(self == controller)
    self.dt = dt
    assert(math.type(dt) == 'float')
end
function controller.OnPause(self, n)
    assert(math.type(n) == 'integer')
    self.paused = n
end
function controller.OnEvent(self, event) self.event = event end
function controller.Score(self, n) return n * 3 end
function controller.Count(self, ...)
    self.count = select('#', ...)
    self.args = { ... }
end
function controller.Fail(self) error('controller failed', 0) end
)";

TEST_F(LuaCallTest, TypedCallsPassSelfAndEachArgumentKind)
{
    ASSERT_EQ(m_State->RunString(kController, "controller", 0), 0);
    const LuaObject self = Global("controller");

    // The inner parentheses keep the comma between the template arguments from being read by the
    // preprocessor as a macro argument separator. Zero is the success status.
    EXPECT_EQ((self["Update"].Call<LuaObject, float>(self, 0.25f)), 0);
    EXPECT_FLOAT_EQ(self.GetFloat("dt", 0), 0.25f);
    EXPECT_EQ((self["OnPause"].Call<LuaObject, int>(self, 3)), 0);
    EXPECT_EQ(self.GetInt("paused", 0), 3);
    const LuaObject event = Eval("{ kind = 'tap' }");
    EXPECT_EQ((self["OnEvent"].Call<LuaObject, LuaObject>(self, event)), 0);
    // The field is checked from Lua to show that the table itself arrived, with its contents. A
    // failed assert would make RunString return nonzero.
    ASSERT_EQ(m_State->RunString("assert(controller.event.kind == 'tap')", "check", 0), 0);
    // Score multiplies by three, so 14 comes back as 42.
    EXPECT_EQ((self["Score"].CallForInt<LuaObject, int>(self, 14)), 42);
    EXPECT_TRUE(m_Errors.empty());
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaCallTest, VariableArgumentListsCountEveryElementAndPushExposedObjects)
{
    ASSERT_EQ(m_State->RunString(kController, "controller", 0), 0);
    const LuaObject self = Global("controller");
    CTarget target;
    target.SetId(9);
    // Typed null pointers, for an exposed class and for text. Both must arrive as nil and still
    // take up an argument position.
    CTarget* none = nullptr;

    const char* noText = nullptr;

    EXPECT_EQ(self["Count"].Call(self, 1, 2.5f, &target, none, Eval("'text'"), false, "seat", noText), 0);
    // Eight values follow self, which binds to the named parameter and is not counted. The last
    // one is nil, so a push that dropped null text would give 7 here.
    EXPECT_EQ(self.GetInt("count", 0), 8);
    ASSERT_EQ(
        m_State->RunString("local a = controller.args\n"
                           "assert(a[1] == 1 and a[2] == 2.5 and a[3]:GetId() == 9 and a[4] == nil)\n"
                           "assert(a[5] == 'text' and a[6] == false and a[7] == 'seat' and a[8] == nil)",
                           "check", 0),
        0);
    EXPECT_TRUE(m_Errors.empty());
    EXPECT_EQ(lua_gettop(L()), 0);
}

// Each one-result call reads its kind and answers its empty value when the call fails.
TEST_F(LuaCallTest, OneResultCallsReadTheirKindAndFallBackOnFailure)
{
    const LuaObject self = Eval("{ seats = { 'aisle' } }");
    // The whole answers table is built on each call that does not fail, so n has to be a number
    // even when another kind is asked for. With n = 3, number is 0.75, yes is true, no is false
    // and text is 'seat 3'.
    const LuaObject answer = Eval(R"(function(self, kind, n)
        if kind == 'fail' then error('no answer', 0) end
        local answers = { number = n / 4, yes = n > 1, no = n > 9, none = nil, table = self.seats,
            text = 'seat ' .. n }
        return answers[kind]
    end)");

    EXPECT_FLOAT_EQ(answer.CallForFloat(self, "number", 3), 0.75f);
    // 'seat 3' does not convert to a number, so the reader answers 0. The call itself succeeded,
    // which is why no error has been recorded further down.
    EXPECT_FLOAT_EQ(answer.CallForFloat(self, "text", 3), 0.0f);
    EXPECT_TRUE(answer.CallForBool(self, "yes", 3));
    EXPECT_FALSE(answer.CallForBool(self, "no", 3));
    EXPECT_FALSE(answer.CallForBool(self, "none", 3));
    EXPECT_TRUE(answer.CallForBool(self, "number", 0)) << "only nil and false are false";
    const LuaObject seats = answer.CallForObject(self, "table", 3);
    ASSERT_TRUE(seats.IsTable());
    EXPECT_TRUE(PushesSame(seats, self["seats"]));
    EXPECT_FALSE(answer.CallForObject(self, "none", 3).IsValid());
    EXPECT_EQ(lua_gettop(L()), 0);
    EXPECT_TRUE(m_Errors.empty());

    // A marker below the failing calls. If a failure popped too much or left its message behind,
    // the top or the value 11 would change.
    lua_pushinteger(L(), 11);
    EXPECT_FLOAT_EQ(answer.CallForFloat(self, "fail", 3), 0.0f);
    EXPECT_FALSE(answer.CallForBool(self, "fail", 3));
    EXPECT_FALSE(answer.CallForObject(self, "fail", 3).IsValid());
    // Each of the three failing calls reports exactly once, with the bare text because of level 0.
    EXPECT_EQ(m_Errors, std::vector<std::string>(3, "no answer"));
    ASSERT_EQ(lua_gettop(L()), 1);
    EXPECT_EQ(lua_tointeger(L(), 1), 11);
    lua_settop(L(), 0);
}

TEST_F(LuaCallTest, FailuresReachTheErrorCallbackWithTheFunctionObject)
{
    ASSERT_EQ(m_State->RunString(kController, "controller", 0), 0);
    const LuaObject self = Global("controller");
    // Held in a named object because the callback receives the address of the object that was
    // called, and that address is compared with &fail below.
    const LuaObject fail = self["Fail"];
    lua_pushinteger(L(), 11);
    lua_pushinteger(L(), 12);

    EXPECT_NE((fail.Call<LuaObject>(self)), 0);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_EQ(m_Errors[0], "controller failed");
    EXPECT_EQ(m_ErrorFunctions[0], &fail);

    // Fail ignores the extra argument and raises again, so the integer call answers its empty
    // value, 0. The two markers underneath must survive both failures in their order.
    EXPECT_EQ((fail.CallForInt<LuaObject, int>(self, 1)), 0);
    ASSERT_EQ(lua_gettop(L()), 2);
    EXPECT_EQ(lua_tointeger(L(), 1), 11);
    EXPECT_EQ(lua_tointeger(L(), 2), 12);
    lua_settop(L(), 0);
}

TEST_F(LuaCallTest, CallingThroughAnInvalidObjectReportsCallingNil)
{
    // An invalid object pushes nil, so it is Lua that raises the error, inside the protected call.
    // The failure therefore takes the same route to the callback as an error raised by a script.
    const LuaObject nothing;
    const LuaObject self = Eval("{}");
    EXPECT_NE((nothing.Call<LuaObject, int>(self, 1)), 0);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("attempt to call a nil value"), std::string::npos) << m_Errors[0];
    EXPECT_EQ(m_ErrorFunctions[0], &nothing);
    EXPECT_EQ(lua_gettop(L()), 0);
}

// Runs as the message handler of a protected call: the error value is at index 1, and the one
// value returned takes its place. For the input 'raw 5' the callback sees 'handled: raw 5'.
int LongerMessage(lua_State* l)
{
    lua_pushfstring(l, "handled: %s", lua_tostring(l, 1));
    return 1;
}

TEST_F(LuaCallTest, MessageHandlerTextReplacesTheRawMessage)
{
    LuaState::SetMessageHandler(&LongerMessage);
    const LuaObject fail = Eval("function(self, n) error('raw ' .. n, 0) end");
    const LuaObject self = Eval("{}");
    // One value stays on the stack throughout. A handler needs a stack slot of its own during the
    // call, and a top of 1 after both the failing and the succeeding call shows that this slot is
    // removed again.
    lua_pushboolean(L(), 1);
    EXPECT_NE((fail.Call<LuaObject, int>(self, 5)), 0);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_EQ(m_Errors[0], "handled: raw 5");
    EXPECT_EQ(lua_gettop(L()), 1);

    const LuaObject ok = Eval("function(self, n) return n + 1 end");
    EXPECT_EQ((ok.CallForInt<LuaObject, int>(self, 5)), 6);
    EXPECT_EQ(lua_gettop(L()), 1);
    lua_settop(L(), 0);
}

TEST_F(LuaCallTest, RawCallLeavesTheResultsWhereTheFunctionWas)
{
    const LuaObject pair = Eval("function(a, b) return b, a end");
    struct Case
    {
        LuaCFunction handler;
    } cases[] = {{nullptr}, {&LongerMessage}};
    // Runs the same call with and without a handler, since the extra slot for the handler must not
    // shift where the results land.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler ? "with message handler" : "without message handler");
        LuaState::SetMessageHandler(c.handler);
        // Starting from an empty stack makes the absolute indices below hold in both rounds.
        lua_settop(L(), 0);
        lua_pushstring(L(), "below");
        pair.Push();
        lua_pushinteger(L(), 1);
        lua_pushinteger(L(), 2);
        // The top is 4 before the call: the marker, the function and two arguments. The function
        // and its arguments give way to two results, so the top becomes 3, with 2 and 1 swapped
        // into slots 2 and 3.
        ASSERT_EQ(pair.Call(2, 2), 0);
        ASSERT_EQ(lua_gettop(L()), 3);
        EXPECT_STREQ(lua_tostring(L(), 1), "below");
        EXPECT_EQ(lua_tointeger(L(), 2), 2);
        EXPECT_EQ(lua_tointeger(L(), 3), 1);
    }
    lua_settop(L(), 0);
}

TEST_F(LuaCallTest, BindingErrorsTravelToTheCallbackOfTheCallThatRanTheScript)
{
    CTarget target;
    // 'fast' cannot be read as a float, so the binding raises the error before a speed is set. The
    // parameter number in the message does not count the receiver, which makes the speed number 1.
    const LuaObject poke = Eval("function(self, t) t:SetSpeed('fast') end");
    // Called with a dot, so nil takes the place of the receiver and the cast to the class fails.
    // This message starts with the chunk position, while the mismatch message above has none.
    const LuaObject cast = Eval("function(self, t) t.GetId(nil) end");
    const LuaObject self = Eval("{}");
    EXPECT_NE(poke.Call(self, &target), 0);
    EXPECT_NE(cast.Call(self, &target), 0);
    ASSERT_EQ(m_Errors.size(), 2u);
    EXPECT_EQ(m_Errors[0], "Lua parameter mismatch: parameter number 1, expected of type \"float\"");
    EXPECT_EQ(m_ErrorFunctions[0], &poke);
    EXPECT_EQ(m_Errors[1], "[string \"eval\"]:1: Failed to cast table");
    EXPECT_EQ(m_ErrorFunctions[1], &cast);
    EXPECT_EQ(lua_gettop(L()), 0);
}

using LuaCallDeathTest = LuaCallTest;

// GoogleTest runs suites whose names end in DeathTest ahead of the others, which is what the alias
// is for.
TEST_F(LuaCallDeathTest, FailureWithoutErrorCallbackIsFatal)
{
    LuaState::SetErrorCallback(nullptr);
    const LuaObject fail = Eval("function() error('nobody listens', 0) end");
    const LuaObject self = Eval("{}");
    // The statement runs in a child process, so the fatal exit does not end the test run. The text
    // is matched against what the child writes to the error output.
    EXPECT_DEATH(fail.Call<LuaObject>(self), "Lua nError: nobody listens");
}
}

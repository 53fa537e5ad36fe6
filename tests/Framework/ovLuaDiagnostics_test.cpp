// Where a script is and what it holds: call-stack lines of script and native frames, a function's
// definition, the locals of a level (hidden kinds, exposed handles by class name), the value texts,
// and a message handler that reports a failing script with its stack and locals.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaDiagnostics.h"
#include "Framework/Core/Script/Lua/ovLuaValueText.h"
#include "LuaScriptFixture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <string>

using namespace Orvane;
using namespace std::string_literals;

namespace DiagnosticsTest
{
class CGauge : public LuaExposed<CGauge>
{
public:
    static const LuaClassDef& GetLuaClassDef();
};

const LuaClassDef& CGauge::GetLuaClassDef()
{
    static const LuaClassDef def = LuaClassBuilder<CGauge>("DiagnosticsTest::Cockpit::CGauge").Build();
    return def;
}
}

namespace
{
using DiagnosticsTest::CGauge;

constexpr const char* kChunk = "Scripts\\Plane.lua";

std::string g_Captured;
int g_TopBefore = 0;
int g_TopAfter = 0;

// Native probes: what a script sees from inside a C function.
int CaptureStack(lua_State* l)
{
    g_TopBefore = lua_gettop(l);
    g_Captured = LuaDiagnostics::CallStackText(static_cast<int>(luaL_optinteger(l, 1, 0)));
    g_TopAfter = lua_gettop(l);
    return 0;
}

int CaptureLocals(lua_State* l)
{
    g_TopBefore = lua_gettop(l);
    g_Captured = LuaDiagnostics::LocalsText(static_cast<int>(luaL_checkinteger(l, 1)));
    g_TopAfter = lua_gettop(l);
    return 0;
}

// The report a game's message handler builds when an error is raised: message, stack and the locals of
// the failing function (level 1: level 0 is this handler).
int ReportWithStack(lua_State* l)
{
    std::string report = lua_tostring(l, 1) ? lua_tostring(l, 1) : "?";
    report += "\n" + LuaDiagnostics::CallStackText(1) + LuaDiagnostics::LocalsText(1);
    lua_pushstring(l, report.c_str());
    return 1;
}

class LuaDiagnosticsTest : public LuaScriptFixture
{
public:
    LuaDiagnosticsTest() : LuaScriptFixture(kChunk) {}

protected:
    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        lua_register(L(), "captureStack", CaptureStack);
        lua_register(L(), "captureLocals", CaptureLocals);
        SetGlobal("gauge", &m_Gauge);
        g_Captured.clear();
    }
    void TearDown() override
    {
        lua_pushnil(L());
        lua_setglobal(L(), "gauge");
        LuaScriptFixture::TearDown();
    }

    LuaObject Global(const char* name)
    {
        lua_getglobal(L(), name);
        return LuaObject(m_State.get(), -1, true);
    }

    CGauge m_Gauge;
};

// Line numbers matter below: Update raises on line 12 and is defined on lines 10 to 13.
constexpr const char* kPlaneScript = "-- 1\n"
                                     "-- 2\n"
                                     "-- 3\n"
                                     "-- 4\n"
                                     "function Span()\n"                                          // 5
                                     "  local a = 1\n"                                            // 6
                                     "  local b = 2\n"                                            // 7
                                     "  return a + b\n"                                           // 8
                                     "end\n"                                                      // 9
                                     "function Update(self, speed)\n"                             // 10
                                     "  local label, gauge, t = 'wing', gauge, {}\n"              // 11
                                     "  local bad = nil; return speed + bad\n"                    // 12
                                     "end\n"                                                      // 13
                                     "function Run() Update({}, 3) end\n"                         // 14
                                     "function Probe() captureStack(0) end\n"                     // 15
                                     "function Inner() local n, f, g, u = 7, print, gauge, nil\n" // 16
                                     "  captureLocals(1) end\n";                                  // 17

TEST_F(LuaDiagnosticsTest, FailingScriptIsReportedWithItsStackAndLocals)
{
    Run(kPlaneScript);
    LuaState::SetMessageHandler(&ReportWithStack);
    const LuaObject run = Global("Run");
    run.Push();
    EXPECT_NE(run.Call(0, 0), 0);
    ASSERT_EQ(m_Errors.size(), 1u);
    const std::string& report = m_Errors[0];
    EXPECT_NE(report.find("\n#0 [Scripts\\Plane.lua] Update :12\n"), std::string::npos) << report;
    // Run was called from the engine, which gives it no name.
    EXPECT_NE(report.find("#1 [Scripts\\Plane.lua]:14\n"), std::string::npos) << report;
    // self and the table are hidden, the nil local too; the handle shows its class.
    EXPECT_NE(report.find("\n$speed=3\n$label=wing\n$gauge=CGauge\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("$self"), std::string::npos) << report;
    EXPECT_EQ(report.find("$t="), std::string::npos) << report;
    EXPECT_EQ(report.find("$bad"), std::string::npos) << report;
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaDiagnosticsTest, NativeFrameShowsItsSourceWithoutLine)
{
    Run(kPlaneScript);
    Run("Probe()");
    // The native frame is named as the global it was called through; the caller follows.
    EXPECT_EQ(g_Captured.rfind("#0 [=[C]] captureStack :??\n#1 [Scripts\\Plane.lua] Probe :15\n", 0), 0u)
        << g_Captured;
    EXPECT_EQ(g_TopBefore, g_TopAfter);
    // A level past the outermost frame gives nothing.
    Run("captureStack(50)");
    EXPECT_EQ(g_Captured, "");
}

TEST_F(LuaDiagnosticsTest, LocalsOfALevelSkipSelfNilTablesAndFunctions)
{
    Run(kPlaneScript);
    Run("Inner()");
    EXPECT_EQ(g_Captured, "$n=7\n$g=CGauge\n");
    EXPECT_EQ(g_TopBefore, g_TopAfter);
    Run("local s, flag, x = 'a\\0b', false, 0.1; captureLocals(1)");
    EXPECT_EQ(g_Captured, "$s=a\0b\n$flag=false\n$x=0.10000000000000001\n"s);
    Run("captureLocals(40)");
    EXPECT_EQ(g_Captured, "");
}

TEST_F(LuaDiagnosticsTest, UserdataWithoutMetatableOrColonShowsWhatItHas)
{
    // A bare userdata, and one whose metatable names a class without a namespace.
    lua_newuserdata(L(), 8);
    lua_setglobal(L(), "bare");
    lua_newuserdata(L(), 8);
    luaL_newmetatable(L(), "Plain");
    lua_setmetatable(L(), -2);
    lua_setglobal(L(), "plain");
    Run("local a, b = bare, plain; captureLocals(1)");
    EXPECT_EQ(g_Captured, "$a=(nil)\n$b=Plain\n");
}

TEST_F(LuaDiagnosticsTest, FunctionTextGivesTheDefinitionsFirstLine)
{
    Run(kPlaneScript);
    Run("native = string.len; number = 4; main = load('return 1', 'Main')");
    const struct
    {
        const char* global;
        const char* expected;
    } cases[] = {
        {"Span", "[Scripts\\Plane.lua]:5"},
        {"Update", "[Scripts\\Plane.lua]:10"},
        {"native", "[=[C]]:??"},
        // A main chunk starts at line 0: no line is known.
        {"main", "[Main]:??"},
        {"number", ""},
        {"missing", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LuaDiagnostics::FunctionText(Global(c.global)), c.expected) << c.global;
        EXPECT_EQ(lua_gettop(L()), 0) << c.global;
    }
}

TEST_F(LuaDiagnosticsTest, FrameTextParts)
{
    const struct
    {
        const char* source;
        const char* name;
        int current, first, last;
        const char* expected;
    } cases[] = {
        {"S", "F", 12, 10, 13, "[S] F :12"},
        {"S", nullptr, 0, 10, 13, "[S]:10"},
        {"S", nullptr, -1, 0, 13, "[S]:??"},
        {"S", nullptr, -1, 10, 0, "[S]:??"},
        {"=[C]", "print", -1, -1, -1, "[=[C]] print :??"},
    };
    for (const auto& c : cases) {
        lua_Debug frame{};
        frame.source = c.source;
        frame.name = c.name;
        frame.currentline = c.current;
        frame.linedefined = c.first;
        frame.lastlinedefined = c.last;
        EXPECT_EQ(LuaDiagnostics::FrameText(frame), c.expected);
    }
}

TEST_F(LuaDiagnosticsTest, ValueTexts)
{
    Run("co = coroutine.create(function() end); tab = {}; fn = print; yes = true; no = false;"
        "half = 1.5; three = 3; text = 'abc'");
    lua_pushlightuserdata(L(), &m_Gauge);
    lua_setglobal(L(), "light");
    const struct
    {
        const char* global;
        const char* expected;
    } cases[] = {
        {"nothing", "(nil)"},    {"yes", "true"},         {"no", "false"},    {"half", "1.5"},
        {"three", "3"},          {"text", "abc"},         {"tab", "(table)"}, {"fn", "(function)"},
        {"light", "(userdata)"}, {"gauge", "(userdata)"}, {"co", "(thread)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LuaValueToText(Global(c.global)), c.expected) << c.global;
        EXPECT_EQ(lua_gettop(L()), 0) << c.global;
    }
}

TEST_F(LuaDiagnosticsTest, NothingWithoutACurrentInterpreter)
{
    Run(kPlaneScript);
    const LuaObject span = Global("Span");
    LuaState* state = LuaState::GetCurrent();
    LuaState::SetCurrent(nullptr);
    EXPECT_EQ(LuaDiagnostics::CallStackText(0), "");
    EXPECT_EQ(LuaDiagnostics::LocalsText(0), "");
    EXPECT_EQ(LuaDiagnostics::FunctionText(span), "");
    EXPECT_EQ(LuaValueToText(span), "");
    LuaState::SetCurrent(state);
}
}

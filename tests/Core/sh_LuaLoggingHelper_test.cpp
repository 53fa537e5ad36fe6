// The Lua error report: the stack and locals captured by the message handler before the failing call
// unwound, the fallbacks when nothing could be captured, and the end of the program with the report.
#include "Core/Utilities/Lua/sh_LuaLoggingHelper.h"

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/LuaScriptFixture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <string>

namespace
{
using KettleCore::Utilities::LuaLoggingHelper;
using Orvane::LuaObject;
using Orvane::LuaState;

constexpr const char* kChunk = "Scripts/Cargo.lua";

// Line numbers matter: Weigh raises on line 3 and is defined on lines 1 to 4, Load calls it on line 6.
constexpr const char* kCargoScript = "function Weigh(count, label)\n"         // 1
                                     "    local total = count * 2\n"          // 2
                                     "    return total + scale.factor\n"      // 3
                                     "end\n"                                  // 4
                                     "function Load()\n"                      // 5
                                     "    local weight = Weigh(4, 'fuel')\n"  // 6
                                     "    return weight\n"                    // 7
                                     "end\n"                                  // 8
                                     "function Report()\n"                    // 9
                                     "    report = composeReport('inside')\n" // 10
                                     "end\n";                                 // 11

constexpr const char* kWeighMessage =
    "[string \"Scripts/Cargo.lua\"]:3: attempt to index a nil value (global 'scale')";

// From inside a running script: the report then finds the stack as it is.
int ComposeFromScript(lua_State* l)
{
    const std::string report = LuaLoggingHelper::ComposeReport(lua_tostring(l, 1), nullptr);
    lua_pushstring(l, report.c_str());
    return 1;
}

class LuaLoggingHelperTest : public LuaScriptFixture
{
protected:
    LuaLoggingHelperTest() : LuaScriptFixture(kChunk) {}

    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        lua_register(L(), "composeReport", ComposeFromScript);
        Run(kCargoScript);
    }

    LuaObject Global(const char* name) const { return m_State->GetGlobals()->GetField(name); }

    // Installs the report, then puts the recording callback back in place of its fatal end: only the
    // message handler stays.
    void InstallCapturingOnly()
    {
        LuaLoggingHelper::Install();
        const Orvane::FunctionMember<void, LuaScriptsOn, const char*, const LuaObject*> record(
            this, &LuaScriptsOn::OnError);
        LuaState::SetErrorCallback(&record);
    }
};

TEST_F(LuaLoggingHelperTest, TheReportCarriesTheStackAndLocalsCapturedBeforeTheCallUnwound)
{
    InstallCapturingOnly();
    const LuaObject load = Global("Load");
    load.Push();
    EXPECT_NE(load.Call(0, 0), 0);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_EQ(m_Errors[0], kWeighMessage);
    EXPECT_EQ(lua_gettop(L()), 0);

    // The frames are gone by now; the report has them from the handler. The failing function's
    // temporaries follow its locals.
    const std::string report = LuaLoggingHelper::ComposeReport(m_Errors[0].c_str(), &load);
    EXPECT_EQ(report.rfind(std::string("Lua error:\n") + kWeighMessage +
                               "\n\n"
                               "Lua stack:\n"
                               "#0 [Scripts/Cargo.lua] Weigh :3\n"
                               "#1 [Scripts/Cargo.lua]:6\n"
                               "\n\n"
                               "Local variables:\n"
                               "$count=4\n"
                               "$label=fuel\n"
                               "$total=8\n",
                           0),
              0u)
        << report;
    // What was captured belonged to that error only.
    EXPECT_EQ(LuaLoggingHelper::ComposeReport("later", nullptr),
              "Lua error:\nlater\n\nLua source unknown..\n\n");
}

TEST_F(LuaLoggingHelperTest, WithNothingCapturedTheReportFallsBackToTheStackNowThenTheFunction)
{
    const LuaObject nothing;
    const LuaObject notAFunction = Eval("{}");
    const LuaObject weigh = Global("Weigh");
    const struct
    {
        const char* name;
        const LuaObject* function;
        const char* stackPart;
    } cases[] = {
        {"no function", nullptr, "Lua source unknown.."},
        {"a function object without a value", &nothing, "Lua source unknown.."},
        {"a value that is no function", &notAFunction, "Lua source unknown.."},
        {"a script function", &weigh, "Lua function:\n[Scripts/Cargo.lua]:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LuaLoggingHelper::ComposeReport("boom", c.function),
                  std::string("Lua error:\nboom\n\n") + c.stackPart + "\n\n");
    }

    // Composed while a script runs: the stack of that moment, whatever function is named.
    Run("Report()");
    lua_getglobal(L(), "report");
    EXPECT_STREQ(lua_tostring(L(), -1), "Lua error:\ninside\n\n"
                                        "Lua stack:\n"
                                        "#0 [Scripts/Cargo.lua] Report :10\n"
                                        "#1 [Scripts/Cargo.lua]:1\n"
                                        "\n\n");
    lua_pop(L(), 1);
}

using LuaLoggingHelperDeathTest = LuaLoggingHelperTest;

TEST_F(LuaLoggingHelperDeathTest, AFailedCallEndsTheProgramWithTheReport)
{
    LuaLoggingHelper::Install();
    const LuaObject load = Global("Load");
    load.Push();
    EXPECT_DEATH(load.Call(0, 0),
                 "Lua error:\n\\[string \"Scripts/Cargo.lua\"\\]:3: attempt to index a nil value \\(global "
                 "'scale'\\)\n\nLua stack:\n#0 \\[Scripts/Cargo.lua\\] Weigh :3\n#1 "
                 "\\[Scripts/Cargo.lua\\]:6\n\n\nLocal variables:\n\\$count=4\n");
}

TEST_F(LuaLoggingHelperDeathTest, AFailedChunkEndsTheProgramWithTheSourceUnknown)
{
    LuaLoggingHelper::Install();
    EXPECT_DEATH(m_State->RunString("error('no fuel', 0)", "Scripts/Tank.lua", 0),
                 "Lua error:\nno fuel \\(in Scripts/Tank.lua\\)\n\nLua source unknown\\.\\.");
}
}

// The dialog manager as scripts see it: its method table shows, hides, finds, loads and unloads units,
// hands units out as their one cached handle, and refuses wrong arguments before calling anything; and
// its "DialogManager" script table gets the object through SetCpp at Init and in every environment the
// script manager makes later, when SetCpp is a function.
#include "DialogManagerFixture.h"

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Src/Script/sh_ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace DialogManagerLuaTests
{
namespace
{
using Skyhaul::BaseUnit;

class DialogManagerScriptTable : public LuaScriptsOn<DialogTest::DialogManagerTest>
{
protected:
    DialogManagerScriptTable() : LuaScriptsOn("dialogs") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        SetGlobal("dialogs", m_Dialogs.get());
    }
    // The units let go of their handles while the script state is there.
    void TearDown() override
    {
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        LuaScriptsOn::TearDown();
    }
};

TEST_F(DialogManagerScriptTable, TheStackReadsBackAsOneHandlePerUnit)
{
    Run(R"(
        assert(getmetatable(dialogs).__type == 'Skyhaul::DialogManager')
        assert(dialogs:GetActiveUnitCount() == 0 and dialogs:GetTopUnit() == nil)
        dialogs:Show('Menu', '', false, false, false)
        dialogs:Show('Plain1', '', false, false, false)
        assert(math.type(dialogs:GetActiveUnitCount()) == 'integer' and dialogs:GetActiveUnitCount() == 2)
        local top = dialogs:GetTopUnit()
        assert(getmetatable(top).__type == 'Skyhaul::BaseUnit' and top:GetId() == 'Plain1')
        assert(rawequal(top, dialogs:FindUnit('Plain1')))
        assert(dialogs:FindUnit('Menu'):GetId() == 'Menu')
        assert(dialogs:FindUnit('NoSuchUnit') == nil)
    )");
    EXPECT_EQ(Stack(), "Menu Plain1");
}

// Plain1 and Plain2 fade out in 0.2 s.
TEST_F(DialogManagerScriptTable, HideFadesTheUnitOutOrRemovesItAtOnce)
{
    Show("Menu");
    const struct
    {
        const char* unit;
        const char* immediately;
        bool onStackAfterCall;
        size_t pendingHides;
    } cases[] = {
        {"Plain1", "false", true, 1},
        {"Plain2", "true", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const std::string unit = c.unit;
        Run(("dialogs:Show('" + unit + "', '', false, false, false)").c_str());
        PastFade();
        ASSERT_EQ(Stack(), "Menu " + unit);
        Run(("dialogs:Hide('" + unit + "', true, " + c.immediately + ")").c_str());
        EXPECT_EQ(Stack(), c.onStackAfterCall ? "Menu " + unit : "Menu");
        EXPECT_EQ(m_Dialogs->GetNewHides().size(), c.pendingHides);
        if (c.onStackAfterCall)
            EXPECT_FALSE(m_Dialogs->FindUnit(c.unit)->IsFadeOutFinished()) << "the fade-out runs";
        PastFade();
        EXPECT_EQ(Stack(), "Menu");
        EXPECT_TRUE(m_Dialogs->FindUnit(c.unit)->IsInactive());
    }
}

TEST_F(DialogManagerScriptTable, LoadUnitMakesAPlainUnitOnceAndUnloadUnitDestroysIt)
{
    Run("assert(dialogs:LoadUnit('Loaded', 'Layout2D:NoSuchScene', true) == nil)");
    EXPECT_EQ(m_Manager.FindUnit("Loaded"), nullptr) << "an unknown scene makes nothing";

    Run(R"(
        loaded = dialogs:LoadUnit('Loaded', 'Layout2D:Plain1', false)
        assert(loaded:GetId() == 'Loaded')
        assert(rawequal(dialogs:LoadUnit('Loaded', 'Layout2D:Plain2', true), loaded))
        assert(rawequal(dialogs:FindUnit('Loaded'), loaded))
    )");
    const BaseUnit* unit = m_Dialogs->FindUnit("Loaded");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(typeid(*unit), typeid(BaseUnit));
    EXPECT_EQ(unit->GetScene(), manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:Plain1"))
        << "the second call named another scene";

    Run(R"(
        assert(dialogs:UnloadUnit('Loaded') == true)
        assert(getmetatable(loaded) == nil, 'the destroyed unit let go of its handle')
        assert(dialogs:UnloadUnit('Loaded') == false)
        assert(dialogs:UnloadUnit('NoSuchUnit') == false)
    )");
    EXPECT_EQ(m_Manager.FindUnit("Loaded"), nullptr);
}

TEST_F(DialogManagerScriptTable, WrongArgumentsRaiseTheMismatchAndCallNothing)
{
    Show("Menu");
    const std::string mismatch = "Lua parameter mismatch: parameter number ";
    const struct
    {
        const char* call;
        std::string error;
    } cases[] = {
        {"dialogs:Show('Plain1', '', 'fade', false, false)", mismatch + "3, expected of type \"bool\""},
        {"dialogs:Show({}, '', false, false, false)", mismatch + "1, expected of type \"const char*\""},
        {"dialogs:Hide('Menu', 1, true)", mismatch + "2, expected of type \"bool\""},
        {"dialogs:Hide('Menu', false, 'now')", mismatch + "3, expected of type \"bool\""},
        {"dialogs:FindUnit({})", mismatch + "1, expected of type \"const char*\""},
        {"dialogs:LoadUnit('Loaded', 'Layout2D:Plain1', nil)", mismatch + "3, expected of type \"bool\""},
        {"dialogs:UnloadUnit(false)", mismatch + "1, expected of type \"const char*\""},
        {"dialogs.GetActiveUnitCount({})", "[string \"dialogs\"]:1: Failed to cast table"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fail(c.call), c.error) << c.call;
    // A handle of another class is no dialog manager: the call ends without results.
    Run(R"(
        local menu = dialogs:FindUnit('Menu')
        assert(select('#', dialogs.Show(menu, 'Plain1', '', false, false, false)) == 0)
        assert(select('#', dialogs.Hide(menu, 'Menu', false, true)) == 0)
    )");
    EXPECT_EQ(Stack(), "Menu");
    EXPECT_TRUE(m_Dialogs->GetNewHides().empty());
    EXPECT_EQ(m_Manager.FindUnit("Loaded"), nullptr);
}

// The dialog manager made again over the base fixture's units with a script manager and the engine's
// script module, as the game context makes it. Every environment made later first gets the script
// table the test asks for, as the game runs the dialog manager's script again in each.
class DialogManagerScriptHook : public DialogTest::DialogManagerTest
{
public:
    void OnScriptError(const char* message, const Orvane::LuaObject*) { m_ScriptErrors.push_back(message); }

protected:
    static constexpr const char* kRecordingTable = R"(
        DialogManager = { calls = 0 }
        function DialogManager:SetCpp(cpp, ...)
            self.calls = self.calls + 1
            self.cpp = cpp
            self.selfWasTheTable = rawequal(self, DialogManager)
            self.extra = select('#', ...)
        end
    )";

    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Module = std::make_unique<Orvane::CScriptModule>();
        m_Module->SetErrorListener(&m_ErrorListener);
        m_Scripts = std::make_unique<Skyhaul::ScriptManager>(0, nullptr, 0);
        m_Scripts->Init(nullptr, nullptr);
        m_Scripts->AddOnCreateCallback(Orvane::FunctionMember<void, DialogManagerScriptHook, int32_t>(
            this, &DialogManagerScriptHook::DefineScriptTable));
        DefineScriptTable(Skyhaul::ScriptManager::kGlobalEnvironment);
        m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
        m_Dialogs->SetUIManager(&m_Manager);
        m_Dialogs->SetManagementStateCheck([this] { return m_Management; });
        m_Dialogs->Init(&manager, &m_Ids);
        PublishDialogs();
    }
    // The dialog manager and its units let go of their handles in the environment they were made in;
    // the script manager goes before the module that holds the environments.
    void TearDown() override
    {
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Scripts.reset();
        DialogManagerTest::TearDown();
        m_Module.reset();
    }

    void DefineScriptTable(int32_t)
    {
        ASSERT_EQ(Orvane::LuaState::GetCurrent()->RunString(m_ScriptTable.c_str(), "table", 0), 0);
    }

    // tostring of the expression in the current environment, or the error it raises.
    static std::string Eval(const std::string& expression)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        const std::string chunk = "return tostring(" + expression + ")";
        const bool ran = luaL_loadstring(l, chunk.c_str()) == LUA_OK && lua_pcall(l, 0, 1, 0) == LUA_OK;
        std::string value = luaL_tolstring(l, -1, nullptr);
        lua_pop(l, 2);
        return ran ? value : "error: " + value;
    }

    // The dialog manager's handle in the current environment as the global "native"; an object has one
    // handle per environment.
    void PublishDialogs()
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        Orvane::LuaExposed<Skyhaul::DialogManager>::Push(l, m_Dialogs.get());
        lua_setglobal(l, "native");
    }

    void ReturnToTheGlobalEnvironment()
    {
        m_Scripts->LeaveFlightEnvironment();
        m_Scripts->ResumeGlobalEnvironment();
    }

    // The environments' missing common and system scripts are reported; those lines are no news here.
    TestSupport::LogCapture m_Quiet;
    std::string m_ScriptTable = kRecordingTable;
    std::vector<std::string> m_ScriptErrors;
    Orvane::FunctionMember<void, DialogManagerScriptHook, const char*, const Orvane::LuaObject*>
        m_ErrorListener{this, &DialogManagerScriptHook::OnScriptError};
    std::unique_ptr<Orvane::CScriptModule> m_Module;
    std::unique_ptr<Skyhaul::ScriptManager> m_Scripts;
};

TEST_F(DialogManagerScriptHook, SetCppGetsTheDialogManagerOnceInTheGlobalAndInEachNewEnvironment)
{
    const char* const bound = "DialogManager.calls == 1 and DialogManager.selfWasTheTable and "
                              "DialogManager.extra == 0 and rawequal(DialogManager.cpp, native)";
    EXPECT_EQ(Eval(bound), "true") << "at Init";
    m_Scripts->EnterFlightEnvironment();
    PublishDialogs();
    EXPECT_EQ(Eval(bound), "true") << "in the flight's environment";
    ReturnToTheGlobalEnvironment();
    EXPECT_EQ(Eval("DialogManager.calls"), "1") << "resuming makes no environment";
    m_Scripts->EnterFlightEnvironment();
    PublishDialogs();
    EXPECT_EQ(Eval(bound), "true") << "in the next flight's environment";
    ReturnToTheGlobalEnvironment();
    EXPECT_TRUE(m_ScriptErrors.empty()) << m_ScriptErrors.front();
}

TEST_F(DialogManagerScriptHook, WithoutASetCppFunctionNothingIsCalled)
{
    const char* const tables[] = {
        "DialogManager = {}",
        "DialogManager = { SetCpp = 7 }",
        "DialogManager = { SetCpp = setmetatable({}, { __call = function() called = true end }) }",
        "DialogManager = 'SetCpp'",
        "DialogManager = nil",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        m_ScriptTable = table;
        m_Scripts->EnterFlightEnvironment();
        EXPECT_EQ(Eval("called"), "nil");
        ReturnToTheGlobalEnvironment();
    }
    EXPECT_TRUE(m_ScriptErrors.empty()) << m_ScriptErrors.front();
}
}
}

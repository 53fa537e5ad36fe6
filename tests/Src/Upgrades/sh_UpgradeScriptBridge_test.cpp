// The upgrade script bridge over the game's scripts: the tables and functions it finds, the ones it
// leaves empty when the scripts lack them, and none after Release.
#include "Src/Upgrades/sh_UpgradeScriptBridge.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Script/GameScriptsRig.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

namespace
{
using Skyhaul::UpgradeScriptBridge;
using Function = UpgradeScriptBridge::Function;

class UpgradeScriptBridgeTest : public testing::Test, protected TestSupport::GameScriptsRig
{
protected:
    void SetUp() override { SetUpScripts(&m_Platform); }
    void TearDown() override
    {
        m_Bridge.Release();
        TearDownScripts();
    }
    static void Run(const char* chunk)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        ASSERT_EQ(luaL_dostring(l, chunk), LUA_OK) << lua_tostring(l, -1);
    }

    Plinth::Platform::CNullPlatform m_Platform;
    UpgradeScriptBridge m_Bridge;
};

// The shipped "UpgradeHelper" is an empty table; the souvenir scripts come from the test.
TEST_F(UpgradeScriptBridgeTest, FindsWhatTheScriptsDefineAndLeavesTheRestEmpty)
{
    Run(R"(SouvenirManager = {GetRefillCount = function() end, GetApparatus = function() end,
                             AddSouvenirCount = function() end})");
    m_Bridge.Init();
    EXPECT_TRUE(m_Bridge.GetSouvenirManager().IsValid());
    EXPECT_TRUE(m_Bridge.GetUpgradeHelper().IsValid());
    EXPECT_FALSE(m_Bridge.GetApparatusParameters().IsValid());
    const struct
    {
        Function function;
        bool found;
    } cases[] = {{Function::GetRefillCostCoins, false}, {Function::GetRefillCount, true},
                 {Function::GetApparatus, true},        {Function::AddSouvenirCount, true},
                 {Function::GetApparatusId, false},     {Function::GetApparatusUpgradeCostGems, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.function));
        EXPECT_EQ(m_Bridge.GetFunction(c.function).IsValid(), c.found);
    }

    // A later Init sees the scripts as they are then; Release forgets everything.
    Run(R"(SouvenirManager = nil
           ApparatusParameters = {}
           function UpgradeHelper.GetApparatusId() return 4 end)");
    m_Bridge.Init();
    EXPECT_FALSE(m_Bridge.GetSouvenirManager().IsValid());
    EXPECT_FALSE(m_Bridge.GetFunction(Function::GetRefillCount).IsValid());
    EXPECT_TRUE(m_Bridge.GetApparatusParameters().IsValid());
    EXPECT_TRUE(m_Bridge.GetFunction(Function::GetApparatusId).IsValid());
    m_Bridge.Release();
    EXPECT_FALSE(m_Bridge.GetUpgradeHelper().IsValid());
    EXPECT_FALSE(m_Bridge.GetFunction(Function::GetApparatusId).IsValid());
}
}

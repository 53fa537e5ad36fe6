// The play context's running values: coins that never go below zero and what that costs, the callback
// that follows them, what a reset keeps, the player's served-customers counter, and the script table.
#include "Src/Flight/sh_PlayContext.h"

#include "Framework/LuaScriptFixture.h"
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_GameData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PlayContextTests
{
namespace
{
using Skyhaul::PlayContext;
using Skyhaul::StandInLog;

// Makes a fresh context, game data and achievement manager for each test and exposes the context
// to Lua as the global "play". The coins callback writes to m_Calls, so a test that checks calls
// clears that list once its own setup is done.
class PlayContextTest : public LuaScriptFixture
{
protected:
    PlayContextTest() : LuaScriptFixture("play") {}

    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        StandInLog::Clear();
        // The manager becomes the global instance before the config and the context are made, and
        // TearDown takes it away only after both are gone.
        Skyhaul::AchievementManager::SetInstance(&m_Achievements);
        // The context is never handed this object, yet AddCustomerServed raises its counter, so it
        // has to exist before a customer is served.
        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Config = std::make_unique<TestSupport::AchievementsConfig>(
            m_Achievements, nlohmann::json{{"11", TestSupport::Achievement(11, 1)}});
        m_Context = std::make_unique<PlayContext>();
        // The callback captures the fixture, so the context must not outlive m_Calls; TearDown
        // drops the context first.
        m_Context->SetCoinsChangedCallback(
            [this](int32_t coins, bool animate) { m_Calls.emplace_back(coins, animate); });
        // The unique_ptr stays the owner, so scripts may use "play" only until TearDown resets
        // m_Context.
        SetGlobal("play", m_Context.get());
    }

    void TearDown() override
    {
        m_Context.reset();
        m_Config.reset();
        m_Data.reset();
        Skyhaul::AchievementManager::SetInstance(nullptr);
        StandInLog::Clear();
        LuaScriptFixture::TearDown();
    }

    // The achievement of a negative coin balance, unlocked by the first report of one.
    bool NegativeBalanceReported() const
    {
        return m_Achievements.GetProgress(11) == Skyhaul::AchievementManager::kUnlocked;
    }

    Skyhaul::AchievementManager m_Achievements;
    std::unique_ptr<TestSupport::AchievementsConfig> m_Config;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<PlayContext> m_Context;
    // Arguments of the callback in the order of the calls: the coins after the change and the
    // animate flag.
    std::vector<std::pair<int32_t, bool>> m_Calls;
};

TEST_F(PlayContextTest, CoinsStayAtZeroOrMoreAndEveryChangeReachesTheCallback)
{
    struct Case
    {
        const char* name;
        int32_t start;
        bool add;
        int32_t value;
        int32_t coins;
        bool achievement;
    };
    // The achievement depends on the balance before it is raised to zero: 30 - 50 gives -20, which
    // is stored as 0 and reported, while 30 - 30 gives exactly 0 and is not.
    const Case cases[] = {
        {"-50 added to 30", 30, true, -50, 0, true}, {"-30 added to 30", 30, true, -30, 0, false},
        {"20 added to 30", 30, true, 20, 50, false}, {"set to 0", 30, false, 0, 0, false},
        {"set to -1", 30, false, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Context->SetLevelCoins(c.start);
        // Setting the start value calls the callback too, and an achievement unlocked by an
        // earlier case would stay unlocked, so both are wiped before the one step under test.
        m_Calls.clear();
        m_Achievements.ResetProgress();
        if (c.add)
            m_Context->AddLevelCoins(c.value);
        else
            m_Context->SetLevelCoins(c.value);
        EXPECT_EQ(m_Context->GetLevelCoins(), c.coins);
        // Comparing the whole list also proves that there was a single call, and that it carried
        // the corrected value: 0 for the first case, not -20.
        EXPECT_EQ(m_Calls, (std::vector<std::pair<int32_t, bool>>{{c.coins, false}}));
        EXPECT_EQ(NegativeBalanceReported(), c.achievement);
    }
}

TEST_F(PlayContextTest, ResetClearsTheLevelsCountsAndKeepsTheRest)
{
    m_Context->SetLevelCoins(40);
    m_Context->SetLevelSmiles(3);
    m_Context->AddLevelSmiles(2);
    m_Context->SetExp(12);
    m_Context->SetLevelDuration(90.0f);
    m_Context->SetTimeElapsed(33.5f);
    m_Context->AddCustomerAngry();
    m_Context->AddCustomerLost(4);
    m_Context->AddCustomerServed();
    EXPECT_EQ(m_Context->GetLevelSmiles(), 5);
    // SetLevelCoins(40) has already been recorded; without this the check for an empty list after
    // Reset would fail.
    m_Calls.clear();

    m_Context->Reset();
    EXPECT_EQ(m_Context->GetLevelCoins(), 0);
    EXPECT_EQ(m_Context->GetLevelSmiles(), 0);
    EXPECT_EQ(m_Context->GetCustomersAngry(), 0);
    EXPECT_EQ(m_Context->GetCustomersLost(), 0);
    EXPECT_EQ(m_Context->GetCustomersServed(), 0);
    EXPECT_EQ(m_Context->GetExp(), 12);
    EXPECT_EQ(m_Context->GetLevelDuration(), 90.0f);
    EXPECT_EQ(m_Context->GetTimeElapsed(), 33.5f);
    // The callback is kept, and a reset is not a change of the coins it hears of.
    EXPECT_TRUE(m_Calls.empty());
    // Shows both that counting restarts from zero, as 0 + 5 gives 5 and not 45, and that the
    // callback is still attached.
    m_Context->AddLevelCoins(5);
    EXPECT_EQ(m_Calls, (std::vector<std::pair<int32_t, bool>>{{5, false}}));
}

TEST_F(PlayContextTest, OnlyAServedCustomerCountsForThePlayer)
{
    // Starting from 7 tells adding from overwriting: two served customers make 9, while the angry
    // one and the three lost ones leave it alone.
    m_Data->SetClientsServed(7);
    m_Context->AddCustomerServed();
    m_Context->AddCustomerServed();
    m_Context->AddCustomerAngry();
    m_Context->AddCustomerLost(3);
    EXPECT_EQ(m_Context->GetCustomersServed(), 2);
    EXPECT_EQ(m_Context->GetCustomersAngry(), 1);
    EXPECT_EQ(m_Context->GetCustomersLost(), 3);
    EXPECT_EQ(m_Data->GetClientsServed(), 9);
}

TEST_F(PlayContextTest, ScriptsWriteAndReadTheValues)
{
    // A known start, so that the 1 expected below comes from the script's single
    // AddCustomerServed.
    m_Data->SetClientsServed(0);
    Run(R"(
        play:SetLevelCoins(10)
        play:AddLevelCoins(15)
        assert(play:GetLevelCoins() == 25 and math.type(play:GetLevelCoins()) == 'integer')
        play:SetExp(4)
        assert(play:GetExp() == 4)
        play:SetLevelDuration(120.5)
        play:SetTimeElapsed(2.25)
        assert(play:GetTimeElapsed() == 2.25)
        play:AddCustomerAngry()
        play:AddCustomerLost(2)
        play:AddCustomerServed()
        play:AddLevelSmiles(6)
        play:AddLevelCoins(-100)
        assert(play:GetLevelCoins() == 0)
    )");
    // The script has no getter for these values, so they are checked from C++.
    EXPECT_EQ(m_Context->GetLevelDuration(), 120.5f);
    EXPECT_EQ(m_Context->GetCustomersAngry(), 1);
    EXPECT_EQ(m_Context->GetCustomersLost(), 2);
    EXPECT_EQ(m_Context->GetCustomersServed(), 1);
    EXPECT_EQ(m_Context->GetLevelSmiles(), 6);
    EXPECT_EQ(m_Data->GetClientsServed(), 1);
    // The script's last step takes 100 from 25 coins; the balance of -75 becomes 0 and unlocks the
    // achievement.
    EXPECT_TRUE(NegativeBalanceReported());

    // The class's table sits in the Lua registry under this key, and its "__type" holds the class
    // name. Both lookups push a value, hence the two popped afterwards.
    lua_getfield(L(), LUA_REGISTRYINDEX, "LuaExposed.Skyhaul::PlayContext");
    lua_getfield(L(), -1, "__type");
    EXPECT_STREQ(lua_tostring(L(), -1), "Skyhaul::PlayContext");
    lua_pop(L(), 2);
    // Only the twelve methods the scripts use are bound.
    Run("assert(play.GetLevelSmiles == nil and play.Reset == nil and play.GetLevelDuration == nil)");
}

TEST_F(PlayContextTest, WrongScriptArgumentsAreRefused)
{
    m_Context->SetLevelCoins(8);
    m_Calls.clear();
    struct Case
    {
        const char* script;
        const char* type;
    };
    const Case cases[] = {
        {"play:AddLevelCoins('many')", "int"},
        {"play:SetTimeElapsed({})", "float"},
        {"play:AddCustomerLost(nil)", "unsigned int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The number in the message leaves out the object before the colon, so the first argument
        // written in the script is number 1. A nil is refused like a wrong type and does not count
        // as 0.
        EXPECT_EQ(Fail(c.script),
                  std::string("Lua parameter mismatch: parameter number 1, expected of type \"") + c.type +
                      "\"");
    }
    // A refused call stops before the method runs: the values are as they were, and the callback
    // hears nothing.
    EXPECT_EQ(m_Context->GetLevelCoins(), 8);
    EXPECT_EQ(m_Context->GetTimeElapsed(), 0.0f);
    EXPECT_EQ(m_Context->GetCustomersLost(), 0);
    EXPECT_TRUE(m_Calls.empty());
}
}
}

// The player data as the game's scripts see it: the "GameData" script from the packed game volume
// hands the object to every environment, and scripts read and change the record through its methods,
// with the binding's argument errors ending the call and nothing else.
#include "Src/sh_GameData.h"

#include "GameDataRig.h"

#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Map/sh_LevelRewards.h"
#include "Src/Quests/RewardRig.h"
#include "Src/Script/GameScriptsRig.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_Manager.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvane::LuaState;

// Each test starts with the scripts running, a recorder for posted events and a GameData
// registered as the scripts' object. Eval runs Lua against the same record that m_Data changes
// from C++, so a test can write on one side and check on the other.
class GameDataScriptTest : public testing::Test, protected TestSupport::GameScriptsRig
{
protected:
    void SetUp() override
    {
        // The scripts come up before the data object registers itself with them, and TearDown
        // drops the data before it takes the scripts down.
        SetUpScripts(&m_Platform);
        m_Events = std::make_unique<TestSupport::PostedEvents>();
        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Data->RegisterScriptObject();
    }

    void TearDown() override
    {
        // Releases things in about the reverse order of their making. reset() on an empty pointer
        // does nothing, so tests that never made m_Rewards, or have already dropped m_Data, can
        // end here too.
        m_Rewards.reset();
        Skyhaul::Manager::DestroyAll();
        m_Data.reset();
        m_Events.reset();
        TearDownScripts();
    }

    // SetUpScripts is given its address, so it is a member and lives on past TearDownScripts.
    Plinth::Platform::CNullPlatform m_Platform;
    std::unique_ptr<TestSupport::PostedEvents> m_Events;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::RewardRig> m_Rewards;
};

TEST_F(GameDataScriptTest, ScriptsReadTheRecordThroughItsMethods)
{
    Skyhaul::GameData& data = *m_Data;
    // The currencies get different values, so a script method bound to the wrong getter shows up
    // as a wrong number.
    data.SetCoins(1200, true);
    data.SetGems(35, true);
    data.SetFuel(40);
    data.SetSmiles(7, true);
    data.SetStars(18);
    data.AddPlayerTag("whale");
    data.SetApparatusLevel(1, 4, 2);
    data.SetSouvenirCount(1, 3, 6);
    data.SetSeatClassLevel(1, 2, 3);
    data.UnlockLevelsUpTo(1, 10);
    data.SetBestScore(1, 4, 900);
    // Level stars go by how many levels have stars, not by the unlocks. With four starred, level 5
    // reads 0 as the next one and level 7 reads -1, although levels up to 10 are unlocked.
    for (int32_t level = 1; level <= 4; ++level)
        data.SetLevelStars(1, level, level == 4 ? 2 : 3);
    m_Rewards = std::make_unique<TestSupport::RewardRig>();
    m_Rewards->Reply(TestSupport::RewardRig::FirstDays(3));
    // Only location 1 has been touched so far. The cases also ask about locations 3 and 99, which
    // must not gain a record by being read.
    const int32_t locations = data.GetLocationCount();

    struct Case
    {
        const char* expression;
        // A std::string, because one expected value is built at run time with std::to_string.
        std::string expected;
    };
    // Eval gives results as text, so numbers and booleans are compared as strings. The math.type
    // case tells a Lua integer from a float.
    const Case cases[] = {
        {"GameData.object:GetCoins()", "1200"},
        {"GameData.object:GetGems()", "35"},
        {"GameData.object:GetFuel()", "40"},
        {"GameData.object:GetSmiles()", "7"},
        {"GameData.object:GetStars()", "18"},
        {"GameData.object:FindPlayerTag('whale')", "true"},
        {"GameData.object:FindPlayerTag('minnow')", "false"},
        {"GameData.object:GetApparatusLevel(1, 4)", "2"},
        {"GameData.object:GetApparatusLevel(1, 5)", "-2"},
        {"GameData.object:IsApparatusLocked(1, 5)", "true"},
        {"GameData.object:GetSouvenirCount(1, 3)", "6"},
        {"GameData.object:GetSeatClassLevel(1, 2)", "3"},
        {"GameData.object:GetBestScore(1, 4)", "900"},
        {"GameData.object:GetBestScore(3, 1)", "-1"},
        {"GameData.object:GetLastUnlockedLevel(1)", std::to_string(data.GetLastUnlockedLevel(1))},
        {"GameData.object:GetLevelStars(1, 4)", "2"},
        {"GameData.object:GetLevelStars(1, 5)", "0"},
        {"GameData.object:GetLevelStars(1, 7)", "-1"},
        {"GameData.object:GetLocationStarsRequirement(99)", "9999999"},
        {"GameData.object:GetUnclaimedDailyRewardsCount()", "3"},
        {"math.type(GameData.object:GetCoins())", "integer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    EXPECT_EQ(data.GetLocationCount(), locations) << "reading an unknown location creates no record";
}

// The last unlocked level counts towards the level rewards only once its best score reaches the
// level's low threshold, which is 0 without a location context.
// Through the location's reward tiers; the last unlocked level counts once it has been played.
TEST_F(GameDataScriptTest, UnclaimedLevelRewardsCountFinishedLevelsOnly)
{
    TestSupport::ContentHelperRig rig;
    // Two tiers, at 5 and 10 levels. With ten levels unlocked but the tenth unplayed, nine count
    // and only the first tier is reached. A score for level 10 makes it ten, so both are.
    nlohmann::json config = {{"locations",
                              {{"1",
                                {{"rewards",
                                  {{"5", {{"coins", 10}, {"gems", 0}, {"fuel", 0}}},
                                   {"10", {{"coins", 20}, {"gems", 0}, {"fuel", 0}}}}}}}}}};
    Skyhaul::GameData::SetGameConfig(config);
    // Shows that the tiers were read; without them the counts of 0 further down would prove
    // nothing.
    ASSERT_TRUE(Skyhaul::LevelRewards::HasMoreRewards(1));
    m_Data->UnlockLevelsUpTo(1, 10);
    ASSERT_EQ(m_Data->GetLastUnlockedLevel(1), 10);
    EXPECT_EQ(Eval("GameData.object:GetUnclaimedLevelRewardsCount(1)"), "1") << "level 10 not played";
    m_Data->SetBestScore(1, 10, 500);
    EXPECT_EQ(Eval("GameData.object:GetUnclaimedLevelRewardsCount(1)"), "2");
    // Claimed rewards come off the reached tiers: 2 reached less 2 claimed leaves 0.
    m_Data->SetLevelRewardsClaimed(1, 2);
    EXPECT_EQ(Eval("GameData.object:GetUnclaimedLevelRewardsCount(1)"), "0");
    EXPECT_EQ(Eval("GameData.object:GetUnclaimedLevelRewardsCount(5)"), "0") << "nothing unlocked";
    // The tier cache and the game config are static and outlive this test's objects, so both are
    // emptied for the next test.
    Skyhaul::LevelRewards::ClearCache();
    nlohmann::json none;
    Skyhaul::GameData::SetGameConfig(none);
}

// With the location's thresholds: a best score equal to the low one has finished the level.
TEST_F(GameDataScriptTest, ABestScoreAtTheLowThresholdFinishesTheLastUnlockedLevel)
{
    TestSupport::ContentHelperRig rig;
    nlohmann::json config = {{"locations", {{"1", {{"rewards", {{"10", {{"coins", 20}, {"gems", 0}, {"fuel", 0}}}}}}}}}};
    Skyhaul::GameData::SetGameConfig(config);
    ASSERT_TRUE(Skyhaul::LevelRewards::HasMoreRewards(1));
    // The game context brings the player data of its own.
    m_Data.reset();
    Skyhaul::GameContext context(0, nullptr);
    Skyhaul::GameData& data = *Skyhaul::GameData::GetInstance();
    // The scripts were given the object that has just been dropped, so the context's own one must
    // be registered before Eval can reach this record.
    data.RegisterScriptObject();
    // Thresholds set as a tournament sets them, without the level tables of the content.
    Skyhaul::LocationContext* location = context.GetOrCreateLocationContext(1);
    location->SetClassicTournament(true);
    location->SetLevelData(10, 300, 400, 500, 0, 0, 0);
    data.UnlockLevelsUpTo(1, 10);
    // The low threshold is 300. A best score of 299 leaves nine finished levels, short of the
    // single tier at 10, and 300 finishes the tenth.
    for (const auto& [best, count] : {std::pair{299, "0"}, std::pair{300, "1"}}) {
        data.SetBestScore(1, 10, best);
        EXPECT_EQ(Eval("GameData.object:GetUnclaimedLevelRewardsCount(1)"), count) << "best score " << best;
    }
    Skyhaul::LevelRewards::ClearCache();
    nlohmann::json none;
    Skyhaul::GameData::SetGameConfig(none);
}

TEST_F(GameDataScriptTest, AddMethodsChangeTheRecordAndPostTheirEvents)
{
    m_Data->SetCoins(100, true);
    m_Data->SetGems(10, true);
    // select('#', ...) counts returned values. A count of 0 means that the method returns nothing
    // at all, whereas a returned nil would count as 1.
    EXPECT_EQ(Eval("select('#', GameData.object:AddCoins(-10, 'shop'))"), "0");
    EXPECT_EQ(Eval("select('#', GameData.object:AddGems(5, 'shop'))"), "0");
    EXPECT_EQ(Eval("select('#', GameData.object:AddFuel(3, 'shop'))"), "0");
    EXPECT_EQ(m_Data->GetCoins(), 90);
    EXPECT_EQ(m_Data->GetGems(), 15);
    EXPECT_EQ(m_Data->GetFuel(), 3);
    // Events carry the amount without its sign and put the direction in the name. The fuel change
    // posts none.
    EXPECT_EQ(m_Events->lines, (std::vector<std::string>{"CoinsDecreased 10", "GemsIncreased 5"}));
}

TEST_F(GameDataScriptTest, ArgumentErrorsEndTheCallAndChangeNothing)
{
    struct Case
    {
        const char* call;
        const char* error;
    };
    // Parameter numbers start after the object, so 'a' is number 1. The last two calls use a dot
    // instead of a colon, which puts {} and 7 where the object belongs.
    const Case cases[] = {
        {"GameData.object:SetApparatusLevel('a', 1, 2)",
         "Lua parameter mismatch: parameter number 1, expected of type \"unsigned int\""},
        {"GameData.object:SetSouvenirCount(1, nil, 2)",
         "Lua parameter mismatch: parameter number 2, expected of type \"int\""},
        {"GameData.object:SetApparatusLevel(1, 2, {})",
         "Lua parameter mismatch: parameter number 3, expected of type \"int\""},
        {"GameData.object:AddCoins('many', 'shop')",
         "Lua parameter mismatch: parameter number 1, expected of type \"int\""},
        {"GameData.object.GetCoins({})", "Failed to cast table"},
        {"GameData.object.GetCoins(7)", "Failed to cast table"},
    };
    for (const Case& c : cases) {
        const std::string result = Eval(c.call);
        EXPECT_NE(result.find(c.error), std::string::npos) << c.call << " gave " << result;
    }
    // These are the values that unset entries read, so the failed calls stored nothing.
    EXPECT_EQ(m_Data->GetApparatusLevel(1, 2), -2);
    EXPECT_EQ(m_Data->GetSouvenirCount(1, 2), 0);
    EXPECT_EQ(m_Data->GetCoins(), 0);
    EXPECT_TRUE(m_Events->lines.empty());
    // The setter yields no true value, so the "or" goes on to the getter and one Eval both writes
    // and reads back.
    EXPECT_EQ(Eval("GameData.object:SetApparatusLevel(1, 2, 4) or GameData.object:GetApparatusLevel(1, 2)"),
              "4")
        << "the scripts go on after an error";
}

TEST_F(GameDataScriptTest, EveryNewEnvironmentGetsTheRecord)
{
    m_Data->SetCoins(77, true);
    // The test itself hands the object to neither environment, yet both must read the same 77
    // coins.
    m_Scripts->EnterFlightEnvironment();
    EXPECT_EQ(Eval("GameData.object:GetCoins()"), "77");
    m_Scripts->LeaveFlightEnvironment();
    m_Scripts->ResumeGlobalEnvironment();
    EXPECT_EQ(Eval("GameData.object:GetCoins()"), "77");
}
}

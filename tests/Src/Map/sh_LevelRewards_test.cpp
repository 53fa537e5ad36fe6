// The level reward tiers of a location read from the game configuration, with the player data, the
// event bus, a content helper, a game-services client whose telemetry waits in its request sender and
// the ad system's event module: claims in threshold order with their grants and reports, the counts,
// the configuration's edge cases and the absence of a content helper.
#include "Src/Map/sh_LevelRewards.h"

#include "AdSystem/StandInCalls.h"
#include "Core/Event/sh_Event.h"
#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/ReportsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace LevelRewardsTests
{
namespace
{
using Skyhaul::LevelRewards;
using Strings = std::vector<std::string>;

constexpr int32_t kLocation = 3;

// The bus's "LEVELREWARDS_UPDATED", by name.
class HeardEvents : public Skyhaul::EventHandler
{
public:
    // Registration comes before the subscription, and the destructor undoes it, so the handler has
    // to be destroyed while the bus still exists. TearDown keeps that order by resetting m_Heard
    // before m_Bus.
    HeardEvents() : EventHandler("LevelRewardsHeard")
    {
        RegisterAsEventHandler();
        SubscribeToEvent("LEVELREWARDS_UPDATED");
    }
    ~HeardEvents() override { UnregisterAsEventHandler(); }

    // The unchecked cast relies on the bus delivering Skyhaul::Event objects. Names are appended
    // in order of arrival, so comparing the list with a single name also proves that the event
    // came exactly once.
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        names.push_back(static_cast<const Skyhaul::Event&>(event).GetName());
        return 1;
    }

    Strings names;
};

// Nests the tiers as locations, then "3", then rewards. The location id becomes a string because
// JSON object keys are strings.
nlohmann::json RewardsConfig(const nlohmann::json& rewards)
{
    return {{"locations", {{std::to_string(kLocation), {{"rewards", rewards}}}}}};
}

// Tiers at 5, 10 and 20, and a member of three zeros between the first two that is no tier.
nlohmann::json ThreeTiers()
{
    return {{"5", {{"coins", 100}, {"gems", 0}, {"fuel", 0}}},
            {"7", {{"coins", 0}, {"gems", 0}, {"fuel", 0}}},
            {"10", {{"coins", 0}, {"gems", 5}, {"fuel", 10}}},
            {"20", {{"coins", 50}, {"gems", 5}, {"fuel", 5}}}};
}

// Tiers, game configuration and ad calls are static state that outlives a test, so SetUp and
// TearDown both clear them.
class LevelRewardsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A location's tiers stay cached after the configuration changes, so without this a test
        // could read the tiers of the one before it.
        LevelRewards::ClearCache();
        SetGameConfig(nlohmann::json());
        m_Content = std::make_unique<TestSupport::ContentHelperRig>();
        // The bus knows its event names only with a script state.
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_BusEvents);
        m_Heard = std::make_unique<HeardEvents>();
        // Made after the content helper's client, so the telemetry goes to this one.
        ASSERT_TRUE(m_Reports.Start());
        adsystem::StandInCalls::Clear();
    }

    // Takes things down in reverse of SetUp: the listener leaves before its bus goes, and the bus
    // goes before the script state it needs for event names.
    void TearDown() override
    {
        m_Reports.Stop();
        m_Heard.reset();
        m_Bus.reset();
        m_Lua.reset();
        Orvane::LuaState::SetCurrent(nullptr);
        m_Content.reset();
        SetGameConfig(nlohmann::json());
        LevelRewards::ClearCache();
        adsystem::StandInCalls::Clear();
    }

    // The by-value parameter gives GameData::SetGameConfig a named object to work on, so the tests
    // can pass temporaries.
    static void SetGameConfig(nlohmann::json config) { Skyhaul::GameData::SetGameConfig(config); }
    Strings LocationTelemetry() const { return m_Reports.Telemetry("LOCATION"); }
    static Strings RewardAnalytics() { return TestSupport::ReportsRig::AdEventCalls("task_complete"); }
    void ClearReports()
    {
        m_Reports.Clear();
        m_Heard->names.clear();
    }

    std::unique_ptr<TestSupport::ContentHelperRig> m_Content;
    Skyhaul::GameData m_Data;
    Orvane::CEventDispatcher m_BusEvents;
    std::unique_ptr<Orvane::LuaState> m_Lua;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    std::unique_ptr<HeardEvents> m_Heard;
    TestSupport::ReportsRig m_Reports;
};

std::string Analytics(const char* task, const char* currency, int32_t value)
{
    return std::string("Events::SendEvent(1, task_complete, {location=LOC03, task=") + task +
           ", type=location_task, virtual_currency_name=" + currency + "}, {value=" + std::to_string(value) +
           "})";
}

TEST_F(LevelRewardsTest, TiersAreClaimedInThresholdOrderWithTheirGrantsAndReports)
{
    SetGameConfig(RewardsConfig(ThreeTiers()));
    // HasMoreRewards goes first because it loads the location's tiers; before that, a count of
    // unclaimed tiers reads 0.
    ASSERT_TRUE(LevelRewards::HasMoreRewards(kLocation));

    // Starts at -1, a value no distance to a tier can have, so the test can tell a written result
    // from an untouched one. At 3 completed levels the tier at 5 is 5 - 3 = 2 away.
    int32_t missing = -1;
    const LevelRewards::LevelReward* next = LevelRewards::GetNextReward(kLocation, 3, missing);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->coins, 100);
    EXPECT_EQ(missing, 2);
    EXPECT_EQ(LevelRewards::GetClaimableReward(kLocation, 3), nullptr);
    LevelRewards::Claim(kLocation, 3);
    EXPECT_EQ(m_Data.GetLevelRewardsClaimed(kLocation), 0) << "nothing claimable at 3";
    EXPECT_EQ(m_Data.GetCoins(), 0);

    // The expected grants and reports of one claim. Amounts of zero have no report line, and the
    // lines run gems, coins, fuel.
    struct Case
    {
        int32_t completed;
        int32_t coins;
        int32_t gems;
        int32_t fuel;
        Strings telemetry;
        Strings analytics;
    };
    // The completed counts 7 and 12 lie past their thresholds of 5 and 10, while 20 meets its
    // threshold exactly. The report label rises by five per claim instead of repeating the
    // threshold: the third claim takes the tier at 20 and is labelled LR15.
    const Case cases[] = {
        {7,
         100,
         0,
         0,
         {R"(["LOCATION","LOC03","LR05","COINS","REWARD",100])"},
         {Analytics("LR05", "coins", 100)}},
        {12,
         0,
         5,
         10,
         {R"(["LOCATION","LOC03","LR10","GEMS","REWARD",5])",
          R"(["LOCATION","LOC03","LR10","FUEL","REWARD",10])"},
         {Analytics("LR10", "gems", 5), Analytics("LR10", "fuel", 10)}},
        {20,
         50,
         5,
         5,
         {R"(["LOCATION","LOC03","LR15","GEMS","REWARD",5])",
          R"(["LOCATION","LOC03","LR15","COINS","REWARD",50])",
          R"(["LOCATION","LOC03","LR15","FUEL","REWARD",5])"},
         {Analytics("LR15", "gems", 5), Analytics("LR15", "coins", 50), Analytics("LR15", "fuel", 5)}},
    };
    Skyhaul::Nimbrel_Helper bridge;
    // The claim is reported through this instance. It lives on the stack, so the pointer is set
    // back to null before the test returns.
    Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
    int32_t claimed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        Skyhaul::StandInLog::Clear();
        const LevelRewards::LevelReward* tier = LevelRewards::GetClaimableReward(kLocation, c.completed);
        ASSERT_NE(tier, nullptr);
        // While a reached tier waits to be claimed there is no next one: at 7 the tier at 5 is
        // claimable, so the tier at 10 is not announced yet.
        EXPECT_EQ(LevelRewards::GetNextReward(kLocation, c.completed, missing), nullptr);
        // The player data carries over from case to case, so the grants are checked as differences
        // from these balances.
        const int32_t coins = m_Data.GetCoins();
        const int32_t gems = m_Data.GetGems();
        const int32_t fuel = m_Data.GetFuel();
        // Empties what earlier claims left behind, since the comparisons below are for exact
        // lists.
        ClearReports();

        LevelRewards::Claim(kLocation, c.completed);
        // The macro evaluates its arguments once, so the counter moves by one per case and the
        // report check below sees the new count.
        EXPECT_EQ(m_Data.GetLevelRewardsClaimed(kLocation), ++claimed);
        EXPECT_EQ(m_Data.GetCoins(), coins + c.coins);
        EXPECT_EQ(m_Data.GetGems(), gems + c.gems);
        EXPECT_EQ(m_Data.GetFuel(), fuel + c.fuel);
        EXPECT_EQ(m_Heard->names, Strings{"LEVELREWARDS_UPDATED"});
        EXPECT_EQ(LocationTelemetry(), c.telemetry);
        EXPECT_EQ(RewardAnalytics(), c.analytics);
        EXPECT_TRUE(Skyhaul::StandInLog::Contains(
            R"(Nimbrel_Helper::ClaimLevelReward(claim-lr, {"loc":3,"nr":)" + std::to_string(claimed) + "})"))
            << "the claim reported with the new count";

        // Claiming again at the same completed count must change nothing. After the first case one
        // tier is claimed, and the next, at 10, is out of reach at 7.
        ClearReports();
        LevelRewards::Claim(kLocation, c.completed);
        EXPECT_EQ(m_Data.GetLevelRewardsClaimed(kLocation), claimed) << "a second claim at the same count";
        EXPECT_TRUE(m_Heard->names.empty());
        EXPECT_TRUE(LocationTelemetry().empty());
    }
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    EXPECT_FALSE(LevelRewards::HasMoreRewards(kLocation));
}

TEST_F(LevelRewardsTest, AfterAClaimTheNextTierSkipsTheMemberOfThreeZeros)
{
    SetGameConfig(RewardsConfig(ThreeTiers()));
    ASSERT_TRUE(LevelRewards::HasMoreRewards(kLocation));
    // Seven completed levels reach the tier at 5 and also the number of the all-zero member. If
    // that member counted as a tier, one more claim would be open at 7.
    LevelRewards::Claim(kLocation, 7);
    ASSERT_EQ(m_Data.GetLevelRewardsClaimed(kLocation), 1);
    EXPECT_EQ(LevelRewards::GetClaimableReward(kLocation, 7), nullptr);
    int32_t missing = -1;
    const LevelRewards::LevelReward* next = LevelRewards::GetNextReward(kLocation, 7, missing);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->coins, 0);
    EXPECT_EQ(next->gems, 5);
    EXPECT_EQ(next->fuel, 10);
    // Measured to the tier at 10: 10 - 7 = 3.
    EXPECT_EQ(missing, 3);
}

TEST_F(LevelRewardsTest, CountClaimableRewardsCountsUnclaimedTiersUpToTheCompletedLevels)
{
    SetGameConfig(RewardsConfig(ThreeTiers()));
    ASSERT_TRUE(LevelRewards::HasMoreRewards(kLocation));
    struct Case
    {
        int32_t claimed;
        int32_t completed;
        int32_t count;
    };
    // The count is the reached tiers less the claimed ones. At 25 completed all three are reached,
    // so one claimed leaves 2; at 19 the tiers at 5 and 10 are reached and both are claimed, which
    // leaves 0.
    const Case cases[] = {{1, 25, 2}, {0, 4, 0}, {0, 5, 1}, {0, 25, 3}, {2, 19, 0}, {3, 25, 0}};
    for (const Case& c : cases) {
        m_Data.SetLevelRewardsClaimed(kLocation, c.claimed);
        EXPECT_EQ(LevelRewards::CountClaimableRewards(kLocation, c.completed), c.count)
            << "claimed " << c.claimed << ", completed " << c.completed;
    }
}

// The script method's completed count is the last unlocked level, less one while its best score is
// below the level's low threshold (0 without a location context).
TEST_F(LevelRewardsTest, TheUnclaimedCountOfThePlayerDataAnswersThroughTheTiers)
{
    SetGameConfig(RewardsConfig(ThreeTiers()));
    // With 11 levels unlocked, the completed count is 11 or 10. Either way the tiers at 5 and 10
    // are reached and the one at 20 is not, so the answer is 2.
    m_Data.UnlockLevelsUpTo(kLocation, 11);
    // The player data's count does not load the tiers itself; it answers 0 until HasMoreRewards
    // has done so.
    EXPECT_EQ(m_Data.GetUnclaimedLevelRewardsCount(kLocation), 0) << "tiers not loaded yet";
    ASSERT_TRUE(LevelRewards::HasMoreRewards(kLocation));
    EXPECT_EQ(m_Data.GetUnclaimedLevelRewardsCount(kLocation), 2);
    m_Data.SetLevelRewardsClaimed(kLocation, 1);
    EXPECT_EQ(m_Data.GetUnclaimedLevelRewardsCount(kLocation), 1);
}

TEST_F(LevelRewardsTest, ThresholdsSortNumericallyAndMissingAmountsReadZeroWithALog)
{
    TestSupport::LogCapture log;
    // As text the keys would sort 10, 12, 15, 16, 9, so finding 9 first proves the numeric order.
    // Tier 15 has no usable amount, reads as three zeros and is dropped like the all-zero member;
    // 16 is dropped because it is a number. Three tiers remain.
    SetGameConfig(RewardsConfig({{"10", {{"coins", 10}, {"gems", 0}, {"fuel", 0}}},
                                 {"9", {{"coins", 9}, {"gems", 0}, {"fuel", 0}}},
                                 {"12", {{"coins", "12"}, {"gems", 3}}},
                                 {"15", {{"coins", nullptr}, {"gems", "3"}, {"fuel", true}}},
                                 {"16", 4}}));
    // ParseRewards reads the configuration directly, so no HasMoreRewards call has to come before
    // it.
    const LevelRewards::Tiers tiers = LevelRewards::ParseRewards(kLocation);
    ASSERT_EQ(tiers.size(), 3u);
    auto tier = tiers.begin();
    EXPECT_EQ(tier->first, 9);
    EXPECT_EQ(tier->second.coins, 9);
    ++tier;
    EXPECT_EQ(tier->first, 10);
    EXPECT_EQ(tier->second.coins, 10);
    ++tier;
    EXPECT_EQ(tier->first, 12);
    // The string "12" is not converted to a number; an amount of the wrong type reads as zero,
    // just like a missing one.
    EXPECT_EQ(tier->second.coins, 0);
    EXPECT_EQ(tier->second.gems, 3);
    EXPECT_EQ(tier->second.fuel, 0);
    EXPECT_TRUE(log.Contains("tier \"12\" has no integer \"coins\""));
    EXPECT_TRUE(log.Contains("tier \"12\" has no integer \"fuel\""));
    EXPECT_TRUE(log.Contains("tier \"15\" has no integer \"gems\""));
    EXPECT_TRUE(log.Contains("tier \"16\" is no object"));
}

TEST_F(LevelRewardsTest, ALocationWithoutRewardsHasNoTier)
{
    TestSupport::LogCapture log;
    // Covers three ways of having no tiers: location 1 has an entry without rewards, location 2
    // has no entry, and kLocation has rewards of the wrong type, which is also logged.
    SetGameConfig({{"locations", {{"1", {{"stars", 0}}}, {std::to_string(kLocation), {{"rewards", 5}}}}}});
    for (int32_t location : {1, 2, kLocation}) {
        EXPECT_FALSE(LevelRewards::HasMoreRewards(location)) << location;
        EXPECT_EQ(LevelRewards::CountClaimableRewards(location, 50), 0) << location;
    }
    EXPECT_TRUE(log.Contains("location 3 \"rewards\" is no object"));
}

TEST_F(LevelRewardsTest, WithoutAContentHelperNothingIsCachedAndNoTierIsGiven)
{
    SetGameConfig(RewardsConfig(ThreeTiers()));
    m_Content.reset();
    int32_t missing = -1;
    EXPECT_FALSE(LevelRewards::HasMoreRewards(kLocation));
    EXPECT_EQ(LevelRewards::GetClaimableReward(kLocation, 7), nullptr);
    EXPECT_EQ(LevelRewards::GetNextReward(kLocation, 3, missing), nullptr);
    // The distance is left untouched when there is no next tier, so callers have to check the
    // returned pointer before using it.
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(LevelRewards::CountClaimableRewards(kLocation, 25), 0);
    LevelRewards::Claim(kLocation, 7);
    EXPECT_EQ(m_Data.GetLevelRewardsClaimed(kLocation), 0);
    EXPECT_EQ(m_Data.GetCoins(), 0);

    // The failed attempt was not remembered, so the same configuration loads as soon as a helper
    // exists. A missing configuration, by contrast, is remembered.
    m_Content = std::make_unique<TestSupport::ContentHelperRig>();
    EXPECT_TRUE(LevelRewards::HasMoreRewards(kLocation)) << "loaded once a helper exists";
}

// Without a configuration the location stays without tiers for the run, and a download is asked for.
TEST_F(LevelRewardsTest, WithoutAConfigurationTheLocationKeepsNoTiersForTheRun)
{
    // Confirms the precondition: SetUp left the configuration null while a content helper does
    // exist.
    ASSERT_TRUE(Skyhaul::GameData::GetGameConfig().is_null());
    TestSupport::LogCapture log;
    EXPECT_FALSE(LevelRewards::HasMoreRewards(kLocation));
    EXPECT_TRUE(log.Contains("the game configuration cannot be downloaded")) << "a download was asked for";
    // The first question has already cached an empty set of tiers, so a configuration that arrives
    // later is not read until ClearCache.
    SetGameConfig(RewardsConfig(ThreeTiers()));
    EXPECT_FALSE(LevelRewards::HasMoreRewards(kLocation));
    EXPECT_EQ(LevelRewards::CountClaimableRewards(kLocation, 25), 0);
}
}
}

// The player data's reset, text forms, game config document and currency operations over a live event
// bus, with analytics seen at the ad system's event module and the bridge and achievement manager
// through their stand-ins.
#include "Src/sh_GameData.h"

#include "AdSystem/Privacy.h"
#include "GameDataRig.h"
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/sh_NotificationManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::GameData;
using Strings = std::vector<std::string>;

// Every test works on the one GameData that the rig provides. The rig also collects posted events
// and analytics as lines of text, so a test can compare all that an operation caused, including
// that it caused nothing.
class GameDataTest : public testing::Test
{
protected:
    // The privacy answers are static and would otherwise show up in the support summary of a later
    // test.
    void TearDown() override { adsystem::Privacy::ResetAnswers(); }

    GameData& Data() { return m_Rig.Data(); }

    TestSupport::GameDataRig m_Rig;
};

// Builds the line expected in the journal for one currency report. The value keeps its sign:
// spending 10 coins is reported as -10, while the posted event says "CoinsDecreased 10".
std::string Analytics(const char* name, const char* source, const char* currency, int value)
{
    return std::string("Events::SendEvent(1, ") + name + ", {type=" + source +
           ", virtual_currency_name=" + currency + "}, {value=" + std::to_string(value) + "})";
}
}

TEST_F(GameDataTest, ResetRestoresStartValuesAndEmptiesProgressWithoutPostingEvents)
{
    Data().SetCoins(7, true);
    Data().SetSmiles(3, true);
    Data().SetStars(40);
    Data().AddPlayerTag("whale");
    Data().SetAchievementCounter(3, 4);
    Data().SetDailyRewardMonth(6);
    Data().SetFuelSyncTime(99);
    Data().SetRateAppCount(2);
    Data().SetMissingCoins(30);
    Data().SetSessionTag("Gold");
    Data().SetLocationUnlockGiftFuel(4);
    // Drops what the setters above caused, so anything found in the journals at the end comes from
    // the reset.
    m_Rig.ClearJournals();

    GameData::SetStartValues(500, 10, 50, 0);
    EXPECT_EQ(Data().GetCoins(), 7) << "start values wait for the next reset";
    Data().Reset();

    // Reset does not leave the list of locations empty: one record is there at the start.
    EXPECT_EQ(Data().GetLocationCount(), 1);
    EXPECT_EQ(Data().GetCoins(), 500);
    EXPECT_EQ(Data().GetGems(), 10);
    EXPECT_EQ(Data().GetFuel(), 50);
    EXPECT_EQ(Data().GetSmiles(), 0);
    EXPECT_EQ(Data().GetStars(), 0);
    EXPECT_TRUE(Data().GetPlayerTags().empty());
    EXPECT_EQ(Data().GetAchievementCounter(3), 0);
    // Not every value starts at 0. The playing days begin at 1, and the reward month at -1.
    EXPECT_EQ(Data().GetPlayingDaysThisMonth(), 1);
    EXPECT_EQ(Data().GetDailyRewardMonth(), -1);
    EXPECT_EQ(Data().GetFuelSyncTime(), 0);
    EXPECT_EQ(Data().GetRateAppCount(), 0u);
    // The missing coins, the session tag and the gift fuel outlive a reset, so a caller who wants
    // them gone has to clear them separately.
    EXPECT_EQ(Data().GetMissingCoins(), 30);
    EXPECT_STREQ(Data().GetSessionTag(), "Gold");
    EXPECT_EQ(Data().GetLocationUnlockGiftFuel(), 4u);
    EXPECT_TRUE(m_Rig.Posted().empty());
    EXPECT_TRUE(m_Rig.Analytics().empty());
}

TEST_F(GameDataTest, SupportSummaryListsCurrenciesTournamentTokensAndPrivacyStatus)
{
    using adsystem::Privacy;
    // Held by pointer so that the test can destroy it halfway. The summary is not handed the
    // manager and has to cope with its absence.
    auto tournaments = std::make_unique<Skyhaul::TournamentManager>();
    EXPECT_EQ(Data().GetSupportSummary(), "c0g0f0st0sm0ttgsUnknowngaNoneattNotDetermined")
        << "no tokens: the token part stays empty";

    Data().SetCoins(1200, true);
    Data().SetGems(35, true);
    Data().SetFuel(60);
    Data().SetStars(80);
    Data().SetSmiles(4, true);
    // A score of 3 under id 2 appears after "tt" as "2:[3] ". The space belongs to the token
    // entry, which is why there is none before "gs" when no tokens are listed.
    tournaments->SetScore(2, 3, Skyhaul::TournamentManager::kTypeTournament);
    Privacy::SetGDPRConsentStatus(adsystem::GDPRConsentStatus::Obtained);
    Privacy::SetGoogleAdsConfiguration(adsystem::GoogleAdsConfiguration::Personalized);
    Privacy::SetATTAuthorizationStatus(adsystem::ATTAuthorizationStatus::Authorized);
    EXPECT_EQ(Data().GetSupportSummary(), "c1200g35f60st80sm4tt2:[3] gsObtainedgaPersonalizedattAuthorized");

    // Scores, ids past 24 and an empty token count are not tokens to list.
    tournaments->SetScore(5, 9, Skyhaul::TournamentManager::kTypeDailyRace);
    tournaments->SetScore(25, 4, Skyhaul::TournamentManager::kTypeTournament);
    tournaments->SetScore(7, 0, Skyhaul::TournamentManager::kTypeTournament);
    // 24 is the last id that is listed. Its entry follows the one for id 2, with a space of its
    // own.
    tournaments->SetScore(24, 1, Skyhaul::TournamentManager::kTypeTournament);
    EXPECT_EQ(Data().GetSupportSummary(),
              "c1200g35f60st80sm4tt2:[3] 24:[1] gsObtainedgaPersonalizedattAuthorized");

    // Without a manager the summary is still complete; its token part is simply empty, as it is
    // with no tokens.
    tournaments.reset();
    EXPECT_EQ(Data().GetSupportSummary(), "c1200g35f60st80sm4ttgsObtainedgaPersonalizedattAuthorized");
}

TEST_F(GameDataTest, AchievementObjectNamesEveryCounterAndIsAbsentWithoutCounters)
{
    json report = {{"level", 3}};
    // Without counters the report stays as it was and does not even gain an empty object.
    Data().WriteAchievementData(report);
    EXPECT_EQ(report, json({{"level", 3}}));

    Data().SetAchievementCounter(16, 120);
    // Adding to a counter that does not exist yet starts from 0, so counter 11 ends at 2.
    Data().AddAchievementCounter(11, 2);
    // The text put here must be replaced by the counters' object, so writing into a report that is
    // used again leaves nothing old behind.
    report["achiev-data"] = "stale";
    Data().WriteAchievementData(report);
    EXPECT_EQ(report,
              json({{"level", 3}, {"achiev-data", {{"NegativeCoinAmount", 2}, {"EarnXCoins", 120}}}}));
}

// Each document follows one with level 33: a member that is absent or of the wrong type sets it back
// to 0.
TEST_F(GameDataTest, GameConfigReadsTheAccountRewardLevelOnlyFromMembersOfTheRightType)
{
    struct Case
    {
        const char* document;
        int32_t level;
    };
    // 7.0 passes as a whole number. Text, null and numbers beyond 32 bits read as 0, and so does
    // the level when the member or the whole document has another shape.
    const Case cases[] = {
        {R"({"hbidRewardST": {"level": 12}})", 12},
        {R"({"startvalues": {}})", 0},
        {R"({"hbidRewardST": {"level": 7.0}})", 7},
        {R"({"hbidRewardST": {"level": "12"}})", 0},
        {R"({"hbidRewardST": {"level": null}})", 0},
        {R"({"hbidRewardST": {"level": 1e20}})", 0},
        {R"({"hbidRewardST": {"level": 4294967296}})", 0},
        {R"({"hbidRewardST": [12]})", 0},
        {R"({"hbidRewardST": 12})", 0},
        {R"([{"hbidRewardST": {"level": 12}}])", 0},
        {R"("hbidRewardST")", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        json previous = {{"hbidRewardST", {{"level", 33}}}};
        GameData::SetGameConfig(previous);
        ASSERT_EQ(Data().GetAccountRewardLevel(), 33);
        json document = json::parse(c.document);
        // Removes the event of the first document, so exactly one must follow for the second,
        // however odd its shape.
        m_Rig.Posted().clear();
        GameData::SetGameConfig(document);
        EXPECT_EQ(Data().GetAccountRewardLevel(), c.level);
        // Compared with a newly parsed copy, so the check does not depend on what SetGameConfig
        // leaves in the variable passed to it. The document is kept whole even when its level is
        // refused.
        EXPECT_EQ(GameData::GetGameConfig(), json::parse(c.document));
        EXPECT_EQ(m_Rig.Posted(), Strings{"GameConfigLoaded"});
    }
}

TEST_F(GameDataTest, SettersAndAddersPostChangeEventsAndReportAnalytics)
{
    Skyhaul::AchievementManager achievements;
    Skyhaul::AchievementManager::SetInstance(&achievements);
    struct Case
    {
        const char* name;
        // A function and not just an amount, so a row can also check a result: AddSmiles returns
        // the new total, 20 + 3 = 23.
        std::function<void(GameData&)> change;
        int32_t coins, gems, smiles, stars, fuel;
        Strings posted;
        Strings analytics;
    };
    // Every case starts from 100 coins, 50 gems, 20 smiles, 10 stars and 30 fuel.
    const Case cases[] = {
        {"coins set to the same value",
         [](GameData& d) { d.SetCoins(100, false); },
         100,
         50,
         20,
         10,
         30,
         {},
         {}},
        {"coins set higher",
         [](GameData& d) { d.SetCoins(105, false); },
         105,
         50,
         20,
         10,
         30,
         {"CoinsIncreased 5"},
         {}},
        {"coins set lower silently", [](GameData& d) { d.SetCoins(90, true); }, 90, 50, 20, 10, 30, {}, {}},
        {"gems set to the same value",
         [](GameData& d) { d.SetGems(50, false); },
         100,
         50,
         20,
         10,
         30,
         {},
         {}},
        {"gems set lower",
         [](GameData& d) { d.SetGems(47, false); },
         100,
         47,
         20,
         10,
         30,
         {"GemsDecreased 3"},
         {}},
        {"smiles set to the same value",
         [](GameData& d) { d.SetSmiles(20, false); },
         100,
         50,
         20,
         10,
         30,
         {"SmilesDecreased 0"},
         {}},
        {"smiles set higher silently",
         [](GameData& d) { d.SetSmiles(25, true); },
         100,
         50,
         25,
         10,
         30,
         {},
         {}},
        {"coins add 0", [](GameData& d) { d.AddCoins(0, "x"); }, 100, 50, 20, 10, 30, {}, {}},
        {"coins earned",
         [](GameData& d) { d.AddCoins(25, "quest"); },
         125,
         50,
         20,
         10,
         30,
         {"CoinsIncreased 25"},
         {Analytics("earn_virtual_currency", "quest", "coins", 25)}},
        {"coins spent",
         [](GameData& d) { d.AddCoins(-10, "shop"); },
         90,
         50,
         20,
         10,
         30,
         {"CoinsDecreased 10"},
         {Analytics("spend_virtual_currency", "shop", "coins", -10)}},
        {"gems spent",
         [](GameData& d) { d.AddGems(-4, "upgrade"); },
         100,
         46,
         20,
         10,
         30,
         {"GemsDecreased 4"},
         {Analytics("spend_virtual_currency", "upgrade", "gems", -4)}},
        {"gems add 0", [](GameData& d) { d.AddGems(0, "x"); }, 100, 50, 20, 10, 30, {}, {}},
        {"smiles earned",
         [](GameData& d) { EXPECT_EQ(d.AddSmiles(3, "level"), 23); },
         100,
         50,
         23,
         10,
         30,
         {"SmilesIncreased 3"},
         {Analytics("earn_virtual_currency", "level", "smiles", 3)}},
        {"smiles add 0",
         [](GameData& d) { d.AddSmiles(0, "x"); },
         100,
         50,
         20,
         10,
         30,
         {"SmilesDecreased 0"},
         {}},
        {"stars earned",
         [](GameData& d) { d.AddStars(2, "level"); },
         100,
         50,
         20,
         12,
         30,
         {},
         {Analytics("earn_virtual_currency", "level", "stars", 2)}},
        {"fuel earned",
         [](GameData& d) { d.AddFuel(5, "gift"); },
         100,
         50,
         20,
         10,
         35,
         {},
         {Analytics("earn_virtual_currency", "gift", "fuel", 5)}},
        {"fuel add 0", [](GameData& d) { d.AddFuel(0, "x"); }, 100, 50, 20, 10, 30, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one object, so the five amounts are put back first. The journals are
        // cleared after that, which leaves just the effects of the change.
        Data().SetCoins(100, true);
        Data().SetGems(50, true);
        Data().SetSmiles(20, true);
        Data().SetStars(10);
        Data().SetFuel(30);
        m_Rig.ClearJournals();
        c.change(Data());
        EXPECT_EQ(Data().GetCoins(), c.coins);
        EXPECT_EQ(Data().GetGems(), c.gems);
        EXPECT_EQ(Data().GetSmiles(), c.smiles);
        EXPECT_EQ(Data().GetStars(), c.stars);
        EXPECT_EQ(Data().GetFuel(), c.fuel);
        EXPECT_EQ(m_Rig.Posted(), c.posted);
        EXPECT_EQ(m_Rig.Analytics(), c.analytics);
    }
}

TEST_F(GameDataTest, EarnedCoinsAdvanceTheCoinsAchievementWithNotification)
{
    Skyhaul::AchievementManager achievements;
    Skyhaul::AchievementManager::SetInstance(&achievements);
    Skyhaul::NotificationManager notifications;
    Skyhaul::NotificationManager::SetInstance(&notifications);
    // A tier that the first income passes, with its banner, and one that follows the counter.
    const TestSupport::AchievementsConfig config(
        achievements, {{"1", TestSupport::Achievement(16, 20)}, {"2", TestSupport::Achievement(16, 500)}});
    Data().AddCoins(25, "quest");
    EXPECT_EQ(achievements.GetProgress(1), Skyhaul::AchievementManager::kUnlocked);
    EXPECT_EQ(notifications.GetQueue().size(), 1u);
    // Spending does not lower the counter. It goes from 25 to 35 and not to 30, although the
    // player's balance did drop by 5.
    Data().AddCoins(-5, "shop");
    Data().AddCoins(10, "quest");
    EXPECT_EQ(Data().GetAchievementCounter(16), 35);
    EXPECT_EQ(achievements.GetProgress(2), 35);
}

TEST_F(GameDataTest, SpendingFuelRestartsRegenerationOnlyWhenItDropsUnderTheCap)
{
    struct Case
    {
        int32_t fuel;
        int32_t amount;
        bool syncs;
    };
    // With a cap of 10, the sync time moves when fuel goes from the cap or above to below it, as
    // in 10 to 5 or 12 to 7. At 9 it is already below and keeps its running time, and 15 to 12
    // never gets under the cap.
    const Case cases[] = {{10, -5, true},  {12, -5, true}, {9, -5, false},
                          {15, -3, false}, {10, 5, false}, {10, 0, false}};
    Skyhaul::FuelGenerationManager::ReadGameConfig({{"maxFuelCap", 10}, {"fuelGeneration", 12}});
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(777000);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fuel) + " " + std::to_string(c.amount));
        Data().SetFuel(c.fuel);
        // A marker that stays at 1 unless AddFuel replaces it with the server time in
        // milliseconds.
        Data().SetFuelSyncTime(1);
        Data().AddFuel(c.amount, "level");
        EXPECT_EQ(Data().GetFuel(), c.fuel + c.amount);
        EXPECT_EQ(Data().GetFuelSyncTime(), c.syncs ? 777000 : 1);
    }
}

TEST_F(GameDataTest, SmilesAreClaimedInWholeClaimsAndNeverWithoutAClaimSize)
{
    Skyhaul::Nimbrel_Helper bridge;
    Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
    struct Case
    {
        int32_t smiles;
        int32_t perClaim;
        int32_t smilesAfter;
        int32_t gemsAfter;
        Strings posted;
    };
    // Each case starts with 50 gems and 5 gems per claim.
    const Case cases[] = {
        {23, 10, 3, 60, {"SmilesDecreased 20", "GemsIncreased 10", "ClaimedGemsForSmiles 10"}},
        {10, 10, 0, 55, {"SmilesDecreased 10", "GemsIncreased 5", "ClaimedGemsForSmiles 5"}},
        {9, 10, 9, 50, {}},
        {5, 0, 5, 50, {}},
        {5, -2, 5, 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.smiles) + " per " + std::to_string(c.perClaim));
        Data().SetSmiles(c.smiles, true);
        Data().SetGems(50, true);
        Data().SetSmilesClaimConfig(c.perClaim, 5);
        m_Rig.ClearJournals();
        Data().ClaimGemsForSmiles();
        EXPECT_EQ(Data().GetSmiles(), c.smilesAfter);
        EXPECT_EQ(Data().GetGems(), c.gemsAfter);
        EXPECT_EQ(m_Rig.Posted(), c.posted);
        const bool claimed = !c.posted.empty();
        EXPECT_EQ(
            Skyhaul::StandInLog::Contains("Nimbrel_Helper::ClaimGemsForSmiles(claim-gems-for-smiles, {})"),
            claimed);
        if (claimed) {
            const int32_t gems = c.gemsAfter - 50;
            EXPECT_EQ(m_Rig.Analytics(),
                      (Strings{Analytics("spend_virtual_currency", "claim_gems_for_smiles", "smiles",
                                         c.smilesAfter - c.smiles),
                               Analytics("earn_virtual_currency", "claim_gems_for_smiles", "gems", gems)}));
        }
    }
    // The bridge is a local of this test, so the static pointer to it is withdrawn before it goes
    // out of scope.
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
}

TEST_F(GameDataTest, UnlimitedFuelRemainingIsFormattedByItsLargestUnitAndIsZeroPastTheEnd)
{
    struct Case
    {
        int64_t remaining;
        const char* text;
        bool active;
    };
    // 3725000 ms are 1 hour, 2 minutes and 5 seconds, shown as "01:02:05". Leading units that are
    // zero are left out, down to bare seconds. Parts of a second are cut and not rounded, so 59999
    // gives "59". Exactly 0 still counts as active, while a negative rest does not.
    const Case cases[] = {
        {3725000, "01:02:05", true}, {125000, "02:05", true},      {5000, "05", true}, {60000, "01:00", true},
        {59999, "59", true},         {36000000, "10:00:00", true}, {0, "00", true},    {-1000, "00", false},
        {-3725000, "00", false},
    };
    constexpr int64_t kNow = 1700000000000;
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kNow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        // The record keeps the end as an absolute server time in milliseconds, so each case is
        // placed relative to a fixed now.
        Data().SetUnlimitedFuelEndTime(kNow + c.remaining);
        EXPECT_STREQ(Data().FormatUnlimitedFuelRemaining(), c.text);
        EXPECT_EQ(Data().IsUnlimitedFuelActive(), c.active);
        EXPECT_EQ(Data().GetUnlimitedFuelRemaining(), c.active ? c.remaining : 0);
    }
}

TEST_F(GameDataTest, NoUnlimitedFuelRunsBeforeTheFirstServerTime)
{
    // A server time of 0 is treated as not known yet. Otherwise an end of 1700000000000 would read
    // as more than fifty years of unlimited fuel, and an end of 0 would equal now and count as
    // active.
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(0);
    for (const int64_t end : {int64_t(0), int64_t(5000), int64_t(1700000000000)}) {
        SCOPED_TRACE(end);
        Data().SetUnlimitedFuelEndTime(end);
        EXPECT_FALSE(Data().IsUnlimitedFuelActive());
        EXPECT_EQ(Data().GetUnlimitedFuelRemaining(), 0);
        EXPECT_STREQ(Data().FormatUnlimitedFuelRemaining(), "00");
    }
}

TEST_F(GameDataTest, TagsMatchExactlyAndOnlyARevenueTagOtherThanNonPayingMakesAPayingUser)
{
    EXPECT_FALSE(Data().IsPayingUser());
    EXPECT_FALSE(Data().FindPlayerTag("whale"));
    // A null tag is ignored and not stored, so the list holds just "whale" after the next call.
    // Searching for null finds nothing.
    Data().AddPlayerTag(nullptr);
    Data().AddPlayerTag("whale");
    EXPECT_EQ(Data().GetPlayerTags(), Strings{"whale"});
    EXPECT_TRUE(Data().FindPlayerTag("whale"));
    EXPECT_FALSE(Data().FindPlayerTag("Whale"));
    EXPECT_FALSE(Data().FindPlayerTag(nullptr));
    // A new revenue tag replaces the earlier one, so the same player stops being a paying user
    // when the tag becomes "non-paying". Having no revenue tag also means not paying.
    Data().SetRevenueTag("paying");
    EXPECT_TRUE(Data().IsPayingUser());
    Data().SetRevenueTag("non-paying");
    EXPECT_FALSE(Data().IsPayingUser());
}

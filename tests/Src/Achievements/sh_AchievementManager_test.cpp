// The achievement manager over a live bus and the player data: the kinds' names, the configuration
// with its wrong-typed members, tiers and the goal boundary, unlocked and claimed entries, reports and
// states before the configuration, a reload, play time, the event table with the level tallies and the
// replayable-tutorial gate, the location kinds, claims, and the unlock sequence at the local peer.
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/GameDataRig.h"
#include "Src/Network/BridgeFixture.h"

#include "Nimbrel/Utils/RequestChannel.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/UI/sh_NotificationManager.h"
#include "support/LogCapture.h"
#include "support/MainDictionaryRig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::AchievementManager;
using Skyhaul::EventHelper;
using TestSupport::Achievement;
using Strings = std::vector<std::string>;

// An entry's progress field holds either a count or one of these two states, so the tests compare
// GetProgress directly with them.
constexpr int32_t kUnlocked = AchievementManager::kUnlocked;
constexpr int32_t kClaimed = AchievementManager::kClaimed;

// The members are destroyed from the last to the first: the configuration is put back while the
// manager and the player data still exist. m_Rig therefore has to stay at the top and m_Config at
// the bottom.
class AchievementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The level script's events, which the bus knows once a level registered them.
        EventHelper::GetInstance()->RegisterEvent("SetItemPreparation", "Preparation", "", "Name", "");
        EventHelper::GetInstance()->RegisterEvent("ItemPlacedForReturn");
        // Comes after the registrations so that Init finds the level's events on the bus.
        // AchievementLevelEventsTest covers the other order.
        m_Manager.Init();
        AchievementManager::SetInstance(&m_Manager);
        Skyhaul::NotificationManager::SetInstance(&m_Notifications);
    }
    // The gameplay state is shared by the whole process, so a test that enters the tutorial state
    // would otherwise stop the counting in the tests after it.
    void TearDown() override { Skyhaul::GameplayManager::SetState(0); }

    // Installs and loads in one step. Resetting m_Config only puts the game configuration back:
    // the manager keeps the entries it has read, and the reload tests build on that.
    void Configure(json achievements) { m_Config.emplace(m_Manager, std::move(achievements)); }
    Skyhaul::GameData& Data() { return m_Rig.Data(); }
    int32_t Progress(int32_t id) const { return m_Manager.GetProgress(id); }
    // None of these tests takes banners off the queue, so the number grows over a test and counts
    // every banner since its start.
    size_t Banners() const { return m_Notifications.GetQueue().size(); }
    void WinLevel(int32_t level = 3, float stars = 2.0f)
    {
        EventHelper::SendEvent("OnLevelFinish", "Win", true, "Level", level, "Stars", stars);
    }

    TestSupport::GameDataRig m_Rig;
    Skyhaul::NotificationManager m_Notifications;
    AchievementManager m_Manager;
    std::optional<TestSupport::AchievementsConfig> m_Config;
};

// The name the configuration uses for kind 11 has a doubled m and the counter's name does not, so
// this is the one kind whose counter name does not lead back to it.
TEST(AchievementKindsTest, NamesAnswerBothWaysWithKindElevenSpeltTwoWays)
{
    for (int32_t kind = 0; kind < AchievementManager::kKindCount; ++kind)
        if (kind != 11)
            EXPECT_EQ(AchievementManager::GetKindByName(AchievementManager::GetCounterName(kind)), kind);
    // Lookups are exact: the counter's spelling of kind 11, a name in lower case and the empty
    // name all give -1.
    const struct
    {
        const char* name;
        int32_t kind;
    } names[] = {{"NegativeCoinAmmount", 11}, {"NegativeCoinAmount", -1}, {"ServeXCustomers", 4},
                 {"GetLevelScore", 33},       {"servexcustomers", -1},    {"", -1}};
    for (const auto& name : names)
        EXPECT_EQ(AchievementManager::GetKindByName(name.name), name.kind) << name.name;
    EXPECT_STREQ(AchievementManager::GetCounterName(11), "NegativeCoinAmount");
    EXPECT_STREQ(AchievementManager::GetCounterName(0), "FullyUpgradeXLocation");
    EXPECT_STREQ(AchievementManager::GetCounterName(-1), "");
    // One past the last kind. Numbers out of range on either side give an empty string and not a
    // null pointer, which callers can print or compare as it is.
    EXPECT_STREQ(AchievementManager::GetCounterName(AchievementManager::kKindCount), "");
}

TEST_F(AchievementTest, AMemberIsReadAsWrittenAndOneOfTheWrongTypeIsSkippedWithOneLine)
{
    TestSupport::LogCapture log;
    // Entries 12 to 17 are kept and each of the others is dropped for a single reason. 9.0 passes
    // as a whole number and null counts as absent, but text, an array or a number too big for 32
    // bits (1e12) drops the whole entry, not just the member.
    Configure({{"12", {{"id", "ServeXCustomers"}, {"count", 500}, {"coins", 200}, {"location", 3}}},
               {"13", {{"id", "CartFullyFilled"}, {"count", 1}, {"gems", 4}, {"fuel", 2}, {"bin", true}}},
               {"14", {{"id", "GetXSmiles"}, {"count", 9.0}, {"bin", 2}, {"coins", nullptr}}},
               {"15", {{"count", 3}}},
               {"16", {{"id", "NegativeCoinAmount"}, {"count", 1}}},
               {"17", {{"id", "NegativeCoinAmmount"}, {"count", 1}}},
               {"20", {{"id", 4}, {"count", 1}}},
               {"21", {{"id", "GetXSmiles"}, {"count", "500"}}},
               {"22", {{"id", "GetXSmiles"}, {"count", 1}, {"bin", "yes"}}},
               {"23", {{"id", "GetXSmiles"}, {"coins", json::array()}}},
               {"24", {{"id", "GetXSmiles"}, {"location", 1e12}}},
               {"30", "not an object"},
               {"31", json::array({1, 2})}});
    const auto& map = m_Manager.GetAchievements();
    Strings ids;
    for (const auto& [id, achievement] : map)
        ids.push_back(std::to_string(id));
    EXPECT_EQ(ids, (Strings{"12", "13", "14", "15", "16", "17"}));
    const AchievementManager::AchievementData& served = map.at(12);
    EXPECT_EQ(served.titleKey, "ACHIEVEMENT_12_TITLE");
    EXPECT_EQ(served.infoKey, "ACHIEVEMENT_12_INFO");
    EXPECT_EQ(served.kind, 4);
    EXPECT_EQ(served.goal, 500);
    EXPECT_EQ(served.coins, 200);
    EXPECT_EQ(served.location, 3);
    // singleStep comes from "bin": absent gives 0, true gives 1, and a number is taken as it is,
    // so 2 stays 2.
    EXPECT_EQ(served.singleStep, 0);
    EXPECT_EQ(map.at(13).singleStep, 1);
    EXPECT_EQ(map.at(13).gems, 4);
    EXPECT_EQ(map.at(13).fuel, 2);
    EXPECT_EQ(map.at(14).singleStep, 2);
    EXPECT_EQ(map.at(14).goal, 9);
    EXPECT_EQ(map.at(14).coins, 0);
    // An entry without a known kind is still kept and listed; it merely has nothing that could
    // move it.
    EXPECT_EQ(map.at(15).kind, -1) << "no id";
    EXPECT_EQ(map.at(16).kind, -1) << "the counter's spelling";
    EXPECT_EQ(map.at(17).kind, 11);
    const std::string text = log.Text();
    for (const char* skipped : {"\"20\"", "\"21\"", "\"22\"", "\"23\"", "\"24\""})
        EXPECT_NE(text.find(std::string("achievement ") + skipped + " skipped"), std::string::npos)
            << skipped;
    size_t lines = 0;
    for (size_t at = text.find("skipped"); at != std::string::npos; at = text.find("skipped", at + 1))
        ++lines;
    // Five lines for 20 to 24. Entries 30 and 31 are no objects and are passed over without a
    // "skipped" line.
    EXPECT_EQ(lines, 5u) << text;

    // An unknown kind never progresses.
    m_Manager.SetProgress(-1, 5, true);
    EXPECT_EQ(Progress(15), 0);
}

TEST_F(AchievementTest, AnAchievementsValueThatIsNoObjectIsLoggedAndReadsNothing)
{
    TestSupport::LogCapture log;
    Configure(json::array({{{"id", "GetXSmiles"}}}));
    EXPECT_TRUE(m_Manager.GetAchievements().empty());
    EXPECT_TRUE(log.Contains("\"achievements\" of the game configuration is no object")) << log.Text();
}

// A report goes to every entry of its kind, which is how several tiers share one counter.
TEST_F(AchievementTest, TiersOfOneKindMoveTogetherAndTheGoalIsReachedAtItsValue)
{
    Configure({{"1", Achievement(4, 100)}, {"2", Achievement(4, 1000)}});
    // The event carries no number. The manager reads the total from the player data, so tier 1
    // passes its goal of 100 and tier 2 shows 150.
    Data().AddClientsServed(150);
    EventHelper::SendEvent("RequestFinished", "Fulfilled", true);
    EXPECT_EQ(Progress(1), kUnlocked);
    EXPECT_EQ(Progress(2), 150);
    EXPECT_EQ(m_Manager.GetCompletedCount(), 1);
    EXPECT_EQ(Banners(), 1u);

    // A report replaces the progress and may lower it, as 998 after 999 shows. The unlock comes at
    // the goal itself, not one past it.
    const struct
    {
        int32_t value;
        int32_t progress;
    } boundary[] = {{999, 999}, {998, 998}, {1000, kUnlocked}};
    for (const auto& step : boundary) {
        m_Manager.SetProgress(4, step.value, false);
        EXPECT_EQ(Progress(2), step.progress) << step.value;
    }
    EXPECT_EQ(Banners(), 1u) << "no banner without notify";
    EXPECT_EQ(m_Manager.GetCompletedCount(), 2);
}

TEST_F(AchievementTest, UnlockedAndClaimedEntriesIgnoreReportsUntilTheGameIsReset)
{
    Configure({{"1", Achievement(2, 10)}, {"2", Achievement(2, 10)}, {"3", Achievement(2, 10)}});
    // SetState takes an achievement's id and SetProgress a kind. All three entries are of kind 2,
    // so the reports below are offered to each of them.
    m_Manager.SetState(1, kUnlocked);
    m_Manager.SetState(2, kClaimed);
    m_Manager.SetProgress(2, 4, true);
    m_Manager.SetProgress(2, 12, true);
    EXPECT_EQ(Progress(1), kUnlocked);
    EXPECT_EQ(Progress(2), kClaimed);
    EXPECT_EQ(Progress(3), kUnlocked);
    EXPECT_EQ(Banners(), 1u) << "only the third unlocked now";
    // Gives the play time a value other than zero, so the check after the reset means something.
    m_Manager.AddPlayTime(30.0f);

    // The reset clears unlocked and claimed entries too, which no report can do, and afterwards
    // they take reports again.
    EventHelper::SendEvent("RESET_GAME");
    for (int32_t id = 1; id <= 3; ++id)
        EXPECT_EQ(Progress(id), 0) << id;
    EXPECT_EQ(m_Manager.GetPlayTime(), 0.0);
    m_Manager.SetProgress(2, 4, true);
    EXPECT_EQ(Progress(2), 4);
}

TEST_F(AchievementTest, ReportsAndStatesBeforeTheConfigurationWaitForIt)
{
    // There are no entries yet, so the reports are held by kind and the states by id. In both, the
    // first one wins: 5 stays over 9, and 3 over 8.
    m_Manager.SetProgress(2, 5, true);
    m_Manager.SetProgress(2, 9, true);
    m_Manager.SetProgress(4, 70, false);
    m_Manager.SetState(7, 3);
    m_Manager.SetState(7, 8);
    m_Manager.SetState(99, kClaimed);
    EXPECT_EQ(Progress(1), 0);

    Configure({{"1", Achievement(2, 50)}, {"2", Achievement(4, 60)}, {"7", Achievement(33, 10)}});
    EXPECT_EQ(Progress(1), 5) << "the first report of the kind";
    // The held 70 is past the goal of 60, so the entry unlocks as soon as it is configured. The
    // report's wish for no banner is kept along with its value.
    EXPECT_EQ(Progress(2), kUnlocked);
    EXPECT_EQ(Banners(), 0u) << "the report asked for no banner";
    EXPECT_EQ(Progress(7), 3) << "the first state of the id";

    // The held 5 does not feed the counter. The next event adds 2 to the player data's 20, and the
    // entry then shows 22.
    Data().SetAchievementCounter(2, 20);
    EventHelper::SendEvent("SmilesIncreased", "Amount", 2);
    EXPECT_EQ(Progress(1), 22) << "the next smile brings the counter";

    // A state for an id that is configured only by a later configuration waits for it; one that
    // no configuration has goes with the next read.
    m_Manager.SetState(8, 4);
    // Id 9 is missing from the next configuration, so reading that one discards its state, and the
    // configuration after it finds nothing to apply.
    m_Manager.SetState(9, 6);
    m_Config.reset();
    Configure({{"8", Achievement(33, 10)}});
    EXPECT_EQ(Progress(8), 4);
    m_Config.reset();
    Configure({{"9", Achievement(33, 10)}});
    EXPECT_EQ(Progress(9), 0);
}

TEST_F(AchievementTest, AReloadKeepsEveryEntryAndAddsOnlyNewIds)
{
    Configure({{"1", Achievement(2, 50)}});
    m_Manager.SetProgress(2, 30, true);
    m_Config.reset();
    // Gives id 1 another kind and goal on purpose. Entries already known are left alone, so the
    // player's 30 of 50 cannot be measured against a new goal.
    Configure({{"1", {{"id", "CookXItems"}, {"count", 5}}}, {"2", Achievement(2, 50)}});
    const AchievementManager::AchievementData& kept = m_Manager.GetAchievements().at(1);
    EXPECT_EQ(kept.kind, 2);
    EXPECT_EQ(kept.goal, 50);
    EXPECT_EQ(kept.progress, 30);
    EXPECT_EQ(m_Manager.GetAchievements().size(), 2u);
}

TEST_F(AchievementTest, PlayTimeCountsWholeMinutes)
{
    Configure({{"1", Achievement(AchievementManager::kPlayForXMinutes, 100)}});
    // Seconds add up across calls and only full minutes count: 59.5 + 1 = 60.5 gives one minute,
    // steps of 30 s raise the count at 60 and 120, and 125 s at once gives two.
    const struct
    {
        const char* name;
        std::vector<float> steps;
        std::vector<int32_t> minutes;
    } cases[] = {
        {"59.5 s then 1 s", {59.5f, 1.0f}, {0, 1}},
        {"30 s steps", {30.0f, 30.0f, 30.0f, 30.0f, 30.0f}, {0, 1, 1, 2, 2}},
        {"two minutes at once", {125.0f}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Manager.ResetProgress();
        // The minutes are kept in the player data, apart from the manager's progress, so they are
        // set back here for each case to start from zero.
        Data().SetAchievementCounter(AchievementManager::kPlayForXMinutes, 0);
        std::vector<int32_t> minutes;
        for (const float step : c.steps) {
            m_Manager.AddPlayTime(step);
            minutes.push_back(Data().GetAchievementCounter(AchievementManager::kPlayForXMinutes));
        }
        EXPECT_EQ(minutes, c.minutes);
        EXPECT_EQ(Progress(1), c.minutes.back());
    }
}

TEST_F(AchievementTest, EventsRaiseTheirCountersAndReportThem)
{
    // Every id equals its kind here and the goals are far away, so Progress(kind) reads the last
    // report and no entry changes to the unlocked state.
    Configure(TestSupport::EveryKind());
    // The cases build on one another without a reset. The "other" ones and the plain start
    // therefore expect the 1 left by an earlier case, which shows that they added nothing.
    const struct
    {
        const char* name;
        std::function<void()> send;
        int32_t kind;
        int32_t progress;
    } cases[] = {
        {"drink", [] { EventHelper::SendEvent("Serve", "Type", 4.0f); }, 9, 1},
        {"optional item", [] { EventHelper::SendEvent("Serve", "Type", 6.5f); }, 18, 1},
        {"other serve", [] { EventHelper::SendEvent("Serve", "Type", 5.0f); }, 9, 1},
        {"burned", [] { EventHelper::SendEvent("SetItemPreparation", "Preparation", "Burned"); }, 7, 1},
        {"cooked", [] { EventHelper::SendEvent("SetItemPreparation", "Preparation", "Cooked"); }, 8, 1},
        {"other preparation", [] { EventHelper::SendEvent("SetItemPreparation", "Preparation", "Oven"); }, 8,
         1},
        {"take back", [] { EventHelper::SendEvent("TakeBack"); }, 10, 1},
        {"smiles", [] { EventHelper::SendEvent("SmilesIncreased", "Amount", 3); }, 2, 3},
        {"gems spent", [] { EventHelper::SendEvent("SpendXGems", "Count", 7); }, 5, 7},
        {"cart filled", [] { EventHelper::SendEvent("CartFullyFilled"); }, 23, 1},
        {"restart", [] { EventHelper::SendEvent("OnLevelStart", "Restarting", true); }, 28, 1},
        {"start", [] { EventHelper::SendEvent("OnLevelStart", "Restarting", false); }, 28, 1},
        {"lost", [] { EventHelper::SendEvent("OnLevelFinish", "Win", false); }, 27, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        EXPECT_EQ(Progress(c.kind), c.progress);
    }
    // Spent gems are also added to the player data's own total, beside the achievement counter.
    EXPECT_EQ(Data().GetSpentGems(), 7);

    // While a tutorial is replayed nothing counts.
    Skyhaul::GameplayManager::SetState(Skyhaul::GameplayManager::kReplayableTutorial);
    // Would make the drink counter 2, and the reset after it would make it 0. The 1 that remains
    // shows that both were ignored.
    EventHelper::SendEvent("Serve", "Type", 4.0f);
    EventHelper::SendEvent("RESET_GAME");
    EXPECT_EQ(Progress(9), 1);
}

// The game context initialises the manager before any level script has registered its events: the
// level's start picks them up, so burned and cooked items count from the first level on.
TEST(AchievementLevelEventsTest, EventsALevelRegistersAfterInitCountFromItsStart)
{
    TestSupport::GameDataRig rig;
    AchievementManager manager;
    // Runs before the registration below, the reverse of the fixture's order, so Init cannot find
    // the preparation event yet.
    manager.Init();
    TestSupport::AchievementsConfig config(manager, TestSupport::EveryKind());
    EventHelper::GetInstance()->RegisterEvent("SetItemPreparation", "Preparation", "", "Name", "");
    // This event makes the manager look for the level's events again. It has to come after the
    // registration and before the first preparation.
    EventHelper::SendEvent("OnLevelStart", "Restarting", false);
    EventHelper::SendEvent("SetItemPreparation", "Preparation", "Burned");
    EXPECT_EQ(manager.GetProgress(7), 1);
}

// Kind 19 at a won level: every finished request and take-back brought a smile, and every take-back
// had its item placed for return; kind 24 when the kitchen was not used (pantries do not count).
TEST_F(AchievementTest, AWonLevelReportsFromTheLevelsTallies)
{
    Configure(TestSupport::EveryKind());
    // Kind 19 compares smiles with requests plus take-backs. The second case needs 3 + 1 = 4 and
    // has 3, the third has its 4. The fourth has enough smiles too, but fails because its
    // take-back has no placed item. For kind 24 the oven counts as kitchen use and "Bar_Pantry"
    // does not.
    const struct
    {
        const char* name;
        int32_t requests, smiles, takeBacks, placed;
        std::vector<const char*> used;
        bool eachRequest;
        bool noKitchen;
    } cases[] = {
        {"three requests, three smiles", 3, 3, 0, 0, {}, true, true},
        {"a take-back needs a fourth smile", 3, 3, 1, 1, {"Bar_Pantry"}, false, true},
        {"four smiles", 3, 4, 1, 1, {"Oven"}, true, false},
        {"a take-back without its item placed", 3, 4, 1, 0, {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the result of the case before. The level start that follows begins new tallies.
        m_Manager.ResetProgress();
        EventHelper::SendEvent("OnLevelStart", "Restarting", false);
        // Alternates fulfilled and unfulfilled requests, since both kinds count as finished.
        for (int32_t i = 0; i < c.requests; ++i)
            EventHelper::SendEvent("RequestFinished", "Fulfilled", i % 2 == 0);
        for (int32_t i = 0; i < c.smiles; ++i)
            EventHelper::SendEvent("SmilesIncreased", "Amount", 1);
        for (int32_t i = 0; i < c.takeBacks; ++i)
            EventHelper::SendEvent("TakeBack");
        for (int32_t i = 0; i < c.placed; ++i)
            EventHelper::SendEvent("ItemPlacedForReturn");
        for (const char* name : c.used)
            EventHelper::SendEvent("Use", "Name", name);
        // The tallies are judged only at this point, so everything that belongs to the level has
        // to be sent before it.
        WinLevel();
        EXPECT_EQ(Progress(19), c.eachRequest ? 1 : 0);
        EXPECT_EQ(Progress(24), c.noKitchen ? 1 : 0);
    }
}

TEST_F(AchievementTest, TheLocationKindsFollowTheirLocation)
{
    Configure({{"1", Achievement(AchievementManager::kFullyUpgradeXLocation, 100, 3)},
               {"2", Achievement(AchievementManager::kFullyUpgradeXLocation, 100, 3)},
               {"3", Achievement(AchievementManager::kFullyUpgradeXLocation, 100, 4)},
               {"5", Achievement(AchievementManager::kGet3StarsInAllLocXLevels, 4, 3)}});
    // The first argument is the location, not an id. Of the two entries for location 3 only the
    // first unfinished one moves, and id 3 belongs to location 4.
    m_Manager.SetLocationUpgradeProgress(3, 40);
    EXPECT_EQ(Progress(1), 40);
    EXPECT_EQ(Progress(2), 0) << "only the first of the location";
    EXPECT_EQ(Progress(3), 0);
    m_Manager.SetLocationUpgradeProgress(3, 100);
    EXPECT_EQ(Progress(1), kUnlocked);
    ASSERT_EQ(Banners(), 1u);
    EXPECT_EQ(m_Notifications.GetQueue().back().arguments, Strings{"ACHIEVEMENT_1_TITLE"});
    // Entry 1 is unlocked by now, so the same report reaches entry 2.
    m_Manager.SetLocationUpgradeProgress(3, 100);
    EXPECT_EQ(Progress(2), kUnlocked) << "the first one left is next";

    m_Manager.SetLocationStarsProgress(3, 1);
    EXPECT_EQ(Progress(5), 1);
    m_Manager.SetLocationStarsProgress(4, 5);
    EXPECT_EQ(Progress(5), 1) << "another location";
    // Location 3 as the player data holds it: levels 1 to 3 unlocked, two of them with three stars,
    // and level 4's three stars beyond the last unlocked level.
    for (int32_t level = 1; level <= 4; ++level)
        Data().SetLevelStars(3, level, level == 2 ? 2 : 3);
    // A score on level 3 is what makes it the last unlocked level; the assertion below guards that
    // assumption.
    Data().SetBestScore(3, 3, 100);
    ASSERT_EQ(Data().GetLastUnlockedLevel(3), 3);
    // The stars are counted again from the player data. Levels 1 and 3 have three stars, level 2
    // has two and level 4 lies beyond the last unlocked one, so the count is 2.
    EventHelper::SendEvent("PLAYER_DATA_UPDATED");
    EXPECT_EQ(Progress(5), 2);
    m_Manager.SetLocationStarsProgress(3, 4);
    EXPECT_EQ(Progress(5), kUnlocked);
    // One banner each for entries 1, 2 and 5, although these calls have no notify argument.
    EXPECT_EQ(Banners(), 3u) << "the location kinds always show the banner";
}

TEST_F(AchievementTest, AClaimMarksTheEntryAndReportsEachReward)
{
    Configure({{"7", {{"id", "GetXSmiles"}, {"count", 1}, {"coins", 200}, {"fuel", 3}}}});
    // Unlocks the entry without a banner, as a claim is made on an unlocked entry.
    m_Manager.SetProgress(2, 1, false);
    // Drops what the unlock reported, so the list compared below holds the claim's events alone.
    m_Rig.ClearJournals();
    m_Manager.ClaimAchievement(m_Manager.GetAchievements().at(7));
    EXPECT_EQ(Progress(7), kClaimed);
    // Only entries that are unlocked and not yet claimed are counted, so the claim takes this one
    // out.
    EXPECT_EQ(m_Manager.GetCompletedCount(), 0);
    // One event per reward that the entry has. Gems are not configured, so there is no event for
    // them. The id is padded to three digits.
    EXPECT_EQ(m_Rig.Analytics(),
              (Strings{"Events::SendEvent(1, claim_achievement, {achievement_id=007, type=achievement, "
                       "virtual_currency_name=coins}, {value=200})",
                       "Events::SendEvent(1, claim_achievement, {achievement_id=007, type=achievement, "
                       "virtual_currency_name=fuel}, {value=3})"}));
}

// The unlock sequence with the bridge's session open on the local peer.
class AchievementPeerTest : public TestSupport::BridgeFixture
{
protected:
    // The base class comes first because it provides the player data the manager works on. The
    // manager is an optional so that it can be created at this point instead of with the fixture.
    void SetUp() override
    {
        BridgeFixture::SetUp();
        m_Manager.emplace();
        AchievementManager::SetInstance(&*m_Manager);
        Skyhaul::NotificationManager::SetInstance(&m_Notifications);
    }
    // Undoes SetUp backwards: the configuration is put back and the manager destroyed before the
    // base class takes its own parts down.
    void TearDown() override
    {
        m_Config.reset();
        m_Manager.reset();
        BridgeFixture::TearDown();
    }

    // The telemetry records of that type waiting for the next request, from the type on.
    Strings Telemetry(const char* type)
    {
        Strings records;
        for (const json& pending : Session().GetRequestSender()->GetChannels().GetEvents().GetPending()) {
            // The value of a pending event is itself JSON held in a string, so it has to be parsed
            // a second time.
            const json record = json::parse(pending.at("val").get<std::string>());
            // Leaves out the two elements in front of the type, so that the expected records in
            // the test can start with it.
            const json fields(record.begin() + 2, record.end());
            if (fields.at(0) == type)
                records.push_back(fields.dump());
        }
        return records;
    }

    Skyhaul::NotificationManager m_Notifications;
    std::optional<AchievementManager> m_Manager;
    std::optional<TestSupport::AchievementsConfig> m_Config;
};

TEST_F(AchievementPeerTest, AnUnlockShowsTheBannerReportsItAndTellsTheService)
{
    TestSupport::MainDictionaryRig phrases;
    // The title has style marks, which must be gone from the banner, and a %s, which must still be
    // there as text: the title is inserted into the banner and never used as a format itself.
    const TestSupport::MainDictionaryRig::Phrases texts = {
        {"ACHIEVEMENT_COMPLETED", "Achievement completed!"}, {"ACHIEVEMENT_7_TITLE", "{b}Big %s Earner{:}"}};
    ASSERT_NO_FATAL_FAILURE(phrases.Start("AchievementTexts", texts));
    StartPeer();
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    // The session's own follow-up requests answered first.
    ASSERT_TRUE(PumpUntil([&] {
        const Strings sent = CommandsSent();
        return std::find(sent.begin(), sent.end(), "ad-remote-config") != sent.end() &&
               !Session().GetRequestSender()->IsBusy() && !Session().HasQueuedResponses();
    }));
    m_Config.emplace(*m_Manager, json{{"7", Achievement(16, 500)}, {"8", Achievement(22, 4, 2)}});
    // From here on the journal holds only what the coins below cause.
    m_Data->ClearJournals();

    // Entry 7 asks for 500 coins of kind 16, so this single gift reaches the goal exactly.
    m_Data->Data().AddCoins(500, "gift");
    EXPECT_EQ(m_Manager->GetProgress(7), kUnlocked);
    ASSERT_EQ(m_Notifications.GetQueue().size(), 1u);
    const Skyhaul::NotificationData& banner = m_Notifications.GetQueue().front();
    EXPECT_EQ(banner.type, 1);
    EXPECT_FLOAT_EQ(banner.duration, 3.0f);
    EXPECT_EQ(banner.arguments, Strings{"ACHIEVEMENT_7_TITLE"});
    EXPECT_STREQ(banner.text.CStr(), "Achievement completed!\nBig %s Earner");
    // The banner keeps its arguments and the function that builds its text, and building it again
    // has to give the same words.
    EXPECT_STREQ(banner.textBuilder(banner.arguments).CStr(), banner.text.CStr());
    EXPECT_EQ(Telemetry("PLAYER"), Strings{R"(["PLAYER","ACHIEVEMENT","007","","COMPLETE",0])"});
    Strings unlocks;
    // The gift may report events of its own, so only the unlock events are picked out for the
    // comparison.
    for (const std::string& event : m_Data->Analytics())
        if (event.find("unlock_achievement") != std::string::npos)
            unlocks.push_back(event);
    EXPECT_EQ(
        unlocks,
        Strings{"Events::SendEvent(1, unlock_achievement, {achievement_id=007, type=achievement}, {})"});

    // Stars below the goal go to the service as progress.
    m_Manager->SetLocationStarsProgress(2, 3);
    // Three of four stars: the entry stays open, so the service is told a count and not a
    // completion.
    EXPECT_EQ(m_Manager->GetProgress(8), 3);
    // The completion lets the progress go at once; the next batch carries the rest.
    Session().Send(0);
    ASSERT_TRUE(
        PumpUntil([&] { return !Payloads("complete-achv").empty() && !Payloads("upd-achv").empty(); }));
    // The completion carries just the id, the progress the id and the count. Comparing the whole
    // lists also shows that each was sent once.
    EXPECT_EQ(Payloads("complete-achv"), (std::vector<json>{{{"id", 7}}}));
    EXPECT_EQ(Payloads("upd-achv"), (std::vector<json>{{{"id", 8}, {"pr", 3}}}));
    phrases.Stop();
}
}

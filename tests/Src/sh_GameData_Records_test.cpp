// The player data's keyed records: what absent entries read, which calls create a location record,
// and the values derived from the records and the game config.
#include "Src/sh_GameData.h"

#include "Src/Content/ContentHelperRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace
{
using Skyhaul::GameData;

class GameDataRecordsTest : public testing::Test
{
protected:
    // Each case starts without a configuration, whatever ran before it.
    void SetUp() override
    {
        // A null document means no configuration at all. That is not the same as an object without
        // the wanted entry: under it, reading a stars requirement can also start a new check for
        // the config.
        nlohmann::json none;
        GameData::SetGameConfig(none);
        Skyhaul::StandInLog::Clear();
    }
    void TearDown() override
    {
        nlohmann::json none;
        GameData::SetGameConfig(none);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::StandInLog::Clear();
    }
    // Takes JSON text so that the case tables can hold documents of any shape. Malformed text
    // makes json::parse throw and fails the test, while the text "null" gives the same empty state
    // as SetUp.
    static void SetConfig(const std::string& text)
    {
        nlohmann::json config = nlohmann::json::parse(text);
        GameData::SetGameConfig(config);
    }
};

TEST_F(GameDataRecordsTest, AbsentAndFreshLocationsReadTheDefaults)
{
    // The defaults are not all zero. Scores and stored stars read -1, an apparatus reads -2 and
    // counts as locked, level 1 counts as unlocked, and seat class 3 reads 0 where class 1 reads
    // -1.
    const struct
    {
        const char* what;
        // Lambdas without captures convert to a plain function pointer. The const parameter means
        // that a getter which is not const would not compile here.
        int32_t (*read)(const GameData&);
        int32_t expected;
    } reads[] = {
        {"best score", [](const GameData& d) { return d.GetBestScore(4, 1); }, -1},
        {"stored stars", [](const GameData& d) { return d.GetStoredLevelStars(4, 1); }, -1},
        {"last unlocked level", [](const GameData& d) { return d.GetLastUnlockedLevel(4); }, 1},
        {"last played max level", [](const GameData& d) { return d.GetLastPlayedMaxLevel(4); }, 0},
        {"apparatus level", [](const GameData& d) { return d.GetApparatusLevel(4, 2); }, -2},
        {"apparatus locked", [](const GameData& d) { return int32_t(d.IsApparatusLocked(4, 2)); }, 1},
        {"seat class 3", [](const GameData& d) { return d.GetSeatClassLevel(4, 3); }, 0},
        {"seat class 1", [](const GameData& d) { return d.GetSeatClassLevel(4, 1); }, -1},
        {"task progress", [](const GameData& d) { return d.GetTaskProgress(4, 6); }, 0},
        {"challenge progress", [](const GameData& d) { return d.GetChallengeProgress(4, 6); }, 0},
        {"souvenirs", [](const GameData& d) { return d.GetSouvenirCount(4, 6); }, 0},
        {"unclaimed tasks", [](const GameData& d) { return d.GetUnclaimedTasksCount(4); }, 0},
    };
    // Every read runs first without a record and then with a fresh one. The results must agree, so
    // that the mere creation of a record changes no value.
    for (const bool created : {false, true}) {
        GameData data;
        // Unlike the reads in the table, GetKitchenNotifications creates the location's record
        // when there is none, which is how the second round gets its fresh one.
        if (created)
            EXPECT_EQ(data.GetKitchenNotifications(4), 0);
        ASSERT_EQ(data.GetLocationCount(), created ? 1 : 0);
        for (const auto& read : reads) {
            SCOPED_TRACE(testing::Message()
                         << read.what << (created ? " of a fresh record" : " of no record"));
            EXPECT_EQ(read.read(data), read.expected);
        }
        // Filled beforehand, so that the 9 still there afterwards shows that an absent task
        // neither clears the caller's vector nor adds to it.
        std::vector<int64_t> out = {9};
        data.GetTaskData(4, 6, out);
        EXPECT_EQ(out, std::vector<int64_t>{9});
        EXPECT_EQ(data.GetLocationCount(), created ? 1 : 0) << "the const getters create no record";
    }
}

TEST_F(GameDataRecordsTest, LevelStarsTellTheNextLevelFromThoseNotReached)
{
    // With n starred levels, level n + 1 reads 0 as the next one and later levels read -1. Levels
    // up to n read their own stars, or 0 where a gap left none. With levels 1 and 2 starred, level
    // 2 reads its 3 stars, level 3 reads 0 and level 5 reads -1.
    const struct
    {
        std::vector<std::pair<int32_t, int32_t>> stored;
        int32_t level;
        int32_t expected;
    } cases[] = {
        {{}, 1, 0},
        {{}, 2, -1},
        {{{1, 2}, {2, 3}}, 2, 3},
        {{{1, 2}, {2, 3}}, 3, 0},
        {{{1, 2}, {2, 3}}, 5, -1},
        // With a gap the count decides first: level 3's own stars are not read.
        {{{1, 1}, {3, 2}}, 3, 0},
        {{{1, 1}, {3, 2}}, 2, 0},
        {{{1, 1}, {2, 1}, {3, 2}}, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.size() << " starred levels, level " << c.level);
        GameData data;
        for (const auto& [level, stars] : c.stored)
            data.SetLevelStars(2, level, stars);
        EXPECT_EQ(data.GetLevelStars(2, c.level), c.expected);
    }
    GameData data;
    // Asking for level stars creates the location's record, which GetStoredLevelStars does not do.
    // Code that relies on the number of locations has to allow for this.
    data.GetLevelStars(6, 1);
    EXPECT_EQ(data.GetLocationCount(), 1);
}

TEST_F(GameDataRecordsTest, ComingSoonAndHiddenLocationsKeepTheirState)
{
    // Location 2 needs an entry here, even an empty one, for its stored state to be read. Without
    // one it would read 2, whatever was stored.
    SetConfig(R"({"locations": {"2": {}}})");
    // Of these changes, only the step from locked (0) to open (-1) sets the kitchen notifications
    // and the claimed rewards back to 0. A location that is coming soon (1) or hidden (2) refuses
    // the new state and keeps its counters.
    const struct
    {
        int32_t initial;
        int32_t stored;
        int32_t state;
        int32_t kitchen;
        int32_t rewardsClaimed;
    } cases[] = {
        {0, -1, -1, 0, 0}, {0, -2, -2, 3, 4}, {-1, 0, 0, 3, 4},
        {1, -1, 1, 3, 4},  {2, -1, 2, 3, 4},  {2, 0, 2, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.initial << " set to " << c.stored);
        GameData data;
        data.SetLocationState(2, c.initial);
        // The counters are filled between the two state changes, so a 0 read afterwards comes from
        // the second change.
        data.AddKitchenNotifications(2, 3);
        data.SetLevelRewardsClaimed(2, 4);
        data.SetLocationState(2, c.stored);
        EXPECT_EQ(data.GetLocationState(2), c.state);
        EXPECT_EQ(data.GetKitchenNotifications(2), c.kitchen);
        EXPECT_EQ(data.GetLevelRewardsClaimed(2), c.rewardsClaimed);
    }
}

TEST_F(GameDataRecordsTest, TheGameConfigDecidesLocationStates)
{
    // For location 7 the config comes before the record: "comingSoon" gives 1, and "hiden" gives 2
    // and wins when both are set. With neither set the stored state is read, or 0 if there is
    // none. Without an entry or a config the state is 2, even though -1 is stored.
    const struct
    {
        const char* config;
        int32_t location;
        // No value means that no state is set, so the location has no record and its state has to
        // come from the config alone.
        std::optional<int32_t> stored;
        int32_t expected;
    } cases[] = {
        {R"({"locations": {"7": {"comingSoon": true}}})", 7, -1, 1},
        {R"({"locations": {"7": {"comingSoon": true, "hiden": true}}})", 7, -1, 2},
        {R"({"locations": {"7": {"comingSoon": false, "hiden": false}}})", 7, -1, -1},
        {R"({"locations": {"7": {}}})", 7, std::nullopt, 0},
        {R"({"locations": {"8": {}}})", 7, -1, 2},
        {"null", 7, -1, 2},
        // Location 13 trusts its own record while it is open, and is otherwise locked unless the config
        // hides it or announces it.
        {R"({"locations": {"13": {"comingSoon": true}}})", 13, -1, -1},
        {"null", 13, -3, -3},
        {"null", 13, std::nullopt, 2},
        {R"({"locations": {"13": {"comingSoon": true}}})", 13, 0, 1},
        {R"({"locations": {"13": {}}})", 13, 1, 0},
        {R"({"locations": {"13": {}}})", 13, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        // 99 is not a state; in the trace it marks a case where nothing was stored.
        SCOPED_TRACE(testing::Message() << "location " << c.location << " stored " << c.stored.value_or(99)
                                        << " in " << c.config);
        SetConfig(c.config);
        GameData data;
        if (c.stored)
            data.SetLocationState(c.location, *c.stored);
        // Taken after the optional store, so the comparison holds with or without a record:
        // reading a state must not create one.
        const int32_t count = data.GetLocationCount();
        EXPECT_EQ(data.GetLocationState(c.location), c.expected);
        EXPECT_EQ(data.GetLocationCount(), count);
    }
}

TEST_F(GameDataRecordsTest, ConfigMembersOfTheWrongTypeCountAsAbsent)
{
    // Flags of the wrong type are ignored, so the stored -1 stands, but a requirement given as
    // text becomes the unknown value and not 0. An entry that is just true reads as hidden, yet
    // its requirement is 0, as for an entry without "stars". An array where an object belongs
    // matches nothing.
    const struct
    {
        const char* config;
        int32_t state;
        int32_t starsRequirement;
    } cases[] = {
        {R"({"locations": {"7": {"hiden": "true", "comingSoon": 1, "downloadable": "yes", "stars": "5",
            "levels": [1, 2]}}})",
         -1, GameData::kUnknownStarsRequirement},
        {R"({"locations": {"7": true}})", 2, 0},
        {R"({"locations": [{"7": {"stars": 5, "downloadable": true}}]})", 2,
         GameData::kUnknownStarsRequirement},
        {R"({"locations": "7"})", 2, GameData::kUnknownStarsRequirement},
        {R"([{"locations": {"7": {"stars": 5}}}])", 2, GameData::kUnknownStarsRequirement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        SetConfig(c.config);
        GameData data;
        data.SetLocationState(7, -1);
        // If the array [1, 2] were taken for two levels, the open location would have 2 * 3 - 2 =
        // 4 unclaimed stars. The expected total is 0.
        data.SetLevelStars(7, 1, 2);
        EXPECT_EQ(data.GetLocationState(7), c.state);
        EXPECT_FALSE(data.IsLocationDownloadable(7));
        EXPECT_EQ(data.GetLocationStarsRequirement(7), c.starsRequirement);
        EXPECT_EQ(data.GetTotalUnclaimedStars(), 0);
    }
    // The counterpart to the false results above: a real boolean is accepted, and the location
    // needs no record for it.
    SetConfig(R"({"locations": {"7": {"downloadable": true}}})");
    EXPECT_TRUE(GameData().IsLocationDownloadable(7));
}

TEST_F(GameDataRecordsTest, StarsRequirementComesFromTheEntryNamedByTheLocation)
{
    // Entry names are matched as numbers, so "03" names location 3, but "3x" does not. A whole
    // number written as 12.0 is accepted. 4294967321 is 2 to the power of 32 plus 25, so cutting
    // it to 32 bits would give a believable 25; it must read as unknown instead.
    const struct
    {
        const char* config;
        int32_t expected;
    } cases[] = {
        {R"({"locations": {"2": {"stars": 10}, "3": {"stars": 25}}})", 25},
        {R"({"locations": {"03": {"stars": 25}}})", 25},
        {R"({"locations": {"3": {}}})", 0},
        {R"({"locations": {"3": {"stars": 12.0}}})", 12},
        // A damaged requirement keeps the location locked.
        {R"({"locations": {"3": {"stars": 1e30}}})", GameData::kUnknownStarsRequirement},
        {R"({"locations": {"3": {"stars": 4294967321}}})", GameData::kUnknownStarsRequirement},
        {R"({"locations": {"3": {"stars": -4}}})", GameData::kUnknownStarsRequirement},
        {R"({"locations": {"2": {"stars": 10}, "3x": {"stars": 25}}})", GameData::kUnknownStarsRequirement},
        {R"({"hbidRewardST": {"level": 3}})", GameData::kUnknownStarsRequirement},
    };
    // One const object serves all cases, because the requirement depends on the static config and
    // not on the player's record.
    const GameData data;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        SetConfig(c.config);
        EXPECT_EQ(data.GetLocationStarsRequirement(3), c.expected);
    }
}

TEST_F(GameDataRecordsTest, StarsRequirementWithoutConfigAsksForTheConfigAgain)
{
    const GameData data;
    // Before the content rig exists, the read just returns the unknown value and logs no call.
    EXPECT_EQ(data.GetLocationStarsRequirement(3), GameData::kUnknownStarsRequirement);
    EXPECT_TRUE(Skyhaul::StandInLog::GetCalls().empty());

    TestSupport::ContentHelperRig rig;
    const nlohmann::json config = nlohmann::json::parse(R"({"locations": {"3": {"stars": 25}}})");
    ASSERT_TRUE(rig.InstallGameConfig(config));
    // Takes the config away from GameData after the helper has installed it, which is the
    // situation that makes the next read ask for it again.
    nlohmann::json none;
    GameData::SetGameConfig(none);
    // The read does not wait for the check that it starts. It returns the unknown value at once,
    // while the helper changes from loaded to checking.
    EXPECT_EQ(data.GetLocationStarsRequirement(3), GameData::kUnknownStarsRequirement);
    EXPECT_TRUE(rig.Helper().IsGameConfigChecking());
    EXPECT_FALSE(rig.Helper().IsGameConfigLoaded());

    // The helper's check installs the listed document again; a read with it asks nothing more.
    ASSERT_TRUE(rig.PumpUntil([&rig] { return !rig.Helper().IsGameConfigChecking(); }));
    ASSERT_TRUE(rig.Helper().IsGameConfigLoaded());
    EXPECT_EQ(data.GetLocationStarsRequirement(3), 25);
    EXPECT_FALSE(rig.Helper().IsGameConfigChecking());
}

TEST_F(GameDataRecordsTest, UnclaimedStarsNeedEveryShownLocationInTheConfig)
{
    SetConfig(R"({"locations": {"1": {"levels": {"1": {}, "2": {}, "3": {}}},
        "2": {"levels": {"1": {}, "2": {}}}, "5": {"levels": []}}})");
    {
        GameData data;
        data.SetLocationState(1, -1);
        data.SetLevelStars(1, 1, 3);
        data.SetLevelStars(1, 2, 1);
        data.SetLocationState(2, -1);
        // A level is worth 3 stars. Location 1 has three levels, so 9 less the 3 + 1 already
        // earned, and location 2 adds 2 * 3, which makes 11.
        EXPECT_EQ(data.GetTotalUnclaimedStars(), 9 - 4 + 6);

        // Neither location has a config entry, which would turn the whole total into 0 if they
        // were shown. Their states take them out before that matters.
        data.SetLocationState(3, 2);
        data.SetLocationState(4, 1);
        EXPECT_EQ(data.GetTotalUnclaimedStars(), 9 - 4 + 6)
            << "hidden and coming-soon locations are not counted";

        // A locked location still counts as shown. Its unusable "levels" is not skipped but makes
        // the whole total 0, so the 11 from the other two is dropped as well.
        data.SetLocationState(5, 0);
        EXPECT_EQ(data.GetTotalUnclaimedStars(), 0) << "location 5's levels are not an object";
    }
    GameData data;
    data.SetLocationState(1, -1);
    // The stored state decides here. GetLocationState would report location 6 as hidden for want
    // of an entry, and it would then be left out instead of making the total 0.
    data.SetLocationState(6, 0);
    EXPECT_EQ(data.GetTotalUnclaimedStars(), 0) << "location 6 is not in the config";
}

TEST_F(GameDataRecordsTest, LevelsUnlockUpToTheGivenOneAndScoresRaiseTheMaxLevel)
{
    GameData data;
    data.SetBestScore(1, 1, 500);
    data.SetBestScore(1, 2, 0);
    // Unlocking leaves existing scores alone: level 1 keeps 500 and level 2 keeps 0. The last
    // played level stays at 2, because a score of 0 counts as played and -1 does not.
    data.UnlockLevelsUpTo(1, 4);
    EXPECT_EQ(data.GetBestScore(1, 1), 500);
    EXPECT_EQ(data.GetBestScore(1, 2), 0);
    EXPECT_EQ(data.GetBestScore(1, 3), -1);
    EXPECT_EQ(data.GetBestScore(1, 4), -1);
    EXPECT_EQ(data.GetLastUnlockedLevel(1), 4);
    EXPECT_EQ(data.GetLastPlayedMaxLevel(1), 2);
    // A lower level takes nothing back: the last unlocked level stays at 4.
    data.UnlockLevelsUpTo(1, 2);
    EXPECT_EQ(data.GetLastUnlockedLevel(1), 4);
    EXPECT_EQ(data.GetBestScore(1, 2), 0);

    data.SetBestScore(2, 3, 80);
    data.SetBestScore(2, 5, -1);
    EXPECT_EQ(data.GetLastPlayedMaxLevel(2), 3) << "an unplayed level does not count";
    data.SetBestScore(2, 1, 20);
    EXPECT_EQ(data.GetLastPlayedMaxLevel(2), 3) << "a lower level never lowers it";
    // Adds up the highest played level of each location, not the number of scores. Location 2
    // gives 3, although only its levels 1 and 3 have been played.
    EXPECT_EQ(data.GetTotalLevelsPlayed(), 2 + 3);

    // Unlocking creates the record of a new location, but without a score no level of it counts as
    // played.
    data.UnlockLevelsUpTo(3, 2);
    EXPECT_EQ(data.GetLocationCount(), 3);
    EXPECT_EQ(data.GetBestScore(3, 1), -1);
    EXPECT_EQ(data.GetLastUnlockedLevel(3), 2);
    EXPECT_EQ(data.GetLastPlayedMaxLevel(3), 0);
}

TEST_F(GameDataRecordsTest, NewcomersFindLocationsLockedUntilTheyPassLevel18OfTheFirst)
{
    // Location 1 does not count as locked, even in state 0. Location 2 does in state 0 or -2, or
    // without a record, while location 1 is unlocked no further than level 18; level 19 ends that.
    // State 1 gives false even at the start.
    const struct
    {
        int32_t location;
        std::optional<int32_t> state;
        int32_t firstLocationLevel;
        bool expected;
    } cases[] = {
        {1, 0, 1, false}, {2, std::nullopt, 1, true}, {2, 0, 18, true},
        {2, -2, 1, true}, {2, 1, 1, false},           {2, 0, 19, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "location " << c.location << " state " << c.state.value_or(99)
                                        << " with location 1 unlocked to " << c.firstLocationLevel);
        GameData data;
        data.UnlockLevelsUpTo(1, c.firstLocationLevel);
        if (c.state)
            data.SetLocationState(c.location, *c.state);
        EXPECT_EQ(data.IsLockedForNewcomer(c.location), c.expected);
    }
}

TEST_F(GameDataRecordsTest, NullPlacementSumsTheViewsOfEveryPlacement)
{
    GameData data;
    // Null is a valid argument that asks for the total, which is 0 while nothing has been viewed.
    EXPECT_EQ(data.GetVideoAdViewCount(nullptr), 0);
    data.SetVideoAdViewCount("shop", 2);
    data.SetVideoAdViewCount("fuel", 3);
    // Setting a day gives "map" no views, so the total stays 2 + 3 = 5. In the same way "shop" has
    // views but still reads day 0.
    data.SetVideoAdLastViewDay("map", 40);
    EXPECT_EQ(data.GetVideoAdViewCount(nullptr), 5);
    EXPECT_EQ(data.GetVideoAdViewCount("map"), 0);
    EXPECT_EQ(data.GetVideoAdLastViewDay("shop"), 0);
    EXPECT_EQ(data.GetVideoAdLastViewDay("map"), 40);
    EXPECT_EQ(data.GetVideoAdViewCount("none"), 0);
}

TEST_F(GameDataRecordsTest, CountersReadOnlyWhenPresentAndReportGoesToTheServices)
{
    GameData data;
    // Set beforehand to show that a missing counter returns false and leaves the caller's variable
    // as it was. A caller that ignores the result has to supply its own default.
    int32_t value = 77;
    EXPECT_FALSE(data.GetCounter("totalDaysPlay", value));
    EXPECT_EQ(value, 77);
    EXPECT_EQ(data.GetTotalDaysPlayed(), 0);

    // The test has not set a bridge yet, and the value is stored all the same. The report comes on
    // top of storing and is no condition for it.
    data.SetCounterAndReport("totalDaysPlay", 12);
    EXPECT_TRUE(data.GetCounter("totalDaysPlay", value));
    EXPECT_EQ(value, 12);
    EXPECT_EQ(data.GetTotalDaysPlayed(), 12);

    Skyhaul::Nimbrel_Helper bridge;
    Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
    Skyhaul::StandInLog::Clear();
    // SetCounter stays local, so the log compared below holds a single call, the one for
    // "totalDaysPlay".
    data.SetCounter("local", 1);
    data.SetCounterAndReport("totalDaysPlay", 13);
    EXPECT_EQ(Skyhaul::StandInLog::GetCalls(),
              std::vector<std::string>{
                  R"(Nimbrel_Helper::UpdateCounter(upd-con, {"cn":"totalDaysPlay","val":13}))"});
    EXPECT_EQ(data.GetTotalDaysPlayed(), 13);
}

TEST_F(GameDataRecordsTest, PermissionIsAskedAgainOnlyADayAfterTheLastTime)
{
    // The server time must be greater than the last time plus 86400 seconds: after 1000, 87400 is
    // too early and 87401 is enough. Without a stored time the count starts at 0. Read as
    // unsigned, -100000 is 4294867296, and a day later is 4294953696, still beyond 4000000000.
    const struct
    {
        std::optional<int32_t> asked;
        uint32_t now;
        bool expected;
    } cases[] = {
        {std::nullopt, 86401, true},
        {std::nullopt, 86400, false},
        {1000, 87401, true},
        {1000, 87400, false},
        // Unsigned: a time that wraps below zero reads as far in the future.
        {-100000, 4000000000u, false},
    };
    Skyhaul::Nimbrel_Helper bridge;
    Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << c.asked.value_or(0) << " now " << c.now);
        // CanAskNotificationPermission is static and is handed no object, so it has to find the
        // living GameData itself. A new one for each case drops the previous time.
        GameData data;
        if (c.asked)
            data.SetPermissionAskTime(*c.asked);
        Skyhaul::Nimbrel_Helper::SetServerTime(c.now);
        EXPECT_EQ(GameData::CanAskNotificationPermission(), c.expected);
    }
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    EXPECT_FALSE(GameData::CanAskNotificationPermission()) << "no server time without the bridge";
}

TEST_F(GameDataRecordsTest, OfferRewardsSkipIncompleteElementsWithAMessageAndLaterOnesOverwrite)
{
    GameData data;
    // The capture starts before the first list, and its text is compared as a whole, so the
    // complete old reward must not log anything either.
    TestSupport::LogCapture log;
    // Fills index 9 first. It must be gone after the next call, because a new list replaces the
    // old one instead of being merged into it.
    data.SetVideoAdOfferRewards(nlohmann::json::parse(R"([{"name": "old", "Type": "gems", "Amount": 1,
        "Smiles": 0, "Index": 9}])"));
    // The two large numbers are chosen so that cutting them to 32 bits would give believable
    // values: 4294967296 would become index 0 and overwrite "first", and -4294967196 would become
    // an amount of 100. Both elements must be skipped instead.
    data.SetVideoAdOfferRewards(nlohmann::json::parse(R"([
        {"name": "first", "Type": "coins", "Amount": 100, "Smiles": 2, "Index": 0},
        {"name": "no smiles", "Type": "coins", "Amount": 100, "Index": 1},
        {"name": "index too big", "Type": "coins", "Amount": 100, "Smiles": 2, "Index": 4294967296},
        {"name": "amount too big", "Type": "coins", "Amount": -4294967196, "Smiles": 2, "Index": 5},
        {"name": "text amount", "Type": "coins", "Amount": "100", "Smiles": 2, "Index": 2},
        {"name": "fraction", "Type": "coins", "Amount": 100, "Smiles": 2, "Index": 3.5},
        {"name": 4, "Type": "coins", "Amount": 100, "Smiles": 2, "Index": 4},
        42,
        {"name": "second", "Type": "fuel", "Amount": 5, "Smiles": 1, "Index": 7},
        {"name": "again", "Type": "gems", "Amount": 3, "Smiles": 0, "Index": 7}
    ])"));
    // The numbers in the messages are positions in the list, counted from 0, and not the "Index"
    // members. One member is named for each skipped element, and the bare 42 is reported by its
    // name.
    EXPECT_EQ(log.Take(), "GameData: video-ad offer reward 1 has no usable \"Smiles\"; skipped\n"
                          "GameData: video-ad offer reward 2 has no usable \"Index\"; skipped\n"
                          "GameData: video-ad offer reward 3 has no usable \"Amount\"; skipped\n"
                          "GameData: video-ad offer reward 4 has no usable \"Amount\"; skipped\n"
                          "GameData: video-ad offer reward 5 has no usable \"Index\"; skipped\n"
                          "GameData: video-ad offer reward 6 has no usable \"name\"; skipped\n"
                          "GameData: video-ad offer reward 7 has no usable \"name\"; skipped\n");
    const std::map<int32_t, GameData::VideoAdReward> rewards = data.GetVideoAdOfferRewards();
    // Three of the ten elements are usable, but "second" and "again" share index 7. The later one
    // wins without a message, which leaves two.
    ASSERT_EQ(rewards.size(), 2u);
    ASSERT_EQ(rewards.count(0), 1u);
    ASSERT_EQ(rewards.count(7), 1u);
    const struct
    {
        int32_t index;
        const char *name, *type;
        int32_t amount, smiles;
    } expected[] = {{0, "first", "coins", 100, 2}, {7, "again", "gems", 3, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        const GameData::VideoAdReward reward = data.GetVideoAdOfferReward(e.index);
        EXPECT_EQ(reward.name, e.name);
        EXPECT_EQ(reward.type, e.type);
        EXPECT_EQ(reward.amount, e.amount);
        EXPECT_EQ(reward.smiles, e.smiles);
        EXPECT_EQ(reward.index, e.index);
    }
    // An unknown index gives an empty reward and no error, so a caller has to look at the contents
    // to tell that there is none.
    const GameData::VideoAdReward absent = data.GetVideoAdOfferReward(1);
    EXPECT_TRUE(absent.name.empty());
    EXPECT_EQ(absent.amount, 0);

    // A document that is not an array counts as an empty list, so the earlier rewards are dropped
    // and not kept.
    data.SetVideoAdOfferRewards(nlohmann::json::object({{"Index", 0}}));
    EXPECT_TRUE(data.GetVideoAdOfferRewards().empty());
}
}

// Challenges: their data as a leaderboard brings it, read by Parse with every member checked, and
// the close time that a calculating time past the end must not wrap; their levels from the location's
// "levelsChallenge" with the banners; completion, availability and playability against the player data
// and the server time.
#include "Src/Flight/sh_ChallengeInfo.h"

#include "Src/ChallengeRig.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::ChallengeInfo;
using Skyhaul::ChallengeManager;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::RewardMap;

// What a challenge that Parse accepts reads.
struct Parsed
{
    // The defaults are what the least challenge reads from a board of 1000 s to 2000 s, so a case
    // in the table names only the members that its data changes.
    int32_t cid = 4;
    std::vector<int32_t> locations = {1};
    // 50 stands for an absent level and is the upper bound too: 75 also reads 50. The lower bound
    // is 1, which a given 0 is raised to.
    int32_t minLevelShow = 50;
    int32_t minLevelUnlocked = 50;
    std::string title;
    RewardMap rewards;
    // The open time is the board's start plus "start_delay", and the close time its end less
    // "calculating_time"; without those members they are the board's own times.
    uint64_t openTime = 1000;
    uint64_t closeTime = 2000;
};

struct ParseCase
{
    const char* what;
    json data;
    // Nothing: rejected.
    std::optional<Parsed> parsed;
    // A line the rejection logs, or null.
    const char* logged = nullptr;
};

// Builds the data in the shape Parse reads, with everything inside "challenge". A given member
// replaces the default of the same name, so Challenge({{"cid", "4"}}) has a text cid and still the
// locations. Members can be replaced but not taken away, which is why the cases with a missing cid
// or missing locations write out their whole json.
json Challenge(const json& members = json::object())
{
    // The inner {1} becomes the array [1], since a json initializer list turns into an object only
    // when each element is a pair that starts with text.
    json challenge = {{"cid", 4}, {"locations", {1}}};
    challenge.update(members);
    return {{"challenge", challenge}};
}

// Takes the defaults of Parsed and lets the case change what differs, so a changed default needs
// no edit in the cases that don't touch it.
template <typename Change> Parsed With(Change change)
{
    Parsed parsed;
    change(parsed);
    return parsed;
}

// The close time itself already counts as closed. A calculating time of 500 gives 2000 - 500 =
// 1500, which is the server time, and is rejected; 499 gives 1501 and is accepted. A cid that
// doesn't fit 32 bits must be refused and not cut: 4294967300 is 2^32 + 4, whose low 32 bits would
// read as the valid cid 4.
TEST(ChallengeInfoParse, ReadsTheChallengeDataWithEveryMemberChecked)
{
    // The leaderboard runs from 1000 s to 2000 s; the server time is 1500 s.
    const ParseCase cases[] = {
        {"the least challenge", Challenge(), Parsed{}},
        {"min_level_show 0 gives 1", Challenge({{"min_level_show", 0}}),
         With([](Parsed& p) { p.minLevelShow = 1; })},
        {"min_level_show 75 gives 50", Challenge({{"min_level_show", 75}}),
         With([](Parsed& p) { p.minLevelShow = 50; })},
        {"min_level_show 7.9 is cut", Challenge({{"min_level_show", 7.9}}),
         With([](Parsed& p) { p.minLevelShow = 7; })},
        {"min_level_unlocked 1 stays", Challenge({{"min_level_unlocked", 1}, {"min_level_show", 12}}),
         With([](Parsed& p) {
             // Both numbers are within the bounds and are read independently: the level to show
             // stays 12 although the level to unlock is 1.
             p.minLevelUnlocked = 1;
             p.minLevelShow = 12;
         })},
        {"rewards with an extra member", Challenge({{"rewards", {{"coins", 100}, {"gems", 5}, {"xp", 3}}}}),
         With([](Parsed& p) {
             // Coins are kept under key 0 and gems under key 1. "xp" has no key here and is
             // dropped without costing the challenge its other rewards.
             p.rewards = {{0, 100}, {1, 5}};
         })},
        {"a reward that is not a number is skipped",
         Challenge({{"rewards", {{"coins", "100"}, {"gems", 2.5}}}}), With([](Parsed& p) {
             // The coins are text and leave no entry at all, not one of 0, while the gems' 2.5 is
             // cut to 2.
             p.rewards = {{1, 2}};
         })},
        {"times and name", Challenge({{"start_delay", 30}, {"calculating_time", 100}, {"name", "Spring"}}),
         With([](Parsed& p) {
             // 1000 + 30 for the open time and 2000 - 100 for the close time.
             p.openTime = 1030;
             p.closeTime = 1900;
             p.title = "Spring";
         })},
        {"locations keep their numbers only",
         Challenge({{"locations", json::array({2, "3", 4.8, true, nullptr, 6})}}), With([](Parsed& p) {
             // The text, the boolean and the null are left out, 4.8 is cut to 4, and the order of
             // the rest is kept.
             p.locations = {2, 4, 6};
         })},
        {"members of the wrong type count as absent",
         Challenge({{"start_delay", "30"},
                    {"calculating_time", true},
                    {"min_level_show", "5"},
                    {"min_level_unlocked", json::array({5})},
                    {"name", 12},
                    {"rewards", json::array({100})}}),
         Parsed{}},
        {"a negative start delay counts as absent", Challenge({{"start_delay", -30}}), Parsed{}},
        {"a closed challenge", Challenge({{"calculating_time", 500}}), std::nullopt},
        {"closed just at the close time", Challenge({{"calculating_time", 499}}),
         With([](Parsed& p) { p.closeTime = 1501; })},
        {"a calculating time past the end", Challenge({{"calculating_time", 2001}}), std::nullopt},
        {"a missing cid", {{"challenge", {{"locations", {1}}}}}, std::nullopt, "Challange ID is missing\n"},
        {"a cid that is text", Challenge({{"cid", "4"}}), std::nullopt, "Challange ID is missing\n"},
        {"a cid that is true", Challenge({{"cid", true}}), std::nullopt, "Challange ID is missing\n"},
        {"a cid beyond 32 bits", Challenge({{"cid", 4294967300}}), std::nullopt, "Challange ID is missing\n"},
        {"missing locations",
         {{"challenge", {{"cid", 4}}}},
         std::nullopt,
         "Challange locations are missing\n"},
        {"locations that are an object", Challenge({{"locations", {{"1", 1}}}}), std::nullopt,
         "Challange locations are missing\n"},
        {"no challenge", {{"cid", 4}, {"locations", {1}}}, std::nullopt},
        {"a challenge that is an array", {{"challenge", json::array({4})}}, std::nullopt},
        {"data that is an array", json::array({Challenge()}), std::nullopt},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock is set in milliseconds while the times of the board and the challenge are in
        // seconds, so this is 1500 s.
        Nimbrel_Helper::SetServerTimeMs(1500000);
        // Made anew in each pass and before Parse runs, so that the text compared below belongs to
        // this case alone.
        TestSupport::LogCapture log;
        // The name differs from the one given to Parse, so the check of GetName shows that Parse
        // sets it, for a rejected challenge as well.
        ChallengeInfo challenge("ch-old", {1000, 2000}, c.data, nullptr);
        EXPECT_EQ(challenge.Parse("ch-1"), c.parsed.has_value());
        EXPECT_EQ(challenge.GetName(), "ch-1");
        // Rejections differ here: a missing or unusable cid or locations is logged, while a closed
        // challenge or data without a "challenge" object is rejected silently. An accepted
        // challenge logs nothing either.
        EXPECT_EQ(log.Text(), c.logged ? c.logged : "");
        // What a rejected challenge holds in its other members is left open by this table.
        if (!c.parsed)
            continue;
        const Parsed& p = *c.parsed;
        EXPECT_EQ(challenge.GetLevel(), p.cid);
        EXPECT_EQ(challenge.GetLocations(), p.locations);
        // Parse only reads the list of locations. Binding the challenge to one of them is
        // SetupForLocation's work, and until then the location is -1.
        EXPECT_EQ(challenge.GetLocation(), -1);
        EXPECT_EQ(challenge.GetMinLevelShow(), p.minLevelShow);
        EXPECT_EQ(challenge.GetMinLevelUnlocked(), p.minLevelUnlocked);
        EXPECT_EQ(challenge.GetTitle(), p.title);
        EXPECT_EQ(challenge.GetRewards(), p.rewards);
        EXPECT_EQ(challenge.GetOpenTime(), p.openTime);
        EXPECT_EQ(challenge.GetCloseTime(), p.closeTime);
        // The end stays the board's own, even where the calculating time moves the close time
        // forward.
        EXPECT_EQ(challenge.GetEndTime(), 2000u);
    }
    // The server time is kept statically by the helper and would otherwise carry over into the
    // tests that follow.
    Nimbrel_Helper::ResetAnswers();
}

// Without the bridge's clock the server time reads 0: only the close time decides, and a calculating
// time past the end must close the challenge instead of wrapping to a time far ahead.
TEST(ChallengeInfoParse, ACalculatingTimePastTheEndClosesTheChallengeAtOnce)
{
    Nimbrel_Helper::ResetAnswers();
    // 2000 - 3000 in unsigned 64 bits would be 2^64 - 1000, a close time that no clock reaches,
    // and the challenge would look open.
    ChallengeInfo challenge("ch-1", {1000, 2000}, Challenge({{"calculating_time", 3000}}), nullptr);
    EXPECT_FALSE(challenge.Parse("ch-1"));
    // The close time stops at 0. With a server time of 0 that is enough to reject, because a
    // challenge is closed when the time reaches its close time.
    EXPECT_EQ(challenge.GetCloseTime(), 0u);
}

TEST(ChallengeInfoPlayerData, WithoutPlayerDataNothingHoldsAndNothingIsRemoved)
{
    // The precondition of the whole test: with player data left over from elsewhere the checks
    // below would prove nothing about its absence.
    ASSERT_EQ(Skyhaul::GameData::GetInstance(), nullptr);
    ChallengeManager manager;
    ChallengeManager::SetInstance(&manager);
    // ChallengeBoard takes the inner "challenge" object and times in milliseconds, so this board
    // runs from 0 s to 2000 s.
    ChallengeInfo* challenge =
        manager.AddChallenge(TestSupport::ChallengeBoard("ch-1", Challenge()["challenge"], 0, 2000000));
    ASSERT_NE(challenge, nullptr);
    EXPECT_FALSE(challenge->SetupForLocation(1));
    EXPECT_EQ(challenge->GetLocation(), -1);
    EXPECT_FALSE(challenge->IsCompleted());
    EXPECT_FALSE(challenge->IsAvailable());
    EXPECT_FALSE(challenge->IsPlayable());
    // Without player data it can't be known whether the challenge was lost or completed, and it
    // must be kept.
    challenge->RemoveIfFinished();
    EXPECT_NE(manager.FindChallenge("ch-1"), nullptr);
    // The manager is a local of this test, so the instance pointer has to be cleared before it
    // goes out of scope.
    ChallengeManager::SetInstance(nullptr);
}

// Levels 1 to 3 of a challenge with low = 100 × level, fuel = level and a first star of 10 × level
// coins; banners names the levels that carry a "levelBanner" and its value.
json ChallengeLevels(const std::map<std::string, json>& banners = {})
{
    json levels = json::object();
    for (int32_t level = 1; level <= 3; ++level) {
        const std::string key = std::to_string(level);
        // Level 2, for example, gets low 200, fuel 2 and 20 coins for star "1". Stars "2" and "3"
        // are left out on purpose, which lets a test see what a missing star reward reads.
        levels[key] = {
            {"low", 100 * level}, {"fuel", level}, {"levelStarReward", {{"1", {{"coins", 10 * level}}}}}};
        // A level that banners doesn't name gets no "levelBanner" member at all, which is not the
        // same as an empty one.
        const auto banner = banners.find(key);
        if (banner != banners.end())
            levels[key]["levelBanner"] = banner->second;
    }
    return levels;
}

class ChallengeLevelsTest : public TestSupport::ChallengeWorldTest
{
protected:
    // A challenge of cid 4 for locations 1 and 5, from 1000 s to 2000 s with a start delay of 100 s and a
    // calculating time of 200 s, shown from level 3 and played with stars on level 2, kept by the
    // challenge manager; its location is set up when the player has the tag.
    ChallengeInfo* AddChallenge(const std::string& lid = "ch-1")
    {
        // This gives an open time of 1000 + 100 = 1100 s and a close time of 2000 - 200 = 1800 s.
        // The inner object is taken out because ChallengeBoard takes the members without their
        // wrapper.
        const json challenge = Challenge({{"locations", {1, 5}},
                                          {"start_delay", 100},
                                          {"calculating_time", 200},
                                          {"min_level_show", 3},
                                          {"min_level_unlocked", 2}})["challenge"];
        return Challenges().AddChallenge(TestSupport::ChallengeBoard(lid, challenge, 1000000, 2000000));
    }

    void SetUp() override
    {
        ChallengeWorldTest::SetUp();
        // 1500 s lies before the close time of 1800 s. From 1800 s on Parse would reject the
        // challenge and AddChallenge would have nothing to return.
        Nimbrel_Helper::SetServerTimeMs(1500000);
    }
};

TEST_F(ChallengeLevelsTest, ALevelWithoutItsOwnBannerShowsTheLastOneBeforeIt)
{
    const struct
    {
        const char* what;
        std::map<std::string, json> banners;
        // The banners expected for levels 1, 2 and 3, in that order; an empty text means that no
        // level up to this one has a banner.
        std::vector<std::string> shown;
    } cases[] = {
        {"only level 1 has one", {{"1", "A"}}, {"A", "A", "A"}},
        {"only level 2 has one", {{"2", "B"}}, {"", "B", "B"}},
        {"levels 1 and 3 have one", {{"1", "A"}, {"3", "C"}}, {"A", "A", "C"}},
        {"a banner that is no text is none", {{"1", "A"}, {"2", 7}}, {"A", "A", "A"}},
        {"none has one", {}, {"", "", ""}},
    };
    // The tag of location 1. Without it the challenge stays unbound and has no levels to look at.
    Data().AddPlayerTag("C_Meadow");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetChallengeLevels(1, 4, ChallengeLevels(c.banners));
        // Added anew under the same lid in each pass. A filled list of levels is not loaded again,
        // so the banners of this pass can only be seen on a new challenge.
        const ChallengeInfo* challenge = AddChallenge();
        ASSERT_NE(challenge, nullptr);
        ASSERT_EQ(challenge->GetLocation(), 1);
        std::vector<std::string> shown;
        // Relies on the levels coming in the order of their numbers, as the expected texts do.
        for (const auto& [number, level] : challenge->GetLevels())
            shown.push_back(level->GetBanner());
        EXPECT_EQ(shown, c.shown);
    }
    // Looks at the challenge of the last pass, whose levels carry no banners but are otherwise the
    // same.
    const Skyhaul::Level* level = Challenges().FindChallenge("ch-1")->FindLevel(2);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetMedalCount(), 1);
    // "low" of level 2 is 100 × 2 = 200 under key 0, and its fuel of 2 is under key 3.
    EXPECT_EQ(level->GetThresholds(), (Skyhaul::LevelThresholds{{0, 200}, {3, 2}}));
    // The stars count from 0 here and from "1" in the configuration. The two stars without a
    // reward read as 0 coins instead of being absent.
    EXPECT_EQ(level->GetStarRewards(), (Skyhaul::StarRewards{{0, {{0, 20}}}, {1, {{0, 0}}}, {2, {{0, 0}}}}));
    EXPECT_EQ(Challenges().FindChallenge("ch-1")->FindLevel(4), nullptr);
}

// SetupForLocation asks for three things: the location is in the challenge's list, it has a name,
// and the player has its tag. Location 5 is in the list but has no name, so even a player with the
// bare tag "C_" must not bind it. A completed challenge returns false and yet stays bound with its
// 3 levels. With levels configured for cid 9 only, cid 4 finds none, and progress 0 of 0 must not
// count as completed.
TEST_F(ChallengeLevelsTest, SetupBindsANamedLocationOfTheChallengeThatThePlayerHasTheTagOf)
{
    const struct
    {
        const char* what;
        const char* tag;
        int32_t location;
        // The challenge of the game configuration's "levelsChallenge".
        int32_t configuredCid;
        int32_t progress;
        bool setUp;
        int32_t boundLocation;
        int32_t levelCount;
    } cases[] = {
        {"the player's location", "C_Meadow", 1, 4, 0, true, 1, 3},
        {"without the tag", nullptr, 1, 4, 0, false, -1, 0},
        {"with another location's tag", "C_Harbour", 1, 4, 0, false, -1, 0},
        {"a location the challenge is not for", "C_Harbour", 2, 4, 0, false, -1, 0},
        {"a location without a name", "C_", 5, 4, 0, false, -1, 0},
        {"a completed challenge stays bound", "C_Meadow", 1, 4, 3, false, 1, 3},
        {"a challenge without levels is not completed", "C_Meadow", 1, 9, 0, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The player data is shared by the passes, so the tag of the case before has to go first.
        Data().ClearPlayerTags();
        if (c.tag)
            Data().AddPlayerTag(c.tag);
        // The progress is kept by location and cid. The cid is the challenge's own 4, also in the
        // case that configures levels for another one.
        Data().SetChallengeProgress(c.location, 4, c.progress);
        SetChallengeLevels(1, c.configuredCid, ChallengeLevels());
        // Built directly and not through the manager, because adding a challenge there already
        // sets up its location and the result of SetupForLocation would not be seen.
        ChallengeInfo challenge("ch-1", {1000, 2000}, Challenge({{"locations", {1, 5}}}), nullptr);
        // Parse has to come first: it reads the cid and the locations that the set-up goes by.
        ASSERT_TRUE(challenge.Parse("ch-1"));
        EXPECT_EQ(challenge.SetupForLocation(c.location), c.setUp);
        EXPECT_EQ(challenge.GetLocation(), c.boundLocation);
        EXPECT_EQ(challenge.GetLevelCount(), c.levelCount);
    }
}

// The game configuration comes from the game services too: a member of the wrong type on the way to
// the challenge's levels counts as absent.
TEST_F(ChallengeLevelsTest, ConfigurationMembersOfTheWrongTypeGiveNoLevels)
{
    const struct
    {
        const char* what;
        json config;
        // A level of the wrong type is skipped and its neighbours stay, so of a text level "1" and
        // an object level "2" one is left. A banner of the wrong type costs only the banner, not
        // the level.
        int32_t levelCount;
    } cases[] = {
        {"locations an array", {{"locations", json::array({1})}}, 0},
        {"the location an array", {{"locations", {{"1", json::array({1})}}}}, 0},
        {"levelsChallenge text", {{"locations", {{"1", {{"levelsChallenge", "4"}}}}}}, 0},
        {"the challenge an array",
         {{"locations", {{"1", {{"levelsChallenge", {{"4", json::array({1})}}}}}}}},
         0},
        {"a level that is text",
         {{"locations", {{"1", {{"levelsChallenge", {{"4", {{"1", "level"}, {"2", {{"low", 5}}}}}}}}}}}},
         1},
        {"a banner that is an object",
         {{"locations", {{"1", {{"levelsChallenge", {{"4", {{"1", {{"levelBanner", {{"a", 1}}}}}}}}}}}}}},
         1},
    };
    Data().AddPlayerTag("C_Meadow");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetGameConfig(c.config);
        // Keeps whatever the wrong types log out of the test's output; nothing is checked in it.
        TestSupport::LogCapture quiet;
        const ChallengeInfo* challenge = AddChallenge();
        ASSERT_NE(challenge, nullptr);
        // The location depends on the player's tag and not on the configuration, so it is bound in
        // each of these cases.
        EXPECT_EQ(challenge->GetLocation(), 1);
        EXPECT_EQ(challenge->GetLevelCount(), c.levelCount);
        for (const auto& [number, level] : challenge->GetLevels())
            EXPECT_EQ(level->GetBanner(), "");
    }
}

// Until the game configuration arrives the list stays empty and the configuration is asked for; the
// next load after it fills the list.
TEST_F(ChallengeLevelsTest, LevelsLoadAtTheFirstAskAfterTheGameConfigurationArrives)
{
    // Listed, the configuration's check stays under way: the rig's client is not pumped.
    TestSupport::ContentHelperRig content;
    content.ListGameConfig("{}");
    Data().AddPlayerTag("C_Meadow");
    ChallengeInfo* challenge = AddChallenge();
    ASSERT_NE(challenge, nullptr);
    // Binding doesn't wait for the configuration; only the levels do.
    EXPECT_EQ(challenge->GetLocation(), 1);
    EXPECT_EQ(challenge->GetLevelCount(), 0);
    EXPECT_TRUE(content.Helper().IsGameConfigChecking());

    // Putting the configuration in place fills nothing by itself. The count is still 0 after the
    // load for location 2 and becomes 3 with the load for location 1, which the challenge is bound
    // to.
    SetChallengeLevels(1, 4, ChallengeLevels());
    Challenges().LoadChallengeLevels(2);
    EXPECT_EQ(challenge->GetLevelCount(), 0) << "another location's challenges only";
    Challenges().LoadChallengeLevels(1);
    EXPECT_EQ(challenge->GetLevelCount(), 3);
    // The configuration now has no levels for the challenge, and a reload would empty the list in
    // the middle of its use.
    SetChallengeLevels(1, 4, json::object());
    Challenges().LoadChallengeLevels(1);
    EXPECT_EQ(challenge->GetLevelCount(), 3) << "a filled list is kept";
}

// Completed means that the progress has reached the level count, provided there are levels: 0 of 0
// is not completed. A progress of -1 means lost, which is never completed but is removed just the
// same, with or without levels.
TEST_F(ChallengeLevelsTest, CompletedAtItsLevelCountAndNeverWithoutLevels)
{
    const struct
    {
        const char* what;
        bool levels;
        int32_t progress;
        bool completed;
        // RemoveIfFinished removes it.
        bool removed;
    } cases[] = {
        {"no levels and no progress", false, 0, false, false},
        {"no levels and lost", false, -1, false, true},
        {"all levels played", true, 3, true, true},
        {"two of three levels", true, 2, false, false},
        {"lost", true, -1, false, true},
    };
    Data().AddPlayerTag("C_Meadow");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetChallengeLevels(1, 4, c.levels ? ChallengeLevels() : json::object());
        // Puts back the progress that the pass before left, so that the challenge is not added as
        // already lost or completed.
        Data().SetChallengeProgress(1, 4, 0);
        ChallengeInfo* challenge = AddChallenge();
        ASSERT_NE(challenge, nullptr);
        // Selected, so that the last check can see the removal clear the current challenge too.
        Challenges().SelectChallenge("ch-1");
        Data().SetChallengeProgress(1, 4, c.progress);
        EXPECT_EQ(challenge->IsCompleted(), c.completed);
        // Has to come after the check of IsCompleted: the manager owns the challenge, and the
        // pointer must not be used once it may have been removed. The checks below look it up by
        // its name for the same reason.
        challenge->RemoveIfFinished();
        EXPECT_EQ(Challenges().FindChallenge("ch-1") == nullptr, c.removed);
        EXPECT_EQ(Challenges().GetCurrentChallenge() == nullptr, c.removed);
    }
}

// Open from 1100 s, closing at 1800 s, ending at 2000 s; shown from level 3, played with stars on
// level 2.
TEST_F(ChallengeLevelsTest, AvailableAndPlayableByTheServerTimeAndThePlayersProgress)
{
    const struct
    {
        const char* what;
        int64_t nowS;
        int32_t lastUnlocked;
        int32_t progress;
        bool starsOnLevel2;
        bool levels;
        bool available;
        bool playable;
    } cases[] = {
        {"open", 1500, 3, 0, true, true, true, true},
        {"before the open time", 1050, 3, 0, true, true, true, true},
        {"just before the close time", 1799, 3, 2, true, true, true, true},
        {"at the close time", 1800, 3, 0, true, true, false, false},
        {"after the end", 2100, 3, 0, true, true, false, false},
        {"level 3 not unlocked", 1500, 2, 0, true, true, false, false},
        {"no stars on level 2", 1500, 3, 0, false, true, true, false},
        {"lost", 1500, 3, -1, true, true, false, false},
        {"completed", 1500, 3, 3, true, true, false, false},
        {"no levels", 1500, 3, 0, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stars and unlocked levels add up in the player data, so each case starts from none.
        Data().Reset();
        Data().AddPlayerTag("C_Meadow");
        Data().UnlockLevelsUpTo(1, c.lastUnlocked);
        // Level 1 has its stars in each case, which shows in "no stars on level 2" that it is
        // level 2 that counts.
        Data().SetLevelStars(1, 1, 3);
        if (c.starsOnLevel2)
            Data().SetLevelStars(1, 2, 1);
        SetChallengeLevels(1, 4, c.levels ? ChallengeLevels() : json::object());
        // The pass before may have left the clock past the close time, when the challenge could
        // not be added. The case's own time is set after the adding.
        Nimbrel_Helper::SetServerTimeMs(1500000);
        ChallengeInfo* challenge = AddChallenge();
        ASSERT_NE(challenge, nullptr);
        // Set after the adding, so a lost or completed challenge is still bound and has its
        // levels.
        Data().SetChallengeProgress(1, 4, c.progress);
        Nimbrel_Helper::SetServerTimeMs(c.nowS * 1000);
        EXPECT_EQ(challenge->IsAvailable(), c.available);
        EXPECT_EQ(challenge->IsPlayable(), c.playable);
    }
}

// The sample answers' leaderboard makes a challenge of location 1 with the levels of the sample game
// configuration's "levelsChallenge", for a player with the location's tag.
TEST_F(ChallengeLevelsTest, TheSampleLeaderboardMakesLocationOnesChallenge)
{
    std::ifstream file(SKYHAUL_TEST_RESOURCE_DIR "services/Sample.json");
    // Parsing without exceptions: a missing or broken file gives a discarded value, which the
    // check for an object then reports.
    const json sample = json::parse(file, nullptr, false);
    ASSERT_TRUE(sample.is_object());
    std::ifstream configFile(SKYHAUL_TEST_RESOURCE_DIR "services/GameConfig.json");
    const json config = json::parse(configFile, nullptr, false);
    ASSERT_TRUE(config.is_object());
    SetGameConfig(config);
    Data().AddPlayerTag("C_Meadow");
    // A fixed time in milliseconds at which the sample's leaderboard has to be open, so the phase
    // checked below doesn't depend on the day the test runs.
    Nimbrel_Helper::SetServerTimeMs(1800000000000);
    // at throws when a member is missing and so fails the test, where the index operator on a
    // const json has no defined result.
    const json& entry = sample.at("lboards").at("list").at(0);
    const ChallengeInfo* challenge =
        Challenges().AddChallenge(std::make_unique<Nimbrel::Context::Leaderboard>(nullptr, entry, 0));
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->GetLocation(), 1);
    EXPECT_EQ(challenge->GetLevelCount(), 3);
    // 500 coins under key 0 and 10 gems under key 1.
    EXPECT_EQ(challenge->GetRewards(), (RewardMap{{0, 500}, {1, 10}}));
    EXPECT_EQ(challenge->GetPhase(), ChallengeInfo::kPhaseOpen);
}
}

// Challenges: their data as a leaderboard brings it, read by Parse with every member checked, and
// the close time that a calculating time past the end must not wrap.
#include "Src/Flight/sh_ChallengeInfo.h"

#include "Src/Network/sh_Nimbrel_Helper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::ChallengeInfo;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::RewardMap;

// What a challenge that Parse accepts reads.
struct Parsed
{
    int32_t cid = 4;
    std::vector<int32_t> locations = {1};
    int32_t minLevelShow = 50;
    int32_t minLevelUnlocked = 50;
    std::string title;
    RewardMap rewards;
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

json Challenge(const json& members = json::object())
{
    json challenge = {{"cid", 4}, {"locations", {1}}};
    challenge.update(members);
    return {{"challenge", challenge}};
}

template <typename Change> Parsed With(Change change)
{
    Parsed parsed;
    change(parsed);
    return parsed;
}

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
             p.minLevelUnlocked = 1;
             p.minLevelShow = 12;
         })},
        {"rewards with an extra member", Challenge({{"rewards", {{"coins", 100}, {"gems", 5}, {"xp", 3}}}}),
         With([](Parsed& p) {
             p.rewards = {{0, 100}, {1, 5}};
         })},
        {"a reward that is not a number is skipped",
         Challenge({{"rewards", {{"coins", "100"}, {"gems", 2.5}}}}), With([](Parsed& p) {
             p.rewards = {{1, 2}};
         })},
        {"times and name", Challenge({{"start_delay", 30}, {"calculating_time", 100}, {"name", "Spring"}}),
         With([](Parsed& p) {
             p.openTime = 1030;
             p.closeTime = 1900;
             p.title = "Spring";
         })},
        {"locations keep their numbers only",
         Challenge({{"locations", json::array({2, "3", 4.8, true, nullptr, 6})}}), With([](Parsed& p) {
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
        Nimbrel_Helper::SetServerTimeMs(1500000);
        TestSupport::LogCapture log;
        ChallengeInfo challenge("ch-old", {1000, 2000}, c.data, nullptr);
        EXPECT_EQ(challenge.Parse("ch-1"), c.parsed.has_value());
        EXPECT_EQ(challenge.GetName(), "ch-1");
        EXPECT_EQ(log.Text(), c.logged ? c.logged : "");
        if (!c.parsed)
            continue;
        const Parsed& p = *c.parsed;
        EXPECT_EQ(challenge.GetLevel(), p.cid);
        EXPECT_EQ(challenge.GetLocations(), p.locations);
        EXPECT_EQ(challenge.GetLocation(), -1);
        EXPECT_EQ(challenge.GetMinLevelShow(), p.minLevelShow);
        EXPECT_EQ(challenge.GetMinLevelUnlocked(), p.minLevelUnlocked);
        EXPECT_EQ(challenge.GetTitle(), p.title);
        EXPECT_EQ(challenge.GetRewards(), p.rewards);
        EXPECT_EQ(challenge.GetOpenTime(), p.openTime);
        EXPECT_EQ(challenge.GetCloseTime(), p.closeTime);
        EXPECT_EQ(challenge.GetEndTime(), 2000u);
    }
    Nimbrel_Helper::ResetAnswers();
}

// Without the bridge's clock the server time reads 0: only the close time decides, and a calculating
// time past the end must close the challenge instead of wrapping to a time far ahead.
TEST(ChallengeInfoParse, ACalculatingTimePastTheEndClosesTheChallengeAtOnce)
{
    Nimbrel_Helper::ResetAnswers();
    ChallengeInfo challenge("ch-1", {1000, 2000}, Challenge({{"calculating_time", 3000}}), nullptr);
    EXPECT_FALSE(challenge.Parse("ch-1"));
    EXPECT_EQ(challenge.GetCloseTime(), 0u);
}
}

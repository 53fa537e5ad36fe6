// The daily-reward calendar's readers: a month of the game configuration, with the outside input that
// leaves a day out, and the service's data of a held daily reward over a configured day.
#include "Src/Quests/sh_DailyRewardCalendar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace DailyRewardCalendarTests
{
namespace
{
namespace Calendar = Skyhaul::DailyRewardCalendar;
using nlohmann::json;

// The configuration nests month and day as text keys, while ReadMonth takes the month as a number
// and returns a map keyed by day number. Days left out leave gaps: day 7 stays at key 7 although
// the map holds four entries.
TEST(DailyRewardCalendar, AMonthKeepsTheDaysOfKnownTypeAndNumericCount)
{
    const json config = {{"dailyRewards",
                          {{"6",
                            {{"1", {{"count", 50}, {"type", "Coins"}}},
                             {"2", {{"count", 2}, {"type", "Gems"}, {"box", nullptr}}},
                             {"3", {{"count", 0}, {"type", "Present"}, {"box", "Star"}}},
                             {"4", {{"count", "5"}, {"type", "Coins"}}},
                             {"5", {{"count", 5}, {"type", "Hats"}}},
                             {"6", 7},
                             {"7", {{"count", 9}, {"type", "Gems"}, {"box", 3}}}}},
                           {"7", json::array({1, 2})}}}};
    const Calendar::Month june = Calendar::ReadMonth(config, 6);
    // Days 1, 2, 3 and 7 remain of the seven. Day 3 shows that a count of 0 is kept, since it is
    // still a number. The assertion stops the test here on a wrong size, before the lookups by day
    // below.
    ASSERT_EQ(june.size(), 4u) << "a text count, an unknown type and a day that is no object are left out";
    EXPECT_EQ(june.at(1).amount, 50);
    EXPECT_EQ(june.at(1).type, "Coins");
    EXPECT_EQ(june.at(2).box, "");
    EXPECT_EQ(june.at(3).box, "Star");
    EXPECT_EQ(june.at(7).box, "") << "a box that is no text reads as none";
    EXPECT_TRUE(Calendar::ReadMonth(config, 7).empty()) << "a month that is no object";
    EXPECT_TRUE(Calendar::ReadMonth(config, 8).empty()) << "a missing month";
    // Wrong types above the month, a number for the whole calendar or a null document, give an
    // empty month instead of an exception.
    EXPECT_TRUE(Calendar::ReadMonth(json{{"dailyRewards", 3}}, 6).empty());
    EXPECT_TRUE(Calendar::ReadMonth(json(), 6).empty());
}

TEST(DailyRewardCalendar, KindsAndMonthPhrases)
{
    // Type names match case-sensitively, so "coins" gives -1 just as the empty text does.
    const struct
    {
        const char* type;
        int32_t kind;
    } kinds[] = {{"Coins", 0}, {"Gems", 1}, {"Present", 2}, {"coins", -1}, {"", -1}};
    for (const auto& c : kinds)
        EXPECT_EQ(Calendar::ParseRewardKind(c.type), c.kind) << c.type;
    // Months count from 1. The values 0 and 13 lie just outside the two ends and give an empty
    // phrase.
    const struct
    {
        int32_t month;
        std::string phrase;
    } months[] = {{1, "JANUARY"}, {5, "MAY"}, {12, "DECEMBER"}, {0, ""}, {13, ""}};
    for (const auto& c : months)
        EXPECT_EQ(Calendar::GetMonthPhraseId(c.month), c.phrase) << c.month;
}

TEST(DailyRewardCalendar, TheAmountAnimationIsTheLastAboveTheThresholdAndTheOneBeforeOtherwise)
{
    // With three animations, 700 coins pick index 2 and 699 pick 1; for gems the step lies between
    // 3 and 4. With a single animation there is none before the last, so the index stays 0 for
    // both amounts.
    const struct
    {
        int32_t count;
        int32_t kind;
        int32_t amount;
        int32_t index;
    } cases[] = {
        {3, 0, 700, 2}, {3, 0, 699, 1}, {3, 1, 4, 2}, {3, 1, 3, 1},
        {2, 0, 700, 1}, {2, 0, 699, 0}, {1, 1, 3, 0}, {1, 1, 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Calendar::GetAmountAnimationIndex(c.count, c.kind, c.amount), c.index)
            << c.count << " animations, kind " << c.kind << ", amount " << c.amount;
}

TEST(DailyRewardCalendar, TheServiceDataOfTheFirstElementOverridesTheConfiguredDay)
{
    // The order of precedence is box type, gems, coins, then fuel. A box type or fuel alone gives
    // kind 2 with amount 0, so the 9 coins beside "Star" are not used. A value of the wrong type
    // is passed over and the next key is tried.
    const struct
    {
        const char* name;
        json data;
        bool changed;
        int32_t kind;
        int32_t amount;
        std::string box;
    } cases[] = {
        {"a box type", json::parse(R"([{"boxType": "Star", "Coins": 9}])"), true, 2, 0, "Star"},
        {"gems before coins", json::parse(R"([{"Gems": 4, "Coins": 9}])"), true, 1, 4, "Chest"},
        {"coins", json::parse(R"([{"Coins": 700}])"), true, 0, 700, "Chest"},
        {"fuel alone", json::parse(R"([{"Fuel": 3}])"), true, 2, 0, "Chest"},
        {"a box type that is no text", json::parse(R"([{"boxType": 4, "Coins": 9}])"), true, 0, 9, "Chest"},
        {"gems that are no integer", json::parse(R"([{"Gems": 2.5, "Coins": "9"}])"), false, 0, 50, "Chest"},
        {"only the first element", json::parse(R"([{"x": 1}, {"Coins": 9}])"), false, 0, 50, "Chest"},
        {"no array", json::parse(R"({"Coins": 9})"), false, 0, 50, "Chest"},
        {"an empty array", json::array(), false, 0, 50, "Chest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new reward because ApplyServiceData writes into it. Neither 50
        // nor "Chest" occurs in the service data, so a field left untouched can be told from one
        // that was written.
        Calendar::Reward reward{Calendar::KindCoins, 50, "Chest"};
        EXPECT_EQ(Calendar::ApplyServiceData(c.data, reward), c.changed);
        EXPECT_EQ(reward.kind, c.kind);
        EXPECT_EQ(reward.amount, c.amount);
        EXPECT_EQ(reward.box, c.box);
    }
    // Fuel is looked for in every element, unlike the override, which reads the first one. A
    // fraction counts as fuel; a number given as text does not.
    EXPECT_TRUE(Calendar::HasFuel(json::parse(R"([{"Coins": 1}, {"Fuel": 1.5}])")));
    EXPECT_FALSE(Calendar::HasFuel(json::parse(R"([{"Fuel": "1"}])")));
}
}
}

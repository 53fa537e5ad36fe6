// The checked reading of the game configuration's level values over damaged variants of one location:
// what each takes (a default or the refused level), the one log line naming the key however often the
// value is read, and which levels stay playable.
#include "Src/Content/sh_GameConfigValues.h"

#include "Src/Flight/sh_LocationContext.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace
{
using nlohmann::json;
namespace Values = Skyhaul::GameConfigValues;
using Skyhaul::GameData;
using Skyhaul::LocationContext;

// Location 1 with two good levels; each case puts its own level 3 (or "levels") in.
json Document(const json& levels)
{
    // A null argument stands for "no such key": the member is erased, so the reader meets a
    // missing "levels" and not one that is null.
    json location = {{"levels", levels}};
    if (levels.is_null())
        location.erase("levels");
    return {{"locations", {{"1", location}}}};
}

// Levels 1 and 2 have rising thresholds and a whole fuel price, so whatever is refused or logged
// comes from the third level, and the location stays playable without it.
json GoodLevels(const json& third)
{
    json levels = {{"1", {{"low", 10}, {"medium", 20}, {"high", 30}, {"fuel", 1}}},
                   {"2", {{"low", 15}, {"medium", 25}, {"high", 35}, {"fuel", 2}}}};
    levels["3"] = third;
    return levels;
}

// The search resumes one character after the last hit, so overlapping matches count too.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class GameConfigValuesTest : public testing::Test
{
protected:
    // The configuration is static state of GameData, so a null document is put in before and after
    // each test to keep one test's levels out of the next.
    void SetUp() override { Install(nullptr); }
    void TearDown() override { Install(nullptr); }
    // Taken by value, so a caller can pass a temporary, and a document it keeps for a second
    // install stays as it was.
    static void Install(json document) { GameData::SetGameConfig(document); }
};

TEST_F(GameConfigValuesTest, DamagedLevelValuesTakeTheDefaultOrRefuseTheLevelWithOneLineNamingTheKey)
{
    using Level = std::map<int32_t, int32_t>;
    constexpr int32_t kLow = Values::kLow;
    constexpr int32_t kMedium = Values::kMedium;
    constexpr int32_t kHigh = Values::kHigh;
    constexpr int32_t kFuel = Values::kFuel;
    // Two kinds of damage are told apart. A missing, mistyped, negative or far too large fuel
    // price refuses the whole level, and so do falling thresholds: with 300, 200, 400 the medium
    // value lies below low. A threshold that is mistyped or negative by itself is merely dropped,
    // so 100, "lots", 300 leaves low and high. Each threshold is compared with the last one
    // present, so high 100 falls below low 300 even with medium absent.
    const struct
    {
        const char* name;
        json document;
        // The key the line names; empty: no line.
        const char* key;
        // Level 3 as taken; absent when refused.
        std::optional<Level> third;
        // Whether the location has any playable level. It is false just for the cases without a
        // usable level list, since elsewhere levels 1 and 2 remain.
        bool playable;
    } cases[] = {
        {"no levels", Document(nullptr), "\"locations[1].levels\" is missing", std::nullopt, false},
        {"a levels list of the wrong type", Document(json::array({1, 2})), "\"locations[1].levels\" is [1,2]",
         std::nullopt, false},
        {"an empty levels list", Document(json::object()), "\"locations[1].levels\" holds no playable level",
         std::nullopt, false},
        {"fuel price 1e18", Document(GoodLevels({{"low", 1}, {"fuel", 1e18}})),
         "\"locations[1].levels[3].fuel\" is 1e+18", std::nullopt, true},
        {"fuel price \"one\"", Document(GoodLevels({{"low", 1}, {"fuel", "one"}})),
         "\"locations[1].levels[3].fuel\" is \"one\"", std::nullopt, true},
        {"fuel price -4", Document(GoodLevels({{"low", 1}, {"fuel", -4}})),
         "\"locations[1].levels[3].fuel\" is -4", std::nullopt, true},
        {"fuel price true", Document(GoodLevels({{"fuel", true}})), "\"locations[1].levels[3].fuel\" is true",
         std::nullopt, true},
        {"no fuel price", Document(GoodLevels({{"low", 1}})), "\"locations[1].levels[3].fuel\" is missing",
         std::nullopt, true},
        {"falling thresholds",
         Document(GoodLevels({{"low", 300}, {"medium", 200}, {"high", 400}, {"fuel", 1}})),
         "\"locations[1].levels[3].medium\" is 200, below \"low\" 300", std::nullopt, true},
        {"a threshold below an earlier one past an absent one",
         Document(GoodLevels({{"low", 300}, {"high", 100}, {"fuel", 1}})),
         "\"locations[1].levels[3].high\" is 100, below \"low\" 300", std::nullopt, true},
        {"a threshold of the wrong type reads as no star",
         Document(GoodLevels({{"low", 100}, {"medium", "lots"}, {"high", 300}, {"fuel", 3}})),
         "\"locations[1].levels[3].medium\" is \"lots\"", Level{{kLow, 100}, {kHigh, 300}, {kFuel, 3}}, true},
        {"a negative threshold reads as no star",
         Document(GoodLevels({{"low", -1}, {"medium", 200}, {"high", 300}, {"fuel", 3}})),
         "\"locations[1].levels[3].low\" is -1", Level{{kMedium, 200}, {kHigh, 300}, {kFuel, 3}}, true},
        {"a level that is no object", Document(GoodLevels(5)), "\"locations[1].levels[3]\" is no level",
         std::nullopt, true},
        {"fractions are cut, null is absent",
         Document(GoodLevels({{"low", 100.7}, {"medium", nullptr}, {"high", 300}, {"fuel", 2.5}})), "",
         Level{{kLow, 100}, {kHigh, 300}, {kFuel, 2}}, true},
        {"equal thresholds do not fall",
         Document(GoodLevels({{"low", 100}, {"medium", 100}, {"high", 300}, {"fuel", 0}})), "",
         Level{{kLow, 100}, {kMedium, 100}, {kHigh, 300}, {kFuel, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Begun before the install, so the line is caught whether the check runs on installing or
        // on the first read.
        TestSupport::LogCapture log;
        Install(c.document);
        const Values::LevelTable& levels = Values::LocationLevels(1);
        EXPECT_EQ(levels.count(3) != 0, c.third.has_value());
        // The count is tested again because at() would throw if the level is missing, a mismatch
        // the line above has already reported.
        if (c.third && levels.count(3))
            EXPECT_EQ(levels.at(3), *c.third);
        EXPECT_EQ(Values::HasPlayableLevels(1), c.playable);
        // Level 1 is good wherever a level list exists, so its answer is the same as the
        // location's.
        EXPECT_EQ(Values::IsLevelPlayable(1, 1), c.playable);
        EXPECT_EQ(Values::IsLevelPlayable(1, 3), c.third.has_value());

        // The flight's reader takes the same values and says nothing more.
        LocationContext location(1);
        location.LoadLevelTables(1);
        // A refused level is expected as an empty table, and the getters give 0 for what a table
        // lacks. When fractions are cut, fuel 2.5 reads as 2, low 100.7 as 100, and the null
        // medium as 0.
        const Level expected = c.third.value_or(Level());
        EXPECT_EQ(location.GetLevelFuel(3), expected.count(kFuel) ? expected.at(kFuel) : 0);
        EXPECT_EQ(location.GetLevelData(3, kMedium), expected.count(kMedium) ? expected.at(kMedium) : 0);
        // One more read after all the others, so that a line logged per read would push the counts
        // below above one.
        Values::LocationLevels(1);

        const std::string text = log.Text();
        if (*c.key) {
            EXPECT_EQ(Count(text, c.key), 1u) << text;
            // Counting the prefix as well as the key shows that no second complaint, about another
            // key, came along with the expected one.
            EXPECT_EQ(Count(text, "GameConfig: "), 1u) << text;
        } else {
            EXPECT_EQ(Count(text, "GameConfig: "), 0u) << text;
        }
    }
}

TEST_F(GameConfigValuesTest, EachNewDocumentIsCheckedAndLoggedAgain)
{
    TestSupport::LogCapture log;
    // Level 3 has a fuel price and no thresholds at all, so the price alone decides: -4 refuses
    // the level and 4 lets it be played.
    const json document = Document(GoodLevels({{"fuel", -4}}));
    Install(document);
    EXPECT_FALSE(Values::IsLevelPlayable(1, 3));
    Install(Document(GoodLevels({{"fuel", 4}})));
    EXPECT_TRUE(Values::IsLevelPlayable(1, 3));
    // The same content as the first install. It must be checked afresh, which gives the second of
    // the two lines counted below.
    Install(document);
    EXPECT_FALSE(Values::IsLevelPlayable(1, 3));
    EXPECT_EQ(Count(log.Text(), "\"locations[1].levels[3].fuel\" is -4"), 2u) << log.Text();
    // Before any document, what is playable is not known yet, and nothing is refused.
    Install(nullptr);
    // Level 3 was refused a moment ago, so this also shows that the old verdict goes away with its
    // document. Location 4 appears in none of the documents.
    EXPECT_TRUE(Values::IsLevelPlayable(1, 3));
    EXPECT_TRUE(Values::HasPlayableLevels(4));
}
}

// The server's player data applied: Nimbrel_Helper::OnDataUpdate over a full player data (10
// locations of 30 levels, every row present), against a plain nlohmann parse of the same text and a
// walk over every member. Both sides run alternately in every iteration; the ratio of their times is
// the figure. Every session open, every reconnection after errors and every confirmed purchase
// applies such data. No client: the bridge of the answers-file mode over a game data record.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_GameData.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
using nlohmann::json;

// Locations and levels are numbered from 1, so this is also the number of the last location, which
// BM_OnDataUpdate asks about.
constexpr int kLocations = 10;
constexpr int kLevels = 30;

// Builds an object with the keys "1" to "10". The library's default object sorts its keys as
// strings, so "10" comes right after "1" in the dumped text.
json PerLocation(const std::function<json(int location)>& make)
{
    json object = json::object();
    for (int location = 1; location <= kLocations; ++location)
        object[std::to_string(location)] = make(location);
    return object;
}

json PerLevel(int location, int scale)
{
    json levels = json::object();
    // Gives every level a value from 0 to 3 times the scale. Location 1, level 1 is (30 + 1) % 4 =
    // 3, so 3 stars with a scale of 1 and a score of 1500 with a scale of 500.
    for (int level = 1; level <= kLevels; ++level)
        levels[std::to_string(level)] = (location * kLevels + level) % 4 * scale;
    return levels;
}

// The data is the same on every call: no clock or random value goes into it, so runs can be
// compared. The nested braces become objects where every element is a pair that starts with a
// string, and arrays otherwise, as with the session tags.
json FullPlayerData()
{
    json data = {
        {"initData", false},
        {"coins", 12345},
        {"gems", 678},
        {"fuel", 9},
        {"smiles", 40},
        {"stars", 700},
        {"achievState", {{"1", 2}, {"2", 1}, {"3", 0}}},
        {"achievVal", {{"3stars", 120}, {"clientsServed", 9000}, {"spentGems", 300}, {"levelsWonInRow", 4}}},
        {"dailyRewards", {{"Day", 4}, {"Month", 12}}},
        {"locStars", PerLocation([](int location) { return PerLevel(location, 1); })},
        {"locScore", PerLocation([](int location) { return PerLevel(location, 500); })},
        {"locState", PerLocation([](int location) { return location < 5 ? -2 : -1; })},
        {"locRewards", PerLocation([](int location) { return location % 3; })},
        {"rateApp", {{"2", 1700000000000LL}}},
        {"rateAppCount", {{"2", 2}}},
        {"taskState", PerLocation([](int location) {
             json tasks = json::object();
             // Tasks 4, 8 and 12 are objects and the other nine plain numbers, so both shapes of a
             // task are present. The "b" value, 2 to the power of 40, does not fit in 32 bits.
             for (int task = 1; task <= 12; ++task)
                 tasks[std::to_string(task)] =
                     task % 4 == 0 ? json{{"a", location}, {"b", 1LL << 40}} : json(task * 3);
             return tasks;
         })},
        {"tutorialState", {{"1", true}, {"2", true}, {"3", true}, {"7", true}, {"9", true}}},
        {"souvenir", PerLocation([](int location) {
             return json{{"1", location}, {"2", 1}, {"3", 0}};
         })},
        {"upgr", PerLocation([](int location) {
             json upgrades = json::object();
             // The values run from 0 to 4 and shift with the location: upgrade 4 is 0 in location
             // 1 and 1 in location 2.
             for (int upgrade = 1; upgrade <= 15; ++upgrade)
                 upgrades[std::to_string(upgrade)] = (upgrade + location) % 5;
             return upgrades;
         })},
        {"seats", PerLocation([](int location) {
             return json{{"p1_1", location % 3}, {"p1_2", 1}, {"p1_3", 2}};
         })},
        {"locNotif", PerLocation([](int location) {
             return json{{"kitchen", location % 2}};
         })},
        {"oilrigState", {{"1", 2}, {"2", 1}}},
        {"oilColTime", {{"1", 1700000000000LL}, {"2", 1700000100000LL}}},
        {"oilrigUpgrade", {{"1", {{"1", 2}, {"2", 3}}}, {"2", {{"1", 1}}}}},
        {"oilrigOdometer", {{"1", 400}, {"2", 20}}},
        {"levelRewards", PerLocation([](int location) { return location % 4; })},
        {"fuelSyncTime", 1700000000000LL},
        {"autotest", 0},
        {"offerdebug", 0},
        {"legacylogin", 0},
        {"counters", {{"daysPlayed", 40}, {"levelsPlayed", 300}, {"UnlimitedFuelEndTime", 1700000360000LL}}},
        {"offers", {{"12", 2}, {"14", -1}}},
        {"sessionTags", {"Trophy", "Gold"}},
        {"revenueTags", {"payer"}},
        {"trnTokens", {{"1", 40}, {"2", 10}}},
        {"trnScore", {{"1", 700}, {"2", 90}}},
        {"activityStat",
         {{"mostActiveDay", "3"}, {"Days", {{"0", {{"Begin", 10}, {"End", 12}}}, {"1", {{"Begin", 18}}}}}}},
        {"DailyRewardTimeZone", "Device"},
        {"DailyQuestsActive", true},
        {"tournament",
         {{"1", {{"lid", "t1"}, {"level", 4}, {"group", "7"}}}, {"ended", {{"1", {{"lid", "t0"}}}}}}},
        {"dailyTrn", {{"2", {{"lid", "d1"}, {"rt", 1700000000000LL}, {"start", 30}, {"fin", 1}}}}},
        {"playerProfile", {{"avatarID", 3}, {"customName", true}}},
        {"locChallenge", PerLocation([](int location) {
             return json{{"1", location}, {"2", 0}};
         })},
        {"oc", "none"},
        {"mcp", false},
        {"sendmcp", false},
        {"referralDynamicLink", "https://link.example/x"},
        {"availableToInviteFriendCount", 4},
        {"appleSignIn", ""},
        {"predictions", {"whale", "churn-low"}},
        {"videoAd",
         {{"Shop_FreeGems", {{"viewCount", 3}, {"lastViewDay", 9}}}, {"Fuel_Refill", {{"viewCount", 1}}}}},
        {"dailyQuests", json::array({{{"id", 1}, {"pr", 2}}})},
        {"OffersMetaData", json::object()},
        {"offersLimit", 3},
        {"BoughtUnlimitedFuelTime", 0},
    };
    return data;
}

// Counts the value itself and everything nested in it: {"1": 2, "2": 1} gives 3, a plain number
// gives 1. Iterating an object yields its values, so keys are not counted.
size_t Walk(const json& value)
{
    size_t members = 1;
    if (value.is_structured())
        for (const json& member : value)
            members += Walk(member);
    return members;
}

void BM_OnDataUpdate(benchmark::State& state)
{
    const std::string text = FullPlayerData().dump();
    // Parsed once, outside the alternation. The measured side gets ready JSON and its time holds
    // no parsing, while the baseline parses the text anew in each iteration.
    const json data = json::parse(text);
    // The bridge is not handed this record, so reading the values back from it shows that the
    // update reached it.
    Skyhaul::GameData game;
    Skyhaul::Nimbrel_Helper bridge;
    size_t work = 0;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state,
        [&] {
            bridge.OnDataUpdate(nullptr, data, true);
            // The check is part of the measured callable. It takes one value from the top of the
            // data and one from the last location, which must report level 30 as its last unlocked
            // one; a false result goes with the error text passed below.
            return game.GetCoins() == 12345 && game.GetLastUnlockedLevel(kLocations) == kLevels;
        },
        [&] { work += Walk(json::parse(text)); }, [] { Skyhaul::StandInLog::Clear(); },
        "the player data was not applied");
    // Keeps the compiler from dropping the walk as unused.
    benchmark::DoNotOptimize(work);
    // The totals cover all iterations, so each is divided to give the mean time of one update or
    // one parse and walk.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = 1e6 * totals.baselineSeconds / iterations;
    state.counters["update_us"] = 1e6 * totals.measuredSeconds / iterations;
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
}

int main(int argc, char** argv)
{
    // Alternate measures the two sides itself, so the library must take the reported time instead
    // of its own.
    benchmark::RegisterBenchmark("BM_OnDataUpdate", BM_OnDataUpdate)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv; whatever is left is reported and ends
    // the program before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratio of OnDataUpdate to a plain parse and walk of the same player data:\n");
    // The second argument must equal the registered name, by which the reporter finds the results.
    reporter.PrintPairedRatio("full player data", "BM_OnDataUpdate");
    benchmark::Shutdown();
    return 0;
}

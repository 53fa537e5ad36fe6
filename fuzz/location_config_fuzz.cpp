// Reads the fuzzer's input as a location's section of the game configuration: its "levels" and each
// challenge's levels of "levelsChallenge" through the two level parsers, then the whole section as the
// location context finds it in the game configuration, with the level questions asked of levels 0 to
// the level count + 1. A crash, a leak, an escaping JSON type error, a star without exactly one
// non-negative reward, or a level taken with a negative value, falling thresholds or (in "levels") no
// fuel price is a finding.
#include "FuzzSupport.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

namespace
{
using FuzzSupport::Check;
using Skyhaul::LocationContext;

void QuietLog(const char*, void*) {}

void CheckParsers(const nlohmann::json& levels, bool fuelRequired)
{
    const LocationContext::LevelDataMap thresholds =
        LocationContext::ParseLevelThresholds(levels, "levels", fuelRequired);
    for (const auto& [level, values] : thresholds) {
        Check(level >= 1);
        Check(!fuelRequired || values.count(LocationContext::kFuel) == 1);
        int32_t before = 0;
        for (const auto& [key, value] : values) {
            Check(key >= LocationContext::kLow && key <= LocationContext::kFuel && value >= 0);
            if (key == LocationContext::kFuel)
                continue;
            Check(value >= before);
            before = value;
        }
    }
    const LocationContext::StarRewardMap rewards = LocationContext::ParseLevelStarRewards(levels);
    const size_t count = levels.is_object() ? levels.size() : 0;
    Check(rewards.size() == count);
    for (const auto& [level, stars] : rewards) {
        Check(level >= 1 && static_cast<size_t>(level) <= count);
        Check(stars.size() == 3);
        for (const auto& [star, reward] : stars)
            Check(reward.size() == 1 && reward.begin()->second >= 0);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Plinth::SetLogSink(&QuietLog, nullptr), true);
    (void)ready;
    nlohmann::json section = nlohmann::json::parse(data, data + size, nullptr, false);
    if (section.is_discarded())
        return 0;
    if (section.is_object()) {
        if (const auto levels = section.find("levels"); levels != section.end())
            CheckParsers(*levels, true);
        if (const auto challenges = section.find("levelsChallenge");
            challenges != section.end() && challenges->is_object())
            for (const nlohmann::json& challenge : *challenges)
                CheckParsers(challenge, false);
    }

    nlohmann::json config = {{"locations", {{"1", section}}}};
    Skyhaul::GameData::SetGameConfig(config);
    {
        LocationContext location(1);
        location.LoadLevelTables(1);
        const int32_t count =
            section.is_object() && section.contains("levels") && section["levels"].is_object()
                ? static_cast<int32_t>(section["levels"].size())
                : 0;
        for (int32_t level = 0; level <= count + 1; ++level) {
            for (int32_t key = LocationContext::kLow; key <= LocationContext::kFuel; ++key)
                location.GetLevelData(level, key);
            for (int32_t star = 0; star < 3; ++star)
                location.GetLevelStarReward(level, star);
            location.GetAlternativeLevelXmlSuffix(level);
            location.UseAlternativeLevelXml(level);
        }
    }
    nlohmann::json none;
    Skyhaul::GameData::SetGameConfig(none);
    return 0;
}

// The game configuration's "achievements" on fuzzed JSON: the input is the member's value, installed
// in a game configuration and read twice by the achievement manager's LoadConfig, then fed a report of
// every kind. Nothing may throw or crash; every entry read has a kind of the table or -1, phrase keys
// of its own configuration key, and a second read changes nothing.
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/sh_GameData.h"

#include "FuzzSupport.h"
#include "Plinth/Log.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace
{
using Skyhaul::AchievementManager;

void QuietLog(const char*, void*) {}

bool SameEntries(const std::map<int32_t, AchievementManager::AchievementData>& a,
                 const std::map<int32_t, AchievementManager::AchievementData>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right)
        if (left->first != right->first || left->second.titleKey != right->second.titleKey ||
            left->second.kind != right->second.kind || left->second.goal != right->second.goal ||
            left->second.progress != right->second.progress)
            return false;
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Skyhaul::GameData player;
    Plinth::SetLogSink(&QuietLog, nullptr);
    nlohmann::json achievements = nlohmann::json::parse(data, data + size, nullptr, false);
    if (achievements.is_discarded())
        return 0;
    nlohmann::json config = {{"achievements", std::move(achievements)}};
    Skyhaul::GameData::SetGameConfig(config);

    AchievementManager manager;
    manager.LoadConfig();
    const std::map<int32_t, AchievementManager::AchievementData> first = manager.GetAchievements();
    for (const auto& [id, entry] : first) {
        FuzzSupport::Check(entry.kind >= -1 && entry.kind < AchievementManager::kKindCount);
        FuzzSupport::Check(entry.progress == 0);
        FuzzSupport::Check(entry.titleKey.rfind("ACHIEVEMENT_", 0) == 0 &&
                           entry.infoKey.substr(0, entry.infoKey.size() - 4) ==
                               entry.titleKey.substr(0, entry.titleKey.size() - 5));
    }
    manager.LoadConfig();
    FuzzSupport::Check(SameEntries(first, manager.GetAchievements()));
    for (int32_t kind = -1; kind <= AchievementManager::kKindCount; ++kind)
        manager.SetProgress(kind, kind * 37, kind % 2 == 0);
    for (const auto& [id, entry] : manager.GetAchievements())
        FuzzSupport::Check(entry.progress >= AchievementManager::kUnlocked &&
                           (entry.kind >= 0 || entry.progress == 0));
    return 0;
}

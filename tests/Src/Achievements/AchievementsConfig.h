// Drives the real achievement manager through a game configuration: the configuration installed now
// (or an empty one) with the given "achievements" is installed and read, and the one before it is put
// back at the end. EveryKind
// configures one achievement per kind whose id is the kind and whose goal is out of reach, so that the
// last report of a kind reads back as GetProgress(kind).
#pragma once

#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace TestSupport
{
constexpr int32_t kGoalOutOfReach = 1000000;

// The configuration's name of a kind (kind 11 is spelt differently there).
inline std::string ConfigKindName(int32_t kind)
{
    return kind == 11 ? "NegativeCoinAmmount" : Skyhaul::AchievementManager::GetCounterName(kind);
}

inline nlohmann::json Achievement(int32_t kind, int32_t goal, int32_t location = 0)
{
    return {{"id", ConfigKindName(kind)}, {"count", goal}, {"location", location}};
}

// Ids 0-33, each of the kind of its number; kinds 0 and 22 for the location.
inline nlohmann::json EveryKind(int32_t location = 0, int32_t goal = kGoalOutOfReach)
{
    nlohmann::json achievements = nlohmann::json::object();
    for (int32_t kind = 0; kind < Skyhaul::AchievementManager::kKindCount; ++kind)
        achievements[std::to_string(kind)] = Achievement(kind, goal, location);
    return achievements;
}

class AchievementsConfig
{
public:
    AchievementsConfig(Skyhaul::AchievementManager& manager, nlohmann::json achievements)
        : m_Previous(Skyhaul::GameData::GetGameConfig())
    {
        nlohmann::json config = m_Previous.is_object() ? m_Previous : nlohmann::json::object();
        config["achievements"] = std::move(achievements);
        Skyhaul::GameData::SetGameConfig(config);
        manager.LoadConfig();
    }
    ~AchievementsConfig() { Skyhaul::GameData::SetGameConfig(m_Previous); }
    AchievementsConfig(const AchievementsConfig&) = delete;
    AchievementsConfig& operator=(const AchievementsConfig&) = delete;

private:
    nlohmann::json m_Previous;
};
}

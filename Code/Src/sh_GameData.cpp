// The player data record: its one instance and the lookups of its keyed records.
#include "Src/sh_GameData.h"

#include "Plinth/Plinth.h"
#include "Src/Event/sh_EventHelper.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
namespace
{
GameData* g_GameData = nullptr;

nlohmann::json& Config()
{
    static nlohmann::json config;
    return config;
}
}

GameData::GameData()
{
    if (g_GameData)
        PLINTH_FATAL("A second player data record");
    g_GameData = this;
}

GameData::~GameData()
{
    if (g_GameData == this)
        g_GameData = nullptr;
}

GameData* GameData::GetInstance()
{
    return g_GameData;
}

const nlohmann::json& GameData::GetGameConfig()
{
    return Config();
}

// The document comes from the game services: a member of the wrong type counts as absent.
void GameData::SetGameConfig(nlohmann::json& config)
{
    Config().swap(config);
    if (g_GameData) {
        g_GameData->m_AccountRewardLevel = 0;
        const nlohmann::json& document = Config();
        const auto reward = document.is_object() ? document.find("hbidRewardST") : document.end();
        if (document.is_object() && reward != document.end() && reward->is_object()) {
            const auto level = reward->find("level");
            if (level != reward->end() && level->is_number())
                g_GameData->m_AccountRewardLevel = level->get<int32_t>();
        }
    }
    EventHelper::SendEvent("GameConfigLoaded");
}

void GameData::SetSmilesClaimConfig(int32_t smilesPerClaim, int32_t gemsPerClaim)
{
    m_SmilesPerGemsClaim = smilesPerClaim;
    m_GemsPerClaim = gemsPerClaim;
}

GameData::LocationData& GameData::Location(int32_t location)
{
    return m_Locations[location];
}

const GameData::LocationData* GameData::FindLocation(int32_t location) const
{
    const auto found = m_Locations.find(location);
    return found != m_Locations.end() ? &found->second : nullptr;
}

GameData::OilRigData& GameData::OilRig(int32_t rig)
{
    return m_OilRigs[rig];
}

const GameData::OilRigData* GameData::FindOilRig(int32_t rig) const
{
    const auto found = m_OilRigs.find(rig);
    return found != m_OilRigs.end() ? &found->second : nullptr;
}
}

// The player data record: its one instance, its reset, the game config document that travels with it,
// its two text forms and the lookups of its keyed records.
#include "Src/sh_GameData.h"

#include "AdSystem/Privacy.h"
#include "Plinth/Plinth.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Utilities/sh_Json.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
namespace
{
// Set by the constructor and cleared by the destructor; this pointer does not own the record.
GameData* g_GameData = nullptr;

constexpr int32_t kFirstTournamentId = 1;
constexpr int32_t kLastTournamentId = 24;

struct StartValues
{
    int32_t coins = 0;
    int32_t gems = 0;
    int32_t fuel = 0;
    int32_t smiles = 0;
};

// Kept outside the record, so the values can be set before a record exists and outlast every
// Reset.
StartValues g_StartValues;
uint64_t g_GameConfigInstalls = 0;

nlohmann::json& Config()
{
    // Built on first use, and a null JSON value until SetGameConfig swaps a document in.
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
    // The check keeps the destructor from clearing a pointer that refers to another record.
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
    // After the swap the caller's argument holds the previous document. References handed out by
    // GetGameConfig stay valid but now show the new content.
    Config().swap(config);
    ++g_GameConfigInstalls;
    if (g_GameData) {
        // Zeroed first, so a document without a readable level does not leave the previous
        // document's level in place.
        g_GameData->m_AccountRewardLevel = 0;
        const nlohmann::json& document = Config();
        if (document.is_object()) {
            const auto reward = document.find("hbidRewardST");
            if (reward != document.end() && reward->is_object()) {
                const auto level = reward->find("level");
                int32_t value = 0;
                if (level != reward->end() && Json::ReadInt32(*level, value))
                    g_GameData->m_AccountRewardLevel = value;
            }
        }
    }
    // Posted last, and also when no record exists, so listeners find the new document, the raised
    // count and the new reward level.
    EventHelper::SendEvent("GameConfigLoaded");
}

uint64_t GameData::GetGameConfigInstallCount()
{
    return g_GameConfigInstalls;
}

void GameData::SetStartValues(int32_t coins, int32_t gems, int32_t fuel, int32_t smiles)
{
    g_StartValues = {coins, gems, fuel, smiles};
}

void GameData::Reset()
{
    m_Locations.clear();
    m_OilRigs.clear();
    m_Tags.clear();
    m_OfferSteps.clear();
    m_Counters.clear();
    m_AchievementCounters.clear();
    // Has to follow the clearing of the locations: Location inserts a fresh record, whose state
    // would otherwise be 0, locked.
    Location(1).state = -1;

    m_ThreeStarLevels = 0;
    m_Stars = 0;
    m_ClientsServed = 0;
    m_SpentGems = 0;
    m_LevelsWonInRow = 0;
    m_PlayingDaysThisMonth = 1;
    m_DailyRewardMonth = -1;
    m_RateAppValue = 0;
    m_RateAppCount = 0;
    m_FuelSyncTime = 0;

    // Straight into the fields: a reset is not a change the player sees.
    m_Coins = g_StartValues.coins;
    m_Gems = g_StartValues.gems;
    m_Fuel = g_StartValues.fuel;
    m_Smiles = g_StartValues.smiles;
}

// With 500 coins, 20 gems, 30 fuel, 12 stars, 4 smiles and a score of 7 in tournament 3 alone, the
// text starts "c500g20f30st12sm4tt3:[7] gs". Without a tournament manager "gs" follows "tt"
// directly.
std::string GameData::GetSupportSummary() const
{
    std::string summary = "c" + std::to_string(m_Coins) + "g" + std::to_string(m_Gems) + "f" +
                          std::to_string(m_Fuel) + "st" + std::to_string(m_Stars) + "sm" +
                          std::to_string(m_Smiles) + "tt";
    if (const TournamentManager* tournaments = TournamentManager::GetInstance()) {
        for (int32_t id = kFirstTournamentId; id <= kLastTournamentId; ++id) {
            const int tokens = tournaments->GetScore(id, TournamentManager::kTypeTournament);
            if (tokens > 0)
                summary += std::to_string(id) + ":[" + std::to_string(tokens) + "] ";
        }
    }
    summary += std::string("gs") +
               adsystem::Privacy::GDPRConsentStatusToString(adsystem::Privacy::GetGDPRConsentStatus());
    summary += std::string("ga") + adsystem::Privacy::GoogleAdsConfigurationToString(
                                       adsystem::Privacy::GetGoogleAdsConfiguration());
    summary += std::string("att") + adsystem::Privacy::ATTAuthorizationStatusToString(
                                        adsystem::Privacy::GetATTAuthorizationStatus());
    return summary;
}

void GameData::WriteAchievementData(nlohmann::json& payload) const
{
    if (m_AchievementCounters.empty())
        return;
    nlohmann::json achievements = nlohmann::json::object();
    for (const auto& [index, value] : m_AchievementCounters)
        achievements[AchievementManager::GetCounterName(index)] = value;
    // Replaces a value already under this key. The payload must be an object or null, since
    // indexing any other JSON kind by a string throws.
    payload["achiev-data"] = std::move(achievements);
}

void GameData::SetSmilesClaimConfig(int32_t smilesPerClaim, int32_t gemsPerClaim)
{
    // Stored unchecked, because ClaimGemsForSmiles refuses a size of 0 or less before dividing by
    // it. With 100 smiles and 5 gems per claim, 250 smiles give 2 claims: 200 smiles go, 10 gems
    // come.
    m_SmilesPerGemsClaim = smilesPerClaim;
    m_GemsPerClaim = gemsPerClaim;
}

GameData::LocationData& GameData::Location(int32_t location)
{
    // Indexing inserts a default record for an absent location, which also raises
    // GetLocationCount. The reference survives later insertions but not Reset.
    return m_Locations[location];
}

const GameData::LocationData* GameData::FindLocation(int32_t location) const
{
    // Looks up without inserting, so const queries leave the map as it is; the pointer is good
    // until Reset clears the map.
    const auto found = m_Locations.find(location);
    return found != m_Locations.end() ? &found->second : nullptr;
}

GameData::OilRigData& GameData::OilRig(int32_t rig)
{
    // Creates an absent rig with state 0, no upgrades and zero times, so use FindOilRig where a
    // query must not add one.
    return m_OilRigs[rig];
}

const GameData::OilRigData* GameData::FindOilRig(int32_t rig) const
{
    const auto found = m_OilRigs.find(rig);
    return found != m_OilRigs.end() ? &found->second : nullptr;
}
}

// The level reward tiers of the locations and their claims.
#include "Src/Map/sh_LevelRewards.h"

#include "Src/Network/sh_Nimbrel_Helper.h"

#include "Plinth/Log.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace Skyhaul
{
namespace
{
// Hands out the level rewards of each location, one tier per claim. The tiers are parsed from the
// game configuration into a cache shared by the whole process, and the player data keeps only how
// many have been claimed, which serves as the position of the next tier. HasMoreRewards loads a
// location on demand; the other queries and Claim read the cache alone and find nothing before
// EnsureLoaded has run for that location. The scheme relies on the tiers being walked in ascending
// level order.
constexpr const char* kLevelRewardsSource = "claim_level_reward";
// Claims are named by the levels of a five-level step: the first LR05, the second LR10.
constexpr int32_t kLevelRewardsTaskStep = 5;

std::map<int32_t, LevelRewards::Tiers>& LevelRewardsCache()
{
    // Built on first use and kept until the program ends. The reward pointers returned by the
    // queries point into this map.
    static std::map<int32_t, LevelRewards::Tiers> cache;
    return cache;
}

// The configuration is expected to give all three amounts; one that is missing or no number counts 0.
int32_t LevelRewardsAmount(const nlohmann::json& tier, const char* key, int32_t location,
                           const std::string& name)
{
    int32_t value = 0;
    if (Json::ReadInt32(Json::GetOrNull(tier, key), value))
        return value;
    Plinth::Log("LevelRewards: location %d tier \"%s\" has no integer \"%s\"; read as 0\n", location,
                name.c_str(), key);
    return 0;
}

void LevelRewardsReport(const char* locationName, const char* taskName, const char* modifier,
                        const char* currency, int32_t amount)
{
    // A currency the tier does not grant is not reported, so a tier of coins alone sends one
    // report instead of three.
    if (amount <= 0)
        return;
    EventHelper::SendExternalEvent("LOCATION", locationName, taskName, modifier, "REWARD", amount);
    Analytics::LogEventFourStringsInt("task_complete", "type", "location_task", "location", locationName,
                                      "task", taskName, "virtual_currency_name", currency, "value", amount);
}
}

void LevelRewards::EnsureLoaded(int32_t location)
{
    std::map<int32_t, Tiers>& cache = LevelRewardsCache();
    // Each location is parsed once until ClearCache. Without a content helper no entry is made, so
    // a later call tries again.
    if (cache.count(location) || !ServerManager::GetDLCHelper())
        return;
    cache.emplace(location, ParseRewards(location));
}

LevelRewards::Tiers LevelRewards::ParseRewards(int32_t location)
{
    Tiers tiers;
    const nlohmann::json& config = GameData::GetGameConfig();
    // With no configuration installed there is nothing to parse; the content helper is asked to
    // fetch and parse one.
    if (config.is_null()) {
        if (DLC_Helper* content = ServerManager::GetDLCHelper())
            content->CheckDownloadParseGameConfig();
        return tiers;
    }
    // Follows "locations", then the location number as text, then "rewards". Any missing step ends
    // in an empty result.
    const nlohmann::json* locations = Json::FindObject(config, "locations");
    const nlohmann::json* section =
        locations ? Json::FindObject(*locations, std::to_string(location).c_str()) : nullptr;
    const nlohmann::json* rewards = section ? Json::FindObject(*section, "rewards") : nullptr;
    if (!rewards) {
        // A location without rewards is normal and passes silently; only an entry of the wrong
        // type is logged.
        if (section && section->contains("rewards"))
            Plinth::Log("LevelRewards: location %d \"rewards\" is no object; no tiers\n", location);
        return tiers;
    }
    for (const auto& [name, tier] : rewards->items()) {
        if (!tier.is_object()) {
            Plinth::Log("LevelRewards: location %d tier \"%s\" is no object; skipped\n", location,
                        name.c_str());
            continue;
        }
        const LevelReward reward{LevelRewardsAmount(tier, "coins", location, name),
                                 LevelRewardsAmount(tier, "gems", location, name),
                                 LevelRewardsAmount(tier, "fuel", location, name)};
        // Tiers that grant nothing are left out, so they never take up a claim. The names become
        // numbers because text order would put "10" before "5", and claims have to follow the
        // levels.
        if (reward.coins != 0 || reward.gems != 0 || reward.fuel != 0)
            tiers[std::atoi(name.c_str())] = reward;
    }
    return tiers;
}

bool LevelRewards::HasMoreRewards(int32_t location)
{
    // Loading here is what fills the cache for the other queries. The answer does not depend on
    // completed levels: a tier still out of reach counts as well.
    EnsureLoaded(location);
    const Tiers* tiers = CachedTiers(location);
    return tiers && NextUnclaimed(*tiers, location) != tiers->end();
}

const LevelRewards::LevelReward* LevelRewards::GetClaimableReward(int32_t location, int32_t completed)
{
    const Tiers* tiers = CachedTiers(location);
    if (!tiers)
        return nullptr;
    const auto next = NextUnclaimed(*tiers, location);
    // Only the first unclaimed tier is considered. With tiers at 5 and 10 and one claimed, 12
    // completed levels give tier 10, while 7 give null. The pointer stays valid until ClearCache.
    return next != tiers->end() && next->first <= completed ? &next->second : nullptr;
}

const LevelRewards::LevelReward* LevelRewards::GetNextReward(int32_t location, int32_t completed,
                                                             int32_t& missing)
{
    const Tiers* tiers = CachedTiers(location);
    if (!tiers)
        return nullptr;
    const auto next = NextUnclaimed(*tiers, location);
    // The counterpart of GetClaimableReward: a tier that can be claimed already is not reported as
    // upcoming, so for the same input at most one of the two returns a reward.
    if (next == tiers->end() || next->first <= completed)
        return nullptr;
    // With the next tier at 10 and 7 levels completed this is 3. On a null result the caller's
    // variable is left unchanged.
    missing = next->first - completed;
    return &next->second;
}

int32_t LevelRewards::CountClaimableRewards(int32_t location, int32_t completed)
{
    const Tiers* tiers = CachedTiers(location);
    if (!tiers)
        return 0;
    int32_t count = 0;
    // Walks on from the first unclaimed tier and stops at the first one out of reach. With tiers
    // at 5, 10 and 15, one claimed and 15 levels completed, the result is 2.
    for (auto tier = NextUnclaimed(*tiers, location); tier != tiers->end() && tier->first <= completed;
         ++tier)
        ++count;
    return count;
}

void LevelRewards::Claim(int32_t location, int32_t completed)
{
    // Eligibility is checked again here, so a call with nothing to claim changes nothing. One call
    // grants one tier; a player with several waiting needs a call for each.
    const LevelReward* tier = GetClaimableReward(location, completed);
    GameData* data = GameData::GetInstance();
    if (!tier || !data)
        return;
    // The tier stays in the cache, so the pointer outlives the grants below.
    data->AddGems(tier->gems, kLevelRewardsSource);
    data->AddCoins(tier->coins, kLevelRewardsSource);
    data->AddFuel(tier->fuel, kLevelRewardsSource);
    // Raising the count is what marks the tier as taken, since the next lookup skips that many
    // tiers.
    const int32_t claimed = data->GetLevelRewardsClaimed(location) + 1;
    data->SetLevelRewardsClaimed(location, claimed);
    // The bridge receives the new total of claims, not the level of the tier.
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->ClaimLevelReward(location, claimed);

    // The grant is already complete at this point; without an event helper only the notification
    // and the reports are left out.
    if (!EventHelper::GetInstance())
        return;
    const std::string locationName = LocationKey(location);
    // The name comes from the claim number: the second claim gives 2 * 5, so "LR10".
    const std::string taskName = LocationResourceName("LR%02d", claimed * kLevelRewardsTaskStep);
    // Sent after the new count is stored, so a handler that asks for the next reward gets the one
    // after this claim.
    EventHelper::SendEvent("LEVELREWARDS_UPDATED");
    LevelRewardsReport(locationName.c_str(), taskName.c_str(), "GEMS", "gems", tier->gems);
    LevelRewardsReport(locationName.c_str(), taskName.c_str(), "COINS", "coins", tier->coins);
    LevelRewardsReport(locationName.c_str(), taskName.c_str(), "FUEL", "fuel", tier->fuel);
}

void LevelRewards::ClearCache()
{
    // Invalidates every reward pointer and tier iterator handed out before. A location is parsed
    // again at its next EnsureLoaded.
    LevelRewardsCache().clear();
}

const LevelRewards::Tiers* LevelRewards::CachedTiers(int32_t location)
{
    const std::map<int32_t, Tiers>& cache = LevelRewardsCache();
    const auto found = cache.find(location);
    // Null means that the location has not been loaded, which differs from a loaded location with
    // an empty set of tiers.
    return found != cache.end() ? &found->second : nullptr;
}

LevelRewards::Tiers::const_iterator LevelRewards::NextUnclaimed(const Tiers& tiers, int32_t location)
{
    GameData* data = GameData::GetInstance();
    // Without player data nothing counts as claimed, so the walk stays at the first tier.
    const int32_t claimed = data ? data->GetLevelRewardsClaimed(location) : 0;
    auto next = tiers.begin();
    // The end test matters when the stored count exceeds the tiers present, for example 4 claims
    // against 3 tiers: the walk stops at the end instead of running past it.
    for (int32_t i = 0; i < claimed && next != tiers.end(); ++i)
        ++next;
    return next;
}
}

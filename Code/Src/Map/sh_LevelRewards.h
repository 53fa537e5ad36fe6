// The reward tiers a location grants for its completed levels, read once a run from the game
// configuration's "rewards" of the location and claimed strictly in order. Main thread only.
#pragma once

#include <cstdint>
#include <map>

namespace Skyhaul
{
class LevelRewards
{
public:
    struct LevelReward
    {
        int32_t coins = 0;
        int32_t gems = 0;
        int32_t fuel = 0;
    };
    // By threshold: the number of completed levels that makes the tier claimable.
    using Tiers = std::map<int32_t, LevelReward>;

    // Caches the location's tiers unless they are cached; without a content helper nothing is cached.
    static void EnsureLoaded(int32_t location);
    // The tiers of the configuration; empty (and a configuration download asked for) while there is none.
    static Tiers ParseRewards(int32_t location);
    // Loads the location's tiers; true while one is not claimed yet.
    static bool HasMoreRewards(int32_t location);
    // These three do not load: a location not loaded yet has no tier.
    // The next unclaimed tier when completed reaches its threshold, else null.
    static const LevelReward* GetClaimableReward(int32_t location, int32_t completed);
    // The next unclaimed tier when completed is below its threshold, with the levels still missing.
    static const LevelReward* GetNextReward(int32_t location, int32_t completed, int32_t& missing);
    static int32_t CountClaimableRewards(int32_t location, int32_t completed);
    // Grants the claimable tier, counts it as claimed and reports it; nothing without one.
    static void Claim(int32_t location, int32_t completed);

    // The cache lives for the run; a test starts a fresh one.
    static void ClearCache();

private:
    static const Tiers* CachedTiers(int32_t location);
    // The next unclaimed tier by the player data's claimed count; end() when all are claimed.
    static Tiers::const_iterator NextUnclaimed(const Tiers& tiers, int32_t location);
};
}

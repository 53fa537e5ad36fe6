// Stand-in for the store of the player's own values per tournament or daily race, keyed by the
// competition's leaderboard id (the section) and a value key: records its writes in StandInLog and keeps
// them for the readers. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Skyhaul
{
class TournamentPlayerData
{
public:
    static void SetInt(const std::string& section, const std::string& key, int value);
    static void SetUInt64(const std::string& section, const std::string& key, uint64_t value);
    // The default for a value never written; not recorded.
    static int GetInt(const std::string& section, const std::string& key, int defaultValue);
    static uint64_t GetUInt64(const std::string& section, const std::string& key, uint64_t defaultValue);
    // Empties the store; not recorded. For tests, and for the tournament manager's reset.
    static void Clear();
};
}

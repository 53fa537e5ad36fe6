// The player's own values per tournament or daily race ("playing_level", "group", "start_delay",
// "register_time", "completed"), keyed by the competition's leaderboard id (the section) and a value
// key. Process-wide and not saved: the bridge rebuilds it from the server's player data after the
// tournament manager's reset empties it. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Skyhaul
{
class TournamentPlayerData
{
public:
    // Creates the section on its first write; replaces an earlier value and its number kind.
    static void SetInt(const std::string& section, const std::string& key, int value);
    static void SetUInt64(const std::string& section, const std::string& key, uint64_t value);
    // The default for a section or key never written, and for a value beyond the type (GetInt of an
    // unsigned value above the int range). GetUInt64 reads a signed value's bit pattern (-1 gives all
    // bits set).
    static int GetInt(const std::string& section, const std::string& key, int defaultValue);
    static uint64_t GetUInt64(const std::string& section, const std::string& key, uint64_t defaultValue);
    // Empties every section; the sections remain, so every read gives its default.
    static void Clear();
};
}

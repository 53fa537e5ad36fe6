// Reading values of the game configuration against their kind and range. The document comes from the
// game services, so a count or price that is no whole number from 0, or thresholds that fall, are not
// taken as they stand: the reader takes its default or refuses the entry, and one line naming the key
// (e.g. "locations[1].levels[3].fuel") says so, once per installed document however often the value is
// read. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace Skyhaul
{
namespace GameConfigValues
{
// The key of a member below parent, as the log lines name it: "locations" + "1" gives "locations[1]".
std::string KeyOf(const std::string& parent, const std::string& member);

enum class Read
{
    Absent,
    Taken,
    Refused,
};

// A count or price: a number from 0 to the 32-bit maximum, any fraction dropped, goes into out. An
// absent member or null is Absent; another kind or a number out of range logs one line naming
// parent.key and what the reader does instead ("what"), and is Refused. out is unchanged unless Taken.
Read ReadCount(const nlohmann::json& object, const char* key, const std::string& parent, const char* what,
               int32_t& out);

// Logs "line" under the key once per installed document.
void LogOnce(const std::string& key, const std::string& line);

// Level values of a "levels" entry, keyed as the location context's level data.
constexpr int32_t kLow = 0;
constexpr int32_t kMedium = 1;
constexpr int32_t kHigh = 2;
constexpr int32_t kFuel = 3;
// Level -> key -> value.
using LevelTable = std::map<int32_t, std::map<int32_t, int32_t>>;

// The playable levels of a "levels" object named by path. Absent thresholds stay absent (no star);
// a threshold out of range is dropped with a line. A level is refused with a line when it is no object,
// when its thresholds fall, or when fuelRequired and its "fuel" is absent or out of range.
LevelTable ReadLevels(const nlohmann::json& levels, const std::string& path, bool fuelRequired);

// The playable levels of the location in the installed document (none without a document, an entry
// or a "levels" object), read once per document.
const LevelTable& LocationLevels(int32_t location);
// Both true while no document is installed: what the levels are is not known yet.
bool HasPlayableLevels(int32_t location);
bool IsLevelPlayable(int32_t location, int32_t level);
}
}

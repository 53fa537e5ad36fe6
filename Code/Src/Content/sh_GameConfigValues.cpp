// The checked readers of game-configuration values and the per-document memory of what was logged.
#include "Src/Content/sh_GameConfigValues.h"

#include "Plinth/Log.h"
#include "Src/Utilities/sh_Decimal.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

namespace Skyhaul
{
namespace GameConfigValues
{
namespace
{
// A damaged value may be huge; the line shows its beginning.
constexpr size_t kShownValueLength = 40;
// Indexed by the threshold values kLow to kHigh, so the order here must match theirs.
constexpr const char* kThresholdNames[] = {"low", "medium", "high"};

// The document the memories below belong to.
struct DocumentMemory
{
    uint64_t install = 0;
    std::set<std::string> logged;
    std::map<int32_t, LevelTable> locationLevels;
};

// Every access goes through here, so the first one after a new document is installed drops the old
// document's log keys and level tables. References to a cached table end at that point too.
DocumentMemory& Memory()
{
    static DocumentMemory memory;
    const uint64_t install = GameData::GetGameConfigInstallCount();
    if (memory.install != install) {
        memory.install = install;
        memory.logged.clear();
        memory.locationLevels.clear();
    }
    return memory;
}

std::string Shown(const nlohmann::json& value)
{
    std::string text = value.dump();
    // A value whose text has 50 characters is shown as its first 40 and "...".
    if (text.size() > kShownValueLength)
        text = text.substr(0, kShownValueLength) + "...";
    return text;
}

bool ReadsAsCount(const nlohmann::json& value, int32_t& out)
{
    if (!value.is_number())
        return false;
    int32_t number = 0;
    if (!Json::ReadInt32(value, number) || number < 0)
        return false;
    // -0.5 cuts to 0 but is no count.
    if (value.is_number_float() && std::signbit(value.get<double>()) && value.get<double>() != 0.0)
        return false;
    out = number;
    return true;
}
}

std::string KeyOf(const std::string& parent, const std::string& member)
{
    return parent + "[" + member + "]";
}

// The key decides, not the text: a second, different line under the same key is dropped until
// another document is installed.
void LogOnce(const std::string& key, const std::string& line)
{
    if (Memory().logged.insert(key).second)
        Plinth::Log("GameConfig: %s\n", line.c_str());
}

Read ReadCount(const nlohmann::json& object, const char* key, const std::string& parent, const char* what,
               int32_t& out)
{
    // A missing member and an explicit null both count as Absent and are not logged here; whether
    // that matters is up to the caller. out keeps its value unless the result is Taken.
    const nlohmann::json& member = Json::GetOrNull(object, key);
    if (member.is_null())
        return Read::Absent;
    if (ReadsAsCount(member, out))
        return Read::Taken;
    const std::string name = parent + "." + key;
    LogOnce(name, "\"" + name + "\" is " + Shown(member) + ", no whole number from 0 to 2147483647; " + what);
    return Read::Refused;
}

// Each level stands alone: a bad one is logged and left out, and the rest are still read. A table
// that is null gives no levels without a log line, any other non-object gives none with one.
LevelTable ReadLevels(const nlohmann::json& levels, const std::string& path, bool fuelRequired)
{
    LevelTable table;
    if (!levels.is_object()) {
        if (!levels.is_null())
            LogOnce(path, "\"" + path + "\" is " + Shown(levels) + ", no object; no level is playable");
        return table;
    }
    for (const auto& [name, entry] : levels.items()) {
        const std::string key = KeyOf(path, name);
        int32_t level = 0;
        if (!ReadWholeDecimal(name, level) || level < 1 || !entry.is_object()) {
            LogOnce(key, "\"" + key + "\" is no level numbered from 1 with an object; level refused");
            continue;
        }
        std::map<int32_t, int32_t> values;
        for (int32_t threshold = kLow; threshold <= kHigh; ++threshold) {
            int32_t value = 0;
            // A threshold that is absent or refused just has no key in the map; it does not cost
            // the level.
            if (ReadCount(entry, kThresholdNames[threshold], key, "read as no star", value) == Read::Taken)
                values[threshold] = value;
        }
        int32_t fuel = 0;
        const Read fuelRead =
            ReadCount(entry, "fuel", key, fuelRequired ? "level refused" : "read as 0", fuel);
        // Optional fuel that is absent or refused leaves no kFuel entry, so readers must treat a
        // missing key as 0.
        if (fuelRead == Read::Taken)
            values[kFuel] = fuel;
        else if (fuelRequired) {
            // ReadCount has already logged a refused value, but stays silent on an absent one, so
            // only that case is logged here.
            if (fuelRead == Read::Absent)
                LogOnce(key + ".fuel", "\"" + key + ".fuel\" is missing; level refused");
            continue;
        }
        const std::map<int32_t, int32_t>::const_iterator none = values.end();
        std::map<int32_t, int32_t>::const_iterator before = none;
        bool falls = false;
        // Thresholds may stay equal but must not fall. Missing ones are skipped and the comparison
        // goes to the last one present: low 10 and high 5 without a medium refuse the level. Fuel
        // is in the same map but outside this range.
        for (int32_t threshold = kLow; threshold <= kHigh && !falls; ++threshold) {
            const auto found = values.find(threshold);
            if (found == none)
                continue;
            if (before != none && found->second < before->second) {
                const std::string name = key + "." + kThresholdNames[threshold];
                LogOnce(name, "\"" + name + "\" is " + std::to_string(found->second) + ", below \"" +
                                  kThresholdNames[before->first] + "\" " + std::to_string(before->second) +
                                  "; level refused");
                falls = true;
            }
            before = found;
        }
        if (!falls)
            table[level] = std::move(values);
    }
    return table;
}

// Reads a location's table once per document and caches it, even when it is empty, so a broken
// location is not parsed again on each query. The reference holds until another document is
// installed.
const LevelTable& LocationLevels(int32_t location)
{
    DocumentMemory& memory = Memory();
    const auto known = memory.locationLevels.find(location);
    if (known != memory.locationLevels.end())
        return known->second;
    const std::string name = std::to_string(location);
    const nlohmann::json& entry =
        Json::GetOrNull(Json::GetOrNull(GameData::GetGameConfig(), "locations"), name.c_str());
    const std::string path = KeyOf("locations", name) + ".levels";
    LevelTable table;
    // A location that is not in the document, or is no object, gets an empty table without a log
    // line; only a listed location with unusable levels is reported.
    if (entry.is_object()) {
        const nlohmann::json& levels = Json::GetOrNull(entry, "levels");
        const char* offered = "; the location is not offered";
        if (levels.is_null())
            LogOnce(path, "\"" + path + "\" is missing" + offered);
        else if (!levels.is_object())
            LogOnce(path, "\"" + path + "\" is " + Shown(levels) + ", no object" + offered);
        else if ((table = ReadLevels(levels, path, true)).empty())
            LogOnce(path, "\"" + path + "\" holds no playable level" + offered);
    }
    return memory.locationLevels.emplace(location, std::move(table)).first->second;
}

bool HasPlayableLevels(int32_t location)
{
    // With no document installed nothing can be ruled out, so every location counts as playable.
    return GameData::GetGameConfig().is_null() || !LocationLevels(location).empty();
}

bool IsLevelPlayable(int32_t location, int32_t level)
{
    // The same rule holds for single levels: any number passes without a document, and with one
    // only levels that ReadLevels accepted do.
    return GameData::GetGameConfig().is_null() || LocationLevels(location).count(level) != 0;
}
}
}

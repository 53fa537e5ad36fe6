// The context of the location the player is in, owned by the game context and replaced when another
// location is loaded. Creating it runs the location's five configuration scripts, whose global tables
// stay in the Lua state for the scripts and the screens. It answers the level questions of the flight
// (star thresholds, fuel, star rewards, alternative level files) from the tournament the flight plays,
// from the current challenge, or from the location's section of the game configuration, which it reads
// at the first question after the configuration has arrived. It grants a location's starting counts on
// the first visit and holds the map screens' resources of the location. The level scripts reach it
// through "LuaExposed.Skyhaul::LocationContext". Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Src/Content/sh_GameConfigValues.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Orvane
{
class CResourceBase;
class CResourceManager;
}

namespace Skyhaul
{
class LocationContext : public Orvane::LuaExposed<LocationContext>
{
public:
    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Level-data keys: the checked configuration reader's.
    static constexpr int32_t kLow = GameConfigValues::kLow;
    static constexpr int32_t kMedium = GameConfigValues::kMedium;
    static constexpr int32_t kHigh = GameConfigValues::kHigh;
    static constexpr int32_t kFuel = GameConfigValues::kFuel;
    // Currencies of a reward map.
    static constexpr int32_t kCoins = 0;
    static constexpr int32_t kGems = 1;
    static constexpr int32_t kFuelCurrency = 2;

    // Currency -> amount.
    using RewardMap = std::map<int32_t, int32_t>;
    // Level -> key -> value.
    using LevelDataMap = GameConfigValues::LevelTable;
    // Level -> star index (0 to 2) -> reward.
    using StarRewardMap = std::map<int32_t, std::map<int32_t, RewardMap>>;

    // Runs the configuration scripts in the current Lua state; a missing one is logged and skipped,
    // and a script error goes to the script layer's error listener.
    explicit LocationContext(int32_t locationNumber);
    ~LocationContext();
    LocationContext(const LocationContext&) = delete;
    LocationContext& operator=(const LocationContext&) = delete;

    int32_t GetLocationNumber() const { return m_Location; }
    // The number the flight names the location's resources with.
    int32_t GetCurrentLocation() const { return m_Location; }

    // 0 for a level, key or star that has no value, and while the game configuration has not arrived.
    int32_t GetLevelFuel(int32_t level);
    int32_t GetLevelData(int32_t level, int32_t key);
    double GetMoneyToCoinsMultiplier() const { return m_MoneyToCoinsMultiplier; }
    // Empty when the star has no reward.
    RewardMap GetLevelStarReward(int32_t level, int32_t star);

    // Reads the alternative levels and, once, the level tables when the game configuration is there.
    void EnsureLevelTables();
    // Without the game configuration asks the content-download helper for it and leaves the tables.
    void LoadLevelTables(int32_t location);

    // The tournament scripts' level data; the three last values are not used.
    void SetLevelData(uint32_t level, int32_t low, int32_t medium, int32_t high, int32_t, int32_t, int32_t);

    // Type 0 classic tournament, 1 daily race. The queries count a replayable-tutorial level as outside
    // tournament mode.
    void SetTournament(int32_t type);
    void ClearTournament();
    bool IsTournamentType(int32_t type) const;
    // -1 outside tournament mode.
    int32_t GetTournamentType() const;
    bool IsClassicTournament() const;
    void SetClassicTournament(bool on);
    bool IsDailyTournament() const;
    void SetDailyTournament(bool on);

    // Grants the starting counts on the first visit of an unlocked location, then asks for the flight
    // state; always 0.
    int32_t EnterLocation();
    // The "StartingCount" of each upgrade's level 0 in the script table "Upgrades" becomes the player's
    // count of that upgrade.
    void GrantStartingCounts();

    // The map screens' layouts and the location's dictionary, loaded now; once until unloaded. A location
    // without the descriptor file counts as loaded.
    void LoadMapResources();
    void UnloadMapResources();
    bool AreMapResourcesLoaded() const { return m_MapResourcesLoaded; }

    // The name of the location's entry in the location requirements; null when there is none.
    static const char* GetLocationName(int32_t location);
    // The files of the item kinds and the location's item parameters, in their order, which the context
    // runs with its other configuration scripts and each flight again in its own environment.
    static std::vector<std::string> GetItemScriptPaths(int32_t location);
    // The global tables they define.
    static constexpr const char* kItemTypeTable = "ItemType";
    static constexpr const char* kItemParametersTable = "ItemParameters";

    // The playable levels of a "levels" object of the game configuration named by path (for the log):
    // counts from 0 with fractions cut; a threshold out of range reads as absent, and a level whose
    // thresholds fall, that is no object, or (fuelRequired) has no fuel price from 0 is refused. Each
    // dropped value logs one line naming its key.
    static LevelDataMap ParseLevelThresholds(const nlohmann::json& levels, const std::string& path,
                                             bool fuelRequired);
    // Levels 1 to the member count of "levels", each star with exactly one currency (coins 0 when the
    // star has no reward).
    static StarRewardMap ParseLevelStarRewards(const nlohmann::json& levels);

    // Both answer for the alternative levels read so far, which the first level question reads.
    bool UseAlternativeLevelXml(int32_t level) const;
    std::string GetAlternativeLevelXmlSuffix(int32_t level) const;

private:
    void RunConfigurationScripts();
    bool InTournamentMode() const;
    void ReadAlternativeLevels();
    // The engine's resource manager when the location's map-state list exists, else null; the list's
    // name and its path below the root path either way once there is a manager.
    Orvane::CResourceManager* FindMapResourceList(std::string& list, std::string& path) const;

    bool m_MapResourcesLoaded = false;
    Orvane::CResourceBase* m_Dictionary = nullptr;
    int32_t m_Location = 0;
    bool m_TournamentMode = false;
    int32_t m_TournamentType = 0;
    // The game-configuration tables were read; an empty table may be a loaded one.
    bool m_LevelTablesLoaded = false;
    LevelDataMap m_LevelThresholds;
    LevelDataMap m_TournamentLevelData;
    StarRewardMap m_LevelStarRewards;
    // Read once the game configuration is there, whether it has alternative levels or not.
    bool m_AlternativeLevelsRead = false;
    // Level -> (suffix, player tag that switches the alternative file on).
    std::map<int32_t, std::pair<std::string, std::string>> m_AlternativeLevels;
    double m_MoneyToCoinsMultiplier = 0.0;
};
}

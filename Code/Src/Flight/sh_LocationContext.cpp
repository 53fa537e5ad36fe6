// Location context. The location's section of the game configuration comes from the game services, so
// every member is read with a type check: a member of the wrong type counts as absent.
#include "Src/Flight/sh_LocationContext.h"

#include "Core/Utilities/Resources/sh_ResourceManager.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Content/sh_GameConfigValues.h"
#include "Src/Flight/sh_ChallengeInfo.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_Level.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace Skyhaul
{
namespace
{
constexpr const char* kAlternativeSuffix = "_Alternative";
constexpr const char* kStarNames[] = {"1", "2", "3"};

// Null means either that the value is no object or that it lacks the member, so lookups can be
// chained. The pointer leads into the document itself and holds only while that is unchanged.
const nlohmann::json* Member(const nlohmann::json& object, const char* name)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(name);
    return found != object.end() ? &*found : nullptr;
}

const nlohmann::json* ObjectMember(const nlohmann::json& object, const char* name)
{
    const nlohmann::json* member = Member(object, name);
    return member && member->is_object() ? member : nullptr;
}

// Numbers and booleans (0 or 1); one outside the int range counts as absent.
std::optional<double> JsonNumber(const nlohmann::json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number())
        return value.get<double>();
    return std::nullopt;
}

// Cuts towards zero, so 3.9 gives 3 and -3.9 gives -3.
std::optional<int32_t> ToInt(double number)
{
    const double cut = std::trunc(number);
    // Written as a negated range test so that a NaN, which fails both comparisons, is rejected
    // too. Converting an out-of-range double to an integer would be undefined behaviour.
    if (!(cut >= double(INT32_MIN) && cut <= double(INT32_MAX)))
        return std::nullopt;
    return static_cast<int32_t>(cut);
}

// A level's name is its number in decimal.
std::optional<int32_t> LevelNumber(const std::string& name)
{
    int32_t value = 0;
    const char* end = name.data() + name.size();
    const std::from_chars_result read = std::from_chars(name.data(), end, value);
    // The whole name has to be consumed: "12" gives 12, while "12a" stops at the letter and is
    // refused. An empty name fails with an error code.
    if (read.ec != std::errc() || read.ptr != end)
        return std::nullopt;
    return value;
}

const nlohmann::json* LocationSection(int32_t location)
{
    const nlohmann::json* locations = ObjectMember(GameData::GetGameConfig(), "locations");
    // The key is the plain number, "3", not the two-digit form used in the resource paths.
    return locations ? ObjectMember(*locations, std::to_string(location).c_str()) : nullptr;
}

bool ReplayableTutorialRuns()
{
    return GameplayManager::HasState(GameplayManager::kReplayableTutorial);
}

// Returns 0 for an unknown level or key, which a caller can't tell from a stored 0. Uses find, so
// that asking never adds an entry.
template <typename Map> int32_t LookUp(const Map& map, int32_t level, int32_t key)
{
    const auto found = map.find(level);
    if (found == map.end())
        return 0;
    const auto value = found->second.find(key);
    return value != found->second.end() ? value->second : 0;
}

const TournamentData* CurrentTournament(int32_t location, int32_t type)
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    return tournaments ? tournaments->GetTournamentData(location, type) : nullptr;
}

// The current challenge's level after its levels were loaded; null without a current challenge or
// when the challenge lacks the level. Sets `current` when there was a current challenge to ask.
const Level* CurrentChallengeLevel(int32_t location, int32_t level, bool& current)
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    current = challenges && challenges->GetCurrentChallenge();
    if (!current)
        return nullptr;
    challenges->LoadChallengeLevels(location);
    // Fetched again after the load instead of keeping the earlier pointer, so nothing depends on
    // the challenge object surviving LoadChallengeLevels.
    const ChallengeInfo* challenge = challenges->GetCurrentChallenge();
    return challenge ? challenge->FindLevel(level) : nullptr;
}

// A non-numeric value reads 0, as the scripts' own readers do.
int32_t LuaInteger(lua_State* l, int index)
{
    // lua_tonumber would also convert a string such as "5"; the type test makes that read 0.
    if (lua_type(l, index) != LUA_TNUMBER)
        return 0;
    return ToInt(lua_tonumber(l, index)).value_or(0);
}
}

LocationContext::LocationContext(int32_t locationNumber) : m_Location(locationNumber)
{
    // Done on construction, so the scripts have run before EnterLocation can reach
    // GrantStartingCounts, which reads the Lua global "Upgrades".
    RunConfigurationScripts();
}

LocationContext::~LocationContext()
{
    if (m_MapResourcesLoaded)
        UnloadMapResources();
}

namespace
{
std::string ConfigurationFolder(int32_t location)
{
    return LocationResourceName("Environments\\Location_%.2i\\Config\\", location);
}
}

std::vector<std::string> LocationContext::GetItemScriptPaths(int32_t location)
{
    return {"CommonScripts/Item.lua", ConfigurationFolder(location) + "ItemParameters.lua"};
}

// The scripts come with downloaded packages, so one may be missing; the others still run.
void LocationContext::RunConfigurationScripts()
{
    const std::string folder = ConfigurationFolder(m_Location);
    // The order of the list is the order of execution: upgrades, the common item script, the
    // location's item parameters, then apparatus and plane.
    std::vector<std::string> paths = {folder + "Upgrades.lua"};
    // The range-for keeps the returned vector alive for the whole loop, so its strings can be
    // moved out.
    for (std::string& path : GetItemScriptPaths(m_Location))
        paths.push_back(std::move(path));
    paths.push_back(folder + "ApparatusParameters.lua");
    paths.push_back(folder + "PlaneParameters.lua");
    ScriptManager* scripts = ScriptManager::GetInstance();
    for (const std::string& path : paths) {
        // Owns the script object for this pass only; it is deleted before the next script runs.
        // Without a script manager each path is logged as missing.
        std::unique_ptr<Orvane::CScript> script(scripts ? scripts->RunScriptFile(path.c_str()) : nullptr);
        Plinth::Log(script ? "LocationContext: ran configuration script \"%s\"\n"
                           : "LocationContext: configuration script \"%s\" is missing\n",
                    path.c_str());
    }
}

bool LocationContext::InTournamentMode() const
{
    // A running replayable tutorial only masks the mode. The stored mode and type are untouched
    // and count again once the tutorial's state is gone.
    return m_TournamentMode && !ReplayableTutorialRuns();
}

// In a tournament one fuel value, taken from the tournament's data, holds for every level; the
// level number matters only outside it.
int32_t LocationContext::GetLevelFuel(int32_t level)
{
    if (!InTournamentMode())
        return GetLevelData(level, kFuel);
    const TournamentData* tournament = CurrentTournament(m_Location, m_TournamentType);
    return tournament ? tournament->GetFuel() : 0;
}

// The sources are asked in a fixed order: the tournament's values, then the current challenge,
// then the location's configuration tables. The first one that applies answers alone, even if its
// answer is 0.
int32_t LocationContext::GetLevelData(int32_t level, int32_t key)
{
    if (InTournamentMode())
        return LookUp(m_TournamentLevelData, level, key);
    bool challenge = false;
    if (const Level* found = CurrentChallengeLevel(m_Location, level, challenge)) {
        // GetThresholds returns a copy, so it needs a name here: find and end have to come from
        // the same map, and that map has to outlive the iterator.
        const LevelThresholds thresholds = found->GetThresholds();
        const auto value = thresholds.find(key);
        return value != thresholds.end() ? value->second : 0;
    }
    // There is a current challenge but it lacks this level. Falling through would answer with the
    // location's ordinary thresholds.
    if (challenge)
        return 0;
    EnsureLevelTables();
    if (ChallengeManager* challenges = ChallengeManager::GetInstance())
        challenges->LoadChallengeLevels(m_Location);
    return LookUp(m_LevelThresholds, level, key);
}

// Follows the challenge-then-configuration order of GetLevelData but has no tournament branch. An
// unknown level or star gives an empty map, unlike a star without a reward, which the
// configuration tables hold as 0 coins.
LocationContext::RewardMap LocationContext::GetLevelStarReward(int32_t level, int32_t star)
{
    bool challenge = false;
    if (const Level* found = CurrentChallengeLevel(m_Location, level, challenge)) {
        const StarRewards rewards = found->GetStarRewards();
        const auto reward = rewards.find(star);
        return reward != rewards.end() ? reward->second : RewardMap();
    }
    if (challenge)
        return {};
    EnsureLevelTables();
    const auto found = m_LevelStarRewards.find(level);
    if (found == m_LevelStarRewards.end())
        return {};
    const auto reward = found->second.find(star);
    return reward != found->second.end() ? reward->second : RewardMap();
}

void LocationContext::EnsureLevelTables()
{
    // The flag is set only once a configuration exists, so calls made before it arrives try again
    // and later ones skip the work.
    if (!m_AlternativeLevelsRead && !GameData::GetGameConfig().is_null()) {
        m_AlternativeLevelsRead = true;
        ReadAlternativeLevels();
    }
    // Without a content helper the configuration may still be installed (the bridge's answers file).
    if (!m_LevelTablesLoaded)
        LoadLevelTables(m_Location);
}

void LocationContext::ReadAlternativeLevels()
{
    const nlohmann::json* section = LocationSection(m_Location);
    const nlohmann::json* alternatives = section ? ObjectMember(*section, "alternativeLevels") : nullptr;
    if (!alternatives)
        return;
    for (auto entry = alternatives->begin(); entry != alternatives->end(); ++entry) {
        const std::optional<int32_t> level = LevelNumber(entry.key());
        // The name has to be a whole number and the value an object; a bad entry is logged and
        // skipped without losing the others.
        if (!level || !entry->is_object()) {
            Plinth::Log("LocationContext: alternative level \"%s\" of location %d is no level; skipped\n",
                        entry.key().c_str(), m_Location);
            continue;
        }
        const nlohmann::json* tag = Member(*entry, "tag");
        // Stores the suffix first and the player tag second; UseAlternativeLevelXml and
        // GetAlternativeLevelXmlSuffix rely on that order. emplace keeps the first entry if two
        // names give the same number, as "07" and "7" do.
        m_AlternativeLevels.emplace(*level,
                                    std::make_pair(std::string(kAlternativeSuffix),
                                                   tag && tag->is_string() ? tag->get<std::string>() : ""));
    }
}

void LocationContext::LoadLevelTables(int32_t location)
{
    // Returns with m_LevelTablesLoaded still false, so the next EnsureLevelTables asks again until
    // a configuration is there.
    if (GameData::GetGameConfig().is_null()) {
        if (DLC_Helper* content = ServerManager::GetDLCHelper())
            content->CheckDownloadParseGameConfig();
        return;
    }
    // Set before the section is looked up: a location the configuration doesn't know is logged
    // once, and its tables stay empty instead of being searched for on each query.
    m_LevelTablesLoaded = true;
    const nlohmann::json* section = LocationSection(location);
    if (!section) {
        Plinth::Log("LocationContext: the game configuration has no location %d\n", location);
        return;
    }
    const nlohmann::json* multiplier = Member(*section, "moneyToCoinsMultiplier");
    // An absent or unusable value leaves the multiplier as it was.
    if (const std::optional<double> value = multiplier ? JsonNumber(*multiplier) : std::nullopt)
        m_MoneyToCoinsMultiplier = *value;
    const nlohmann::json* levels = Member(*section, "levels");
    m_LevelThresholds = GameConfigValues::LocationLevels(location);
    m_LevelStarRewards = levels ? ParseLevelStarRewards(*levels) : StarRewardMap();
    Plinth::Log("LocationContext: location %d has %zu levels\n", location, m_LevelThresholds.size());
}

LocationContext::LevelDataMap LocationContext::ParseLevelThresholds(const nlohmann::json& levels,
                                                                    const std::string& path,
                                                                    bool fuelRequired)
{
    return GameConfigValues::ReadLevels(levels, path, fuelRequired);
}

LocationContext::StarRewardMap LocationContext::ParseLevelStarRewards(const nlohmann::json& levels)
{
    // Coins first, then fuel, then gems: the first one above 0 is the star's reward.
    static constexpr std::pair<const char*, int32_t> kCurrencies[] = {
        {"coins", kCoins}, {"fuel", kFuelCurrency}, {"gems", kGems}};
    StarRewardMap result;
    if (!levels.is_object())
        return result;
    // Levels are looked up by number from 1 to the member count, so their names have to be
    // consecutive. With "1", "2" and "4" the count is 3, level 3 gets empty rewards and "4" isn't
    // read.
    const int32_t count = static_cast<int32_t>(levels.size());
    for (int32_t level = 1; level <= count; ++level) {
        const nlohmann::json* entry = ObjectMember(levels, std::to_string(level).c_str());
        const nlohmann::json* stars = entry ? ObjectMember(*entry, "levelStarReward") : nullptr;
        for (int32_t star = 0; star < 3; ++star) {
            const nlohmann::json* reward = stars ? ObjectMember(*stars, kStarNames[star]) : nullptr;
            // These defaults stand when no currency qualifies, so such a star is recorded as 0
            // coins.
            int32_t currency = kCoins;
            int32_t amount = 0;
            for (const auto& [name, code] : kCurrencies) {
                const nlohmann::json* value = reward ? Member(*reward, name) : nullptr;
                // Stricter than JsonNumber: a boolean doesn't count here. An amount too large for
                // an int gives no number either, and the next currency is tried.
                const std::optional<int32_t> number =
                    value && value->is_number() && value->get<double>() > 0.0 ? ToInt(value->get<double>())
                                                                              : std::nullopt;
                if (!number)
                    continue;
                currency = code;
                amount = *number;
                // A star carries one currency only. With coins 0, fuel 5 and gems 2, coins are
                // passed over, fuel 5 is stored and gems are never looked at.
                break;
            }
            // Star indices start at 0 while the configuration's names start at "1", so index 0
            // holds the reward named "1".
            result[level][star][currency] = amount;
        }
    }
    return result;
}

// The last three arguments are ignored. Calling this again for a level overwrites its three
// thresholds.
void LocationContext::SetLevelData(uint32_t level, int32_t low, int32_t medium, int32_t high, int32_t,
                                   int32_t, int32_t)
{
    std::map<int32_t, int32_t>& values = m_TournamentLevelData[static_cast<int32_t>(level)];
    values[kLow] = low;
    values[kMedium] = medium;
    values[kHigh] = high;
    // The lookup uses the current tournament type, so SetTournament has to come first for the
    // right fuel to be stored. Without tournament data the fuel entry isn't touched.
    if (const TournamentData* tournament = CurrentTournament(m_Location, m_TournamentType))
        values[kFuel] = tournament->GetFuel();
}

void LocationContext::SetTournament(int32_t type)
{
    m_TournamentMode = true;
    m_TournamentType = type;
}

// The level values from SetLevelData stay in m_TournamentLevelData; GetLevelData just stops
// reading them while the mode is off.
void LocationContext::ClearTournament()
{
    m_TournamentMode = false;
    m_TournamentType = -1;
}

bool LocationContext::IsTournamentType(int32_t type) const
{
    return InTournamentMode() && m_TournamentType == type;
}

// Gives -1 while a replayable tutorial runs as well, even though a type is still stored.
int32_t LocationContext::GetTournamentType() const
{
    return InTournamentMode() ? m_TournamentType : -1;
}

bool LocationContext::IsClassicTournament() const
{
    return IsTournamentType(0);
}

// Type 0 is the classic tournament. Switching it off ends tournament mode whatever type was set.
void LocationContext::SetClassicTournament(bool on)
{
    m_TournamentMode = on;
    m_TournamentType = on ? 0 : -1;
}

bool LocationContext::IsDailyTournament() const
{
    return IsTournamentType(1);
}

// The same switch for type 1, the daily tournament; the two share one mode and type, so turning
// one on replaces the other.
void LocationContext::SetDailyTournament(bool on)
{
    m_TournamentMode = on;
    m_TournamentType = on ? 1 : -1;
}

// A location counts as unlocked from the state the purchase stores (-1) on, the finished states
// (-2, -3) included.
int32_t LocationContext::EnterLocation()
{
    GameData* data = GameData::GetInstance();
    // The souvenir test keeps a later visit from resetting the player's counts to the starting
    // ones.
    if (data && data->GetLocationState(m_Location) < 0 && !data->HasSouvenirs(m_Location))
        GrantStartingCounts();
    GameContext* context = GameContext::GetInstance();
    if (StateChanger* changer = context ? context->GetStateChanger() : nullptr)
        changer->EnterFlight(nullptr);
    return 0;
}

void LocationContext::GrantStartingCounts()
{
    GameData* data = GameData::GetInstance();
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!data || !state)
        return;
    lua_State* l = state->m_Interpreter;
    // Remembered so that the stack can be restored to this height however deep the reads below
    // leave it.
    const int top = lua_gettop(l);
    if (lua_getglobal(l, "Upgrades") == LUA_TTABLE) {
        // A nil key starts the traversal; lua_next then replaces the key on top with the next key
        // and its value.
        lua_pushnil(l);
        while (lua_next(l, -2) != 0) {
            // key, upgrade
            // Raw reads: a metamethod's error would leave this C++ frame without unwinding it.
            if (lua_istable(l, -1) && lua_rawgeti(l, -1, 0) == LUA_TTABLE) {
                // key, upgrade, level 0
                lua_pushstring(l, "StartingCount");
                if (lua_rawget(l, -2) != LUA_TNIL) {
                    const int32_t count = LuaInteger(l, -1);
                    lua_pushstring(l, "ID");
                    // With the key string pushed, index -4 is the upgrade and -3 its level 0, so
                    // the ID comes from the upgrade itself while the count comes from level 0.
                    lua_rawget(l, -4);
                    const int32_t id = LuaInteger(l, -1);
                    lua_pop(l, 1);
                    // A count of -1 leaves the souvenir unset; any other value, including the 0
                    // read from a non-numeric entry, is written.
                    if (count != -1)
                        data->SetSouvenirCount(m_Location, id, count);
                }
                lua_pop(l, 1);
            }
            // Keeps just the "Upgrades" table and the current key, which lua_next needs on top,
            // whichever of the reads above were made.
            lua_settop(l, top + 2);
        }
    }
    lua_settop(l, top);
}

// The root path is the engine resource manager's, which the application sets from its configuration.
Orvane::CResourceManager* LocationContext::FindMapResourceList(std::string& list, std::string& path) const
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources)
        return nullptr;
    list = LocationResourceName("Environments/Location_%02d/ResourcesLayoutMapState.res", m_Location);
    path = std::string(resources->GetRootPath().CStr()) + list;
    // Null also when the list isn't on disk, so callers need only one test. For location 3 the
    // list is "Environments/Location_03/ResourcesLayoutMapState.res", and the path puts the root
    // before it.
    return Plinth::VirtualFileSystem::Exists(path.c_str()) ? resources : nullptr;
}

void LocationContext::LoadMapResources()
{
    if (m_MapResourcesLoaded)
        return;
    // Set before the list is looked for, so a location without one isn't tried again until
    // UnloadMapResources resets the flag.
    m_MapResourcesLoaded = true;
    std::string list;
    std::string path;
    Orvane::CResourceManager* resources = FindMapResourceList(list, path);
    if (!resources)
        return;
    // Registered before the dictionary is looked up by name below. The group name has to match the
    // one UnloadMapResources deletes.
    resources->LoadDescriptors(path.c_str(),
                               LocationResourceName("Loc%02d_ResourcesLayoutMapState", m_Location).c_str());
    if (KettleCore::Utilities::ResourceManager* trees = KettleCore::Utilities::ResourceManager::GetInstance())
        trees->RequestLayouts(list.c_str());
    m_Dictionary = resources->GetResource(
        LocationResourceName("Dictionary:Environments.Location_%02d.Config.Dictionary", m_Location).c_str());
    if (m_Dictionary)
        resources->RequestResource(m_Dictionary, false, false);
    // Comes last, after both the layouts and the dictionary have been requested.
    ResourceHelper::LoadSyncRequested();
}

// TODO: the location's statistics and unlock units are destroyed here once the dialog manager has them.
void LocationContext::UnloadMapResources()
{
    if (!m_MapResourcesLoaded)
        return;
    m_MapResourcesLoaded = false;
    std::string list;
    std::string path;
    Orvane::CResourceManager* resources = FindMapResourceList(list, path);
    if (!resources)
        return;
    // Unloading gives up the requests first, then drops unused resources, and removes the
    // descriptors and their group only at the end.
    if (KettleCore::Utilities::ResourceManager* trees = KettleCore::Utilities::ResourceManager::GetInstance())
        trees->ReleaseLayouts(list.c_str());
    if (m_Dictionary)
        resources->ReleaseResource(m_Dictionary, false, false);
    // Cleared before UnloadUnused, so no pointer remains to a resource that may go away there.
    m_Dictionary = nullptr;
    resources->UnloadUnused();
    resources->UnloadDescriptors(path.c_str());
    resources->DeleteGroup(LocationResourceName("Loc%02d_ResourcesLayoutMapState", m_Location).c_str());
}

// The text belongs to the configuration's entry and must not be freed or kept beyond it. Null when
// the location has no entry.
const char* LocationContext::GetLocationName(int32_t location)
{
    const GameConfigs* configs = GameConfigs::GetInstance();
    const GameConfigs::LocationRequirement* entry =
        configs ? configs->FindLocationRequirement(location) : nullptr;
    return entry ? entry->name.c_str() : nullptr;
}

// True only if the level has an alternative and the player carries its tag. The alternatives are
// filled in by EnsureLevelTables, which isn't called here, so before it has run the answer is
// false.
bool LocationContext::UseAlternativeLevelXml(int32_t level) const
{
    const auto found = m_AlternativeLevels.find(level);
    const GameData* data = GameData::GetInstance();
    return found != m_AlternativeLevels.end() && data && data->FindPlayerTag(found->second.second.c_str());
}

// Doesn't look at the player's tag, so a suffix alone doesn't mean the alternative applies;
// UseAlternativeLevelXml decides that.
std::string LocationContext::GetAlternativeLevelXmlSuffix(int32_t level) const
{
    const auto found = m_AlternativeLevels.find(level);
    return found != m_AlternativeLevels.end() ? found->second.first : std::string();
}
}

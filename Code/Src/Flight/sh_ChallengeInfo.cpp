// A challenge. Its data comes from a leaderboard, so every member is checked where it is read.
#include "Src/Flight/sh_ChallengeInfo.h"

#include "Nimbrel/Context/Leaderboard.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Log.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Skyhaul
{
namespace
{
// Turns a leaderboard's JSON into a playable challenge and answers whether it is open, completed
// or lost. Parse comes first and fills the number, times, limits, rewards and locations;
// SetupForLocation then binds one of those locations and loads its levels from the game config.
// The state queries combine that data with the player's progress, which is looked up in GameData
// by location and challenge number on each call, so they mean little before both steps have run.
// Times are compared in whole seconds of server time.
constexpr int32_t kMinLevelLimit = 50;

// A JSON number cut toward zero when it fits T; nothing for any other value, booleans included.
template <typename T> std::optional<T> ChallengeNumber(const nlohmann::json& value)
{
    using Limits = std::numeric_limits<T>;
    // The unsigned test has to come first, because the library's is_number_integer is also true
    // for unsigned values, and one above the int64_t range would turn negative in the branch
    // below.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(Limits::max()))
            return static_cast<T>(number);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        // A negative number never fits an unsigned T: -5 read as uint64_t gives nothing instead of
        // wrapping to a huge value.
        if (number >= 0 || Limits::is_signed) {
            if (number >= static_cast<int64_t>(Limits::min()) &&
                (number < 0 || static_cast<uint64_t>(number) <= static_cast<uint64_t>(Limits::max())))
                return static_cast<T>(number);
        }
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double cut = std::trunc(value.get<double>());
        // The bound is one past the largest value, a power of two that a double holds exactly. For
        // int32_t it is 2147483648, so 2147483647.9 is cut to 2147483647 and accepted, while
        // 2147483648.0 is refused. NaN fails both comparisons and is refused too.
        const double bound = std::ldexp(1.0, Limits::digits);
        const double lowest = Limits::is_signed ? -bound : 0.0;
        if (cut >= lowest && cut < bound)
            return static_cast<T>(cut);
    }
    return std::nullopt;
}

// Absent: 50; present: at most 50, and 1 below 2.
int32_t ReadMinLevel(const nlohmann::json& challenge, const char* key)
{
    const nlohmann::json& value = Json::GetOrNull(challenge, key);
    if (!value.is_number())
        return kMinLevelLimit;
    // Clamped while still a double, so a huge number never reaches the int32_t cast. Examples: 1.9
    // gives 1, 7.8 gives 7, 75 gives 50.
    const double cut = std::trunc(value.get<double>());
    if (cut < 2.0)
        return 1;
    return cut > kMinLevelLimit ? kMinLevelLimit : static_cast<int32_t>(cut);
}
}

ChallengeInfo::ChallengeInfo(std::string lid, std::pair<uint64_t, uint64_t> times, nlohmann::json data,
                             std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
    : m_Leaderboard(std::move(leaderboard)), m_Data(std::move(data)), m_Lid(std::move(lid)),
      m_StartTime(times.first), m_EndTime(times.second)
{}

ChallengeInfo::~ChallengeInfo() = default;

uint64_t ChallengeInfo::GetServerNow()
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    Nimbrel::Manager* manager = bridge ? bridge->GetManager() : nullptr;
    const Nimbrel::Utils::Utils* utils = manager ? manager->GetUtils() : nullptr;
    // The helper's timestamp is in milliseconds: 5999 becomes 5. Each pointer on the way may be
    // null, and any null leads to the fallback below.
    if (const Nimbrel::Utils::UtilsHelper* helper = utils ? utils->GetHelper() : nullptr)
        return helper->GetServerTimestamp() / 1000;
    const int64_t ms = Nimbrel_Helper::GetServerTimeMs();
    // A negative time must not reach the unsigned cast, where it would become a huge number and
    // make every challenge look closed.
    return ms > 0 ? static_cast<uint64_t>(ms) / 1000 : 0;
}

uint64_t ChallengeInfo::GetCloseTime() const
{
    // Both times are unsigned, so the comparison guards against wrapping: end 1000 and calculating
    // time 300 give 700, but 1200 gives 0 and not a value near the 64-bit maximum.
    return m_EndTime > m_CalculatingTime ? m_EndTime - m_CalculatingTime : 0;
}

bool ChallengeInfo::Parse(const std::string& lid)
{
    m_Lid = lid;
    const nlohmann::json& challenge = Json::GetOrNull(m_Data, "challenge");
    if (!challenge.is_object())
        return false;
    // Read before the close check, since GetCloseTime subtracts it.
    if (auto calculating = ChallengeNumber<uint64_t>(Json::GetOrNull(challenge, "calculating_time")))
        m_CalculatingTime = *calculating;
    if (GetServerNow() >= GetCloseTime())
        return false;
    const auto cid = ChallengeNumber<int32_t>(Json::GetOrNull(challenge, "cid"));
    if (!cid) {
        Plinth::Log("Challange ID is missing\n");
        return false;
    }
    m_Cid = *cid;
    if (auto delay = ChallengeNumber<uint64_t>(Json::GetOrNull(challenge, "start_delay")))
        m_StartDelay = *delay;
    m_Location = -1;
    m_MinLevelShow = ReadMinLevel(challenge, "min_level_show");
    m_MinLevelUnlocked = ReadMinLevel(challenge, "min_level_unlocked");
    const nlohmann::json& name = Json::GetOrNull(challenge, "name");
    m_Title = name.is_string() ? name.get<std::string>() : std::string();
    const nlohmann::json& rewards = Json::GetOrNull(challenge, "rewards");
    if (rewards.is_object()) {
        for (const auto& [key, value] : rewards.items()) {
            // Reward keys map to the indexes of the reward map, coins to 0 and gems to 1; other
            // keys get -1 and are skipped.
            const int32_t currency = key == "coins" ? 0 : key == "gems" ? 1 : -1;
            const auto amount = ChallengeNumber<int32_t>(value);
            if (currency >= 0 && amount)
                m_Rewards[currency] = *amount;
        }
    }
    const nlohmann::json& locations = Json::GetOrNull(challenge, "locations");
    // An empty array passes here, but SetupForLocation then refuses every location.
    if (!locations.is_array()) {
        Plinth::Log("Challange locations are missing\n");
        return false;
    }
    for (const nlohmann::json& element : locations)
        if (auto location = ChallengeNumber<int32_t>(element))
            m_Locations.push_back(*location);
    return true;
}

bool ChallengeInfo::SetupForLocation(int32_t location)
{
    const GameData* data = GameData::GetInstance();
    if (!data || !GameContext::GetInstance())
        return false;
    const char* locationName = LocationContext::GetLocationName(location);
    if (!locationName)
        return false;
    const std::string tag = std::string("C_") + locationName;
    if (std::find(m_Locations.begin(), m_Locations.end(), location) == m_Locations.end() ||
        !data->FindPlayerTag(tag.c_str()))
        return false;
    // Set before LoadLevels and IsCompleted, which both look things up by this location.
    m_Location = location;
    LoadLevels();
    // IsCompleted is false for an empty level list, so this returns true even if no levels could
    // be loaded; IsPlayable is what holds such a challenge back.
    return !IsCompleted();
}

void ChallengeInfo::LoadLevels()
{
    // Only a filled list stops the loading. After a missing config or set the list stays empty,
    // and a later call tries again.
    if (!m_Levels.empty())
        return;
    const nlohmann::json& config = GameData::GetGameConfig();
    if (config.is_null()) {
        if (DLC_Helper* content = DLC_Helper::GetInstance())
            content->CheckDownloadParseGameConfig();
        return;
    }
    const nlohmann::json& location = Json::GetOrNull(Json::GetOrNull(config, "locations"),
                                                     std::to_string(m_Location).c_str());
    const nlohmann::json& set =
        Json::GetOrNull(Json::GetOrNull(location, "levelsChallenge"), std::to_string(m_Cid).c_str());
    // Covers a missing location, a missing "levelsChallenge" and a missing challenge number alike,
    // as the lookups are chained.
    if (!set.is_object())
        return;
    // Challenge sets leave the fuel price out; an absent one reads 0.
    const std::string path =
        "locations[" + std::to_string(m_Location) + "].levelsChallenge[" + std::to_string(m_Cid) + "]";
    const LocationContext::LevelDataMap thresholds = LocationContext::ParseLevelThresholds(set, path, false);
    const LocationContext::StarRewardMap rewards = LocationContext::ParseLevelStarRewards(set);
    // Not reset per level: a level without its own banner shows the last one before it.
    std::string banner;
    for (const auto& [level, values] : thresholds) {
        const auto starRewards = rewards.find(level);
        const nlohmann::json& levelBanner =
            Json::GetOrNull(Json::GetOrNull(set, std::to_string(level).c_str()), "levelBanner");
        if (levelBanner.is_string())
            banner = levelBanner.get<std::string>();
        // A level without an entry among the star rewards gets default-constructed ones, so each
        // level with thresholds is still created.
        m_Levels[level] = std::make_unique<Level>(
            1, values, starRewards != rewards.end() ? starRewards->second : StarRewards(), banner);
    }
}

bool ChallengeInfo::IsCompleted() const
{
    const GameData* data = GameData::GetInstance();
    // Without the empty check, a progress of 0 would equal a level count of 0 and the challenge
    // would count as completed.
    if (!data || m_Levels.empty())
        return false;
    return data->GetChallengeProgress(m_Location, m_Cid) == GetLevelCount();
}

bool ChallengeInfo::IsAvailable() const
{
    const GameData* data = GameData::GetInstance();
    if (!data)
        return false;
    // The close time itself is already too late, matching the check in Parse: with a close time of
    // 700, 699 is still available and 700 is not.
    return static_cast<uint32_t>(data->GetLastUnlockedLevel(m_Location)) >=
               static_cast<uint32_t>(m_MinLevelShow) &&
           !IsCompleted() && data->GetChallengeProgress(m_Location, m_Cid) != -1 &&
           GetServerNow() < GetCloseTime();
}

// A challenge without levels has nothing to play.
bool ChallengeInfo::IsPlayable() const
{
    GameData* data = GameData::GetInstance();
    // The order matters: IsAvailable returns false when there is no GameData, so the pointer is
    // not used while null.
    return !m_Levels.empty() && IsAvailable() && data->GetLevelStars(m_Location, m_MinLevelUnlocked) > 0;
}

void ChallengeInfo::RemoveIfFinished()
{
    const GameData* data = GameData::GetInstance();
    ChallengeManager* manager = ChallengeManager::GetInstance();
    if (!data || !manager)
        return;
    if (IsCompleted() || data->GetChallengeProgress(m_Location, m_Cid) == -1) {
        // A copy, because the removal destroys this object and m_Lid with it; a reference would
        // dangle inside the manager. Nothing here may touch a member after the call.
        const std::string lid = m_Lid;
        manager->RemoveChallenge(lid);
    }
}

const Level* ChallengeInfo::FindLevel(int32_t level) const
{
    const auto entry = m_Levels.find(level);
    return entry != m_Levels.end() ? entry->second.get() : nullptr;
}

std::map<int32_t, const Level*> ChallengeInfo::GetLevels() const
{
    // A new map on each call, holding borrowed pointers; the challenge keeps ownership of the
    // levels.
    std::map<int32_t, const Level*> levels;
    for (const auto& [number, level] : m_Levels)
        levels.emplace(number, level.get());
    return levels;
}
}

// One challenge: a location event that the game services publish as a leaderboard. Its "data" names
// the challenge number, the locations, the player levels that show and unlock it, its rewards and
// timing; the location's "levelsChallenge" in the game config holds its levels. The challenge manager
// builds, times and removes challenges. Main thread only.
#pragma once

#include "Nimbrel/Context/Leaderboard.h"
#include "Src/Flight/sh_Level.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Skyhaul
{
class ChallengeInfo
{
public:
    // Phases the challenge manager sets as time passes.
    static constexpr int32_t kPhaseBeforeOpen = 1;
    static constexpr int32_t kPhaseOpen = 2;
    static constexpr int32_t kPhaseEnded = 3;

    // times: the leaderboard's {start, end} in seconds. Owns the leaderboard record (may be null).
    ChallengeInfo(std::string lid, std::pair<uint64_t, uint64_t> times, nlohmann::json data,
                  std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    ~ChallengeInfo();
    ChallengeInfo(const ChallengeInfo&) = delete;
    ChallengeInfo& operator=(const ChallengeInfo&) = delete;

    // Reads the challenge data. False rejects the challenge: no "challenge" object, no numeric "cid",
    // no "locations" array, or already past its close time. Members of the wrong type count as absent;
    // "rewards" members and "locations" elements that are not numbers are skipped.
    bool Parse(const std::string& lid);

    uint64_t GetOpenTime() const { return m_StartTime + m_StartDelay; }
    // 0 when the calculating time reaches past the end: such a challenge is closed from the start.
    uint64_t GetCloseTime() const;
    uint64_t GetEndTime() const { return m_EndTime; }

    // Binds the challenge to the location and loads its levels. False without player data or game
    // context, when the location has no name, is not one of the challenge's, the player lacks the tag
    // "C_<location name>", or the challenge is completed (the location stays set then).
    bool SetupForLocation(int32_t location);
    // Fills the level list from the location's "levelsChallenge" once; without a game config asks the
    // content-download helper for it instead. A level without "levelBanner" takes the last one seen.
    void LoadLevels();

    // The player's progress equals the level count; never while the level list is empty.
    bool IsCompleted() const;
    // Shown: the location's last unlocked level reaches "min_level_show", not completed, not lost
    // (progress -1) and before the close time.
    bool IsAvailable() const;
    // Available with levels, and the player has stars on level "min_level_unlocked".
    bool IsPlayable() const;
    // Asks the challenge manager to remove this challenge when it is completed or lost; that
    // destroys it.
    void RemoveIfFinished();

    // The leaderboard id.
    std::string GetName() const { return m_Lid; }
    // -1 until SetupForLocation binds it.
    int32_t GetLocation() const { return m_Location; }
    // The challenge number.
    int32_t GetLevel() const { return m_Cid; }
    // The "name" of the challenge data; empty without one.
    const std::string& GetTitle() const { return m_Title; }
    int32_t GetMinLevelShow() const { return m_MinLevelShow; }
    int32_t GetMinLevelUnlocked() const { return m_MinLevelUnlocked; }
    const std::vector<int32_t>& GetLocations() const { return m_Locations; }
    RewardMap GetRewards() const { return m_Rewards; }

    int32_t GetLevelCount() const { return static_cast<int32_t>(m_Levels.size()); }
    // Null when the challenge has no such level; valid while the challenge lives.
    const Level* FindLevel(int32_t level) const;
    // Valid while the challenge lives.
    std::map<int32_t, const Level*> GetLevels() const;

    int32_t GetPhase() const { return m_Phase; }
    void SetPhase(int32_t phase) { m_Phase = phase; }

    const Nimbrel::Context::Leaderboard* GetLeaderboard() const { return m_Leaderboard.get(); }

    // The game-services server time in whole seconds: the client's clock when the bridge has its
    // manager, else the bridge stand-in's.
    static uint64_t GetServerNow();

private:
    int32_t m_Phase = 0;
    std::unique_ptr<Nimbrel::Context::Leaderboard> m_Leaderboard;
    nlohmann::json m_Data;
    std::string m_Lid;
    int32_t m_Cid = 0;
    int32_t m_Location = -1;
    int32_t m_MinLevelShow = 50;
    int32_t m_MinLevelUnlocked = 50;
    std::string m_Title;
    uint64_t m_StartTime = 0;
    uint64_t m_EndTime = 0;
    uint64_t m_StartDelay = 0;
    uint64_t m_CalculatingTime = 0;
    RewardMap m_Rewards;
    std::map<int32_t, std::unique_ptr<Level>> m_Levels;
    std::vector<int32_t> m_Locations;
};
}

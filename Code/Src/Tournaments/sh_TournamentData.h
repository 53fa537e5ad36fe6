// The description of one classic tournament or daily race, read from the "data" text of a leaderboard
// the game services publish: its kind, location, phase times, fuel price, score target and reward
// tables, with the reward look-ups and the checkpoint progress the screens show. The tournament manager
// creates, owns and replaces descriptions. Main thread only.
//
// The document is outside input: Parse refuses what cannot describe a competition and never throws;
// an optional member of the wrong type, or a number that does not fit its field (a fraction beyond the
// int range, a negative time), keeps its default. Table keys are member names read as atoi reads them.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::Context
{
class Leaderboard;
}

namespace Skyhaul
{
class TournamentData
{
public:
    // Seconds since 1970 on the server clock.
    struct Times
    {
        uint64_t start = 0;
        uint64_t end = 0;
        uint64_t startDelay = 0;
        uint64_t calculatingTime = 0;
    };

    // name is the leaderboard id; data the parsed document. The description owns the record it was
    // built from (null is allowed: "limit" then reads 0).
    TournamentData(std::string name, const Times& times, nlohmann::json data,
                   std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboardContext);
    virtual ~TournamentData();
    TournamentData(const TournamentData&) = delete;
    TournamentData& operator=(const TournamentData&) = delete;

    // False, with a line in the debug log, for a document that names no kind, location or seed; the
    // creator then destroys the description.
    bool Parse();
    // Fills the "rewards", "checkpoint_rewards" and "cumulative_rewards" tables from an object (inline,
    // or a downloaded rewards document); a table absent or not an object keeps what it held.
    void ParseRewards(const nlohmann::json& document);

    uint64_t GetOpeningTime() const;
    uint64_t GetCalculatingStartTime() const;
    uint64_t GetEndTime() const;
    uint64_t GetResultsEndTime() const;
    // The end less "registration_fuse_time", the end itself when the fuse is not shorter than it.
    uint64_t GetRegistrationEndTime() const;
    uint64_t GetFillGroupMaxTime() const;
    // After the end, once 15 hours have passed or the final results arrived.
    bool AreResultsReady() const;

    // 0 classic tournament, 1 daily race, -1 before Parse.
    int32_t GetType() const { return m_Type; }
    int32_t GetLocation() const { return m_Location; }
    int32_t GetMinLevelUnlocked() const { return m_MinLevelUnlocked; }
    int32_t GetFuel() const { return m_Fuel; }
    int32_t GetTopVisiblePlayers() const { return m_TopVisiblePlayers; }
    uint32_t GetSeed() const { return m_Seed; }
    int32_t GetLimit() const { return m_Limit; }
    int32_t GetTargetScore() const { return m_TargetScore; }
    const char* GetName() const { return m_Name.c_str(); }
    // Null when built without one.
    const Nimbrel::Context::Leaderboard* GetLeaderboard() const { return m_LeaderboardContext.get(); }
    float GetLastProgress() const { return m_LastProgress; }
    void SetFinalResults() { m_FinalResults = 1; }

    // The reward of loot box number box at the highest threshold not above level; a shared null value
    // when there is none.
    const nlohmann::json& GetLootboxReward(uint32_t level, int32_t box) const;
    // The reward of a rank at the current (or the last shown) progress: a share of a checkpoint's pool,
    // else the "rewards" entry of the rank, or the sum of the cumulative steps reached; null when none.
    nlohmann::json GetRankReward(int32_t rank, bool current) const;
    // What the thresholds crossed between the last shown and the current progress add; null without
    // checkpoint or cumulative tables.
    nlohmann::json GetRewardsIncrease() const;
    // Computes the progress from a leaderboard reply's "members" (an object or array of member
    // objects) and, on the first call, restores the checkpoint last shown from the saved
    // "<name>_last_level". The progress to show.
    float UpdateFromMembers(const nlohmann::json& members);
    // The highest threshold not above progress; -1 for none.
    int32_t GetCheckpoint(float progress) const;
    // The current checkpoint becomes the last shown one, saved under "<name>_last_level".
    void SaveLastCheckpoint();
    bool AreRewardsIncreased() const { return m_LastCheckpoint != m_CurrentCheckpoint; }
    // 0 static rewards, 1 checkpoint pools, 2 cumulative steps.
    int32_t GetRewardMode() const;
    // Marks the player's "completed" in the player-data store when an item of the list (leaderboard
    // members) has a "score" of at least the target.
    void CheckCompleted(const nlohmann::json& list) const;

    // The rewards document to download (the smallest name), null when the description names none. Its
    // state: 0 not loaded, -1 loading, 1 loaded; -1 also when there is none.
    const char* GetRewardFileName() const;
    int32_t GetRewardState() const;
    // Nothing when there is no rewards document.
    void SetRewardState(int32_t state);

private:
    using Table = std::vector<std::pair<uint32_t, nlohmann::json>>;

    uint64_t m_StartTime;
    uint64_t m_EndTime;
    uint64_t m_StartDelay;
    uint64_t m_CalculatingTime;
    std::string m_Name;
    nlohmann::json m_Data;
    std::unique_ptr<Nimbrel::Context::Leaderboard> m_LeaderboardContext;
    Table m_LootboxTable;
    Table m_RewardTable;
    Table m_CheckpointTable;
    Table m_CumulativeTable;
    // Key 0 the paid multiplier, key 1 the free one.
    std::map<int32_t, float> m_TargetMultipliers{{0, 0.1f}, {1, 0.001f}};
    int32_t m_Location = -1;
    int32_t m_Type = -1;
    int32_t m_MinLevelUnlocked = 1;
    int32_t m_Fuel = 0;
    int32_t m_TopVisiblePlayers = -1;
    int32_t m_Limit = 0;
    int32_t m_FinalResults = -1;
    int32_t m_TargetScore = 0;
    int32_t m_LastCheckpoint = -1;
    float m_LastProgress = 0.0f;
    int32_t m_CurrentCheckpoint = -1;
    float m_CurrentProgress = 0.0f;
    std::map<std::string, int32_t> m_RewardFiles;
    uint32_t m_Seed = 0;
    uint64_t m_KeepResultsTime = 0;
    uint64_t m_RegistrationFuseTime = 0;
    uint64_t m_FillGroupMaxTime = 60;
};
}

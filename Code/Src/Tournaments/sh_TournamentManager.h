// Stand-in for the tournament manager: records its calls, its construction and its destruction in
// StandInLog, and answers with the tournaments a test sets (none until then). The game context publishes
// it. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Nimbrel::Context
{
class Leaderboard;
}

namespace Skyhaul
{
// Named apart from the real description (sh_TournamentData.h) until the callers move to it, so that the
// two never meet in one program under one name.
struct StandInTournamentData;
using TournamentData = StandInTournamentData;

struct StandInTournamentData
{
    std::string Id;
    // The level whose stars the player needs to take part.
    int RequirementId = 0;
    // What each of the tournament's levels costs to play.
    int Fuel = 0;
    // Server time in seconds.
    int64_t EndTime = 0;
    // What generates the tournament's levels; the same for every player.
    uint32_t Seed = 0;
    // The score that ends a daily race's level.
    int TargetScore = 0;
    // How many of the leaderboard's best players the sliders show.
    int TopVisiblePlayers = 0;
    // What AreResultsReady answers.
    bool ResultsReady = false;
    // Rank -> currency -> amount.
    std::map<int, std::map<int32_t, int32_t>> RankRewards{};

    // Filled from where SetTournamentData puts it.
    int Location = 0;
    // 0 tournament, 1 daily race.
    int Type = 0;
    // Set by MarkResultsSeen.
    bool ResultsSeen = false;

    const std::string& GetName() const { return Id; }
    int GetLocation() const { return Location; }
    int GetType() const { return Type; }
    uint32_t GetSeed() const { return Seed; }
    int GetFuel() const { return Fuel; }
    int64_t GetEndTime() const { return EndTime; }
    int GetTargetScore() const { return TargetScore; }
    int GetMinLevelUnlocked() const { return RequirementId; }
    int GetTopVisiblePlayers() const { return TopVisiblePlayers; }
    bool AreResultsReady() const;
    // Empty for a rank without a reward.
    std::map<int32_t, int32_t> GetRankReward(int rank) const;
    // The stand-in keeps no ranks: the call is only recorded.
    void UpdateRanks(const nlohmann::json& members) const;
    // Recorded; the tournament then counts as over once its end has passed.
    void MarkResultsSeen();
};

class TournamentManager
{
public:
    static constexpr int kStateRunning = 2;
    static constexpr int kTokens = 0;
    static constexpr int kScore = 1;

    TournamentManager();
    ~TournamentManager();

    // Null until published; cleared when the published one is destroyed.
    static TournamentManager* GetInstance();
    static void SetInstance(TournamentManager* instance);

    void Init();
    void Update(float dt);

    // 0 for a tournament never set.
    int GetTournamentState(int location, int type) const;
    // Null for a tournament never set; valid until the answers change.
    const TournamentData* GetTournamentData(int location, int type) const;
    // The tournament of that name among those set (the first in location and type order); null for none.
    TournamentData* FindTournament(const std::string& name) const;
    // The playing level parsed from a tournament's id; 0 for one never set.
    int GetTournamentPlayingLevel(const std::string& tournamentId) const;
    // Kind kTokens or kScore; 0 when absent.
    int GetTokens(const std::string& tournamentId, int kind) const;
    // The tournament's "playing_level", 1 for one never set; SetPlayingLevel sets it, and so does
    // SetTournamentPlayingLevel.
    int GetPlayingLevel(const std::string& name) const;
    // The player's group in the named tournament; -1 (not registered) until set.
    int GetTournamentGroup(const std::string& name) const;
    void SetPlayingLevel(const std::string& name, int level);
    // The player's group in the tournament, under "group" of its entry in the tournaments' JSON store
    // (TournamentPlayerData); recorded.
    void SetGroup(const std::string& tournamentId, int32_t group);
    // The manager no longer takes the tournament as its current one.
    void ForgetCurrentTournament(const std::string& name);
    // The score kept for the location's tournament of the type; 0 until set.
    int GetScore(int location, int type) const;
    void SetScore(int location, int score, int type);
    // The server's player data replaces the player's own tournament values: recorded only.
    void ResetPlayerData();
    void AddFinishedTournamentData(const std::string& lid);
    // A tournament or daily-race leaderboard from the game services appeared, changed or went away.
    // The manager owns the record; the stand-in records and logs its id, then frees it.
    void AddLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    void UpdateLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    void RemoveTournamentLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    void RemoveDailyRaceLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    void ScheduleAssignedLidRequest();
    // Drops the records of the location's finished tournaments of the type.
    void RemoveFinishedTournaments(int location, int type);
    // Seconds left in the player's current phase of the tournament; 0 until set.
    int GetSecondsLeft(const TournamentData& data) const;
    // An integer of a section of the tournaments' JSON store; the default until set.
    int GetJsonStoreInt(const std::string& section, const std::string& key, int defaultValue) const;

    static void SetTournamentState(int location, int type, int state);
    static void SetTournamentData(int location, int type, const TournamentData& data);
    static void SetTournamentPlayingLevel(const std::string& tournamentId, int level);
    static void SetTokens(const std::string& tournamentId, int kind, int value);
    static void SetSecondsLeft(const std::string& name, int seconds);
    static void SetTournamentGroup(const std::string& name, int group);
    static void SetJsonStoreInt(const std::string& section, const std::string& key, int value);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();
};
}

// The game's registry of competitions: the descriptions of the live tournament and daily-race
// leaderboards and of recently finished tournaments, and for every location and type (0 tournament,
// 1 daily race) the competition shown there and its state. Recomputes the states when leaderboards
// change, when player data arrives and at the next phase boundary, and raises "TOURNAMENT_UPDATED".
// One instance, created by the game context, which publishes itself. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"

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
class TournamentData;
class TournamentPlayers;

class TournamentManager : public EventHandler
{
public:
    static constexpr int kTypeTournament = 0;
    static constexpr int kTypeDailyRace = 1;
    static constexpr unsigned kTypeCount = 2;

    static constexpr int kStateNone = 0;
    static constexpr int kStateAnnounced = 1;
    static constexpr int kStateRunning = 2;
    static constexpr int kStateFinished = 3;

    TournamentManager();
    ~TournamentManager() override;

    // Null before construction and after destruction.
    static TournamentManager* GetInstance();
    // The registry of leaderboard members' public data the manager owns; null without a manager.
    static TournamentPlayers* GetTournamentPlayers();

    void Init();
    void Update();
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Each call takes the record, a copy of one whose data names a tournament or a daily race.
    void AddLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    void UpdateLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    void RemoveTournamentLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    void RemoveDailyRaceLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);

    // The bridge's player data: the store and both assigned ids go before the new values come.
    void ResetPlayerData();
    void AddFinishedTournamentData(const std::string& lid);
    // The assigned ids are asked for on the next Update.
    void ScheduleAssignedLidRequest();

    // The player's values in a competition, by its name.
    static int GetPlayingLevel(const std::string& name);
    static void SetPlayingLevel(const std::string& name, int level);
    static int GetGroup(const std::string& name);
    static void SetGroup(const std::string& name, int group);
    static uint64_t GetStartDelay(const std::string& name);
    static void SetStartDelay(const std::string& name, uint64_t delay);

    // 0 (none) for a type of 2 or more.
    int GetTournamentState(int location, unsigned type) const;
    // Null for a type of 2 or more or a location without a competition.
    TournamentData* GetTournamentData(int location, unsigned type) const;
    // The live descriptions first, then the finished ones.
    TournamentData* FindTournamentData(const std::string& lid) const;

    // Type 0 or 1; 0 for a location without a score.
    int GetScore(int location, int type) const;
    void SetScore(int location, int score, int type);
    void AddScore(int location, int points, int type);

    // Seconds until the end of the player's current phase of the competition; 0 without a manager.
    static uint32_t GetTimeLeft(const TournamentData* data);
    // The gameplay flow starts level 1 of the named tournament.
    void SetStartingTournament(const std::string& name);
    const std::string& GetStartingTournament() const { return m_StartingTournamentName; }
    // The gameplay flow leaves the tournament's first levels; states are recomputed shortly after.
    void ClearStartingTournament(const char* name);
    void DownloadRewardData(TournamentData* data);
    // Destroys every finished description of the location and type.
    void RemoveFinished(int location, unsigned type);

private:
    using DescriptionMap = std::map<std::string, std::unique_ptr<TournamentData>>;
    struct TypeSlot
    {
        std::map<int, int> states;
        std::map<int, std::string> lids;
        std::map<int, int> scores;
    };
    struct Candidate;

    static void ReadLeaderboard(DescriptionMap& map,
                                std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard);
    void UpdateStates();
    void RunStatePass(unsigned type);
    void PlaceDescriptions(unsigned type, const std::map<int, std::string>& previousLids,
                           const std::map<int, int>& previousStates);
    void SendInitOnce(const TournamentData& data) const;
    void RemoveFinishedExcept(int location, unsigned type, const std::string& kept);
    void RequestAssignedLids();
    void OnAssignedLidResponse(const nlohmann::json& reply);
    void RequestPendingFinished();
    void OnTournamentDataResponse(const nlohmann::json& reply);
    void RecomputeAndNotify();
    const TypeSlot* FindSlot(int type) const;

    uint64_t m_NextUpdateTime = 0;
    bool m_BelowLevelGate = false;
    int32_t m_LidRequestCountdown = 0;
    std::string m_StartingTournamentName;
    DescriptionMap m_ActiveTournaments;
    DescriptionMap m_FinishedTournaments;
    TypeSlot m_TypeSlots[kTypeCount];
    std::map<std::string, int32_t> m_PendingFinished;
    std::string m_AssignedDailyRaceLid;
    std::string m_AssignedTournamentLid;
    std::unique_ptr<TournamentPlayers> m_Players;
};
}

// The tournament manager's stand-in.
#include "Src/Tournaments/sh_TournamentManager.h"

#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/Tournaments/sh_TournamentPlayers.h"

#include "Nimbrel/Context/Leaderboard.h"
#include "Plinth/Log.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <nlohmann/json.hpp>

#include <map>
#include <utility>

namespace Skyhaul
{
namespace
{
struct TournamentAnswers
{
    std::map<std::pair<int, int>, int> States;
    std::map<std::pair<int, int>, TournamentData> Data;
    std::map<std::string, int> PlayingLevels;
    std::map<std::pair<std::string, int>, int> Tokens;
    std::map<std::pair<int, int>, int> Scores;
    std::map<std::string, int> SecondsLeft;
    std::map<std::string, int> Groups;
    std::map<std::pair<std::string, std::string>, int> JsonStore;
};

TournamentAnswers& CurrentTournamentAnswers()
{
    static TournamentAnswers answers;
    return answers;
}

template <typename Map> int TournamentAnswerOrZero(const Map& map, const typename Map::key_type& key)
{
    const auto found = map.find(key);
    return found == map.end() ? 0 : found->second;
}

TournamentManager* g_TournamentManagerInstance = nullptr;
TournamentPlayers* g_TournamentPlayers = nullptr;

// What the game services' leaderboard relay handed over, recorded and logged; the record goes here.
void NoteTournamentLeaderboard(const char* operation, const char* change,
                               const std::unique_ptr<Nimbrel::Context::Leaderboard>& leaderboard)
{
    const std::string lid = leaderboard ? leaderboard->GetLid() : std::string();
    StandInLog::Record(StandInCall(operation, lid));
    Plinth::Log("TournamentManager: leaderboard \"%s\" %s\n", lid.c_str(), change);
}
}

bool TournamentData::AreResultsReady() const
{
    StandInLog::Record(StandInCall("TournamentData::AreResultsReady", Id));
    return ResultsReady;
}

void TournamentData::MarkResultsSeen()
{
    StandInLog::Record(StandInCall("TournamentData::MarkResultsSeen", Id));
    ResultsSeen = true;
}

std::map<int32_t, int32_t> TournamentData::GetRankReward(int rank) const
{
    StandInLog::Record(StandInCall("TournamentData::GetRankReward", Id, rank));
    const auto found = RankRewards.find(rank);
    return found == RankRewards.end() ? std::map<int32_t, int32_t>() : found->second;
}

void TournamentData::UpdateRanks(const nlohmann::json& members) const
{
    StandInLog::Record(StandInCall("TournamentData::UpdateRanks", Id, members.dump()));
}

TournamentManager::TournamentManager() : m_Players(std::make_unique<TournamentPlayers>())
{
    StandInLog::Record("TournamentManager::TournamentManager()");
    g_TournamentPlayers = m_Players.get();
}

TournamentManager::~TournamentManager()
{
    StandInLog::Record("TournamentManager::~TournamentManager()");
    if (g_TournamentPlayers == m_Players.get())
        g_TournamentPlayers = nullptr;
    if (g_TournamentManagerInstance == this)
        g_TournamentManagerInstance = nullptr;
}

TournamentManager* TournamentManager::GetInstance()
{
    return g_TournamentManagerInstance;
}

void TournamentManager::SetInstance(TournamentManager* instance)
{
    g_TournamentManagerInstance = instance;
}

TournamentPlayers* TournamentManager::GetTournamentPlayers()
{
    return g_TournamentPlayers;
}

void TournamentManager::AddLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    NoteTournamentLeaderboard("TournamentManager::AddLeaderboard", "added", leaderboard);
}

void TournamentManager::UpdateLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    NoteTournamentLeaderboard("TournamentManager::UpdateLeaderboard", "updated", leaderboard);
}

void TournamentManager::RemoveTournamentLeaderboard(
    std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    NoteTournamentLeaderboard("TournamentManager::RemoveTournamentLeaderboard", "removed as a tournament",
                              leaderboard);
}

void TournamentManager::RemoveDailyRaceLeaderboard(std::unique_ptr<Nimbrel::Context::Leaderboard> leaderboard)
{
    NoteTournamentLeaderboard("TournamentManager::RemoveDailyRaceLeaderboard", "removed as a daily race",
                              leaderboard);
}

void TournamentManager::Init()
{
    StandInLog::Record("TournamentManager::Init()");
}

void TournamentManager::Update(float dt)
{
    StandInLog::Record(StandInCall("TournamentManager::Update", dt));
}

int TournamentManager::GetTournamentState(int location, int type) const
{
    StandInLog::Record(StandInCall("TournamentManager::GetTournamentState", location, type));
    return TournamentAnswerOrZero(CurrentTournamentAnswers().States, {location, type});
}

TournamentData* TournamentManager::FindTournament(const std::string& name) const
{
    StandInLog::Record(StandInCall("TournamentManager::FindTournament", name));
    for (auto& entry : CurrentTournamentAnswers().Data)
        if (entry.second.Id == name)
            return &entry.second;
    return nullptr;
}

const TournamentData* TournamentManager::GetTournamentData(int location, int type) const
{
    StandInLog::Record(StandInCall("TournamentManager::GetTournamentData", location, type));
    const std::map<std::pair<int, int>, TournamentData>& data = CurrentTournamentAnswers().Data;
    const auto found = data.find({location, type});
    return found == data.end() ? nullptr : &found->second;
}

int TournamentManager::GetTournamentPlayingLevel(const std::string& tournamentId) const
{
    StandInLog::Record(StandInCall("TournamentManager::GetTournamentPlayingLevel", tournamentId));
    return TournamentAnswerOrZero(CurrentTournamentAnswers().PlayingLevels, tournamentId);
}

int TournamentManager::GetTokens(const std::string& tournamentId, int kind) const
{
    StandInLog::Record(StandInCall("TournamentManager::GetTokens", tournamentId, kind));
    return TournamentAnswerOrZero(CurrentTournamentAnswers().Tokens, {tournamentId, kind});
}

int TournamentManager::GetPlayingLevel(const std::string& name) const
{
    StandInLog::Record(StandInCall("TournamentManager::GetPlayingLevel", name));
    const std::map<std::string, int>& levels = CurrentTournamentAnswers().PlayingLevels;
    const auto found = levels.find(name);
    return found == levels.end() ? 1 : found->second;
}

void TournamentManager::SetPlayingLevel(const std::string& name, int level)
{
    StandInLog::Record(StandInCall("TournamentManager::SetPlayingLevel", name, level));
    CurrentTournamentAnswers().PlayingLevels[name] = level;
}

void TournamentManager::SetGroup(const std::string& tournamentId, int32_t group)
{
    StandInLog::Record(StandInCall("TournamentManager::SetGroup", tournamentId, group));
    TournamentPlayerData::SetInt(tournamentId, "group", group);
}

void TournamentManager::ForgetCurrentTournament(const std::string& name)
{
    StandInLog::Record(StandInCall("TournamentManager::ForgetCurrentTournament", name));
}

int TournamentManager::GetScore(int location, int type) const
{
    StandInLog::Record(StandInCall("TournamentManager::GetScore", location, type));
    return TournamentAnswerOrZero(CurrentTournamentAnswers().Scores, {location, type});
}

void TournamentManager::SetScore(int location, int score, int type)
{
    StandInLog::Record(StandInCall("TournamentManager::SetScore", location, score, type));
    CurrentTournamentAnswers().Scores[{location, type}] = score;
}

void TournamentManager::ResetPlayerData()
{
    StandInLog::Record("TournamentManager::ResetPlayerData()");
    TournamentPlayerData::Clear();
}

void TournamentManager::AddFinishedTournamentData(const std::string& lid)
{
    StandInLog::Record(StandInCall("TournamentManager::AddFinishedTournamentData", lid));
}

void TournamentManager::ScheduleAssignedLidRequest()
{
    StandInLog::Record("TournamentManager::ScheduleAssignedLidRequest()");
}

void TournamentManager::RemoveFinishedTournaments(int location, int type)
{
    StandInLog::Record(StandInCall("TournamentManager::RemoveFinishedTournaments", location, type));
}

int TournamentManager::GetSecondsLeft(const TournamentData& data) const
{
    StandInLog::Record(StandInCall("TournamentManager::GetSecondsLeft", data.Id));
    return TournamentAnswerOrZero(CurrentTournamentAnswers().SecondsLeft, data.Id);
}

int TournamentManager::GetJsonStoreInt(const std::string& section, const std::string& key,
                                       int defaultValue) const
{
    StandInLog::Record(StandInCall("TournamentManager::GetJsonStoreInt", section, key, defaultValue));
    const auto& store = CurrentTournamentAnswers().JsonStore;
    const auto found = store.find({section, key});
    return found == store.end() ? defaultValue : found->second;
}

void TournamentManager::SetTournamentState(int location, int type, int state)
{
    CurrentTournamentAnswers().States[{location, type}] = state;
}

void TournamentManager::SetTournamentData(int location, int type, const TournamentData& data)
{
    TournamentData& stored = CurrentTournamentAnswers().Data[{location, type}];
    stored = data;
    stored.Location = location;
    stored.Type = type;
}

void TournamentManager::SetTournamentPlayingLevel(const std::string& tournamentId, int level)
{
    CurrentTournamentAnswers().PlayingLevels[tournamentId] = level;
}

void TournamentManager::SetTokens(const std::string& tournamentId, int kind, int value)
{
    CurrentTournamentAnswers().Tokens[{tournamentId, kind}] = value;
}

void TournamentManager::SetSecondsLeft(const std::string& name, int seconds)
{
    CurrentTournamentAnswers().SecondsLeft[name] = seconds;
}

void TournamentManager::SetJsonStoreInt(const std::string& section, const std::string& key, int value)
{
    CurrentTournamentAnswers().JsonStore[{section, key}] = value;
}

int TournamentManager::GetTournamentGroup(const std::string& name) const
{
    StandInLog::Record(StandInCall("TournamentManager::GetTournamentGroup", name));
    const std::map<std::string, int>& groups = CurrentTournamentAnswers().Groups;
    const auto found = groups.find(name);
    return found == groups.end() ? -1 : found->second;
}

void TournamentManager::SetTournamentGroup(const std::string& name, int group)
{
    CurrentTournamentAnswers().Groups[name] = group;
}

void TournamentManager::ResetAnswers()
{
    CurrentTournamentAnswers() = TournamentAnswers();
}
}

// The tournament players list's stand-in.
#include "Src/Tournaments/sh_TournamentPlayers.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <nlohmann/json.hpp>

#include <map>

namespace Skyhaul
{
namespace
{
std::map<std::string, TournamentPlayer>& CurrentTournamentPlayers()
{
    static std::map<std::string, TournamentPlayer> players;
    return players;
}
}

const TournamentPlayer* TournamentPlayers::FindPlayer(const std::string& id)
{
    StandInLog::Record(StandInCall("TournamentPlayers::FindPlayer", id));
    const auto& players = CurrentTournamentPlayers();
    const auto found = players.find(id);
    return found == players.end() ? nullptr : &found->second;
}

void TournamentPlayers::StorePlayer(const std::string& id, const nlohmann::json& member)
{
    StandInLog::Record(StandInCall("TournamentPlayers::StorePlayer", id, member.dump()));
    TournamentPlayer& player = CurrentTournamentPlayers()[id];
    player.Id = id;
    const auto nick = member.is_object() ? member.find("nick") : member.end();
    if (member.is_object() && nick != member.end() && nick->is_string())
        player.Nick = nick->get<std::string>();
}

void TournamentPlayers::SetPlayer(const std::string& id, const std::string& socialId, const std::string& nick)
{
    CurrentTournamentPlayers()[id] = {id, socialId, nick};
}

void TournamentPlayers::ResetAnswers()
{
    CurrentTournamentPlayers().clear();
}
}

// Stand-in for the tournament players list: the players the leaderboards named, by game-services id,
// with their social identifiers. Records its calls in StandInLog and answers with the players a test
// sets and those stored since. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Skyhaul
{
struct TournamentPlayer
{
    std::string Id;
    std::string SocialId;
    // The member's "nick"; empty when it has none.
    std::string Nick;
};

class TournamentPlayers
{
public:
    // Null for a player never set or stored; valid until the answers change.
    static const TournamentPlayer* FindPlayer(const std::string& id);
    // Keeps a record for the player of the leaderboard member, with the member's "nick" when it is a
    // text; a record already kept keeps its social identifier.
    static void StorePlayer(const std::string& id, const nlohmann::json& member);

    static void SetPlayer(const std::string& id, const std::string& socialId, const std::string& nick = "");
    // Back to the answers at process start; for tests.
    static void ResetAnswers();
};
}

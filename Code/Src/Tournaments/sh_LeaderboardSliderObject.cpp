// The leaderboard slider's stand-in.
#include "Src/Tournaments/sh_LeaderboardSliderObject.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
void LeaderboardSliderObject::SetTopVisiblePlayers(int count)
{
    // The record is the only effect of this and the other setters: no value is kept in the object,
    // so there is nothing to read back later.
    StandInLog::Record(StandInCall("LeaderboardSliderObject::SetTopVisiblePlayers", count));
}

void LeaderboardSliderObject::SetPlayerId(const std::string& id)
{
    StandInLog::Record(StandInCall("LeaderboardSliderObject::SetPlayerId", id));
}

void LeaderboardSliderObject::SetRank(int rank)
{
    StandInLog::Record(StandInCall("LeaderboardSliderObject::SetRank", rank));
}

void LeaderboardSliderObject::SetRankRewards(const nlohmann::json& rewards)
{
    // The rewards go in as their JSON text, so the record holds the whole table as it was at the
    // time of the call.
    StandInLog::Record(StandInCall("LeaderboardSliderObject::SetRankRewards", rewards.dump()));
}

void LeaderboardSliderObject::SetScore(int score)
{
    StandInLog::Record(StandInCall("LeaderboardSliderObject::SetScore", score));
}

void LeaderboardSliderObject::SetRegistrationRegion(const std::string& region, Orvane::Layout::IObject* flags)
{
    // Only the presence of the flags layout is recorded. The pointer is never followed, so null is
    // accepted here.
    StandInLog::Record(
        StandInCall("LeaderboardSliderObject::SetRegistrationRegion", region, flags != nullptr));
}

void LeaderboardSliderObject::ShowContent(bool shown)
{
    StandInLog::Record(StandInCall("LeaderboardSliderObject::ShowContent", shown));
}
}

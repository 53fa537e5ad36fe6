// The leaderboard slider's stand-in.
#include "Src/Tournaments/sh_LeaderboardSliderObject.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
void LeaderboardSliderObject::SetTopVisiblePlayers(int count)
{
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

void LeaderboardSliderObject::SetRankRewards(const std::map<int32_t, int32_t>& rewards)
{
    std::string text;
    for (const auto& [currency, amount] : rewards)
        text += (text.empty() ? "" : " ") + std::to_string(currency) + ":" + std::to_string(amount);
    StandInLog::Record(StandInCall("LeaderboardSliderObject::SetRankRewards", text));
}

void LeaderboardSliderObject::SetScore(int score)
{
    StandInLog::Record(StandInCall("LeaderboardSliderObject::SetScore", score));
}

void LeaderboardSliderObject::SetRegistrationRegion(const std::string& region, Orvane::Layout::IObject* flags)
{
    StandInLog::Record(
        StandInCall("LeaderboardSliderObject::SetRegistrationRegion", region, flags != nullptr));
}

void LeaderboardSliderObject::ShowContent(bool shown)
{
    StandInLog::Record(StandInCall("LeaderboardSliderObject::ShowContent", shown));
}
}

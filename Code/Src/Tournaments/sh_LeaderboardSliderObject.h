// Stand-in for the leaderboard slider, the control that shows the player's place in a tournament's
// leaderboard: a control without behaviour whose settings are recorded in StandInLog. Main thread
// only.
#pragma once

#include "Src/UI/Controllers/sh_StandInControl.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace Orvane::Layout
{
class IObject;
}

namespace Skyhaul
{
class LeaderboardSliderObject : public StandInControl
{
public:
    LeaderboardSliderObject() = default;

    const char* GetNamePrefix() const override { return "LeaderboardSliderObject-"; }

    void SetTopVisiblePlayers(int count);
    void SetPlayerId(const std::string& id);
    void SetRank(int rank);
    // Currency -> amount.
    void SetRankRewards(const nlohmann::json& rewards);
    void SetScore(int score);
    // The region's flag is taken from the flags layout (not owned; may be null).
    void SetRegistrationRegion(const std::string& region, Orvane::Layout::IObject* flags);
    void ShowContent(bool shown);
};
}

// The base of the UI controls that count down a tournament's or a challenge's time. Only the control
// part exists so far: it answers no input and keeps no time of its own; the tournament it is pointed at
// is recorded in StandInLog.
#pragma once

#include "Framework/UI/ovUI_Control.h"

namespace Skyhaul
{
class TournamentTimer : public Orvane::UI::Control
{
public:
    TournamentTimer() = default;

    void HandleInput(Orvane::CMappedInput&) override {}
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "TournamentTimer-"; }
    // The location's tournament of the type (0 classic, 1 daily race) is the one counted down.
    void SetTournament(int location, int type);
    void OnObjectRegistered(Orvane::Layout::IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override
    {}
};
}

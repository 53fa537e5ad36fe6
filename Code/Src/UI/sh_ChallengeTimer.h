// The timer of a location challenge: a tournament timer that knows its logo object ("TimerLogo") and,
// when named, the challenge it follows; unnamed, it follows its location's latest challenge.
#pragma once

#include "Src/UI/sh_TournamentTimer.h"

#include <string>

namespace Skyhaul
{
class ChallengeTimer : public TournamentTimer
{
public:
    static constexpr const char* kTimerLogoId = "TimerLogo";

    ChallengeTimer() = default;

    // Keeps the object whose "UI_ObjectID" is "TimerLogo" as the timer logo (not owned).
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // The challenge the timer follows from now on; recorded in StandInLog.
    void SetChallenge(const std::string& name);
    Orvane::Layout::IObject* GetTimerLogo() const { return m_TimerLogo; }
    const std::string& GetChallengeName() const { return m_ChallengeName; }

private:
    Orvane::Layout::IObject* m_TimerLogo = nullptr;
    std::string m_ChallengeName;
};
}

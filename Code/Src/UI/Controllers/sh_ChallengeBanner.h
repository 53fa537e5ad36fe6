// The banner that opens a challenge's section of the level selection list: a slider item that carries
// the challenge's countdown.
#pragma once

#include "Src/UI/Controllers/sh_SliderObject.h"

namespace Skyhaul
{
class ChallengeTimer;

class ChallengeBanner : public SliderObject
{
public:
    static constexpr const char* kTimerName = "ChallengeTimer";

    ChallengeBanner() = default;
    ~ChallengeBanner() override;

    // Takes the child control "ChallengeTimer".
    void OnLayoutAttached() override;
    ChallengeBanner* Clone() const override;

    // Null until the layout is attached, or when the banner has no timer (not owned).
    ChallengeTimer* GetChallengeTimer() const { return m_Timer; }

protected:
    SliderObject* CreateEmpty() const override { return new ChallengeBanner; }

private:
    ChallengeTimer* m_Timer = nullptr;
};
}

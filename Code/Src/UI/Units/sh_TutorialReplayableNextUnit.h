// The short splash between two replayed tutorials: an overlay, so the level and the HUD below it keep
// running, that hides itself with a fade-out as soon as its fade-in has ended. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

namespace Skyhaul
{
class TutorialReplayableNextUnit : public BaseUnit
{
public:
    TutorialReplayableNextUnit();
    ~TutorialReplayableNextUnit() override;

    // The base's activation, then marked as an overlay.
    void Activate(bool fade) override;
    // The base's update; once the unit is active the top unit is hidden with a fade. The base's result.
    bool Update(float dt) override;
};
}

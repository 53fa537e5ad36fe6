// The HUD of a replayed tutorial level. For now it is the plain HUD unit; its buttons to the next,
// previous and current tutorial and its tutorial number come with the replay screens. Main thread only.
#pragma once

#include "Src/UI/Units/sh_HUDUnit.h"

namespace Skyhaul
{
class HUDUnitReplayableTutorials : public HUDUnit
{
public:
    HUDUnitReplayableTutorials();
    ~HUDUnitReplayableTutorials() override;
};
}

// The replay HUD unit.
#include "Src/UI/Units/sh_HUDUnitReplayableTutorials.h"

namespace Skyhaul
{
HUDUnitReplayableTutorials::HUDUnitReplayableTutorials() = default;

HUDUnitReplayableTutorials::~HUDUnitReplayableTutorials() = default;
}

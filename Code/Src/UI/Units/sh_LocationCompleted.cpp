// The location-completed popup.
#include "Src/UI/Units/sh_LocationCompleted.h"

namespace Skyhaul
{
LocationCompleted::LocationCompleted() = default;
LocationCompleted::~LocationCompleted() = default;
}

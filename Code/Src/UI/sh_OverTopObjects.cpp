// The objects drawn over the top unit.
#include "Src/UI/sh_OverTopObjects.h"

namespace Skyhaul
{
void RegisterUnitAnimation(const char*, Orvane::Layout::IObject*) {}

void UnregisterUnitAnimation(Orvane::Layout::IObject*) {}

void RenderOverTopObjects() {}
}

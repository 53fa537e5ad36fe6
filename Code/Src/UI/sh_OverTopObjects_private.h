// The register of the objects drawn over the top unit, below its dialog-manager lookups; for tests.
#pragma once

#include <cstddef>

namespace Skyhaul
{
// RenderOverTopObjects with the top unit given (null or "" for none).
void RenderOverTopObjectsFor(const char* topUnitId);
size_t CountUnitAnimations();
// Forgets every entry.
void ClearUnitAnimations();
}

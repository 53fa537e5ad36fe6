// The register of the objects drawn over the top unit, below its dialog-manager lookups; for tests.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Layout
{
class IObject;
}

namespace Skyhaul
{
// DrawUnitAnimations with the top unit (null or "" for none) and the start screen's state given.
void DrawUnitAnimationsFor(const char* topUnitId, bool startScreenShown);
size_t CountUnitAnimations();
// The entries as DrawUnitAnimations visits them.
std::vector<std::pair<std::string, Orvane::Layout::IObject*>> ListUnitAnimations();
// Forgets every entry.
void ClearUnitAnimations();
}

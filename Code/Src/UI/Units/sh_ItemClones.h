// A unit's list grows by clones of its first item: each clone is named with its prefix and index, its
// host goes among the layout root's children at the first item's place, and the unit owns it. Main
// thread only.
#pragma once

#include <cstddef>

namespace Orvane::Layout
{
class IObject;
}

namespace Skyhaul
{
class BaseUnit;
class SliderObject;

// False, with the clone deleted and a line "<what> <index> could not be cloned", for a null clone or
// one without a host object.
bool AddItemClone(BaseUnit& unit, SliderObject* clone, Orvane::Layout::IObject* firstHost, size_t index,
                  const char* what);
}

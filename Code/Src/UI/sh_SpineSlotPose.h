// Layout objects that ride a slot of a Spine skeleton: the slot's pose read in the layout's terms, and an
// object placed on it. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace Orvane
{
class CSpineAnimation;
namespace Layout
{
class IObject;
}
}

namespace Skyhaul
{
struct SpineSlotPose
{
    // Layout units.
    Vector2 position{};
    Vector2 scale{};
    // Radians, in the layout's sense of turning.
    float angle = 0.0f;
    // 0xAABBGGRR.
    uint32_t colour = 0;
};

// False, with the pose untouched, without the animation or the slot.
bool GetSpineSlotPose(const Orvane::CSpineAnimation* animation, const char* slot, SpineSlotPose& pose);
// The object takes the slot's position, scale and angle and is refreshed; nothing without the object,
// the animation or the slot.
void PlaceOnSpineSlot(Orvane::Layout::IObject* object, const Orvane::CSpineAnimation* animation,
                      const char* slot);
}

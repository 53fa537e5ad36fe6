// Slot poses of Spine skeletons for layout objects.
#include "Src/UI/sh_SpineSlotPose.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"

namespace Skyhaul
{
// Reads a slot's geometry from a Spine animation and turns it into the layout's terms, for the
// caller to use or to place a layout object with at once.
bool GetSpineSlotPose(const Orvane::CSpineAnimation* animation, const char* slot, SpineSlotPose& pose)
{
    Spine::Slot* found = animation && slot ? animation->FindSlot(slot) : nullptr;
    if (!found)
        return false;
    // GetSlotGeometry fills in a size too, which the pose has no field for.
    Vector2 size{};
    float angle = 0.0f;
    animation->GetSlotGeometry(found, pose.position, pose.scale, angle, pose.colour, size);
    // The skeleton turns counter-clockwise where the layout turns clockwise.
    pose.angle = -angle;
    return true;
}

void PlaceOnSpineSlot(Orvane::Layout::IObject* object, const Orvane::CSpineAnimation* animation,
                      const char* slot)
{
    SpineSlotPose pose;
    if (!object || !GetSpineSlotPose(animation, slot, pose))
        return;
    // The pose's colour is not applied; the refresh comes after all three values are set.
    object->SetPosition(pose.position);
    object->SetScale(pose.scale);
    object->SetAngle(pose.angle);
    object->Refresh();
}
}

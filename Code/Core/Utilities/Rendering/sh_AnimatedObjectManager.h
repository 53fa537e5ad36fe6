// Lets ordinary layout objects ride on a slot of a Spine animation: a Spine layout object heads a
// chain of objects linked through "DownLink", and while its animation plays every object of the
// chain takes the slot's transform (the parts chosen by the record's components) as its parent
// transform. Letting go of an object gives it back the placement it had before. The game context
// owns the one manager and updates it every frame. Main thread only; the layout objects must outlive
// their records.
#pragma once

#include "Framework/Layout/ovTransform2D.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Orvane
{
class CSpineAnimation;
namespace Layout
{
class IObject;
}
}

namespace Spine
{
class Slot;
}

namespace KettleCore
{
namespace Utilities
{
class AnimatedObjectManager
{
public:
    // Bits of `components`: which parts of the slot's geometry the riders follow.
    static constexpr int32_t kPosition = 1;
    static constexpr int32_t kScale = 2;
    static constexpr int32_t kAngle = 4;
    static constexpr int32_t kColour = 8;
    static constexpr int32_t kAllComponents = kPosition | kScale | kAngle | kColour;

    AnimatedObjectManager();
    // Restores every attached object.
    ~AnimatedObjectManager();
    AnimatedObjectManager(const AnimatedObjectManager&) = delete;
    AnimatedObjectManager& operator=(const AnimatedObjectManager&) = delete;

    // Resets the Spine object's animation to its setup pose and attaches its "DownLink" chain. An object
    // already added keeps its record. A skeleton without a slot named like the object's animation is
    // refused with a logged message and nothing is attached; a chain that comes back to an object
    // already on it ends there, logged. Adding an object that is not a Spine object is fatal.
    void Add(Orvane::Layout::IObject* spineObject, int32_t components);
    // Restores the attached objects; nothing for an object not added.
    void Remove(Orvane::Layout::IObject* spineObject);
    // Restores one attached object and lets go of it.
    void Detach(Orvane::Layout::IObject* spineObject, Orvane::Layout::IObject* object);
    // Captures the riders at the first update and then moves them with the slot while the animation
    // plays, and once more in the frame its stop is seen. dt is not used.
    void Update(float dt);
    void Clear();

    // The slot's geometry as a parent transform: the chosen components, defaults for the rest.
    static Orvane::Layout::Transform2D GetSlotTransform(const Orvane::CSpineAnimation& animation,
                                                        Spine::Slot* slot, int32_t components);

private:
    struct AttachedObject
    {
        Orvane::Layout::IObject* object;
        // Its local transform when it was attached.
        Orvane::Layout::Transform2D saved;
    };
    struct AnimatedObject
    {
        ~AnimatedObject();

        Orvane::CSpineAnimation* animation = nullptr;
        std::vector<AttachedObject> attached;
        Orvane::Layout::Transform2D slotTransform;
        Spine::Slot* slot = nullptr;
        bool idle = true;
        bool captured = false;
        int32_t components = 0;
    };

    static void Restore(const AttachedObject& attached);
    static void Capture(AnimatedObject& record);
    static void ReadSlot(AnimatedObject& record);

    std::unordered_map<Orvane::Layout::IObject*, std::unique_ptr<AnimatedObject>> m_Objects;
};
}
}

// The riders of Spine slots: their capture on the slot, the slot's transform every frame and their
// restore.
#include "Core/Utilities/Rendering/sh_AnimatedObjectManager.h"

#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

#include <algorithm>

namespace KettleCore
{
namespace Utilities
{
namespace
{
using Orvane::Layout::IObject;
using Orvane::Layout::Transform2D;

const char* Text(const char* text)
{
    return text ? text : "";
}

// 0xAABBGGRR, as the skeleton packs it.
RGBA Unpacked(uint32_t colour)
{
    return RGBA(static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24));
}

void Place(IObject& object, const Vector2& offset, const Vector2& scale, float angle, const RGBA& colour)
{
    object.SetOffset(offset);
    object.SetScale(scale);
    object.SetAngle(angle);
    object.SetColor(colour);
    object.SetFlags(object.GetFlags() | IObject::kFlagChanged);
}
}

AnimatedObjectManager::AnimatedObjectManager()
{
    m_Objects.max_load_factor(1.0f);
}

AnimatedObjectManager::~AnimatedObjectManager()
{
    Clear();
}

AnimatedObjectManager::AnimatedObject::~AnimatedObject()
{
    for (const AttachedObject& object : attached)
        Restore(object);
}

void AnimatedObjectManager::Add(IObject* spineObject, int32_t components)
{
    if (m_Objects.count(spineObject))
        return;
    auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(spineObject);
    if (!spine)
        PLINTH_FATAL("AnimatedObjectManager: \"%s\" is no Spine object",
                     spineObject ? Text(spineObject->GetFullPath()) : "(null)");

    auto record = std::make_unique<AnimatedObject>();
    record->components = components;
    record->animation = spine->GetAnimation();
    if (record->animation) {
        record->animation->ClearAnimation();
        record->animation->SetToSetupPose();
        record->animation->Update(0.0f);
        record->slot = record->animation->FindSlot(spine->GetAnimationName());
    }
    // Downloaded skeletons may lack the slot: the object is refused, the game goes on.
    if (!record->slot) {
        Plinth::Log("%s missing slot which must be named %s (as an animation)\n", Text(spine->GetName()),
                    Text(spine->GetAnimationName()));
        return;
    }
    ReadSlot(*record);

    for (IObject* object : LayoutHelper::GetDownLinkChain(spineObject))
        record->attached.push_back(AttachedObject{object, *object->GetLocalTransform()});
    m_Objects.emplace(spineObject, std::move(record));
}

void AnimatedObjectManager::Remove(IObject* spineObject)
{
    m_Objects.erase(spineObject);
}

void AnimatedObjectManager::Detach(IObject* spineObject, IObject* object)
{
    const auto found = m_Objects.find(spineObject);
    if (found == m_Objects.end())
        return;
    std::vector<AttachedObject>& attached = found->second->attached;
    const auto rider = std::find_if(attached.begin(), attached.end(),
                                    [object](const AttachedObject& entry) { return entry.object == object; });
    if (rider == attached.end())
        return;
    Restore(*rider);
    attached.erase(rider);
}

void AnimatedObjectManager::Update(float)
{
    for (auto& [spineObject, record] : m_Objects) {
        const bool playing = record->animation->IsPlaying(0);
        if (!playing && record->idle)
            continue;
        if (!record->captured)
            Capture(*record);
        // One more update after the animation stops, then none until it plays again.
        record->idle = !playing;
        ReadSlot(*record);
        for (const AttachedObject& attached : record->attached) {
            attached.object->SetParentTransform(record->slotTransform);
            attached.object->Refresh();
        }
    }
}

void AnimatedObjectManager::Clear()
{
    m_Objects.clear();
}

void AnimatedObjectManager::Restore(const AttachedObject& attached)
{
    IObject& object = *attached.object;
    const Transform2D& saved = attached.saved;
    Place(object, saved.position, saved.scale, saved.angle, saved.colour);
    object.SetFlags(object.GetFlags() & ~IObject::kFlagParentTransformSet);
    object.Refresh();
}

// The riders keep where they are on screen while their parent becomes the slot.
void AnimatedObjectManager::Capture(AnimatedObject& record)
{
    for (const AttachedObject& attached : record.attached) {
        const Transform2D world = *attached.object->GetWorldTransform();
        const Vector2 offset{world.position.x - record.slotTransform.position.x,
                             world.position.y - record.slotTransform.position.y};
        Place(*attached.object, offset, world.scale, world.angle, world.colour);
        attached.object->Refresh();
    }
    record.captured = true;
}

void AnimatedObjectManager::ReadSlot(AnimatedObject& record)
{
    record.slotTransform = GetSlotTransform(*record.animation, record.slot, record.components);
}

Transform2D AnimatedObjectManager::GetSlotTransform(const Orvane::CSpineAnimation& animation,
                                                    Spine::Slot* slot, int32_t components)
{
    Vector2 position{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
    Vector2 size{0.0f, 0.0f};
    float angle = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
    animation.GetSlotGeometry(slot, position, scale, angle, colour, size);
    Transform2D transform;
    if (components & kPosition)
        transform.position = position;
    if (components & kScale)
        transform.scale = scale;
    if (components & kAngle)
        transform.angle = -angle;
    if (components & kColour)
        transform.colour = Unpacked(colour);
    return transform;
}
}
}

// Spine render objects: their animation instance, the update that refills the mesh, and the slot
// geometry scripts ask for.
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"

#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Sdk/Spine/SpineAnimationState.h"
#include "Sdk/Spine/SpineSkeleton.h"

namespace KettleCore
{
namespace Render
{
namespace
{
// AnimationPlay starts this track and AnimationIsPlaying asks about it; Update and AnimationStop
// are not limited to it.
constexpr int kTrack = 0;

// Null when the object, its resource or the prototype is missing, or while the resource is not
// loaded. The caller owns the clone; TakeAnimation puts it in m_OwnAnimation.
Orvane::CSpineAnimation* CloneFromResource(const Orvane::Layout::CSpineAnimObject* object)
{
    Orvane::CResourceSpineAnim* resource = object ? object->GetResource() : nullptr;
    Orvane::CSpineAnimation* prototype =
        resource && resource->IsLoaded() ? resource->GetSpineAnimation() : nullptr;
    return prototype ? prototype->Clone() : nullptr;
}
}

SpineRenderObject::SpineRenderObject(Orvane::Layout::CSpineAnimObject* layoutObject,
                                     const Transform2D& parentTransform, const Vector3& position3D,
                                     const Plinth::M4* worldMatrix, uint32_t renderFlags, bool inCameraSpace,
                                     bool ownsAnimation)
    : IRenderObject(layoutObject, parentTransform, position3D, worldMatrix, renderFlags, inCameraSpace),
      m_OwnsAnimation(ownsAnimation)
{
    TakeAnimation();
}

SpineRenderObject::SpineRenderObject(const SpineRenderObject& source)
    : IRenderObject(source), Orvane::LuaExposed<SpineRenderObject>(), m_OwnsAnimation(source.m_OwnsAnimation)
{
    // Members the initialiser list leaves out start from their defaults: the copy has an empty
    // mesh, no render data, and mesh updates on whatever the source had set.
    if (m_OwnsAnimation)
        TakeAnimation();
    else
        m_Animation = source.m_Animation;
}

SpineRenderObject::~SpineRenderObject()
{
    SetRenderData(nullptr);
}

void SpineRenderObject::SetRenderData(RenderData* data)
{
    RenderDataManager::ReplaceHeld(m_RenderData, data, this);
}

Orvane::Layout::CSpineAnimObject* SpineRenderObject::GetSpineObject() const
{
    return static_cast<Orvane::Layout::CSpineAnimObject*>(GetLayoutObject());
}

void SpineRenderObject::TakeAnimation()
{
    // m_Animation is what the other methods use in both modes; m_OwnAnimation only adds ownership
    // and stays empty when the instance is shared.
    if (m_OwnsAnimation) {
        m_OwnAnimation.reset(CloneFromResource(GetSpineObject()));
        m_Animation = m_OwnAnimation.get();
    } else {
        m_Animation = GetSpineObject()->GetAnimation();
    }
}

void SpineRenderObject::DropAnimation()
{
    m_Animation = nullptr;
    m_OwnAnimation.reset();
}

void SpineRenderObject::OnLoadFinished(Orvane::CResourceBase* resource)
{
    // An instance already taken is kept, so a further load notice does not replace it and lose its
    // playing state.
    if (!m_Animation)
        TakeAnimation();
    IRenderObject::OnLoadFinished(resource);
}

void SpineRenderObject::OnUnloadStarted(Orvane::CResourceBase* resource)
{
    m_OwnAnimation.reset();
    IRenderObject::OnUnloadStarted(resource);
}

void SpineRenderObject::OnUnloadFinished(Orvane::CResourceBase* resource)
{
    IRenderObject::OnUnloadFinished(resource);
    SetRenderData(nullptr);
    // Leaves m_Animation null, which is what lets the next OnLoadFinished take a new instance.
    DropAnimation();
    m_Mesh.Clear();
}

void SpineRenderObject::Update(float dt)
{
    if (!m_Animation || !m_Animation->GetAnimationState())
        return;
    Spine::AnimationState& state = *m_Animation->GetAnimationState();
    // Moves the track times even while the object is hidden; the pose itself is applied in
    // RebuildMesh, so a shown object resumes at the current time.
    state.Update(dt);
    if (m_UpdateMesh)
        RebuildMesh(false);
    for (int track = 0; track < state.GetTrackCount(); ++track) {
        Spine::TrackEntry* entry = state.GetCurrent(track);
        // userValue serves as the stop time of a backward track. With an entry time scale of -1
        // and a userValue of 0.5, a trackTime of 0.48 is past the stop and is set back to 0.5.
        if (!entry || (entry->timeScale >= 0 && state.timeScale >= 0) || entry->trackTime >= entry->userValue)
            continue;
        entry->trackTime = entry->userValue;
        // The rebuild must come before ClearTrack: Apply poses from the entry, and the cleared
        // track would no longer contribute its final pose.
        RebuildMesh(true);
        state.ClearTrack(track);
        return;
    }
}

bool SpineRenderObject::BuildInitialMesh()
{
    // An object without animation counts as refused too. RebuildMesh then does nothing, forced or
    // not, until a later call here succeeds.
    m_Refused = !m_Animation || !m_Mesh.Build(*m_Animation, GetName(), GetFullPath());
    return !m_Refused;
}

void SpineRenderObject::RebuildMesh(bool force)
{
    if (!GetRenderBatch() || !m_Animation || m_Refused)
        return;
    if (!force && (!IsVisible() || !m_RenderData || !m_RenderData->GetDrawObject()))
        return;
    Spine::Skeleton& skeleton = *m_Animation->GetSkeleton();
    // The order matters: Apply poses the bones, UpdateWorldTransform derives their world
    // transforms from that, and Fill reads those.
    m_Animation->GetAnimationState()->Apply(skeleton);
    skeleton.UpdateWorldTransform();
    m_Mesh.Fill(skeleton, GetAlphaF());
}

void SpineRenderObject::AnimationPlay(bool loop)
{
    if (m_Animation)
        m_Animation->SetAnimation(GetSpineObject()->GetAnimationName(), loop, kTrack);
}

void SpineRenderObject::AnimationStop()
{
    if (m_Animation)
        m_Animation->ClearAnimation();
}

bool SpineRenderObject::AnimationIsPlaying() const
{
    return m_Animation && m_Animation->IsPlaying(kTrack);
}

bool SpineRenderObject::GetSlotGeometry(const char* slotName, SpineSlotGeometry& geometry) const
{
    Spine::Slot* slot = m_Animation && slotName ? m_Animation->FindSlot(slotName) : nullptr;
    if (!slot)
        return false;
    Vector2 position{};
    Vector2 scale{};
    Vector2 size{};
    float angle = 0.0f;
    uint32_t colour = 0;
    m_Animation->GetSlotGeometry(slot, position, scale, angle, colour, size);
    const Transform2D& world = GetWorldTransform();
    const Transform2D& own = GetTransform();
    // Scale, then flip, then translation, so that a flip mirrors about the object's own position.
    // A slot at x 10 with world scale 2, flipX and world position 100 ends at 80.
    position.x *= world.scale.x;
    position.y *= world.scale.y;
    if (own.flipX)
        position.x = -position.x;
    if (own.flipY)
        position.y = -position.y;
    geometry.position = {position.x + world.position.x, position.y + world.position.y};
    geometry.angle = angle + own.angle;
    geometry.scale = {scale.x * world.scale.x, scale.y * world.scale.y};
    geometry.size = {size.x * world.scale.x, size.y * world.scale.y};
    // Unpacked from the lowest byte up: 0x80FF4020 gives 32, 64, 255 and 128.
    geometry.colour = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
    return true;
}
}
}

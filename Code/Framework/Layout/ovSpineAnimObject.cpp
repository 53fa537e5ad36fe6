// Spine animation object: its instance, placement and autoplay.
#include "Framework/Layout/ovSpineAnimObject.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/Thread.h"

namespace Orvane::Layout
{
namespace
{
// Starting an animation and asking whether it plays must use the same track, so both take it from
// here.
constexpr int kTrack = 0;

template <typename P> P* Add(PropertyCollection* properties, P* property)
{
    properties->Add(property);
    return property;
}
}

CSpineAnimObject::CSpineAnimObject(CAppContext* context)
    : IObject(TypeSpineAnim, context),
      m_PropAsset(Add(GetProperties(), new CGenericProperty<CResourceBase*>(kAssetProperty))),
      m_PropUniformScale(Add(GetProperties(), new CGenericProperty<bool>("UniformScale", true))),
      m_PropSkinName(Add(GetProperties(), new CStringProperty("SkinName"))),
      m_PropAnimationName(Add(GetProperties(), new CStringProperty("AnimationName"))),
      m_PropLoop(Add(GetProperties(), new CGenericProperty<bool>("Loop", false))),
      m_PropAutoplay(Add(GetProperties(), new CGenericProperty<bool>("Autoplay", false))),
      m_PropAutoplayDelay(Add(GetProperties(), new CGenericProperty<float>("AutoplayDelay", 0.0f))),
      m_PropAutoplayStop(Add(GetProperties(), new CGenericProperty<bool>("AutoplayStop", false))),
      m_Asset(*this, "Spine animation")
{}

CSpineAnimObject::~CSpineAnimObject()
{
    // Done explicitly because members are destroyed in reverse order: m_Asset would otherwise go
    // before the instance cloned from its resource.
    DeleteAnimation();
}

void CSpineAnimObject::DeleteAnimation()
{
    m_Animation.reset();
}

void CSpineAnimObject::OnLoadFinished(CResourceBase* resource)
{
    IObject::OnLoadFinished(resource);
    // Notices about other resources go to the base class only and leave the instance alone.
    if (m_Asset.Is(resource))
        RecreateAnimation();
}

// The prototype deletes its clones with itself: the instance goes before it does.
void CSpineAnimObject::OnUnloadStarted(CResourceBase* resource)
{
    if (m_Asset.Is(resource))
        DeleteAnimation();
    IObject::OnUnloadStarted(resource);
}

void CSpineAnimObject::OnUnloadFinished(CResourceBase* resource)
{
    m_Asset.OnUnloadFinished(resource);
    IObject::OnUnloadFinished(resource);
}

bool CSpineAnimObject::ResourcesAvailable() const
{
    return m_Asset.IsLoaded();
}

void CSpineAnimObject::RequestResources()
{
    m_Asset.Request();
}

void CSpineAnimObject::ReleaseResources()
{
    m_Asset.Release();
}

IObject* CSpineAnimObject::Clone() const
{
    auto* copy = new CSpineAnimObject(GetContext());
    copy->CopyBaseFrom(*this);
    copy->SetName(GetName());
    copy->Refresh();
    return copy;
}

// The prototype's list of clones has no lock: instances are made and deleted on the main thread
// only, and an object read on the loader's thread gets its instance at its next refresh there.
void CSpineAnimObject::RecreateAnimation()
{
    if (Plinth::HasMainThread() && !Plinth::IsMainThread())
        return;
    // The old instance goes before the new prototype is looked up, so an object whose resource is
    // missing or not loaded ends with none.
    DeleteAnimation();
    CResourceSpineAnim* resource = m_Asset.Get();
    CSpineAnimation* prototype = resource && resource->IsLoaded() ? resource->GetSpineAnimation() : nullptr;
    if (!prototype)
        return;
    m_Animation.reset(prototype->Clone());
    if (!m_Animation)
        return;
    const char* skin = m_PropSkinName->GetValue();
    if (skin && *skin) {
        m_Animation->SetSkin(skin);
        // A new skin's attachments show only once the slots return to the setup pose, so this
        // follows SetSkin. Without a skin name the clone is left as it came.
        m_Animation->SetToSetupPose();
    }
    ApplyTransform();
}

float CSpineAnimObject::GetReferenceFactor() const
{
    if (!m_Animation)
        return 1.0f;
    const float width = float(m_Animation->GetReferenceWidth());
    const float height = float(m_Animation->GetReferenceHeight());
    const CAppContext* context = GetContext();
    // With this policy the factor depends on height alone: a scale factor of 1, a reference height
    // of 540 and a screen height of 1080 give 0.5. Without a context the divisor is 1.
    if (GetBoolPropertyValue("UseScalePolicy")) {
        const float screenHeight = context ? float(context->GetScreenHeight()) : 1.0f;
        return GetScaleFactor() * height / screenHeight;
    }
    // Only a skeleton taller than wide is enlarged: 600 by 800 gives about 1.33, while 800 by 600
    // gives 1.
    float factor = width < height ? height / width : 1.0f;
    if (context && context->GetScreenWidth() < context->GetScreenHeight() &&
        GetBoolPropertyValue("SameSizeOnRot"))
        factor *= context->GetScreenAspect();
    return factor;
}

void CSpineAnimObject::ApplyTransform()
{
    if (!m_Animation)
        return;
    const float aspect = Plinth::Render::GetScreenAspect();
    Plinth::M4 view = Plinth::M4::MakeIdentity();
    // A screen aspect of 1.6 gives a horizontal view scale of 0.625. An aspect of zero or less
    // leaves the view as identity.
    view.m[0] = aspect > 0.0f ? 1.0f / aspect : 1.0f;
    const Transform2D& world = *GetWorldTransform();
    const float factor = GetReferenceFactor();
    m_Animation->SetScale(Vector2{world.scale.x * factor, world.scale.y * factor});
    m_Animation->SetPosition(world.position);
    m_Animation->SetRotation(world.angle);
    m_Animation->SetColor(world.colour);
    m_Animation->SetFlip(world.flipX != 0, world.flipY != 0);
    m_Animation->SetViewMatrix(view);
}

void CSpineAnimObject::Update(float frameTime)
{
    if (m_DelayPending) {
        m_DelayRemaining -= frameTime;
        if (m_DelayRemaining <= 0.0f) {
            m_DelayPending = false;
            // The frame that ends the delay only shows the object; the instance advances from the
            // next update, so the animation is seen from its start.
            SetVisible(true);
        }
        return;
    }
    if (m_Animation)
        m_Animation->Update(frameTime);
}

void CSpineAnimObject::Refresh()
{
    IObject::Refresh();
    // The second condition covers an object first refreshed on the loader's thread, where
    // RecreateAnimation returns early: the resource is already followed and loaded, but the
    // instance is still to be made.
    if (m_Asset.Follow(m_PropAsset->GetEffectiveValue()) || (!m_Animation && m_Asset.IsLoaded()))
        RecreateAnimation();
    // Repeated on every refresh, since the world transform can change while the instance stays the
    // same.
    ApplyTransform();
    if (!m_Animation || !m_PropAutoplay->GetEffectiveValue())
        return;
    // A refresh does not restart an animation that is already playing on the track.
    if (m_Animation->IsPlaying(kTrack) || m_PropAutoplayStop->GetEffectiveValue())
        return;
    const float delay = m_PropAutoplayDelay->GetEffectiveValue();
    // The animation is still set up below; the pending flag makes Update hold it at its start
    // while the object is hidden.
    if (delay > 0.0f) {
        m_DelayPending = true;
        m_DelayRemaining = delay;
        SetVisible(false);
    }
    // Clearing the tracks and restoring the setup pose keeps an earlier animation's pose from
    // showing through in the new one.
    m_Animation->ClearAnimation();
    m_Animation->SetToSetupPose();
    AnimationPlay();
    // A step of zero seconds poses the skeleton at the animation's start without moving time on,
    // so it is ready before the first real update.
    m_Animation->Update(0.0f);
}

void CSpineAnimObject::AnimationPlay()
{
    AnimationPlay(m_PropLoop->GetEffectiveValue());
}

void CSpineAnimObject::AnimationPlay(bool loop)
{
    const char* name = m_PropAnimationName->GetValue();
    // An empty name leaves the track as it is; it does not stop what plays there.
    if (m_Animation && name && *name)
        m_Animation->SetAnimation(name, loop, kTrack);
}

void CSpineAnimObject::AnimationStop()
{
    if (m_Animation)
        m_Animation->ClearAnimation();
}

bool CSpineAnimObject::AnimationIsPlaying() const
{
    return m_Animation && m_Animation->IsPlaying(kTrack);
}

const char* CSpineAnimObject::GetAnimationName() const
{
    return m_PropAnimationName->GetValue();
}

CSpineAnimation* CSpineAnimObject::CloneAnimation() const
{
    return m_Animation ? m_Animation->Clone() : nullptr;
}
}

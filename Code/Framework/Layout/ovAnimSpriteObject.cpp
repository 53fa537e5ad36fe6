// Animated sprite object: its resource, its own player and the playback operations.
#include "Framework/Layout/ovAnimSpriteObject.h"

#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Resources/TexAnim/ovResourceTexAnim.h"
#include "Framework/Resources/TexAnim/ovTextureAnimation.h"
#include "Plinth/Log.h"

namespace Orvane::Layout
{
CAnimSpriteObject::CAnimSpriteObject(CAppContext* context)
    : IObject(TypeAnimSprite, context), m_PropAsset(new CGenericProperty<CResourceBase*>(kAssetProperty))
{
    GetProperties()->Add(m_PropAsset);
}

CAnimSpriteObject::~CAnimSpriteObject()
{
    m_Player.reset();
    if (m_Resource)
        m_Resource->RemoveLoadingListener(this);
}

void CAnimSpriteObject::OnLoadFinished(CResourceBase* resource)
{
    IObject::OnLoadFinished(resource);
    RecreatePlayer();
}

void CAnimSpriteObject::OnUnloadStarted(CResourceBase* resource)
{
    m_Player.reset();
    IObject::OnUnloadStarted(resource);
}

// Called with the resource's listener lock held: the object cannot unregister here, and the
// resource and its listener list are gone afterwards.
void CAnimSpriteObject::OnUnloadFinished(CResourceBase* resource)
{
    if (resource && resource == m_Resource && m_Resource->IsBeingDestroyed())
        m_Resource = nullptr;
    IObject::OnUnloadFinished(resource);
}

void CAnimSpriteObject::ApplyConditions()
{
    IObject::ApplyConditions();
    RecreatePlayer();
}

bool CAnimSpriteObject::ResourcesAvailable() const
{
    return m_Resource && m_Resource->IsLoaded();
}

void CAnimSpriteObject::RequestResources()
{
    if (m_Resource)
        m_Resource->Request(true, false);
}

void CAnimSpriteObject::ReleaseResources()
{
    if (m_Resource)
        m_Resource->Release(true, false);
}

IObject* CAnimSpriteObject::Clone() const
{
    auto* copy = new CAnimSpriteObject(GetContext());
    copy->CopyBaseFrom(*this);
    copy->SetName(GetName());
    copy->Refresh();
    return copy;
}

void CAnimSpriteObject::Update(float frameTime)
{
    if (m_Player)
        m_Player->Update(frameTime);
}

void CAnimSpriteObject::Refresh()
{
    IObject::Refresh();
    RebindAnimation();
}

void CAnimSpriteObject::RebindAnimation()
{
    CResourceBase* named = m_PropAsset->GetEffectiveValue();
    if (named == m_Named)
        return;
    m_Named = named;
    auto* animation = dynamic_cast<CResourceTexAnim*>(named);
    if (named && !animation)
        Plinth::Log("Layout object \"%s\": the asset \"%s\" is no texture animation\n",
                    GetFullPath() ? GetFullPath() : "",
                    named->GetName() ? named->GetName() : named->GetPath().CStr());
    if (animation == m_Resource)
        return;
    if (m_Resource)
        m_Resource->RemoveLoadingListener(this);
    if (animation)
        animation->AddLoadingListener(this);
    m_Resource = animation;
    RecreatePlayer();
}

void CAnimSpriteObject::RecreatePlayer()
{
    m_Player.reset();
    if (m_Resource && m_Resource->IsLoaded() && m_Resource->GetAnimation())
        m_Player = m_Resource->GetAnimation()->Clone();
}

void CAnimSpriteObject::AnimationPlay()
{
    if (m_Player)
        m_Player->Play();
}

void CAnimSpriteObject::AnimationPlayForward()
{
    if (m_Player)
        m_Player->PlayForward();
}

void CAnimSpriteObject::AnimationPlayBackward()
{
    if (m_Player)
        m_Player->PlayBackward();
}

void CAnimSpriteObject::AnimationStop()
{
    if (m_Player)
        m_Player->Stop();
}

void CAnimSpriteObject::AnimationPause()
{
    if (m_Player)
        m_Player->Pause();
}

void CAnimSpriteObject::AnimationResume()
{
    if (m_Player)
        m_Player->Resume();
}

void CAnimSpriteObject::AnimationReset()
{
    if (m_Player)
        m_Player->Reset();
}

bool CAnimSpriteObject::AnimationIsPlaying() const
{
    return m_Player && m_Player->IsPlaying();
}

bool CAnimSpriteObject::AnimationIsPaused() const
{
    return m_Player && m_Player->IsPaused();
}

bool CAnimSpriteObject::AnimationIsBackwards() const
{
    return m_Player && m_Player->IsBackwards();
}

bool CAnimSpriteObject::AnimationIsLooped() const
{
    return m_Player && m_Player->IsLooped();
}

float CAnimSpriteObject::GetAnimationDuration() const
{
    return m_Player ? m_Player->GetDuration() : 0.0f;
}

float CAnimSpriteObject::GetAnimationSpeed() const
{
    return m_Player ? m_Player->GetSpeed() : 0.0f;
}

float CAnimSpriteObject::GetAnimationProgress() const
{
    return m_Player ? m_Player->GetProgress() : 0.0f;
}

int CAnimSpriteObject::GetAnimationFrameCount() const
{
    return m_Player ? m_Player->GetFrameCount() : 0;
}

int CAnimSpriteObject::GetAnimationCurrentFrame() const
{
    return m_Player ? m_Player->GetCurrentFrame() : 0;
}

void CAnimSpriteObject::SetAnimationLoop(bool loop)
{
    if (m_Player)
        m_Player->SetLoop(loop);
}

void CAnimSpriteObject::SetAnimationDuration(float duration)
{
    if (m_Player)
        m_Player->SetDuration(duration);
}

void CAnimSpriteObject::SetAnimationSpeed(float speed)
{
    if (m_Player)
        m_Player->SetSpeed(speed);
}

void CAnimSpriteObject::SetAnimationProgress(float progress)
{
    if (m_Player)
        m_Player->SetProgress(progress);
}

void CAnimSpriteObject::SetAnimationCurrentFrame(int frame)
{
    if (m_Player)
        m_Player->SetCurrentFrame(frame);
}
}

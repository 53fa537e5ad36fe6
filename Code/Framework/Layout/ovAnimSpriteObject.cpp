// Animated sprite object: its resource, its own player and the playback operations.
#include "Framework/Layout/ovAnimSpriteObject.h"

#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Resources/TexAnim/ovResourceTexAnim.h"
#include "Framework/Resources/TexAnim/ovTextureAnimation.h"

namespace Orvane::Layout
{
// Ties the object's Asset property to a texture animation and plays a private clone of it. Refresh
// leads to RebindAnimation, which makes the asset binding follow the property's value; when the
// bound resource changes, RecreatePlayer replaces the player. The load callback and
// ApplyConditions replace it too, while the start of an unload drops it. The playback operations
// forward to whatever player exists at that moment.
CAnimSpriteObject::CAnimSpriteObject(CAppContext* context)
    : IObject(TypeAnimSprite, context), m_Asset(*this, "texture animation"),
      m_PropAsset(new CGenericProperty<CResourceBase*>(kAssetProperty))
{
    // RebindAnimation reads the property through m_PropAsset, so the property must live as long as
    // the object can be refreshed.
    GetProperties()->Add(m_PropAsset);
}

CAnimSpriteObject::~CAnimSpriteObject()
{
    // Members are destroyed in reverse order of declaration, which would end the asset binding
    // first; the explicit reset makes the player go before it.
    m_Player.reset();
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

void CAnimSpriteObject::OnUnloadFinished(CResourceBase* resource)
{
    // The binding forgets only a resource that is being destroyed. One that merely unloads stays
    // bound, so its next load brings a new player.
    m_Asset.OnUnloadFinished(resource);
    IObject::OnUnloadFinished(resource);
}

void CAnimSpriteObject::ApplyConditions()
{
    IObject::ApplyConditions();
    // Runs even when the asset is unchanged, so a speed, loop or progress set on the old player is
    // lost.
    RecreatePlayer();
}

bool CAnimSpriteObject::ResourcesAvailable() const
{
    return m_Asset.IsLoaded();
}

void CAnimSpriteObject::RequestResources()
{
    m_Asset.Request();
}

void CAnimSpriteObject::ReleaseResources()
{
    m_Asset.Release();
}

IObject* CAnimSpriteObject::Clone() const
{
    auto* copy = new CAnimSpriteObject(GetContext());
    copy->CopyBaseFrom(*this);
    copy->SetName(GetName());
    // Refresh follows the copying of the properties, so the copy binds the asset itself and gets
    // its own player.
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
    // Follow gives true only when the bound resource changed, so repeated refreshes with the same
    // asset leave a running player alone.
    if (m_Asset.Follow(m_PropAsset->GetEffectiveValue()))
        RecreatePlayer();
}

void CAnimSpriteObject::RecreatePlayer()
{
    // Dropped first, so a missing or unloaded resource leaves no player instead of a stale one.
    m_Player.reset();
    CResourceTexAnim* resource = m_Asset.Get();
    if (resource && resource->IsLoaded() && resource->GetAnimation())
        m_Player = resource->GetAnimation()->Clone();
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
    // 0 is also the first frame; GetPlayer tells the two cases apart.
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

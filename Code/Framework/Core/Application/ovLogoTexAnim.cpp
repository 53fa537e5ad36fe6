// Flip-book logo.
#include "Framework/Core/Application/ovLogoTexAnim.h"

#include "Framework/Resources/TexAnim/ovResourceTexAnim.h"
#include "Framework/Resources/TexAnim/ovTextureAnimation.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"

namespace Orvane
{
namespace
{
CTextureAnimation* AnimationOf(const CResourceBase* resource)
{
    return resource ? static_cast<const CResourceTexAnim*>(resource)->GetAnimation() : nullptr;
}
}

CLogoTexAnim::CLogoTexAnim(const char*, CLogoConfig* config, int32_t) : CLogoBase(config)
{
    Reset();
}

void CLogoTexAnim::UpdateContent(float dt)
{
    CTextureAnimation* animation = IsResourceLoaded() ? AnimationOf(GetResource()) : nullptr;
    if (!animation)
        return;
    if (!m_Started) {
        animation->SetLoop(true);
        animation->Play();
        m_Started = true;
    }
    animation->Update(dt);
}

void CLogoTexAnim::RenderContent()
{
    const CTextureAnimation* animation = AnimationOf(GetResource());
    if (!animation || animation->GetFrameCount() == 0)
        return;
    const CTextureAnimation::SFrame& frame = animation->GetFrame(animation->GetCurrentFrame());
    if (frame.texture && frame.texture->GetTexture())
        DrawPicture(frame.texture->GetTexture(), frame.left, frame.top, frame.right, frame.bottom);
}
}

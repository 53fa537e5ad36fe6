// Spine logo.
#include "Framework/Core/Application/ovLogoSpineAnim.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"

namespace Orvane
{
namespace
{
CSpineAnimation* AnimationOf(const CResourceBase* resource)
{
    return static_cast<const CResourceSpineAnim*>(resource)->GetSpineAnimation();
}
}

CLogoSpineAnim::CLogoSpineAnim(const char* path, CLogoConfig* config, int32_t textureGroup)
    : CLogoBase(config)
{
    SetResource(new CResourceSpineAnim(path, textureGroup, CResourceSpineAnim::CParams(),
                                       CAssetModule::FindResourceManager()));
    Reset();
}

void CLogoSpineAnim::UpdateContent(float dt)
{
    if (!IsResourceLoaded())
        return;
    CSpineAnimation* animation = AnimationOf(GetResource());
    if (!m_Started) {
        if (const char* skin = animation->GetSkinName(0))
            animation->SetSkin(skin);
        animation->SetToSetupPose();
        if (const char* first = animation->GetAnimationName(0))
            animation->SetAnimation(first, true, 0);
        m_Started = true;
    }
    animation->Update(dt);
}

void CLogoSpineAnim::RenderContent()
{
    CSpineAnimation* animation = AnimationOf(GetResource());
    animation->SetColor(RGBA(0xFF, 0xFF, 0xFF, GetAlpha()));
    animation->Render();
}
}

// The scene node that begins the background shadow's capture.
#include "Src/Utilities/sh_ShadowCaptureNode.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Src/sh_GameContext.h"

namespace Skyhaul
{
bool BeginShadowCaptureIfRequested(KettleCore::Utilities::BackgroundShadowManager* shadow)
{
    if (!shadow || !shadow->IsShadowRequested())
        return true;
    // The copy stands in for the scene; until it exists, this frame's scene is what it shows.
    if (shadow->IsShadowReady())
        return false;
    shadow->BeginCapture();
    return true;
}

void ShadowCaptureNode::Render()
{
    GameContext* context = GameContext::GetInstance();
    BeginShadowCaptureIfRequested(context ? context->GetBackgroundShadowManager() : nullptr);
}
}

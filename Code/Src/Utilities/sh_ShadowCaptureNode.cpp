// The scene node that begins the background shadow's capture.
#include "Src/Utilities/sh_ShadowCaptureNode.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Src/sh_GameContext.h"

namespace Skyhaul
{
void ShadowCaptureNode::Render()
{
    GameContext* context = GameContext::GetInstance();
    KettleCore::Utilities::BackgroundShadowManager* shadow =
        context ? context->GetBackgroundShadowManager() : nullptr;
    if (!shadow || !shadow->IsShadowRequested())
        return;
    // The copy stands in for the scene; until it exists, this frame's scene is what it shows.
    if (shadow->IsShadowReady())
        return;
    shadow->BeginCapture();
}
}

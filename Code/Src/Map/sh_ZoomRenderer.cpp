// Map zoom renderer.
#include "Src/Map/sh_ZoomRenderer.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/ovEngineModules.h"
#include "Src/sh_GameContext.h"

namespace Skyhaul
{
namespace
{
ZoomRenderer* g_ZoomRenderer = nullptr;

Orvane::CSceneManager* SceneManager()
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}
}

ZoomRenderer::ZoomRenderer() : Orvane::ISceneNode(kNodeName) {}

ZoomRenderer::~ZoomRenderer()
{
    if (Orvane::CSceneManager* scene = SceneManager())
        scene->RemoveNode(this);
    if (g_ZoomRenderer == this)
        g_ZoomRenderer = nullptr;
}

ZoomRenderer* ZoomRenderer::GetInstance()
{
    return g_ZoomRenderer;
}

void ZoomRenderer::SetInstance(ZoomRenderer* renderer)
{
    g_ZoomRenderer = renderer;
}

void ZoomRenderer::Render()
{
    GameContext* context = GameContext::GetInstance();
    KettleCore::Utilities::BackgroundShadowManager* shadow =
        context ? context->GetBackgroundShadowManager() : nullptr;
    if (!shadow || !shadow->IsShadowRequested())
        return;
    // The copy stands in for the map; until it exists, this frame's map is what it shows.
    if (shadow->IsShadowReady())
        return;
    shadow->BeginCapture();
}

void ZoomRenderer::AddToScene(const char* layer)
{
    Orvane::CSceneManager* scene = SceneManager();
    if (!scene)
        return;
    scene->InsertLayerBefore(layer, scene->GetDebugInfoLayerName().CStr());
    scene->AddNode(layer, this, false);
}
}

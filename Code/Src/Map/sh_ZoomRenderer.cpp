// Map zoom renderer.
#include "Src/Map/sh_ZoomRenderer.h"

#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/ovEngineModules.h"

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

ZoomRenderer::ZoomRenderer() : ShadowCaptureNode(kNodeName) {}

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

void ZoomRenderer::AddToScene(const char* layer)
{
    Orvane::CSceneManager* scene = SceneManager();
    if (!scene)
        return;
    // The capture begins under the HUD and the units, which draw onto the default layer.
    scene->InsertLayerBefore(layer, scene->GetDefaultLayerName().CStr());
    scene->AddNode(layer, this, false);
}
}

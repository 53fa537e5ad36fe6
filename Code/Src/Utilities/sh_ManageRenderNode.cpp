// The UI render node.
#include "Src/Utilities/sh_ManageRenderNode.h"

#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/PxR_RenderState.h"
#include "Src/UI/Units/sh_DialogManager.h"

namespace Skyhaul
{
ManageRenderNode::ManageRenderNode(const char* name, Orvane::UI::Manager* uiManager)
    : Orvane::ISceneNode(name), m_UIManager(uiManager)
{}

void ManageRenderNode::Render()
{
    if (!m_UIManager)
        return;
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    // A copy, with the start screen last, so that it covers the units while it shows.
    const DialogManager* dialogs = DialogManager::GetInstance();
    const std::vector<Orvane::CLayout2DRenderer*> renderers =
        dialogs ? dialogs->GetRenderers() : m_UIManager->GetRenderers();
    for (Orvane::CLayout2DRenderer* renderer : renderers)
        renderer->Render();
}

void ManageRenderNode::AddToScene(const char* layer)
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    Orvane::CSceneManager* scene = render ? render->GetSceneManager() : nullptr;
    if (!scene)
        return;
    scene->InsertLayerBefore(layer, scene->GetDebugInfoLayerName().CStr());
    scene->AddNode(layer, this, false);
}
}

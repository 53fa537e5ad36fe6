// The UI render node: the shown units, with the still behind the dialogs in place of the units it
// covers.
#include "Src/Utilities/sh_ManageRenderNode.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/PxR_RenderState.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"

#include <algorithm>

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
    GameContext* context = GameContext::GetInstance();
    KettleCore::Utilities::BackgroundShadowManager* shadow =
        context ? context->GetBackgroundShadowManager() : nullptr;
    // Past the last renderer the copy goes on top, so that a capture begun below is always finished.
    const size_t covered =
        shadow ? std::min(static_cast<size_t>(std::max(shadow->GetCoveredLayerCount(), 0)), renderers.size())
               : 0;
    for (size_t i = 0; i <= renderers.size(); ++i) {
        if (shadow && i == covered) {
            // The copy replaces what is below it, alpha included.
            Plinth::Render::DisableBlending();
            shadow->FinishCapture();
            shadow->Draw();
            Plinth::Render::EnableBlending();
        }
        if (i == renderers.size())
            break;
        // Until the copy exists the covered units draw into its capture.
        if (i < covered && shadow->IsShadowReady())
            continue;
        renderers[i]->Render();
    }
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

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

std::vector<int32_t> ManageRenderNode::PlanFrame(size_t rendererCount, bool hasShadow, int32_t shadowIndex,
                                                 bool shadowReady)
{
    const size_t covered =
        hasShadow ? std::min(static_cast<size_t>(std::max(shadowIndex, 0)), rendererCount) : 0;
    std::vector<int32_t> steps;
    for (size_t i = 0; i <= rendererCount; ++i) {
        if (hasShadow && i == covered)
            steps.push_back(kShadowStep);
        if (i == rendererCount)
            break;
        // Until the copy exists the covered units draw into its capture.
        if (i < covered && shadowReady)
            continue;
        steps.push_back(static_cast<int32_t>(i));
    }
    return steps;
}

void ManageRenderNode::Render()
{
    if (!m_UIManager)
        return;
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    // The engine's shown units, bottom first; a copy, as the frame walks it.
    const std::vector<Orvane::CLayout2DRenderer*> renderers = m_UIManager->GetRenderers();
    GameContext* context = GameContext::GetInstance();
    KettleCore::Utilities::BackgroundShadowManager* shadow =
        context ? context->GetBackgroundShadowManager() : nullptr;
    // Readiness changes only at the shadow's own step, after every unit it stands in for.
    const std::vector<int32_t> steps =
        PlanFrame(renderers.size(), shadow != nullptr, shadow ? shadow->GetCoveredLayerCount() : 0,
                  shadow && shadow->IsShadowReady());
    for (const int32_t step : steps) {
        if (step != kShadowStep) {
            renderers[static_cast<size_t>(step)]->Render();
            continue;
        }
        // The copy replaces what is below it, alpha included.
        Plinth::Render::DisableBlending();
        shadow->FinishCapture();
        shadow->Draw();
        Plinth::Render::EnableBlending();
    }
}

void ManageRenderNode::AddToScene(const char* layer)
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    Orvane::CSceneManager* scene = render ? render->GetSceneManager() : nullptr;
    if (!scene)
        return;
    // Over the HUD and under the HUD's effects, which fly from the win screen into the HUD's counters.
    if (scene->HasLayer(DialogManager::kHudEffectsLayer))
        scene->InsertLayerBefore(layer, DialogManager::kHudEffectsLayer);
    else
        scene->InsertLayerBefore(layer, scene->GetDebugInfoLayerName().CStr());
    scene->AddNode(layer, this, false);
}
}

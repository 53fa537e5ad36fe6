// The map state.
#include "Src/Map/sh_MapState.h"

#include "Core/Utilities/Input/sh_TouchSlots.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Core/ovModuleIds.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Map/sh_ZoomRenderer.h"
#include "Src/Network/Privacy/sh_PrivacyAdmob.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/Utilities/sh_SceneLayers.h"
#include "Src/Utilities/sh_StateScreen.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_Manager.h"
#include "Src/sh_StateChanger.h"

namespace Skyhaul
{
namespace
{
constexpr const char* kMapLayer = "UI";
constexpr const char* kZoomLayer = "Map";
bool g_MapRestartPending = false;
// The map's configuration and grid stay for the rest of the process once read.
bool g_MapZoomConfigLoaded = false;
}

MapState::MapState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context)
    : Orvane::IApplicationState(application, config), m_GameContext(context)
{
    m_RequiredModules = {Orvane::MODULE_ASSET,  Orvane::MODULE_DEBUG, Orvane::MODULE_INPUT,
                         Orvane::MODULE_RENDER, Orvane::MODULE_SAVE,  Orvane::MODULE_SOUND};
}

MapState::~MapState() = default;

void MapState::Prepare(const char* name)
{
    if (!name)
        return;
    SetResourceGroup(ManagementState::kSyncResourceGroup, Orvane::GROUP_LOAD_ON_ENTER);
    // Listed by every state, so that no switch releases the shaders the whole run draws with.
    SetResourceGroup(ManagementState::kCustomShadersGroup, Orvane::GROUP_LOAD_ON_ENTER);
    SetResourceGroup(kMapResourceGroup, Orvane::GROUP_LOAD_ON_ENTER);
}

void MapState::Enter()
{
    ResetEntryState();
    Manager::OnStateEnterAll(GetStateId());
    StateChanger::SetCurrentStateId(GetStateId());
    // Below the screen's layer: the map goes into the still behind the dialogs before they draw.
    if (ZoomRenderer* zoom = ZoomRenderer::GetInstance()) {
        if (!g_MapZoomConfigLoaded) {
            zoom->LoadConfig(ZoomRenderer::kConfigResource);
            g_MapZoomConfigLoaded = true;
        }
        m_RenderNode = std::make_unique<Orvane::CRenderNode>(kMapRenderNode);
        // Flat and blended: the cross-fade draws levels over each other at one depth.
        m_RenderNode->SetMaterial(new Orvane::C2DMaterial("MapMat"));
        m_RenderNode->AddRenderer(zoom);
        AddNodeInOwnLayer(m_RenderNode.get(), kZoomLayer, nullptr, false);
        zoom->Activate();
    }
    EnterHudScreen(HudHelper::kModeMap, kMapLayer);
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    if (Orvane::CSceneManager* scene = render ? render->GetSceneManager() : nullptr) {
        // On the last layer, over the map and its screens; the scene group takes it when the state is left.
        const Orvane::FunctionFunction<void> draw(&DrawUnitAnimations);
        auto* overTop = new Orvane::CQuickNode("OverTopNode", &draw);
        overTop->SetMaterial(new Orvane::C2DMaterial("2DMat"));
        scene->AddNode(scene->GetDebugInfoLayerName().CStr(), overTop, true);
    }
    Plinth::Log("Entered the map state\n");
}

void MapState::Leave()
{
    ResetBackgroundShadow();
    if (ZoomRenderer* zoom = ZoomRenderer::GetInstance())
        zoom->Deactivate();
    if (m_RenderNode) {
        RemoveNodeFromScene(m_RenderNode.get());
        m_RenderNode.reset();
    }
    Manager::OnStateLeaveAll(GetStateId());
    LeaveStateScreen();
    EnterFlightEnvironmentIfRequested();
    StateChanger::ClearRequest();
    if (!g_MapRestartPending)
        return;
    g_MapRestartPending = false;
    delete m_GameContext;
    m_GameContext = nullptr;
    if (Application* application = Application::GetInstance())
        application->Shutdown();
}

void MapState::HandleInput(float)
{
    KettleCore::Utilities::TouchSlots::GetInstance()->Update();
}

void MapState::OnMappedInput(Orvane::CMappedInput& input)
{
    if (m_GameContext)
        m_GameContext->HandleInput(input, this);
    DialogManager* dialogs = m_GameContext ? m_GameContext->GetDialogManager() : nullptr;
    if (ZoomRenderer* zoom = ZoomRenderer::GetInstance(); zoom && !(dialogs && dialogs->IsAnyUnitShown()))
        zoom->OnMappedInput(input);
}

void MapState::Update(float dt)
{
    Application::UpdatePauseState();
    if (m_GameContext)
        m_GameContext->Update(dt);
    if (ZoomRenderer* zoom = ZoomRenderer::GetInstance())
        zoom->Update(dt);
    StateChanger::SetStateReady(true);
}

void MapState::ResetEntryState()
{
    ResetBackgroundShadow();
    ConsentPopupPending = true;
}

void MapState::SetRestartPending(bool pending)
{
    g_MapRestartPending = pending;
}

bool MapState::IsRestartPending()
{
    return g_MapRestartPending;
}
}

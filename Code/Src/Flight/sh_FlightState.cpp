// The flight state.
#include "Src/Flight/sh_FlightState.h"

#include "Core/Camera/sh_CameraHelper.h"
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Camera/sh_CameraTargetRenderer.h"
#include "Core/Camera/sh_FollowingCameraController.h"
#include "Core/Camera/sh_FreeCameraController.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Utilities/Debug/sh_DebugMover.h"
#include "Core/Utilities/Input/sh_TouchSlots.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Core/ovModuleIds.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/ViewCamera.h"
#include "Src/Flight/sh_FlightSampleScene.h"
#include "Src/Sound/sh_SoundCurator.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/Utilities/sh_StateScreen.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_Manager.h"
#include "Src/sh_StateChanger.h"
#include "Src/sh_TouchConditions.h"

namespace Skyhaul
{
namespace
{
constexpr const char* kFlightScreen = "HUD_Game";
constexpr const char* kFlightLayer = "NavigationSystem";

constexpr Plinth::V4 kDefaultCameraPosition{3.0f, 3.0f, 3.0f, 0.0f};
constexpr Plinth::V4 kDefaultCameraLookAt{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Plinth::V4 kDefaultCameraUp{0.0f, 0.0f, 1.0f, 0.0f};

Plinth::V3 ToV3(const Plinth::V4& v)
{
    return Plinth::V3{v.x, v.y, v.z};
}
}

FlightState::FlightState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context)
    : Orvane::IApplicationState(application, config), m_GameContext(context)
{
    m_RequiredModules = {Orvane::MODULE_ASSET, Orvane::MODULE_DEBUG, Orvane::MODULE_INPUT,
                         Orvane::MODULE_RENDER, Orvane::MODULE_SAVE,  Orvane::MODULE_SOUND};
}

FlightState::~FlightState()
{
    TearDownCameras();
}

void FlightState::Prepare(const char* name)
{
    if (!name)
        return;
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (resources && !m_SampleDescriptorsLoaded) {
        resources->LoadDescriptors(FlightSampleScene::kResourceList, FlightSampleScene::kResourceGroup);
        m_SampleDescriptorsLoaded = true;
    }
    SetResourceGroup(FlightSampleScene::kResourceGroup, Orvane::GROUP_LOAD_ON_ENTER);
    // The screens' actions hold scripts of this group: released, they would run freed scripts.
    SetResourceGroup(ManagementState::kSyncResourceGroup, Orvane::GROUP_LOAD_ON_ENTER);
}

void FlightState::Enter()
{
    ResetBackgroundShadow();
    Manager::OnStateEnterAll(GetStateId());
    StateChanger::SetCurrentStateId(GetStateId());
    EnterStateScreen(kFlightScreen, kFlightLayer);
    SetUpCameras();
    if (Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager()) {
        m_SampleScene = std::make_unique<FlightSampleScene>(*resources);
        m_SampleScene->AddToScene(kFlightLayer);
    }
    Plinth::Log("Entered the flight state\n");
}

void FlightState::Leave()
{
    ResetBackgroundShadow();
    m_SampleScene.reset();
    TearDownCameras();
    if (SoundCurator* curator = SoundCurator::GetInstance())
        curator->Unload();
    Manager::OnStateLeaveAll(GetStateId());
    LeaveStateScreen();
    LeaveFlightEnvironment();
    if (KettleCore::Render::RenderDataManager* renderData = KettleCore::Render::GetRenderDataManager())
        renderData->ReleaseStateRenderData(GetStateId());
    StateChanger::ClearRequest();
}

void FlightState::HandleInput(float)
{
    KettleCore::Utilities::TouchSlots::GetInstance()->Update();
}

// The free camera starts where the default camera is put, since the neutral pose of a switch looks
// away from the scene; the following camera is placed by its own update.
void FlightState::SetUpCameras()
{
    using namespace KettleCore::Camera;
    if (const CViewCamera* engineCamera = CViewCamera::GetCurrent())
        m_EngineCamera = {engineCamera->GetPosition(), engineCamera->GetDirection(), engineCamera->GetUp(),
                          engineCamera->GetNear(), engineCamera->GetFar()};
    m_CameraManager = std::make_unique<CameraManager>();
    m_CameraHelper = std::make_unique<CameraHelper>(m_CameraManager.get());
    m_DebugMover = std::make_unique<KettleCore::Utilities::DebugMover>();
    m_DebugMoverRenderer = std::make_unique<CameraTargetRenderer>(m_DebugMover.get());
    // Without an engine camera there is nothing to copy for the other cameras.
    CViewCamera* defaultCamera = m_CameraManager->GetDefaultCamera();
    if (!defaultCamera)
        return;
    defaultCamera->LookAt(ToV3(kDefaultCameraPosition), ToV3(kDefaultCameraLookAt), ToV3(kDefaultCameraUp));

    m_FreeCamera = m_CameraHelper->CreateFreeCameraController();
    m_FreeCamera->SetInitialPosition(kDefaultCameraPosition);
    m_FreeCamera->SetInitialLookAtTarget(kDefaultCameraLookAt);
    m_FreeCamera->SetInitialUpDirection(kDefaultCameraUp);
    Orvane::CInputBindingSet* bindings = m_GameContext ? m_GameContext->GetInputConditions() : nullptr;
    if (bindings != m_CameraInputBindings) {
        FreeCameraController::RegisterInput(bindings);
        m_CameraInputBindings = bindings;
    }
    m_FollowingCamera = m_CameraHelper->CreateFollowingCameraController();
    m_FollowingCamera->SetTarget(m_DebugMover.get());
    m_CameraManager->SetFreeCameraID(m_CameraHelper->AddCamera(m_FreeCamera));
    m_CameraManager->SetFollowingCameraID(m_CameraHelper->AddCamera(m_FollowingCamera));
    SwitchCamera(m_CameraManager->GetFreeCameraID());
}

// The helper deletes the controllers and their cameras, switching back to the engine's camera first.
// The other states draw through that camera too, so it gets back the pose and the planes it had; its
// controller cannot restore the pose, since a camera that was never aimed has no look-at target.
void FlightState::TearDownCameras()
{
    if (m_DebugMover)
        m_DebugMover->Disable();
    m_FreeCamera = nullptr;
    m_FollowingCamera = nullptr;
    m_CameraHelper.reset();
    if (m_CameraManager)
        if (CViewCamera* engineCamera = m_CameraManager->GetDefaultCamera()) {
            const EngineCameraPose& pose = m_EngineCamera;
            engineCamera->LookAt(ToV3(pose.position),
                                 Plinth::V3{pose.position.x + pose.direction.x,
                                            pose.position.y + pose.direction.y,
                                            pose.position.z + pose.direction.z},
                                 ToV3(pose.up));
            engineCamera->SetNearFar(pose.nearDistance, pose.farDistance);
        }
    m_CameraManager.reset();
    m_DebugMoverRenderer.reset();
    m_DebugMover.reset();
}

void FlightState::SwitchCamera(int32_t id)
{
    if (!m_CameraManager || id == m_CameraManager->GetCurrentCameraID())
        return;
    m_CameraManager->SwitchToCamera(id);
    if (KettleCore::Camera::CameraController* controller = m_CameraManager->GetCameraController(id))
        controller->Reset();
}

void FlightState::OnMappedInput(Orvane::CMappedInput& input)
{
    if (m_GameContext)
        m_GameContext->HandleInput(input, this);
    if (m_FreeCamera)
        m_FreeCamera->CheckInput(input);
    if (m_DebugMover)
        m_DebugMover->CheckInput(input);
    // Sideways drags choose the camera; up and down drags fly the free camera and the mover.
    if (!m_CameraManager)
        return;
    if (input.GetButton(TOUCH_SWIPE_RIGHT))
        SwitchCamera(m_CameraManager->GetFollowingCameraID());
    else if (input.GetButton(TOUCH_SWIPE_LEFT))
        SwitchCamera(m_CameraManager->GetFreeCameraID());
}

// The flight is built at once for now, so it is ready from its first update.
void FlightState::Update(float dt)
{
    Application::UpdatePauseState();
    UpdateBackgroundShadow(dt);
    if (m_GameContext)
        m_GameContext->Update(dt);
    if (m_CameraManager)
        m_CameraManager->UpdateControllers(dt);
    if (m_DebugMover)
        m_DebugMover->Update(dt);
    if (m_SampleScene)
        m_SampleScene->Update(dt);
    StateChanger::SetStateReady(true);
}
}

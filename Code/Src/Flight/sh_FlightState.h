// The flight's application state. While it runs it owns the flight cameras: the camera manager over
// the engine's camera, the camera helper, and a debug mover that the following camera follows; the
// free camera and the mover are flown by the frame's mapped input.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>

namespace KettleCore::Camera
{
class CameraHelper;
class CameraManager;
class CameraTargetRenderer;
class FollowingCameraController;
class FreeCameraController;
}

namespace KettleCore::Utilities
{
class DebugMover;
}

namespace Orvane
{
class CInputBindingSet;
}

namespace Skyhaul
{
class FlightSampleScene;
class GameContext;

class FlightState : public Orvane::IApplicationState
{
public:
    FlightState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context);
    ~FlightState() override;

    void Prepare(const char* name) override;
    void Enter() override;
    void Leave() override;
    // Refreshes the shared touch slots, which the state's dragging and pinching read.
    void HandleInput(float dt) override;
    void OnMappedInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;

private:
    void SetUpCameras();
    void TearDownCameras();
    // Makes the camera current and puts it at its controller's initial pose.
    void SwitchCamera(int32_t id);

    GameContext* m_GameContext;
    std::unique_ptr<KettleCore::Camera::CameraManager> m_CameraManager;
    std::unique_ptr<KettleCore::Camera::CameraHelper> m_CameraHelper;
    std::unique_ptr<KettleCore::Utilities::DebugMover> m_DebugMover;
    std::unique_ptr<KettleCore::Camera::CameraTargetRenderer> m_DebugMoverRenderer;
    // Owned by the camera helper.
    KettleCore::Camera::FreeCameraController* m_FreeCamera = nullptr;
    KettleCore::Camera::FollowingCameraController* m_FollowingCamera = nullptr;
    // The condition set the free camera's actions went into, so that entering again adds none twice.
    Orvane::CInputBindingSet* m_CameraInputBindings = nullptr;
    // What the camera manager changes of the engine's camera, given back when the state is left.
    struct EngineCameraPose
    {
        Plinth::V4 position;
        Plinth::V4 direction;
        Plinth::V4 up;
        float nearDistance;
        float farDistance;
    };
    EngineCameraPose m_EngineCamera{};
    std::unique_ptr<FlightSampleScene> m_SampleScene;
    bool m_SampleDescriptorsLoaded = false;
};
}

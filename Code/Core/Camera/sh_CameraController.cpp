// The base camera controller.
#include "Core/Camera/sh_CameraController.h"

#include "Core/Camera/sh_CameraMath_private.h"
#include "Plinth/ViewCamera.h"

namespace KettleCore
{
namespace Camera
{
// Keeps the initial pose and puts it on the camera. SetViewCamera calls the virtual Reset, so
// attaching a camera poses it by the derived controller's rule, while the constructor that takes a
// camera leaves it where it is.
CameraController::CameraController() : Skyhaul::EventHandler("CameraController") {}

CameraController::CameraController(CViewCamera* camera)
    : Skyhaul::EventHandler("CameraController"), m_ViewCamera(camera)
{}

CameraController::~CameraController() = default;

void CameraController::CheckInput(Orvane::CMappedInput&) {}

void CameraController::Update(float) {}

void CameraController::Reset()
{
    if (!m_ViewCamera)
        return;
    m_ViewCamera->LookAt(CameraMath::ToV3(m_InitialPosition), CameraMath::ToV3(m_InitialLookAtTarget),
                         CameraMath::ToV3(m_InitialUpDirection));
    m_ViewCamera->SetFov(m_InitialFov);
}

void CameraController::SetViewCamera(CViewCamera* camera)
{
    m_ViewCamera = camera;
    Reset();
}

float CameraController::GetScreenHeight(const Plinth::V4& p) const
{
    const Plinth::V4 top = m_ViewCamera->GetRay(0.0f, 1.0f);
    const Plinth::V4 bottom = m_ViewCamera->GetRay(0.0f, -1.0f);
    // y / z is a ray's slope per unit of depth, and depth is measured along the z axis only. With
    // slopes 0.5 and -0.5 and p.z 10 beyond the initial position, the result is 10; with p.z 10
    // before it, -10.
    return (p.z - m_InitialPosition.z) * (top.y / top.z - bottom.y / bottom.z);
}
}
}

// The following camera controller.
#include "Core/Camera/sh_FollowingCameraController.h"

#include "Core/Camera/sh_CameraMath_private.h"
#include "Plinth/ViewCamera.h"

namespace KettleCore
{
namespace Camera
{
using namespace CameraMath;

// Places a camera at an offset from its target and aims it at a second offset. SetTarget and the
// offset setters turn world offsets into the target's axes once; each Update turns them back with
// the axes of that moment, which is what makes the camera swing round with the target.
Plinth::V4 FollowingCameraController::WorldToTargetLocal(const Plinth::V4& v) const
{
    if (!m_Target)
        return v;
    return {Dot(*m_Target->GetAxisX(), v), Dot(*m_Target->GetAxisY(), v), Dot(*m_Target->GetAxisZ(), v),
            0.0f};
}

Plinth::V4 FollowingCameraController::TargetLocalToWorld(const Plinth::V4& local) const
{
    // Reads the target without a test, so callers must have checked it, as UpdateDesiredPose does.
    const Plinth::V4 along =
        Add(Add(Scale(*m_Target->GetAxisX(), local.x), Scale(*m_Target->GetAxisY(), local.y)),
            Scale(*m_Target->GetAxisZ(), local.z));
    return Add(*m_Target->GetPosition(), along);
}

void FollowingCameraController::UpdateDesiredPose()
{
    if (!m_Target) {
        m_DesiredPosition = {0, 0, 0, 0};
        m_DesiredLookAt = {0, 0, 0, 0};
        return;
    }
    m_DesiredPosition = TargetLocalToWorld(m_LocalPositionOffset);
    m_DesiredLookAt = TargetLocalToWorld(m_LocalLookAtOffset);
}

void FollowingCameraController::Update(float)
{
    if (!m_Target || !m_ViewCamera)
        return;
    UpdateDesiredPose();
    m_CameraPosition = Add(m_DesiredPosition, m_PositionShift);
    m_CameraLookAt = Add(m_DesiredLookAt, m_LookAtShift);
    // The up vector is the camera's own, not the target's Y axis.
    m_ViewCamera->LookAt(ToV3(m_CameraPosition), ToV3(m_CameraLookAt), ToV3(m_ViewCamera->GetUp()));
    m_ViewCamera->SetFov(m_Fov + m_FovShift);
}

void FollowingCameraController::SetTarget(CameraTarget* target)
{
    m_Target = target;
    if (m_Target) {
        m_TargetPositionAtAttach = *m_Target->GetPosition();
        // Uses the new target's axes, so m_Target must already be set. With X (0, 0, -1), Y (0, 1,
        // 0) and Z (1, 0, 0), the offset (0, 2, -2.5) becomes (2.5, 2, 0).
        m_LocalPositionOffset = WorldToTargetLocal(m_PositionOffset);
        m_LocalLookAtOffset = WorldToTargetLocal(m_LookAtOffset);
    }
    UpdateDesiredPose();
}

void FollowingCameraController::SetPositionOffset(const Plinth::V4& offset)
{
    // The world offset is kept too, so that a later SetTarget can convert it again for another
    // target's axes.
    m_PositionOffset = offset;
    m_LocalPositionOffset = WorldToTargetLocal(offset);
}

void FollowingCameraController::SetLookAtOffset(const Plinth::V4& offset)
{
    m_LookAtOffset = offset;
    m_LocalLookAtOffset = WorldToTargetLocal(offset);
}
}
}

// A camera held rigidly at an offset from a moving target, looking at a second offset from it. Both
// offsets are given in the world frame and kept in the target's frame, so the camera turns with the
// target. The target is not owned. Main thread only.
#pragma once

#include "Core/Camera/sh_CameraController.h"
#include "Core/Camera/sh_CameraTarget.h"

namespace KettleCore
{
namespace Camera
{
class FollowingCameraController : public CameraController,
                                  public Orvane::LuaExposed<FollowingCameraController>
{
public:
    FollowingCameraController() = default;
    explicit FollowingCameraController(CViewCamera* camera) : CameraController(camera) {}

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Without a target or a camera nothing moves; dt is not used.
    void Update(float dt) override;

    // Null detaches. A target's current frame turns the world offsets into its own frame.
    void SetTarget(CameraTarget* target);
    CameraTarget* GetTarget() const { return m_Target; }
    void SetPositionOffset(const Plinth::V4& offset);
    void SetLookAtOffset(const Plinth::V4& offset);
    void SetFov(float fov) { m_Fov = fov; }

private:
    Plinth::V4 WorldToTargetLocal(const Plinth::V4& v) const;
    Plinth::V4 TargetLocalToWorld(const Plinth::V4& local) const;
    void UpdateDesiredPose();

    CameraTarget* m_Target = nullptr;
    Plinth::V4 m_TargetPositionAtAttach{0, 0, 0, 0};
    Plinth::V4 m_PositionOffset{0.0f, 2.0f, -2.5f, 0.0f};
    Plinth::V4 m_LocalPositionOffset{0.0f, 2.0f, -2.5f, 0.0f};
    Plinth::V4 m_LookAtOffset{0, 0, 0, 0};
    Plinth::V4 m_LocalLookAtOffset{0, 0, 0, 0};
    float m_Fov = 1.015f;
    Plinth::V4 m_CameraPosition{0, 0, 0, 0};
    Plinth::V4 m_DesiredPosition{0, 0, 0, 0};
    Plinth::V4 m_CameraLookAt{0, 0, 0, 0};
    Plinth::V4 m_DesiredLookAt{0, 0, 0, 0};
    // Nothing in the core library moves these; they stay for the game's own use.
    Plinth::V4 m_PositionShift{0, 0, 0, 0};
    Plinth::V4 m_LookAtShift{0, 0, 0, 0};
    float m_FovShift = 0.0f;
};
}
}

// The engine's camera: a position, a direction and a field of view turned into a row-major view
// matrix and a projection matrix (depth 0 at the near plane, 1 at the far plane), handed to the
// render state when applied, and turned back into viewing rays through screen points.
// The world is z-up; a new camera sits at the origin looking along +y. View space has x to the
// right, y up and z forward. Main-thread objects.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

class CViewCamera
{
public:
    // Aspect mode of a camera with its own fixed aspect; any other mode follows the screen
    // viewport's width / height at the time the field of view is set.
    static constexpr int32_t kAspectModeFixed = 2;

    CViewCamera(int32_t aspectMode, float fov, float nearDistance, float farDistance, float fixedAspect);
    // Clears the current camera when it is this one.
    virtual ~CViewCamera();
    CViewCamera(const CViewCamera&) = delete;
    CViewCamera& operator=(const CViewCamera&) = delete;

    // The camera the engine draws with; null when none.
    static void SetCurrent(CViewCamera* camera);
    static CViewCamera* GetCurrent();

    // Vertical field of view in radians. Switches back to perspective and computes the frustum
    // extents with the aspect of this moment.
    void SetFov(float fov);
    float GetFov() const;
    // Takes effect at the next SetFov: the extents are not recomputed here.
    void SetAspectMode(int32_t mode, float fixedAspect);
    int32_t GetAspectMode() const { return m_AspectMode; }
    // The fixed aspect in kAspectModeFixed, else the screen viewport's width / height now.
    float GetAspect() const;
    void SetNearFar(float nearDistance, float farDistance);
    float GetNear() const { return m_Near; }
    float GetFar() const { return m_Far; }
    // An orthographic projection of the given view-space width and height; SetFov ends it.
    void SetOrthographic(float width, float height);
    bool IsOrthographic() const { return m_Orthographic != 0; }

    // Places the camera; w of position and target is 0. The direction is normalised unless
    // target and position (nearly) coincide, in which case it is kept as it is.
    void LookAt(const Plinth::V3& position, const Plinth::V3& target, const Plinth::V3& up);
    void LookAt(const Plinth::V3& position, const Plinth::V3& target);

    const Plinth::V4& GetPosition() const { return m_Position; }
    const Plinth::V4& GetTarget() const { return m_Target; }
    const Plinth::V4& GetDirection() const { return m_Direction; }
    const Plinth::V4& GetUp() const { return m_Up; }
    const Plinth::V4& GetRight() const { return m_Right; }

    // Rebuilt first when out of date.
    const Plinth::M4& GetViewMatrix();
    const Plinth::M4& GetProjectionMatrix();

    // Hands both matrices to the render state (each bumps its version there).
    void ApplyToRenderer();
    // ApplyToRenderer, then publishes the position in the global Plinth_CameraPos and bumps its
    // counter (skipped while the built-in parameters are not registered).
    void Apply();

    // The (unnormalised) viewing direction through a screen point:
    // - normalised: x and y in [-1, 1] (clamped), (-1, -1) the top-left corner;
    // - virtual: the 4096-unit virtual screen whose visible part runs from 1792 to 2304;
    // - screen units: y in [-1, 1] with +1 at the top, x in [-aspect, aspect].
    Plinth::V4 GetRayNormalized(float x, float y);
    Plinth::V4 GetRayVirtual(float x, float y);
    Plinth::V4 GetRay(float x, float y);

private:
    void RebuildView();
    void RebuildProjection();
    void RebuildFrustum();

    int32_t m_AspectMode;
    // Frustum extents at distance 1: the tangents of the half angles.
    float m_ExtentLeft = 0.0f;
    float m_ExtentRight = 0.0f;
    float m_ExtentTop = 0.0f;
    float m_ExtentBottom = 0.0f;
    float m_Near;
    float m_Far;
    float m_OrthoWidth = -1.0f;
    float m_OrthoHeight = -1.0f;
    uint8_t m_Orthographic = 0;
    float m_FixedAspect;
    Plinth::V4 m_Position{0, 0, 0, 0};
    Plinth::V4 m_Direction{0, 1, 0, 0};
    Plinth::V4 m_Up{0, 0, 1, 0};
    Plinth::V4 m_Right{1, 0, 0, 0};
    Plinth::V4 m_RayTopLeft{};
    Plinth::V4 m_RayTopRight{};
    Plinth::V4 m_RayBottomLeft{};
    Plinth::V4 m_RayBottomRight{};
    Plinth::V4 m_Target{0, 0, 0, 0};
    Plinth::M4 m_Projection{};
    Plinth::M4 m_View{};
    uint8_t m_ProjectionDirty = 1;
    uint8_t m_ViewDirty = 1;
    uint8_t m_FrustumDirty = 1;
};

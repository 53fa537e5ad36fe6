// A camera target flown by input, for looking around a scene while debugging: the free camera's moves
// and drag turns applied to its own position and frame. Its owner feeds it the frame's mapped input
// before Update. Main thread only.
#pragma once

#include "Core/Camera/sh_CameraTarget.h"

namespace Orvane
{
class CInputBindingSet;
class CMappedInput;
}

namespace KettleCore
{
namespace Utilities
{
class DebugMover : public Camera::CameraTarget
{
public:
    const Plinth::V4* GetPosition() const override { return &m_Position; }
    const Plinth::V4* GetAxisZ() const override { return &m_AxisZ; }
    const Plinth::V4* GetAxisY() const override { return &m_AxisY; }
    const Plinth::V4* GetAxisX() const override { return &m_AxisX; }

    // Nothing while disabled.
    virtual void CheckInput(Orvane::CMappedInput& input);
    virtual void Update(float dt);

    // The mover binds nothing of its own: it reads only actions the application maps.
    void RegisterInput(Orvane::CInputBindingSet*) {}
    // For good: nothing enables it again.
    void Disable() { m_Enabled = false; }
    // Back to the starting position and frame, with no drag under way; a disabled mover stays so.
    void Reset();

private:
    Plinth::V2 m_PreviousPointer{0, 0};
    Plinth::V2 m_CurrentPointer{0, 0};
    Plinth::V2 m_PointerDelta{0, 0};
    float m_StrafeAxis = 0.0f;
    float m_VerticalAxis = 0.0f;
    float m_ForwardAxis = 0.0f;
    Plinth::V4 m_Position{0, 0, 0, 0};
    Plinth::V4 m_AxisZ{0, 0, 1, 0};
    Plinth::V4 m_AxisY{0, 1, 0, 0};
    Plinth::V4 m_AxisX{-1, 0, 0, 0};
    bool m_Enabled = true;
};
}
}

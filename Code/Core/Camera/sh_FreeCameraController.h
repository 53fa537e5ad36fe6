// A camera flown by input: forward, strafe and vertical moves and a pointer drag that turns it, read
// by CheckInput from the frame's mapped input and applied by Update. Only the owner feeds it input,
// before Update. Main thread only.
#pragma once

#include "Core/Camera/sh_CameraController.h"

namespace Orvane
{
class CInputBindingSet;
}

namespace KettleCore
{
namespace Camera
{
class FreeCameraController : public CameraController, public Orvane::LuaExposed<FreeCameraController>
{
public:
    FreeCameraController() = default;
    explicit FreeCameraController(CViewCamera* camera) : CameraController(camera) {}

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Binds forward (63) to a downward and backward (64) to an upward drag of touch slot 0; nothing
    // for null.
    static void RegisterInput(Orvane::CInputBindingSet* bindings);

    void CheckInput(Orvane::CMappedInput& input) override;
    // Moves and turns the camera by this frame's input; the pitch stops short of straight up or down.
    void Update(float dt) override;

private:
    Plinth::V2 m_PreviousPointer{0, 0};
    Plinth::V2 m_CurrentPointer{0, 0};
    Plinth::V2 m_PointerDelta{0, 0};
    float m_StrafeAxis = 0.0f;
    float m_VerticalAxis = 0.0f;
    float m_ForwardAxis = 0.0f;
    bool m_Enabled = true;
};
}
}

// The free camera controller.
#include "Core/Camera/sh_FreeCameraController.h"

#include "Core/Camera/sh_CameraMath_private.h"
#include "Framework/Core/Input/ovInputBindingSet.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/ViewCamera.h"

#include <cmath>

namespace KettleCore
{
namespace Camera
{
using namespace CameraMath;

namespace
{
// Flies the camera from mapped input. RegisterInput binds two touch drags to the forward and
// backward buttons, CheckInput turns the frame's buttons and pointer into axes and a pointer
// delta, and Update applies those to the view camera. CheckInput must run before Update in each
// frame, or the last axes and delta are applied again.
constexpr int kTouchSlot = 0;
constexpr float kMaxPitchY = 0.9999f;

bool DraggedDown()
{
    return Plinth::Input::IsTouchDown(kTouchSlot) && Plinth::Input::GetTouchVelocity(kTouchSlot).y < 0.0f;
}

bool DraggedUp()
{
    return Plinth::Input::IsTouchDown(kTouchSlot) && Plinth::Input::GetTouchVelocity(kTouchSlot).y > 0.0f;
}
}

void FreeCameraController::RegisterInput(Orvane::CInputBindingSet* bindings)
{
    if (!bindings)
        return;
    using Button = Orvane::FunctionFunction<bool>;
    bindings->AddButton(kActionForward, Button(&DraggedDown));
    bindings->AddButton(kActionBackward, Button(&DraggedUp));
}

void FreeCameraController::CheckInput(Orvane::CMappedInput& input)
{
    // The members bind by position to MoveInput's references: strafe, vertical, forward, then the
    // three pointer values. Swapping two of the same type would still compile.
    ReadMoveInput(input, {m_StrafeAxis, m_VerticalAxis, m_ForwardAxis, m_PreviousPointer, m_CurrentPointer,
                          m_PointerDelta});
}

void FreeCameraController::Update(float dt)
{
    if (!m_ViewCamera || !m_Enabled)
        return;
    const Plinth::V4 worldUp{0.0f, 1.0f, 0.0f, 0.0f};
    const Plinth::V4 position = m_ViewCamera->GetPosition();
    const Plinth::V4 direction = NormaliseIfLong(m_ViewCamera->GetDirection());
    const Plinth::V4 right = m_ViewCamera->GetRight();

    const Plinth::V4 move =
        Add(Add(Scale(right, m_StrafeAxis), Scale(direction, m_ForwardAxis)), Scale(worldUp, m_VerticalAxis));
    const Plinth::V4 moved = Add(position, Scale(move, kMoveSpeed * dt));

    Plinth::V4 pitched = RotateAboutAxis(direction, right, -kTurnRate * m_PointerDelta.y * dt);
    // A step that passes the limit, about 89.2 degrees, is dropped whole rather than clamped.
    // LookAt below takes world up, which must not line up with the view direction. The turn about
    // world up leaves y unchanged, so the check still holds after it.
    if (std::fabs(pitched.y) > kMaxPitchY)
        pitched = direction;
    const Plinth::V4 turned = RotateAboutAxis(pitched, worldUp, kTurnRate * m_PointerDelta.x * dt);
    m_ViewCamera->LookAt(ToV3(moved), ToV3(Add(moved, turned)), ToV3(worldUp));
}
}
}

// Touch-input conditions.
#include "Src/sh_TouchConditions.h"

#include "Framework/Core/Input/ovInputBindingSet.h"
#include "Framework/Core/Input/ovInputModule.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Plinth/PlinthInput.h"

namespace Skyhaul
{
namespace
{
// The conditions below keep no state: each polls the engine's touch buffer for this one slot when
// called, so touches in other slots don't affect the answer.
constexpr int kTouchSlot = 0;
constexpr int kDevice = 0;
constexpr int kDeviceSlot = 1;

bool NeverFires()
{
    return false;
}

// The four swipes test only the sign of one velocity component, with no minimum speed. A velocity
// of (-0.1, 3) therefore satisfies left and up together, while a resting touch at (0, 0) satisfies
// none.
bool TouchSwipeLeft()
{
    return Plinth::Input::IsTouchDown(kTouchSlot) && Plinth::Input::GetTouchVelocity(kTouchSlot).x < 0.0f;
}

bool TouchSwipeRight()
{
    return Plinth::Input::IsTouchDown(kTouchSlot) && Plinth::Input::GetTouchVelocity(kTouchSlot).x > 0.0f;
}

// Negative y counts as down, so the velocity is read with y growing upwards.
bool TouchSwipeDown()
{
    return Plinth::Input::IsTouchDown(kTouchSlot) && Plinth::Input::GetTouchVelocity(kTouchSlot).y < 0.0f;
}

bool TouchSwipeUp()
{
    return Plinth::Input::IsTouchDown(kTouchSlot) && Plinth::Input::GetTouchVelocity(kTouchSlot).y > 0.0f;
}

bool TouchIsDown()
{
    return Plinth::Input::IsTouchDown(kTouchSlot);
}

// The point is written only when the condition holds, so the caller's value survives a false answer.
bool TouchAt(bool holds, Plinth::V2& position)
{
    if (holds) {
        const Plinth::Input::TouchVector p = Plinth::Input::GetTouchPosition(kTouchSlot);
        position = {p.x, p.y};
    }
    return holds;
}

bool TouchPressedAt(Plinth::V2& position)
{
    return TouchAt(Plinth::Input::WasTouchPressed(kTouchSlot), position);
}

bool TouchReleasedAt(Plinth::V2& position)
{
    return TouchAt(Plinth::Input::WasTouchReleased(kTouchSlot), position);
}

bool TouchHeldAt(Plinth::V2& position)
{
    return TouchAt(Plinth::Input::IsTouchDown(kTouchSlot), position);
}

bool TouchMovingAt(Plinth::V2& position)
{
    // Judged by velocity alone, in either axis: (0, -2) holds, (0, 0) does not.
    const Plinth::Input::TouchVector v = Plinth::Input::GetTouchVelocity(kTouchSlot);
    return TouchAt(v.x != 0.0f || v.y != 0.0f, position);
}
}

void BindTouchConditions(Orvane::CInputBindingSet* conditions)
{
    // Without an input system this step is skipped, and the set below is still filled.
    if (Orvane::CInputSystem* input = Orvane::CInputModule::FindInputSystem()) {
        const Orvane::FunctionFunction<bool> never(&NeverFires);
        input->BindSlot(kDevice, kDeviceSlot, &never, nullptr);
    }
    // Tested only here, so a null set still gets the device callback installed.
    if (!conditions)
        return;
    using Button = Orvane::FunctionFunction<bool>;
    conditions->AddButton(TOUCH_SWIPE_LEFT, Button(&TouchSwipeLeft));
    conditions->AddButton(TOUCH_SWIPE_RIGHT, Button(&TouchSwipeRight));
    conditions->AddButton(TOUCH_SWIPE_DOWN, Button(&TouchSwipeDown));
    conditions->AddButton(TOUCH_SWIPE_UP, Button(&TouchSwipeUp));
    conditions->AddButton(TOUCH_DOWN, Button(&TouchIsDown));
    using Pointer = Orvane::FunctionFunction<bool, Plinth::V2&>;
    // These four fill in a point, hence the second signature. TOUCH_HELD makes the same test as
    // TOUCH_DOWN and adds the position.
    conditions->AddPointer(TOUCH_PRESSED, Pointer(&TouchPressedAt));
    conditions->AddPointer(TOUCH_RELEASED, Pointer(&TouchReleasedAt));
    conditions->AddPointer(TOUCH_HELD, Pointer(&TouchHeldAt));
    conditions->AddPointer(TOUCH_MOVING, Pointer(&TouchMovingAt));
}

// Undoes only the device callback: the nine conditions stay in whatever set they were bound into.
void UnbindTouchConditions()
{
    if (Orvane::CInputSystem* input = Orvane::CInputModule::FindInputSystem())
        input->ResetSlot(kDevice, kDeviceSlot);
}
}

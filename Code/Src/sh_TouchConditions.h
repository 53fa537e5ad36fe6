// The game's input conditions over the primary touch (slot 0 of the engine's touch buffer), by the
// action ids that units, controls and states look up: 2-5 swipes, 45 down, 43 pressed, 44 released,
// 49 held and 50 moving, the last four with the touch position in screen units.
#pragma once

#include <cstdint>

namespace Orvane
{
class CInputBindingSet;
}

namespace Skyhaul
{
enum TouchAction : int32_t
{
    TOUCH_SWIPE_LEFT = 2,
    TOUCH_SWIPE_RIGHT = 3,
    TOUCH_SWIPE_DOWN = 4,
    TOUCH_SWIPE_UP = 5,
    TOUCH_PRESSED = 43,
    TOUCH_RELEASED = 44,
    TOUCH_DOWN = 45,
    TOUCH_HELD = 49,
    TOUCH_MOVING = 50,
};

// Sets the input system's callback of device 0, slot 1 to one that never fires, then, with a set, binds
// the nine conditions into it.
void BindTouchConditions(Orvane::CInputBindingSet* conditions);
// Clears that device callback again.
void UnbindTouchConditions();
}

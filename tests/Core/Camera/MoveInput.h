// The frame's mapped input of the free camera and the debug mover, built action by action.
#pragma once

#include "Framework/Core/Input/ovMappedInput.h"

#include <cstdint>
#include <initializer_list>

namespace CameraTest
{
enum : int32_t
{
    kForward = 63,
    kBackward = 64,
    kStrafeLeft = 65,
    kStrafeRight = 66,
    kUp = 67,
    kDown = 68,
    kDrag = 69,
    kDragStart = 70,
    kPointer = 71
};

// Buttons only.
inline void Press(Orvane::CMappedInput& input, std::initializer_list<int32_t> buttons)
{
    input.Clear();
    for (int32_t button : buttons)
        input.AddButton(button);
}

// A drag with the pointer at (x, y), marked as the drag's first frame when start is set.
inline void Drag(Orvane::CMappedInput& input, float x, float y, bool start = false,
                 std::initializer_list<int32_t> buttons = {})
{
    Press(input, buttons);
    input.AddButton(kDrag);
    input.AddPointer(kPointer, {x, y});
    if (start)
        input.AddValue(kDragStart, 1);
}
}

// Reading the move and look actions shared by the free camera and the debug mover.
#include "Core/Camera/sh_CameraMath_private.h"

namespace KettleCore
{
namespace Camera
{
namespace CameraMath
{
void ReadMoveInput(const Orvane::CMappedInput& input, const MoveInput& out)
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
    out.strafe = 0.0f;
    out.vertical = 0.0f;
    out.forward = 0.0f;
    if (input.GetButton(kForward))
        out.forward += 1.0f;
    if (input.GetButton(kBackward))
        out.forward -= 1.0f;
    if (input.GetButton(kStrafeLeft))
        out.strafe -= 1.0f;
    if (input.GetButton(kStrafeRight))
        out.strafe += 1.0f;
    if (input.GetButton(kUp))
        out.vertical += 1.0f;
    if (input.GetButton(kDown))
        out.vertical -= 1.0f;

    out.previousPointer = out.currentPointer;
    const Orvane::CMappedInput::Pointer* pointer = input.GetPointer(kPointer);
    if (input.GetButton(kDrag) && pointer) {
        out.currentPointer = {pointer->x, pointer->y};
        // The first frame of a drag starts from where the pointer is, so the view does not jump.
        if (input.GetValue(kDragStart))
            out.previousPointer = out.currentPointer;
    }
    out.pointerDelta = {out.currentPointer.x - out.previousPointer.x,
                        out.currentPointer.y - out.previousPointer.y};
}
}
}
}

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
    out.strafe = 0.0f;
    out.vertical = 0.0f;
    out.forward = 0.0f;
    if (input.GetButton(kActionForward))
        out.forward += 1.0f;
    if (input.GetButton(kActionBackward))
        out.forward -= 1.0f;
    if (input.GetButton(kActionStrafeLeft))
        out.strafe -= 1.0f;
    if (input.GetButton(kActionStrafeRight))
        out.strafe += 1.0f;
    if (input.GetButton(kActionUp))
        out.vertical += 1.0f;
    if (input.GetButton(kActionDown))
        out.vertical -= 1.0f;

    out.previousPointer = out.currentPointer;
    const Orvane::CMappedInput::Pointer* pointer = input.GetPointer(kActionPointer);
    if (input.GetButton(kActionDrag) && pointer) {
        out.currentPointer = {pointer->x, pointer->y};
        // The first frame of a drag starts from where the pointer is, so the view does not jump.
        if (input.GetValue(kActionDragStart))
            out.previousPointer = out.currentPointer;
    }
    out.pointerDelta = {out.currentPointer.x - out.previousPointer.x,
                        out.currentPointer.y - out.previousPointer.y};
}
}
}
}

// The debug mover: moves along its own frame, drag turns of that frame, and nothing once disabled.
#include "Core/Utilities/Debug/sh_DebugMover.h"

#include "Core/Camera/CameraTestSupport.h"
#include "Core/Camera/MoveInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace DebugMoverTests
{
namespace
{
using namespace CameraTest;
using KettleCore::Utilities::DebugMover;

constexpr float kDt = 0.1f;
// At dt 0.1, a pointer travel of 1/60 turns by a quarter turn.
constexpr float kQuarter = 1.0f / 60.0f;

void Frame(DebugMover& mover, Orvane::CMappedInput& input, float dt)
{
    mover.CheckInput(input);
    mover.Update(dt);
}

TEST(DebugMover, MovesAlongItsOwnFrame)
{
    // The frame starts as x (-1, 0, 0), y up and z (0, 0, 1).
    const struct
    {
        std::vector<int32_t> buttons;
        Vec position;
    } cases[] = {
        {{kForward}, {0, 0, 1}},      {{kBackward}, {0, 0, -1}}, {{kStrafeLeft}, {1, 0, 0}},
        {{kStrafeRight}, {-1, 0, 0}}, {{kUp}, {0, 1, 0}},        {{kDown}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.buttons[0]);
        DebugMover mover;
        Orvane::CMappedInput input;
        for (int32_t button : c.buttons)
            input.AddButton(button);
        Frame(mover, input, 0.25f);
        ExpectVector(*mover.GetPosition(), c.position);
    }
}

TEST(DebugMover, DragTurnsTheFrameAndForwardFollowsIt)
{
    DebugMover mover;
    Orvane::CMappedInput input;
    Drag(input, 0.2f, 0.2f, true);
    Frame(mover, input, kDt);
    ExpectVector(*mover.GetAxisZ(), {0, 0, 1});

    // A quarter turn about y: z goes to +x and x to +z.
    Drag(input, 0.2f + kQuarter, 0.2f);
    Frame(mover, input, kDt);
    ExpectVector(*mover.GetAxisZ(), {1, 0, 0}, 1e-4f);
    ExpectVector(*mover.GetAxisX(), {0, 0, 1}, 1e-4f);

    Press(input, {kForward});
    Frame(mover, input, 0.25f);
    ExpectVector(*mover.GetPosition(), {1, 0, 0}, 1e-4f);

    // A quarter turn about x (now +z) the other way for an upward drag: z goes to -y; y stays up.
    Drag(input, 0.2f + kQuarter, 0.2f + kQuarter);
    Frame(mover, input, kDt);
    ExpectVector(*mover.GetAxisZ(), {0, -1, 0}, 1e-4f);
    ExpectVector(*mover.GetAxisX(), {0, 0, 1}, 1e-4f);
    ExpectVector(*mover.GetAxisY(), {0, 1, 0});
}

TEST(DebugMover, ResetPutsBackTheStartingPoseAndDropsTheDrag)
{
    DebugMover mover;
    Orvane::CMappedInput input;
    Drag(input, 0.2f, 0.2f, true);
    Frame(mover, input, kDt);
    Drag(input, 0.2f + kQuarter, 0.2f);
    Press(input, {kForward});
    Frame(mover, input, 0.25f);
    mover.Reset();
    ExpectVector(*mover.GetPosition(), {0, 0, 0});
    ExpectVector(*mover.GetAxisZ(), {0, 0, 1});
    ExpectVector(*mover.GetAxisX(), {-1, 0, 0});
    // No turn is left over from the drag before the reset.
    Orvane::CMappedInput still;
    Frame(mover, still, kDt);
    ExpectVector(*mover.GetAxisZ(), {0, 0, 1});
}

TEST(DebugMover, IgnoresInputOnceDisabled)
{
    DebugMover mover;
    Orvane::CMappedInput input;
    Press(input, {kForward});
    Frame(mover, input, 0.25f);
    mover.Disable();
    Frame(mover, input, 0.25f);
    Drag(input, 0.5f, 0.5f, false, {kStrafeLeft});
    Frame(mover, input, kDt);
    ExpectVector(*mover.GetPosition(), {0, 0, 1});
    ExpectVector(*mover.GetAxisZ(), {0, 0, 1});
}
}
}

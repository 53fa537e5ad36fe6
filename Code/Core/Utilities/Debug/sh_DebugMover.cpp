// The debug mover.
#include "Core/Utilities/Debug/sh_DebugMover.h"

#include "Core/Camera/sh_CameraMath_private.h"

namespace KettleCore
{
namespace Utilities
{
using namespace Camera::CameraMath;

void DebugMover::CheckInput(Orvane::CMappedInput& input)
{
    if (!m_Enabled)
        return;
    ReadMoveInput(input, {m_StrafeAxis, m_VerticalAxis, m_ForwardAxis, m_PreviousPointer, m_CurrentPointer,
                          m_PointerDelta});
}

void DebugMover::Update(float dt)
{
    if (!m_Enabled)
        return;
    const Plinth::V4 move =
        Add(Add(Scale(m_AxisX, m_StrafeAxis), Scale(m_AxisZ, m_ForwardAxis)), Scale(m_AxisY, m_VerticalAxis));
    m_Position = Add(m_Position, Scale(move, kMoveSpeed * dt));

    const float pitch = -kTurnRate * m_PointerDelta.y * dt;
    m_AxisZ = RotateAboutAxis(m_AxisZ, m_AxisX, pitch);
    m_AxisX = RotateAboutAxis(m_AxisX, m_AxisX, pitch);
    const float yaw = kTurnRate * m_PointerDelta.x * dt;
    m_AxisZ = RotateAboutAxis(m_AxisZ, m_AxisY, yaw);
    m_AxisX = RotateAboutAxis(m_AxisX, m_AxisY, yaw);
}

void DebugMover::Reset()
{
    const bool enabled = m_Enabled;
    *this = DebugMover();
    m_Enabled = enabled;
}
}
}

// Vector arithmetic of the camera controllers and the debug mover on four-float vectors whose w is 0,
// and the pointer and axis reading they share.
#pragma once

#include "Framework/Core/Input/ovMappedInput.h"
#include "Plinth/PlinthMath.h"

#include <cmath>

namespace KettleCore
{
namespace Camera
{
namespace CameraMath
{
inline Plinth::V4 Add(const Plinth::V4& a, const Plinth::V4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}

inline Plinth::V4 Sub(const Plinth::V4& a, const Plinth::V4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}

inline Plinth::V4 Scale(const Plinth::V4& v, float s)
{
    return {v.x * s, v.y * s, v.z * s, 0.0f};
}

inline float Dot(const Plinth::V4& a, const Plinth::V4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Plinth::V4 Cross(const Plinth::V4& a, const Plinth::V4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

inline Plinth::V3 ToV3(const Plinth::V4& v)
{
    return {v.x, v.y, v.z};
}

// A vector too short to normalise is returned as it is.
inline Plinth::V4 NormaliseIfLong(const Plinth::V4& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0001f ? Scale(v, 1.0f / length) : v;
}

// The right-handed axis-angle rotation (Rodrigues' form of the rotation matrix).
inline Plinth::V4 RotateAboutAxis(const Plinth::V4& v, const Plinth::V4& axis, float angle)
{
    const Plinth::V4 k = NormaliseIfLong(axis);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Add(Add(Scale(v, c), Scale(Cross(k, v), s)), Scale(k, Dot(k, v) * (1.0f - c)));
}

// The input actions of the free camera and the debug mover: buttons, then the value that marks the
// first frame of a drag, then the pointer.
enum MoveAction : int32_t
{
    kActionForward = 63,
    kActionBackward = 64,
    kActionStrafeLeft = 65,
    kActionStrafeRight = 66,
    kActionUp = 67,
    kActionDown = 68,
    kActionDrag = 69,
    kActionDragStart = 70,
    kActionPointer = 71
};

// A frame turns by this rate x the pointer's travel in screen units x dt, in radians (about 300 pi).
constexpr float kTurnRate = 942.47784f;
constexpr float kMoveSpeed = 4.0f;

// The move and look input of one frame, as the free camera and the debug mover read it.
struct MoveInput
{
    float& strafe;
    float& vertical;
    float& forward;
    Plinth::V2& previousPointer;
    Plinth::V2& currentPointer;
    Plinth::V2& pointerDelta;
};

void ReadMoveInput(const Orvane::CMappedInput& input, const MoveInput& out);
}
}
}

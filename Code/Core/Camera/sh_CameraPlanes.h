// The near and far planes of the flight cameras, shared by the depth-aware blur and, later, the
// camera manager that owns them.
#pragma once

namespace KettleCore::Camera
{
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 15.0f;
}

// What a following camera follows: a position and an orthonormal local frame, all owned by the target
// and read through pointers that stay valid while the target lives. The game's cart and the debug mover
// are targets.
#pragma once

#include "Plinth/PlinthMath.h"

namespace KettleCore
{
namespace Camera
{
class CameraTarget
{
public:
    virtual const Plinth::V4* GetPosition() const = 0;
    virtual const Plinth::V4* GetAxisZ() const = 0;
    virtual const Plinth::V4* GetAxisY() const = 0;
    virtual const Plinth::V4* GetAxisX() const = 0;
    virtual ~CameraTarget() = default;
};
}
}

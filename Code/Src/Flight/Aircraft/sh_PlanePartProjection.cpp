// The screen projection of the plane part overlays.
#include "Src/Flight/Aircraft/sh_PlanePartProjection.h"

#include <cmath>

namespace Skyhaul
{
// Multiplies the point as a row vector with the translation in row 3, taking the point's own w as
// 1 and skipping the Z column, since no depth is returned.
Plinth::V2 ProjectToScreen(const Plinth::M4& m, const Plinth::V4& v)
{
    const float x = v.x * m.At(0, 0) + v.y * m.At(1, 0) + v.z * m.At(2, 0) + m.At(3, 0);
    const float y = v.x * m.At(0, 1) + v.y * m.At(1, 1) + v.z * m.At(2, 1) + m.At(3, 1);
    const float w = v.x * m.At(0, 3) + v.y * m.At(1, 3) + v.z * m.At(2, 3) + m.At(3, 3);
    if (std::fabs(w) > 0.0001f)
        return Plinth::V2{x / w * 1.7777778f, y / w};
    return Plinth::V2{x, y};
}
}

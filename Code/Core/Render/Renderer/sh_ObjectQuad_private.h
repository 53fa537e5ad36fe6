// The base-size rectangle of an object, as the immediate sprite and dummy paths place it.
#pragma once

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Plinth/PlinthMath.h"

namespace KettleCore
{
namespace Render
{
namespace Detail
{
// Corners c0 (-w/2, +h/2), c1 (+w/2, +h/2), c2 (+w/2, -h/2), c3 (-w/2, -h/2) through the instance
// matrix and then the object's world matrix (row vectors).
inline void TransformQuadCorners(const IRenderObject& object, const Plinth::M4& instanceMatrix,
                                 Plinth::V3 corners[4])
{
    const Vector2 size = object.GetLayoutObject()->GetBaseSize();
    const float hw = size.x * 0.5f;
    const float hh = size.y * 0.5f;
    const float local[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
    Plinth::M4 matrix;
    Plinth::M4::Multiply(matrix, instanceMatrix, *object.GetWorldMatrix());
    for (int i = 0; i < 4; ++i) {
        const float x = local[i][0];
        const float y = local[i][1];
        corners[i] = Plinth::V3{x * matrix.m[0] + y * matrix.m[4] + matrix.m[12],
                                x * matrix.m[1] + y * matrix.m[5] + matrix.m[13],
                                x * matrix.m[2] + y * matrix.m[6] + matrix.m[14]};
    }
}

// The two triangles (c0, c3, c2) and (c2, c1, c0).
constexpr int kQuadTriangleCorners[6] = {0, 3, 2, 2, 1, 0};
}
}
}

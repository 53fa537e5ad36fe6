// Two reference points of a plane part as the camera saw them when the cart stood at the part, and as
// the current camera sees them; their ratio keeps the part's flat layout on top of the part.
#pragma once

#include "Plinth/PlinthMath.h"

namespace Skyhaul
{
struct PlanePartProjection
{
    float scale = 0.0f;
    float partDepth = 0.0f;
    Plinth::V4 pointA{0.0f, 0.0f, 0.0f, 0.0f};
    Plinth::V4 pointB{0.0f, 0.0f, 0.0f, 0.0f};
    Plinth::V2 referenceA{0.0f, 0.0f};
    Plinth::V2 referenceB{0.0f, 0.0f};
    Plinth::V2 currentA{0.0f, 0.0f};
    Plinth::V2 currentB{0.0f, 0.0f};
    // The references must be taken again with the current projection matrix.
    bool dirty = false;
    Plinth::M4 captureWorldView = Plinth::M4::MakeIdentity();
    Plinth::M4 referenceMatrix = Plinth::M4::MakeIdentity();
};

// The point (x, y, z, 1) through the row-major matrix, divided by W and widened to 16:9; a W within
// 0.0001 of zero is not divided by.
Plinth::V2 ProjectToScreen(const Plinth::M4& matrix, const Plinth::V4& point);
}

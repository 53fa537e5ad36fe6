// The cart renderer.
#include "Src/Flight/sh_CartRenderer.h"

#include "Core/Camera/sh_CameraTarget.h"

namespace Skyhaul
{
namespace
{
// Half extents across and along, but the full height: the flat rectangle measures 0.2 by 0.4 and
// the upright one 0.2 by 0.1.
constexpr float kHalfWidth = 0.1f;
constexpr float kHalfLength = 0.2f;
constexpr float kHeight = 0.1f;
// The packed colours 0x80008000 and 0x80800000 in the vertices' byte order R, G, B, A.
constexpr RGBA kFlatColour{0x00, 0x80, 0x00, 0x80};
constexpr RGBA kUprightColour{0x00, 0x00, 0x80, 0x80};

// The array reference fixes the count of six at compile time, matching the count passed to sgDraw.
// The null texture leaves the vertex colours alone to decide the look.
void DrawBlock(const sgVertex (&vertices)[6])
{
    sgBegin();
    sgSetMatrixMode(kSgMatrixWorldViewProjection);
    sgSetTexture(nullptr);
    sgSetTextureWrap(0, 0);
    sgDraw(kSgTriangles, vertices, 6);
    sgEnd();
}
}

CartRenderer::Marker CartRenderer::BuildMarker(const Plinth::V3& p)
{
    // For a position of (1, 2, 3) the flat rectangle spans x 0.9 to 1.1 and z 2.8 to 3.2 at y =
    // 2.1. The upright one stands at z = 3.2 from y = 2.0 to 2.1, so the two share the front top
    // edge.
    const float left = p.x - kHalfWidth;
    const float right = p.x + kHalfWidth;
    const float top = p.y + kHeight;
    const float back = p.z - kHalfLength;
    const float front = p.z + kHalfLength;
    const Plinth::V3 p1{right, top, back};
    const Plinth::V3 p2{left, top, back};
    const Plinth::V3 p3{left, top, front};
    const Plinth::V3 p4{right, top, front};
    const Plinth::V3 q1{right, top, front};
    const Plinth::V3 q2{left, top, front};
    const Plinth::V3 q3{left, p.y, front};
    const Plinth::V3 q4{right, p.y, front};
    return Marker{
        {sgVertex(p1, kFlatColour), sgVertex(p2, kFlatColour), sgVertex(p3, kFlatColour),
         sgVertex(p3, kFlatColour), sgVertex(p4, kFlatColour), sgVertex(p1, kFlatColour)},
        {sgVertex(q1, kUprightColour), sgVertex(q2, kUprightColour), sgVertex(q3, kUprightColour),
         sgVertex(q3, kUprightColour), sgVertex(q4, kUprightColour), sgVertex(q1, kUprightColour)},
    };
}

void CartRenderer::Render()
{
    // Both a missing target and a target without a position draw nothing.
    const Plinth::V4* position = m_Target ? m_Target->GetPosition() : nullptr;
    if (!position)
        return;
    const Marker marker = BuildMarker(Plinth::V3{position->x, position->y, position->z});
    DrawBlock(marker.flat);
    DrawBlock(marker.upright);
}
}

// The waypoint set renderer.
#include "Src/Flight/sh_WaypointSetRenderer.h"

#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"
#include "Src/Flight/sh_WaypointSet.h"

namespace Skyhaul
{
namespace
{
// Draws every waypoint as a square lying flat in x and z at the waypoint's own height. The set is
// read anew on each Render, so a stop added or moved shows at the next draw.
constexpr float kHalfSize = 0.025f;
// Front and back add up to 0.05, the same as twice kHalfSize, so the shape is square, with its
// centre 0.001 towards positive z.
constexpr float kFront = 0.026f;
constexpr float kBack = 0.024f;
constexpr RGBA kKitchenColour(255, 123, 72, 128);
constexpr RGBA kOtherColour(128, 255, 72, 128);
}

void WaypointSetRenderer::Render()
{
    if (!m_Waypoints)
        return;
    // A flat square has no back faces of its own, so with culling on it would vanish from one
    // side.
    Plinth::Render::DisableCulling();
    sgBegin();
    sgSetMatrixMode(kSgMatrixWorldViewProjection);
    sgSetTexture(nullptr);
    sgSetTextureWrap(0, 0);
    for (const Waypoint* waypoint : m_Waypoints->GetWaypoints()) {
        const Vector3 p = waypoint->GetPosition();
        const WaypointData* data = waypoint->GetData();
        // A waypoint without a record is still drawn, in the other colour.
        const RGBA colour = data && data->type == WaypointType::kKitchen ? kKitchenColour : kOtherColour;
        // Two triangles sharing the diagonal, whose two corners therefore appear twice.
        const sgVertex square[6] = {
            sgVertex(Plinth::V3{p.x - kHalfSize, p.y, p.z + kFront}, colour),
            sgVertex(Plinth::V3{p.x + kHalfSize, p.y, p.z + kFront}, colour),
            sgVertex(Plinth::V3{p.x + kHalfSize, p.y, p.z - kBack}, colour),
            sgVertex(Plinth::V3{p.x + kHalfSize, p.y, p.z - kBack}, colour),
            sgVertex(Plinth::V3{p.x - kHalfSize, p.y, p.z - kBack}, colour),
            sgVertex(Plinth::V3{p.x - kHalfSize, p.y, p.z + kFront}, colour),
        };
        sgDraw(kSgTriangles, square, 6);
    }
    sgEnd();
    Plinth::Render::EnableCulling();
}
}

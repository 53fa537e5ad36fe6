// A debug view of the cart's stops: a small flat square at every waypoint of a set, the galley's orange
// and the others green, half transparent, drawn in world space through the current camera. The plane
// makes one over its set; a debug node draws it. Main thread, with the GL context current.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

namespace Skyhaul
{
class WaypointSet;

class WaypointSetRenderer : public Orvane::IRenderer
{
public:
    // The set is not owned; null draws nothing.
    explicit WaypointSetRenderer(WaypointSet* waypoints) : m_Waypoints(waypoints) {}

    // Culling is off while the squares are drawn and on afterwards.
    void Render() override;

private:
    WaypointSet* m_Waypoints;
};
}

// Where the cart stops to look at one plane part, and the part's flat layout node drawn over the cabin.
#pragma once

namespace Orvane
{
class ISceneNode;
}

namespace Skyhaul
{
class Waypoint;

struct PlanePartPosition
{
    Waypoint* waypoint = nullptr;
    // Held by the plane render manager.
    Orvane::ISceneNode* node = nullptr;
};
}

// The cart slider.
#include "Src/Flight/sh_CartSlider.h"

#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_WaypointSet.h"

namespace Skyhaul
{
CartSlider::CartSlider(Cart* cart) : m_Cart(cart) {}

CartSlider::~CartSlider() = default;

void CartSlider::SetupWaypoints(const WaypointSet* waypoints)
{
    // The list is a copy, but its pointers still refer to the set's waypoints.
    m_Waypoints = waypoints ? waypoints->GetWaypoints() : std::vector<Waypoint*>();
    m_Kitchen = waypoints ? waypoints->FindByName("Kitchen") : nullptr;
    m_Pantry = waypoints ? waypoints->FindByName("Pantry") : nullptr;
    // Calling back() on an empty vector is undefined, hence the test.
    m_Last = m_Waypoints.empty() ? nullptr : m_Waypoints.back();
}

void CartSlider::Reset()
{
    // The waypoints and the swipe lock survive a reset.
    m_Direction = 0;
    m_FirstStep = true;
    m_HoldTime = 0.0f;
    if (m_Cart)
        m_Cart->SetSpeed(0.0f);
}
}

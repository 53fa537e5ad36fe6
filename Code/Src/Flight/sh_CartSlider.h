// The plane's companion of the cart slider control, bound to the plane's cart: it keeps the waypoints
// the flight sets it up with, and its reset stops the cart. The control never reports a value change,
// so its handler, input and update have nothing to do. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace Orvane
{
class CMappedInput;
}

namespace Skyhaul
{
class Cart;
class Waypoint;
class WaypointSet;

class CartSlider
{
public:
    // Not owned; may be null.
    explicit CartSlider(Cart* cart);
    virtual ~CartSlider();
    CartSlider(const CartSlider&) = delete;
    CartSlider& operator=(const CartSlider&) = delete;

    // Copies the set's list and keeps its "Kitchen", its "Pantry" and its last waypoint; null clears.
    void SetupWaypoints(const WaypointSet* waypoints);
    // No drag direction, the first step pending, no hold time; the cart's speed 0.
    void Reset();

    // The handler the HUD installs on the movement slider.
    void OnSliderMoved(float, float) {}
    void HandleInput(Orvane::CMappedInput&) {}
    void Update(float) {}
    void SetSwipeLocked(bool locked) { m_SwipeLocked = locked; }

    const std::vector<Waypoint*>& GetWaypointList() const { return m_Waypoints; }
    Waypoint* GetKitchen() const { return m_Kitchen; }
    Waypoint* GetPantry() const { return m_Pantry; }
    Waypoint* GetLastWaypoint() const { return m_Last; }
    bool IsFirstStepPending() const { return m_FirstStep; }
    int32_t GetDirection() const { return m_Direction; }
    float GetHoldTime() const { return m_HoldTime; }

private:
    Cart* m_Cart = nullptr;
    std::vector<Waypoint*> m_Waypoints;
    Waypoint* m_Kitchen = nullptr;
    Waypoint* m_Pantry = nullptr;
    Waypoint* m_Last = nullptr;
    bool m_SwipeLocked = false;
    bool m_FirstStep = true;
    int32_t m_Direction = 0;
    float m_HoldTime = 0.0f;
};
}

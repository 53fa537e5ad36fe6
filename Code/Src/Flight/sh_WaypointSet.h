// The plane's chain of cart stops in order: normally the galley, the cabin rows as the scripts added
// them, then the pantries. The set owns its waypoints and keeps, for each, the record's index equal to
// its position and the next / previous links pointing at its neighbours in the sequence. Main thread
// only.
#pragma once

#include "Src/Flight/sh_Waypoint.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Skyhaul
{
class WaypointSet
{
public:
    WaypointSet() = default;
    // Destroys every waypoint.
    ~WaypointSet();
    WaypointSet(const WaypointSet&) = delete;
    WaypointSet& operator=(const WaypointSet&) = delete;

    // Both take a waypoint that has its record (fatal otherwise). AddFront renumbers the whole chain.
    void AddFront(std::unique_ptr<Waypoint> waypoint);
    void AddBack(std::unique_ptr<Waypoint> waypoint);

    // Null when the set is empty.
    Waypoint* GetFirst() const;
    const std::vector<Waypoint*>& GetWaypoints() const { return m_Waypoints; }

    // Each walks from the last waypoint to the first, so among several matches the one added last wins;
    // null when none matches. Names compare byte for byte.
    Waypoint* FindByRowNr(int32_t rowNr) const;
    Waypoint* FindByName(const char* name) const;
    Waypoint* FindByType(int32_t type) const;
    Waypoint* FindByTypeAndName(int32_t type, const char* name) const;

private:
    template <typename Match> Waypoint* FindLast(Match match) const;

    std::vector<Waypoint*> m_Waypoints;
};
}

// The waypoint set.
#include "Src/Flight/sh_WaypointSet.h"

#include "Plinth/Plinth.h"

namespace Skyhaul
{
namespace
{
// Keeps the same order of stops twice: in a vector for searching and in next and previous links
// for walking. Both ways of adding take the raw pointer out of its unique_ptr through Checked,
// then bring vector, links and record indexes into step. The Find methods share one backward
// search and differ only in their test.
Waypoint* Checked(std::unique_ptr<Waypoint>& waypoint)
{
    // The record is required because adding writes the index through it without another test.
    if (!waypoint || !waypoint->GetData())
        PLINTH_FATAL("a waypoint joins its set with its record");
    return waypoint.release();
}
}

WaypointSet::~WaypointSet()
{
    for (Waypoint* waypoint : m_Waypoints)
        delete waypoint;
}

void WaypointSet::AddFront(std::unique_ptr<Waypoint> waypoint)
{
    Waypoint* added = Checked(waypoint);
    if (m_Waypoints.empty()) {
        added->GetData()->index = 0;
        m_Waypoints.push_back(added);
        return;
    }
    Waypoint* first = m_Waypoints.front();
    m_Waypoints.insert(m_Waypoints.begin(), added);
    added->SetNext(first);
    first->SetPrevious(added);
    int32_t index = 0;
    // Follows the links, so they must be joined first. A galley put before rows with indexes 0 and
    // 1 gets 0, and the rows become 1 and 2.
    for (Waypoint* w = added; w; w = w->GetNext())
        w->GetData()->index = index++;
}

void WaypointSet::AddBack(std::unique_ptr<Waypoint> waypoint)
{
    Waypoint* added = Checked(waypoint);
    if (!m_Waypoints.empty()) {
        Waypoint* last = m_Waypoints.back();
        last->SetNext(added);
        added->SetPrevious(last);
    }
    // Read before the push: with three stops in place the new one gets index 3.
    added->GetData()->index = static_cast<int32_t>(m_Waypoints.size());
    m_Waypoints.push_back(added);
}

Waypoint* WaypointSet::GetFirst() const
{
    return m_Waypoints.empty() ? nullptr : m_Waypoints.front();
}

template <typename Match> Waypoint* WaypointSet::FindLast(Match match) const
{
    for (auto it = m_Waypoints.rbegin(); it != m_Waypoints.rend(); ++it) {
        const WaypointData* data = (*it)->GetData();
        // SetData can still take the record away after the waypoint has joined, so it is tested
        // again here.
        if (data && match(*data))
            return *it;
    }
    return nullptr;
}

Waypoint* WaypointSet::FindByRowNr(int32_t rowNr) const
{
    // Row -1 matches galley and pantries alike; with both in their usual places it gives the last
    // pantry.
    return FindLast([rowNr](const WaypointData& data) { return data.rowNr == rowNr; });
}

Waypoint* WaypointSet::FindByName(const char* name) const
{
    return FindLast([name](const WaypointData& data) { return data.name == name; });
}

Waypoint* WaypointSet::FindByType(int32_t type) const
{
    // Compares the whole value, not bits: 6 finds neither a galley (2) nor a pantry (4).
    return FindLast([type](const WaypointData& data) { return data.type == type; });
}

Waypoint* WaypointSet::FindByTypeAndName(int32_t type, const char* name) const
{
    return FindLast(
        [type, name](const WaypointData& data) { return data.type == type && data.name == name; });
}
}

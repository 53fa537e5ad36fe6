// Waypoints and the records that describe them.
#include "Src/Flight/sh_Waypoint.h"

#include "Src/Script/sh_ScriptManager.h"

namespace Skyhaul
{
namespace
{
// Makes the cart's stops and looks after the record each one carries. The three Create functions
// choose kind, row and name, and WithData puts them in a new record and hands that to the
// waypoint, which from then on deletes it. The record's index keeps its default until a set
// numbers it.
std::unique_ptr<Waypoint> WithData(std::unique_ptr<Waypoint> waypoint, int32_t type, int32_t rowNr,
                                   const char* name)
{
    auto* data = new WaypointData();
    data->type = type;
    data->rowNr = rowNr;
    data->name = name;
    waypoint->SetData(data);
    return waypoint;
}
}

Waypoint::Waypoint(const Vector3& position) : Waypoint(position, kNoDepth) {}

Waypoint::Waypoint(const Vector3& position, float depth)
    : m_Depth(depth), m_Position{position.x, position.y, position.z, 0.0f}
{}

Waypoint::~Waypoint()
{
    delete m_Data;
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::Waypoint");
}

void Waypoint::SetPosition(const Vector3& position)
{
    m_Position.x = position.x;
    m_Position.y = position.y;
    m_Position.z = position.z;
}

void Waypoint::SetData(WaypointData* data)
{
    // Without this test, setting the record already held would delete it and then keep the
    // dangling pointer.
    if (data == m_Data)
        return;
    delete m_Data;
    m_Data = data;
}

std::unique_ptr<Waypoint> CreateKitchenWaypoint(const Vector3& position)
{
    // Cabin rows count from 0, so row -1 keeps the galley out of a search for one of them.
    return WithData(std::make_unique<Waypoint>(position), WaypointType::kKitchen, -1, "Kitchen");
}

std::unique_ptr<Waypoint> CreateCabinWaypoint(const Vector3& position, int32_t rowNr, float depth)
{
    return WithData(std::make_unique<Waypoint>(position, depth), WaypointType::kCabin, rowNr, "Cabin");
}

std::unique_ptr<Waypoint> CreatePantryWaypoint(const Vector3& position, const char* name)
{
    return WithData(std::make_unique<Waypoint>(position), WaypointType::kPantry, -1, name);
}
}

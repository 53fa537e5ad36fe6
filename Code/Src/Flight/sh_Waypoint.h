// One stop of the flight's cart: the galley (kitchen), a cabin row or a pantry, with its description
// record, its world position and its links to the neighbouring stops of the plane's waypoint set. The set
// owns its waypoints and keeps the links and each record's index. Scripts see a waypoint through the
// method table "LuaExposed.Skyhaul::Waypoint". Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/CString.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>

namespace Skyhaul
{
// The kinds of a waypoint record. Readers test them as bits (galley or pantry: type & 6), so the values
// are fixed; 3 is not used.
namespace WaypointType
{
constexpr int32_t kCabin = 1;
constexpr int32_t kKitchen = 2;
constexpr int32_t kPantry = 4;
}

// What a waypoint is: its kind, its cabin row, its place in the set and its name.
class WaypointData
{
public:
    WaypointData() = default;
    virtual ~WaypointData() = default;

    int32_t type = WaypointType::kCabin;
    // The cabin row from 0; -1 for the galley and the pantries.
    int32_t rowNr = -1;
    // Its position in the set; the set keeps it.
    int32_t index = 0;
    // "Kitchen", "Cabin" or the pantry's own name.
    CString name;
};

class Waypoint : public Orvane::LuaExposed<Waypoint>
{
public:
    // Depth for the galley and the pantries: never in front of the camera.
    static constexpr float kNoDepth = -99.0f;

    // The position's w is dropped (kept at 0); no record yet.
    explicit Waypoint(const Vector3& position);
    Waypoint(const Vector3& position, float depth);
    // Deletes the record and detaches the script handle.
    ~Waypoint();
    Waypoint(const Waypoint&) = delete;
    Waypoint& operator=(const Waypoint&) = delete;

    // x, y and z; w is 0.
    Vector3 GetPosition() const { return m_Position; }
    void SetPosition(const Vector3& position);
    // The cabin row's depth, compared with the camera's to choose the rows drawn; kNoDepth otherwise.
    float GetDepth() const { return m_Depth; }

    // Deletes the record held so far and owns the new one (which may be null).
    void SetData(WaypointData* data);
    WaypointData* GetData() const { return m_Data; }

    Waypoint* GetNext() const { return m_Next; }
    Waypoint* GetPrevious() const { return m_Previous; }
    void SetNext(Waypoint* next) { m_Next = next; }
    void SetPrevious(Waypoint* previous) { m_Previous = previous; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    float m_Depth;
    Vector3 m_Position;
    WaypointData* m_Data = nullptr;
    Waypoint* m_Next = nullptr;
    Waypoint* m_Previous = nullptr;
};

// The three kinds as the plane's script methods make them: the galley ("Kitchen", added in front), a
// cabin row ("Cabin") and a pantry under its own name (both appended).
std::unique_ptr<Waypoint> CreateKitchenWaypoint(const Vector3& position);
std::unique_ptr<Waypoint> CreateCabinWaypoint(const Vector3& position, int32_t rowNr, float depth);
std::unique_ptr<Waypoint> CreatePantryWaypoint(const Vector3& position, const char* name);
}

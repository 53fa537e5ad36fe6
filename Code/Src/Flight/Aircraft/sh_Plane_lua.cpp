// The script side of the plane: the method table "LuaExposed.Skyhaul::Plane", in registration order.
#include "Src/Flight/Aircraft/sh_Plane.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Src/Flight/sh_Waypoint.h"

namespace Skyhaul
{
// Builds the table that lets scripts call the plane by method name and hands out the same table on
// later calls. The builder takes the class name, collects pairs of a script name and a member
// function pointer, and Build turns them into the definition. The quoted names are what scripts
// see: renaming a C++ method only needs its pointer changed here, while changing a quoted name
// breaks the scripts that use it.
const Orvane::LuaClassDef& Plane::GetLuaClassDef()
{
    // Built on the first call and kept until the program ends; the language runs this initialiser
    // once, so a second call skips the whole chain.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<Plane>("Skyhaul::Plane")
            .Method("SetRowCount", &Plane::SetRowCount)
            .Method("GetRowCount", &Plane::GetRowCount)
            .Method("SetFrontRowCount", &Plane::SetFrontRowCount)
            .Method("GetCurrentRowPartName", &Plane::GetCurrentRowPartName)
            .Method("GetCurrentRowNr", &Plane::GetCurrentRowNr)
            .Method("GetPassengersCount", &Plane::GetPassengersCount)
            .Method("SetRowClassesCount", &Plane::SetRowClassesCount)
            .Method("GetRowClassesCount", &Plane::GetRowClassesCount)
            .Method("SetDefaultRowClass", &Plane::SetDefaultRowClass)
            .Method("GetDefaultRowClass", &Plane::GetDefaultRowClass)
            .Method("SetRowClass", &Plane::SetRowClass)
            .Method("GetRowClass", &Plane::GetRowClass)
            .Method("SetSeatClassLimit", &Plane::SetSeatClassLimit)
            .Method("GetSeatClassLimit", &Plane::GetSeatClassLimit)
            .Method("AddPlanePartPosition", &Plane::AddPlanePartPosition)
            .Method("AddWaypoint_Kitchen", &Plane::AddWaypoint_Kitchen)
            .Method("AddWaypoint_Cabin", &Plane::AddWaypoint_Cabin)
            .Method("AddWaypoint_Pantry", &Plane::AddWaypoint_Pantry)
            .Method("OnWaypointsAddFinish", &Plane::OnWaypointsAddFinish)
            .Method("SetupLayoutPosition", &Plane::SetupLayoutPosition)
            .Method("SetSeatCountInRow", &Plane::SetSeatCountInRow)
            .Method("GetSeatCountInRow", &Plane::GetSeatCountInRow)
            .Method("GeneratePassenger", &Plane::GeneratePassenger)
            .Method("SetupPassengers", &Plane::SetupPassengers)
            .Method("SetCurrentWaypoint", &Plane::SetCurrentWaypoint)
            .Method("GetKitchenWaypoint", &Plane::GetKitchenWaypoint)
            .Method("GetFirstCabinWaypoint", &Plane::GetFirstCabinWaypoint)
            .Method("GetPantryWaypoint", &Plane::GetPantryWaypoint)
            .Build();
    // A reference to the static above, so callers may keep it.
    return def;
}
}

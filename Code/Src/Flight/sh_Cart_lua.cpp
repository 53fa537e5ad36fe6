// The script side of the cart: the method table "LuaExposed.Skyhaul::Cart", names as the scripts spell
// them.
#include "Src/Flight/sh_Cart.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Src/Flight/sh_Waypoint.h"

namespace Skyhaul
{
// Binds the cart's member functions to script names in one class definition: queries about its
// movement, a movement lock, moves to a row or part, and lower and upper waypoint limits that
// scripts can set by name or row number and remove again. The strings are what scripts call, so
// renaming a member function must leave its string unchanged.
const Orvane::LuaClassDef& Cart::GetLuaClassDef()
{
    // Built by the first call and shared by later ones, so the returned reference stays good after
    // the function ends.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<Cart>("Skyhaul::Cart")
            .Method("IsMoving", &Cart::IsMoving)
            .Method("IsMovingForward", &Cart::IsMovingForward)
            .Method("IsMovingLocked", &Cart::IsMovingLocked)
            .Method("SetMovingLocked", &Cart::SetMovingLocked)
            .Method("MoveToRow", &Cart::MoveToRow)
            .Method("MoveToNextPart", &Cart::MoveToNextPart)
            .Method("GetCurrentWaypoint", &Cart::GetCurrentWaypoint)
            .Method("GetKitchenCabinTranstionProgress", &Cart::GetKitchenCabinTranstionProgress)
            .Method("SetLimitMinWaypointByName", &Cart::SetLimitMinWaypointByName)
            .Method("SetLimitMinWaypointByRowNr", &Cart::SetLimitMinWaypointByRowNr)
            .Method("RemoveLimitMinWaypoint", &Cart::RemoveLimitMinWaypoint)
            .Method("SetLimitMaxWaypointByName", &Cart::SetLimitMaxWaypointByName)
            .Method("SetLimitMaxWaypointByRowNr", &Cart::SetLimitMaxWaypointByRowNr)
            .Method("RemoveLimitMaxWaypoint", &Cart::RemoveLimitMaxWaypoint)
            .Build();
    return def;
}
}

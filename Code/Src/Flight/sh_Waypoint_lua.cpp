// The script side of a waypoint: the method table "LuaExposed.Skyhaul::Waypoint".
#include "Src/Flight/sh_Waypoint.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
// Lets scripts read and move a waypoint; its depth, record and links have no entry here. The table
// is built on the first call and later calls return the same one.
const Orvane::LuaClassDef& Waypoint::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<Waypoint>("Skyhaul::Waypoint")
                                               .Method("GetPosition", &Waypoint::GetPosition)
                                               .Method("SetPosition", &Waypoint::SetPosition)
                                               .Build();
    return def;
}
}

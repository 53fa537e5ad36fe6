// The script side of a seat place: the method table "LuaExposed.Skyhaul::Passenger", in registration
// order.
#include "Src/Flight/Passengers/sh_Passenger.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
const Orvane::LuaClassDef& Passenger::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<Passenger>("Skyhaul::Passenger")
                                               .Method("PlaySound", &Passenger::PlaySound)
                                               .Method("StopSound", &Passenger::StopSound)
                                               .Build();
    return def;
}
}

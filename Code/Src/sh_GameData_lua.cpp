// The script side of the player data: the method table of the "GameData" script object.
#include "Src/sh_GameData.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
// TODO: the 30 script methods join this table with the script interface.
const Orvane::LuaClassDef& GameData::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<GameData>("Skyhaul::GameData").Build();
    return def;
}
}

// The script side of the apparatus manager: the method table "LuaExposed.Skyhaul::ApparatusManager".
#include "Src/Upgrades/sh_ApparatusManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Src/Flight/sh_Apparatus.h"

namespace Skyhaul
{
// Lists the methods that scripts may call on the apparatus manager and the names they call them
// by. The description is built on the first call and kept, so later calls return the same object.
// Scripts find a method by its string, so changing one breaks the scripts that use it.
const Orvane::LuaClassDef& ApparatusManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<ApparatusManager>("Skyhaul::ApparatusManager")
            .Method("CreateApparatus", &ApparatusManager::CreateApparatus)
            .Method("InitItemRegistry", &ApparatusManager::InitItemRegistry)
            .Method("RecalculateMatrix", &ApparatusManager::RecalculateMatrix)
            .Method("AsignGroupForSoundObjects", &ApparatusManager::AsignGroupForSoundObjects)
            .Method("IsAutoCookerSwitchedOn", &ApparatusManager::IsAutoCookerSwitchedOn)
            .Build();
    return def;
}
}

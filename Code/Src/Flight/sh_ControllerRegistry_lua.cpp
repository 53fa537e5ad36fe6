// The controller registry and the item-status table have handles of their own but no script methods.
#include "Src/Flight/sh_ControllerRegistry.h"
#include "Src/Flight/sh_ItemStatusTable.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
const Orvane::LuaClassDef& ControllerRegistry::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<ControllerRegistry>("Skyhaul::ControllerRegistry").Build();
    return def;
}

const Orvane::LuaClassDef& ItemStatusTable::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<ItemStatusTable>("Skyhaul::ItemStatusTable").Build();
    return def;
}
}

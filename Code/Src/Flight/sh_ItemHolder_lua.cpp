// The script side of the item holder: the method table "LuaExposed.Skyhaul::ItemHolder".
#include "Src/Flight/sh_ItemHolder.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
// Built on the first call and shared by later ones, so the returned reference stays valid. Scripts
// get only the three setters; feeding input and binding the script are left to C++.
const Orvane::LuaClassDef& ItemHolder::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<ItemHolder>("Skyhaul::ItemHolder")
                                               .Method("SetActive", &ItemHolder::SetActive)
                                               .Method("SetOffset", &ItemHolder::SetOffset)
                                               .Method("RemoveOffset", &ItemHolder::RemoveOffset)
                                               .Build();
    return def;
}
}

// The script side of the tips manager: the method table "LuaExposed.Skyhaul::TipsManager".
#include "Src/Quests/sh_TipsManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
// The function-local static builds the definition on the first call and later calls return the
// same object. Scripts call the two methods by these strings, so a renamed string breaks them.
const Orvane::LuaClassDef& TipsManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def = Orvane::LuaClassBuilder<TipsManager>("Skyhaul::TipsManager")
                                               .Method("SetTip", &TipsManager::SetTip)
                                               .Method("SetCombinedTip", &TipsManager::SetCombinedTip)
                                               .Build();
    return def;
}
}

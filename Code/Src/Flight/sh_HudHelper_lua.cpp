// The HUD helper's method table, "LuaExposed.Skyhaul::HudHelper": the scripts' "HudHelper.Cpp".
#include "Src/Flight/sh_HudHelper.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace Skyhaul
{
const Orvane::LuaClassDef& HudHelper::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<HudHelper>("Skyhaul::HudHelper")
            .Method("SetBurningIconVisible", &HudHelper::SetBurningIconVisible)
            .Build();
    return def;
}
}

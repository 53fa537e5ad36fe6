// The script side of a game unit: the method table "LuaExposed.Skyhaul::BaseUnit", which the dialog
// manager's table hands out for its units.
#include "Src/UI/Units/sh_BaseUnit.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovLayout2D.h"

namespace Skyhaul
{
const Orvane::LuaClassDef& BaseUnit::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<BaseUnit>("Skyhaul::BaseUnit")
            .Method("GetLayout", &BaseUnit::GetLayout)
            .Method("SetActionFunction", &BaseUnit::SetActionFunction)
            .Method("GetId", &BaseUnit::GetId)
            .Method("SetAsPopup", &BaseUnit::SetAsPopup)
            .Method("GetControlPosition", &BaseUnit::GetControlPosition)
            .Method("GetControlPositionX", &BaseUnit::GetControlPositionX)
            .Method("GetControlPositionY", &BaseUnit::GetControlPositionY)
            .Method("SetIsControlHoldButton", &BaseUnit::SetIsControlHoldButton)
            .Build();
    return def;
}
}

// The script side of the apparatus: the method table "LuaExposed.Skyhaul::Apparatus".
#include "Src/Flight/sh_Apparatus.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovLayout2D.h"

namespace Skyhaul
{
namespace
{
// The script gets the very table the apparatus holds.
Orvane::LuaValueRef ApparatusControllerOf(Apparatus* apparatus)
{
    // GetController returns a const reference, so this takes the address of the apparatus's own
    // member, not of a temporary. The result is good only while that apparatus is alive.
    return {&apparatus->GetController()};
}
}

// SetName, SetController, Init and Terminate are not in this table, so scripts cannot reach them
// through it.
const Orvane::LuaClassDef& Apparatus::GetLuaClassDef()
{
    // Built on the first call and kept, so later calls return the same definition. The strings are
    // the names scripts call: renaming a C++ method must leave its string alone. GetController
    // goes through a free function because the script is handed a LuaValueRef, not the C++ handle.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<Apparatus>("Skyhaul::Apparatus")
            .Method("SetAngle", &Apparatus::SetAngle)
            .Method("SetOffset", &Apparatus::SetOffset)
            .Method("SetPivotOffset", &Apparatus::SetPivotOffset)
            .Method("GetPivotOffsetX", &Apparatus::GetPivotOffsetX)
            .Method("GetPivotOffsetY", &Apparatus::GetPivotOffsetY)
            .Method("GetOffsetX", &Apparatus::GetOffsetX)
            .Method("GetOffsetY", &Apparatus::GetOffsetY)
            .Method("GetSizeX", &Apparatus::GetSizeX)
            .Method("GetSizeY", &Apparatus::GetSizeY)
            .Method("CreateActiveZone", &Apparatus::CreateActiveZone)
            .Method("GetName", &Apparatus::GetName)
            .SelfFunction("GetController", &ApparatusControllerOf)
            .Method("RefreshActiveZones", &Apparatus::RefreshActiveZones)
            .Method("AddApparatusLayout2D", &Apparatus::AddApparatusLayout2D)
            .Method("AddContainerRenderObject", &Apparatus::AddContainerRenderObject)
            .Method("SetBrightness", &Apparatus::SetBrightness)
            .Method("SetColor", &Apparatus::SetColor)
            .Method("SetContrast", &Apparatus::SetContrast)
            .Method("SetHue", &Apparatus::SetHue)
            .Method("SetSaturation", &Apparatus::SetSaturation)
            .Method("SetShaderValueFloat", &Apparatus::SetShaderValueFloat)
            .Method("SetPlanePart", &Apparatus::SetPlanePart)
            .Build();
    return def;
}
}

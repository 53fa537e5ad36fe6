// The script side of the flight manager: the method table "LuaExposed.Skyhaul::FlightManager".
#include "Src/Flight/sh_FlightManager.h"

#include "Core/Camera/sh_CameraHelper.h"
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_CartCameraController.h"
#include "Src/Flight/sh_ItemHolder.h"
#include "Src/Upgrades/sh_ApparatusManager.h"

namespace Skyhaul
{
// Pairs each name that Lua may call on a flight manager with its member function. The definition
// is a function-local static, so it is built on the first call and the returned reference stays
// valid afterwards. Methods that are not listed, such as Setup, Init and Update, cannot be reached
// through this table.
const Orvane::LuaClassDef& FlightManager::GetLuaClassDef()
{
    // Scripts depend on the strings, not on the C++ names: renaming a member function is harmless
    // to them, changing its string is not.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<FlightManager>("Skyhaul::FlightManager")
            .Method("Reset", &FlightManager::Reset)
            .Method("InitItemHolder", &FlightManager::InitItemHolder)
            .Method("InitCart", &FlightManager::InitCart)
            .Method("ParseSeatsLayout", &FlightManager::ParseSeatsLayout)
            .Method("GetPlane", &FlightManager::GetPlane)
            .Method("GetCameraManager", &FlightManager::GetCameraManager)
            .Method("GetCameraHelper", &FlightManager::GetCameraHelper)
            .Method("CreateCartCameraController", &FlightManager::CreateCartCameraController)
            .Method("GetCart", &FlightManager::GetCart)
            .Method("GetApparatusManager", &FlightManager::GetApparatusManager)
            .Build();
    return def;
}
}

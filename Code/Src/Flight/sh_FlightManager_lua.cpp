// The script side of the flight manager: the method table "LuaExposed.Skyhaul::FlightManager". The
// plane, the cart and the cart camera do not exist yet: their getters answer nil.
#include "Src/Flight/sh_FlightManager.h"

#include "Core/Camera/sh_CameraHelper.h"
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Src/Upgrades/sh_ApparatusManager.h"

namespace Skyhaul
{
namespace
{
void AnswerNil(FlightManager*) {}
}

const Orvane::LuaClassDef& FlightManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<FlightManager>("Skyhaul::FlightManager")
            .Method("Reset", &FlightManager::Reset)
            .Method("InitItemHolder", &FlightManager::InitItemHolder)
            .Method("InitCart", &FlightManager::InitCart)
            .Method("ParseSeatsLayout", &FlightManager::ParseSeatsLayout)
            .SelfFunction("GetPlane", &AnswerNil)
            .Method("GetCameraManager", &FlightManager::GetCameraManager)
            .Method("GetCameraHelper", &FlightManager::GetCameraHelper)
            .SelfFunction("CreateCartCameraController", &AnswerNil)
            .SelfFunction("GetCart", &AnswerNil)
            .Method("GetApparatusManager", &FlightManager::GetApparatusManager)
            .Build();
    return def;
}
}

// The free camera controller's method table, "LuaExposed.KettleCore::Camera::FreeCameraController".
#include "Core/Camera/sh_FreeCameraController.h"

#include "Core/Camera/sh_CameraController_lua_private.h"

namespace KettleCore
{
namespace Camera
{
// Gives Lua a single entry for this class, GetBaseController; input and movement are not reached
// through this table. The definition is built once, on the first call.
const Orvane::LuaClassDef& FreeCameraController::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<FreeCameraController>("KettleCore::Camera::FreeCameraController")
            .SelfFunction("GetBaseController", &GetBaseController<FreeCameraController>)
            .Build();
    return def;
}
}
}

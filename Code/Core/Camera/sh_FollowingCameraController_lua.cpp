// The following camera controller's method table,
// "LuaExposed.KettleCore::Camera::FollowingCameraController".
#include "Core/Camera/sh_FollowingCameraController.h"

#include "Core/Camera/sh_CameraController_lua_private.h"

namespace KettleCore
{
namespace Camera
{
// Gives Lua a single entry for this class, GetBaseController; the target, the offsets and the
// field of view are not set through this table. The definition is built once, on the first call.
const Orvane::LuaClassDef& FollowingCameraController::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<FollowingCameraController>("KettleCore::Camera::FollowingCameraController")
            .SelfFunction("GetBaseController", &GetBaseController<FollowingCameraController>)
            .Build();
    return def;
}
}
}

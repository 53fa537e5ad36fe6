// The animated camera controller's method table,
// "LuaExposed.KettleCore::Camera::AnimatedCameraController".
#include "Core/Camera/sh_AnimatedCameraController.h"

#include "Core/Camera/sh_CameraController_lua_private.h"

namespace KettleCore
{
namespace Camera
{
// Builds the script method table on the first call and returns that same one afterwards. Scripts
// can load or clear a track and read its length; GetAnimationLength is bound to GetTrackLength, so
// it gives 0 without a track. The base controller's methods are not repeated here:
// GetBaseController gives a script the handle for them.
const Orvane::LuaClassDef& AnimatedCameraController::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<AnimatedCameraController>("KettleCore::Camera::AnimatedCameraController")
            .SelfFunction("GetBaseController", &GetBaseController<AnimatedCameraController>)
            .Method("SetupAnimation", &AnimatedCameraController::SetupAnimation)
            .Method("ClearAnimation", &AnimatedCameraController::ClearAnimation)
            .Method("GetAnimationLength", &AnimatedCameraController::GetTrackLength)
            .Build();
    return def;
}
}
}

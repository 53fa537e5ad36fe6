// The camera helper's method table. The casts are plain functions that read their controller from the
// last argument, so scripts call them with a dot as well as with a colon.
#include "Core/Camera/sh_CameraHelper.h"

#include "Core/Camera/sh_AnimatedCameraController.h"
#include "Core/Camera/sh_FollowingCameraController.h"
#include "Core/Camera/sh_FreeCameraController.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Camera
{
const Orvane::LuaClassDef& CameraHelper::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<CameraHelper>("KettleCore::Camera::CameraHelper")
            .Function("CastToAnimatedCameraController", &CameraHelper::CastToAnimatedCameraController)
            .Function("CastToFollowingCameraController", &CameraHelper::CastToFollowingCameraController)
            .Function("CastToFreeCameraController", &CameraHelper::CastToFreeCameraController)
            .Method("CreateAnimatedCameraController", &CameraHelper::CreateAnimatedCameraController)
            .Method("CreateFollowingCameraController", &CameraHelper::CreateFollowingCameraController)
            .Method("CreateFreeCameraController", &CameraHelper::CreateFreeCameraController)
            .Method("AddCamera", &CameraHelper::AddCamera)
            .Method("GetCameraControler", &CameraHelper::GetCameraController)
            .Build();
    return def;
}
}
}

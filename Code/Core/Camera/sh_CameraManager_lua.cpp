// The camera manager's method table: the scripts set the role ids and switch cameras.
#include "Core/Camera/sh_CameraManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"

namespace KettleCore
{
namespace Camera
{
// Describes to Lua the calls that choose a camera and name the role slots. Adding, removing and
// updating cameras are not in this table. SetCartCameraID matters to Reset, which ends by
// switching to that id.
const Orvane::LuaClassDef& CameraManager::GetLuaClassDef()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<CameraManager>("KettleCore::Camera::CameraManager")
            .Method("Reset", &CameraManager::Reset)
            .Method("SetFollowingCameraID", &CameraManager::SetFollowingCameraID)
            .Method("SetFreeCameraID", &CameraManager::SetFreeCameraID)
            .Method("SetCabinCameraID", &CameraManager::SetCabinCameraID)
            .Method("SetKitchenCameraID", &CameraManager::SetKitchenCameraID)
            .Method("SetCartCameraID", &CameraManager::SetCartCameraID)
            .Method("SwitchToDefaultCamera", &CameraManager::SwitchToDefaultCamera)
            .Method("SwitchToCamera", &CameraManager::SwitchToCamera)
            .Build();
    return def;
}
}
}

// The base camera controller's method table, "LuaExposed.KettleCore::Camera::CameraController". Scripts
// pass and get the pose vectors as tables x, y, z.
#include "Core/Camera/sh_CameraController.h"

#include "Core/Camera/sh_CameraController_lua_private.h"

namespace KettleCore
{
namespace Camera
{
namespace CameraControllerScript
{
// Exposes the base controller to scripts. The small functions convert between the scripts' vector
// tables and the camera's four-float vectors, and GetLuaClassDef registers them beside the fov
// members, which need no conversion. Reset and SetViewCamera are not in the table, so a pose set
// through it is only stored until something else resets the controller.
void SetInitialPosition(CameraController* controller, const CameraVector& position)
{
    controller->SetInitialPosition(FromScript(position));
}

CameraVector GetInitialPosition(CameraController* controller)
{
    // The script gets a copy: changing its fields has no effect on the controller until the table
    // is passed to SetInitialPosition.
    return ToScript(controller->GetInitialPosition());
}

void SetInitialLookAtTarget(CameraController* controller, const CameraVector& target)
{
    controller->SetInitialLookAtTarget(FromScript(target));
}

CameraVector GetInitialLookAtTarget(CameraController* controller)
{
    return ToScript(controller->GetInitialLookAtTarget());
}

void SetInitialUpDirection(CameraController* controller, const CameraVector& up)
{
    // Stored as given, without normalising; the base Reset hands it to LookAt.
    controller->SetInitialUpDirection(FromScript(up));
}

CameraVector GetInitialUpDirection(CameraController* controller)
{
    return ToScript(controller->GetInitialUpDirection());
}

float GetScreenHeight(CameraController* controller, const CameraVector& p)
{
    // Only z of p enters the result, so x and y may be any numbers.
    return controller->GetScreenHeight(FromScript(p));
}
}

const Orvane::LuaClassDef& CameraController::GetLuaClassDef()
{
    namespace S = CameraControllerScript;
    // SelfFunction entries are free functions that take the controller first; Method entries bind
    // the members directly. Scripts call by the quoted names, so changing one breaks the scripts
    // that use it.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<CameraController>("KettleCore::Camera::CameraController")
            .SelfFunction("SetInitialPosition", &S::SetInitialPosition)
            .SelfFunction("GetInitialPosition", &S::GetInitialPosition)
            .SelfFunction("SetInitialLookAtTarget", &S::SetInitialLookAtTarget)
            .SelfFunction("GetInitialLookAtTarget", &S::GetInitialLookAtTarget)
            .SelfFunction("SetInitialUpDirection", &S::SetInitialUpDirection)
            .SelfFunction("GetInitialUpDirection", &S::GetInitialUpDirection)
            .Method("SetInitialFov", &CameraController::SetInitialFov)
            .Method("GetInitialFov", &CameraController::GetInitialFov)
            .SelfFunction("GetScreenHeight", &S::GetScreenHeight)
            .Build();
    return def;
}
}
}

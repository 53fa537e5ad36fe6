// The camera helper.
#include "Core/Camera/sh_CameraHelper.h"

#include "Core/Camera/sh_AnimatedCameraController.h"
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Camera/sh_FollowingCameraController.h"
#include "Core/Camera/sh_FreeCameraController.h"
#include "Plinth/Plinth.h"
#include "Plinth/ViewCamera.h"

namespace KettleCore
{
namespace Camera
{
namespace
{
// Makes controllers for scripts and cleans up those handed back through AddCamera. Each Create
// method clones the manager's default camera and attaches it with SetViewCamera, which also resets
// the controller. AddCamera then notes the slot id and the pointer as a pair, and the destructor
// compares that pair with the manager's slots to decide what to delete.
template <typename T> T* CreateOn(CViewCamera* camera)
{
    T* controller = new T();
    controller->SetViewCamera(camera);
    return controller;
}
}

CameraHelper::CameraHelper(CameraManager* cameraManager) : m_CameraManager(cameraManager) {}

// Only a slot that still holds the controller added there proves the controller is still the
// helper's: an emptied slot may have been handed to another owner's controller since.
CameraHelper::~CameraHelper()
{
    for (const Added& added : m_Added) {
        // Compares pointers only, since the noted controller may already have been deleted and
        // must not be touched before the match. If slot 3 now holds another controller, the entry
        // is skipped.
        if (m_CameraManager->GetCameraController(added.id) != added.controller)
            continue;
        // Taken out of the manager first, so that no slot refers to the deleted objects.
        m_CameraManager->RemoveCamera(added.id);
        // The camera is reached through the controller, which does not own it, so it has to be
        // deleted before the controller.
        delete added.controller->GetViewCamera();
        delete added.controller;
    }
    m_Added.clear();
}

AnimatedCameraController* CameraHelper::CastToAnimatedCameraController(CameraController* controller)
{
    return dynamic_cast<AnimatedCameraController*>(controller);
}

FollowingCameraController* CameraHelper::CastToFollowingCameraController(CameraController* controller)
{
    return dynamic_cast<FollowingCameraController*>(controller);
}

FreeCameraController* CameraHelper::CastToFreeCameraController(CameraController* controller)
{
    return dynamic_cast<FreeCameraController*>(controller);
}

AnimatedCameraController* CameraHelper::CreateAnimatedCameraController()
{
    // Without a track the animated Reset does nothing, so this camera is not posed until
    // SetupAnimation.
    return CreateOn<AnimatedCameraController>(CloneViewCamera());
}

FollowingCameraController* CameraHelper::CreateFollowingCameraController()
{
    return CreateOn<FollowingCameraController>(CloneViewCamera());
}

FreeCameraController* CameraHelper::CreateFreeCameraController()
{
    return CreateOn<FreeCameraController>(CloneViewCamera());
}

int32_t CameraHelper::AddCamera(CameraController* controller)
{
    const int32_t id = m_CameraManager->AddCamera(controller->GetViewCamera(), controller);
    // The destructor deletes once per matching entry, which is why a controller may be added only
    // once.
    m_Added.push_back(Added{id, controller});
    return id;
}

CameraController* CameraHelper::GetCameraController(int32_t id) const
{
    return m_CameraManager->GetCameraController(id);
}

CViewCamera* CameraHelper::CloneViewCamera() const
{
    const CViewCamera* source = m_CameraManager->GetDefaultCamera();
    if (!source)
        PLINTH_FATAL("Camera helper: the camera manager has no default camera to copy");
    // Copies the projection but no position or target; posing the new camera is left to the
    // controller.
    return new CViewCamera(source->GetAspectMode(), source->GetFov(), source->GetNear(), source->GetFar(),
                           source->GetAspect());
}
}
}

// The scripts' factory of camera controllers over a camera manager (not owned): each controller comes
// on its own copy of the manager's default camera. What is added through the helper is owned by it:
// its destructor removes each controller it added that still sits in its slot and deletes it with its
// camera. A controller whose slot was emptied, or reused by someone else, is left alone, since the
// slot no longer says it is the helper's. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"

#include <cstdint>
#include <vector>

class CViewCamera;

namespace KettleCore
{
namespace Camera
{
class AnimatedCameraController;
class CameraController;
class CameraManager;
class FollowingCameraController;
class FreeCameraController;

class CameraHelper : public Orvane::LuaExposed<CameraHelper>
{
public:
    // The manager must outlive the helper.
    explicit CameraHelper(CameraManager* cameraManager);
    ~CameraHelper();
    CameraHelper(const CameraHelper&) = delete;
    CameraHelper& operator=(const CameraHelper&) = delete;

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // The controller as that kind, or null when it is of another kind.
    static AnimatedCameraController* CastToAnimatedCameraController(CameraController* controller);
    static FollowingCameraController* CastToFollowingCameraController(CameraController* controller);
    static FreeCameraController* CastToFreeCameraController(CameraController* controller);

    // A default controller on a new camera from CloneViewCamera, put at its initial pose (the animated
    // one has no track). The caller owns both until it hands the controller to AddCamera.
    AnimatedCameraController* CreateAnimatedCameraController();
    FollowingCameraController* CreateFollowingCameraController();
    FreeCameraController* CreateFreeCameraController();

    // Adds the controller with its camera to the manager and takes both over; a controller is added
    // once. Returns the slot id.
    int32_t AddCamera(CameraController* controller);
    CameraController* GetCameraController(int32_t id) const;

    // A new camera (owned by the caller) with the projection of the manager's default camera: aspect
    // mode, field of view, near and far planes and aspect. Fatal without a default camera.
    CViewCamera* CloneViewCamera() const;

private:
    struct Added
    {
        int32_t id;
        CameraController* controller;
    };

    CameraManager* m_CameraManager;
    std::vector<Added> m_Added;
};
}
}

// The cameras of a scene in numbered slots, each with its view camera, its controller and a renderer
// that draws nothing; which slot is current; and the slot ids of the flight scene's named roles.
// Slots are never removed, only emptied, and an emptied slot is reused by the next AddCamera (lowest
// id first). Neither the cameras nor the controllers of added slots are owned here; the default slot's
// controller is. Main thread only.
#pragma once

#include "Core/Camera/sh_CameraPlanes.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"

#include <cstdint>
#include <memory>
#include <vector>

class CViewCamera;

namespace KettleCore
{
namespace Camera
{
class CameraController;
class CameraRenderer;

class CameraManager : public Orvane::LuaExposed<CameraManager>
{
public:
    // Takes the engine's current camera (when there is one) as slot 0, sets its near and far planes
    // and gives it a base controller whose initial pose is the camera's pose now. Does not switch.
    CameraManager();
    // Deletes the default slot's controller and the renderers; no camera.
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    static const Orvane::LuaClassDef& GetLuaClassDef();

    static float GetNearPlane() { return kNearPlane; }
    static float GetFarPlane() { return kFarPlane; }

    // Neither is owned. Returns the slot's id.
    int32_t AddCamera(CViewCamera* camera, CameraController* controller);
    // Switches to the default camera first when the slot is current; empties the slot without
    // deleting anything. An unknown id only does the switch check.
    void RemoveCamera(int32_t id);
    // Ignores unknown ids and empty slots. Otherwise makes the slot's camera the engine's current one
    // and puts it at a neutral pose, from which its controller moves it on the next update.
    void SwitchToCamera(int32_t id);
    void SwitchToDefaultCamera() { SwitchToCamera(m_DefaultCameraId); }
    // Resets every controller, then switches to the cart camera (nothing when that id is unset).
    void Reset();
    void UpdateControllers(float dt);

    // Null for an unknown id or an emptied slot.
    CameraController* GetCameraController(int32_t id) const;
    CViewCamera* GetDefaultCamera() const;
    int32_t GetDefaultCameraID() const { return m_DefaultCameraId; }
    // -1 until the first switch.
    int32_t GetCurrentCameraID() const { return m_CurrentCameraId; }
    int32_t GetCartCameraID() const { return m_CartCameraId; }

    void SetFollowingCameraID(int32_t id) { m_FollowingCameraId = id; }
    void SetFreeCameraID(int32_t id) { m_FreeCameraId = id; }
    void SetCabinCameraID(int32_t id) { m_CabinCameraId = id; }
    void SetKitchenCameraID(int32_t id) { m_KitchenCameraId = id; }
    void SetCartCameraID(int32_t id) { m_CartCameraId = id; }
    int32_t GetFollowingCameraID() const { return m_FollowingCameraId; }
    int32_t GetFreeCameraID() const { return m_FreeCameraId; }

private:
    struct Slot;

    Slot* FindFreeSlot();
    Slot* FindSlot(int32_t id) const;

    std::vector<std::unique_ptr<Slot>> m_Slots;
    // Held apart from its slot, which a null default camera leaves free for reuse.
    std::unique_ptr<CameraController> m_DefaultController;
    int32_t m_DefaultCameraId = -1;
    int32_t m_CurrentCameraId = -1;
    int32_t m_FollowingCameraId = -1;
    int32_t m_FreeCameraId = -1;
    int32_t m_CabinCameraId = -1;
    int32_t m_KitchenCameraId = -1;
    int32_t m_CartCameraId = -1;
};
}
}

// The flight camera that rides with the cart: a following controller keeps the view camera at the
// cabin animation's placement relative to the cart, and camera animations played on top add their
// displacement, field of view and up vector while they run (only while the camera-movement option is
// on). The view camera is not owned; the animations, their own cameras, the follower and the cabin
// animation are. Scripts see it through "LuaExposed.Skyhaul::CartCameraController". Main thread only.
#pragma once

#include "Core/Camera/sh_CameraController.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KettleCore
{
namespace Camera
{
class AnimatedCameraController;
class FollowingCameraController;
}
}

namespace Skyhaul
{
class Cart;
class Plane;
class Waypoint;

class CartCameraController : public KettleCore::Camera::CameraController,
                             public Orvane::LuaExposed<CartCameraController>
{
public:
    // The mapped button action that starts animation 0.
    static constexpr int32_t kStartAnimationAction = 16;

    // No camera yet: the owner attaches one with SetViewCamera. Makes the offset table in the current
    // Lua state (none without one), registers as a game event handler and subscribes to
    // "CartMovedInstant".
    CartCameraController();
    // Unregisters; deletes the follower, the cabin animation and each animation with its camera.
    ~CartCameraController() override;
    CartCameraController(const CartCameraController&) = delete;
    CartCameraController& operator=(const CartCameraController&) = delete;

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // "CartMovedInstant" runs Update(0), so that the camera is at the cart's new place in this frame.
    // Always 3: the handler stays registered.
    int32_t HandleEvent(const Orvane::CEvent& event) override;
    // Button action 16 starts animation 0 unless it is running; nothing before an animation is added.
    void CheckInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;
    // Nothing: the follower and the animations carry the camera's state.
    void Reset() override;

    // A new animation of the camera track `name` on a camera of its own with the view camera's
    // projection; returns its index (the count before). A track that does not load is fatal, and so
    // is a call without a view camera.
    int32_t AddCameraAnimation(const char* name);
    // Null for an index AddCameraAnimation did not return (logged).
    KettleCore::Camera::AnimatedCameraController* GetCameraAnimationController(int32_t index) const;
    // The animation SetupCabinAnimation prepares; owned here.
    KettleCore::Camera::AnimatedCameraController* GetCabinAnimation() const { return m_CabinAnimation.get(); }
    // Restarts the animation unless it is running; an unknown index is logged and skipped.
    void StartCameraAnimation(int32_t index);
    // Every animation stops where it is; its offsets are gone from the next update.
    void StopCameraAnimations();
    // 0 for an unknown index (logged).
    float GetCameraAnimationLength(int32_t index) const;

    // Not owned. A cart becomes the follower's target, and the follower is attached to the view
    // camera; null only clears the cart, leaving the follower as it was.
    void SetCart(Cart* cart);
    Cart* GetCart() const { return m_Cart; }
    // Not owned; only stored.
    void SetPlane(Plane* plane) { m_Plane = plane; }
    Plane* GetPlane() const { return m_Plane; }
    // Plays the track `name` on the view camera from its start and keeps, relative to the cart, the
    // placement and field of view the track starts with relative to the waypoint (the origin for
    // null). Without a view camera the track is only loaded.
    void SetupCabinAnimation(const char* name, Waypoint* waypoint);

    // This frame's sums over the running animations; zero, and up (0, 1, 0), when none runs.
    const Plinth::V4& GetPositionOffset() const { return m_PositionOffset; }
    const Plinth::V4& GetLookAtOffset() const { return m_LookAtOffset; }
    const Plinth::V4& GetUpDirection() const { return m_UpDirection; }
    float GetFovOffset() const { return m_FovOffset; }
    // The up direction's angle in the x-y plane from upright, in 0 ... 2 pi less pi / 2.
    float GetAnimationAngle() const;
    // The same table on every call, its fields "x", "y" and "z" set to the position offset first;
    // invalid when no Lua state was current at construction.
    const Orvane::LuaObject& GetCameraAnimationOffset();

private:
    bool IsAnimationIndex(const char* operation, int32_t index) const;
    void StartAnimation(size_t index);

    Cart* m_Cart = nullptr;
    Plane* m_Plane = nullptr;
    std::vector<std::unique_ptr<KettleCore::Camera::AnimatedCameraController>> m_Animations;
    // One entry per animation: the animation while it plays, else null.
    std::vector<KettleCore::Camera::AnimatedCameraController*> m_Running;
    std::unique_ptr<KettleCore::Camera::AnimatedCameraController> m_CabinAnimation;
    std::unique_ptr<KettleCore::Camera::FollowingCameraController> m_Follower;
    Plinth::V4 m_PositionOffset{0, 0, 0, 0};
    Plinth::V4 m_LookAtOffset{0, 0, 0, 0};
    Plinth::V4 m_UpDirection{0, 1, 0, 0};
    float m_FovOffset = 0.0f;
    Orvane::LuaObject m_OffsetTable;
};
}

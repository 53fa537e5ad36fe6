// The cart camera controller.
#include "Src/Flight/sh_CartCameraController.h"

#include "Core/Camera/sh_AnimatedCameraController.h"
#include "Core/Camera/sh_CameraPlanes.h"
#include "Core/Camera/sh_FollowingCameraController.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/ViewCamera.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Saves/sh_SavesHelper.h"

#include <lua5.3/lua.hpp>

#include <cmath>

namespace Skyhaul
{
namespace
{
using KettleCore::Camera::AnimatedCameraController;
using KettleCore::Camera::FollowingCameraController;

// The constructor subscribes with this name and HandleEvent looks up the event id with it, so the
// two stay matched as long as both use the constant.
constexpr const char* kCartMovedInstant = "CartMovedInstant";
constexpr int32_t kStayRegistered = 3;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

Plinth::V4 CartCameraSum(const Plinth::V4& a, const Plinth::V4& b)
{
    // The result's w is 0 whatever the operands hold; callers go on to use x, y and z.
    return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}

Plinth::V4 CartCameraDifference(const Plinth::V4& a, const Plinth::V4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}

Plinth::V3 CartCameraPoint(const Plinth::V4& v)
{
    return {v.x, v.y, v.z};
}

void SetOffsetField(lua_State* l, const char* name, float value)
{
    // The pushed value moves the table from -1 to -2, and lua_setfield pops the value again, so
    // the table is back on top for the next field.
    lua_pushnumber(l, static_cast<lua_Number>(value));
    lua_setfield(l, -2, name);
}
}

CartCameraController::CartCameraController()
    : m_CabinAnimation(std::make_unique<AnimatedCameraController>()),
      m_Follower(std::make_unique<FollowingCameraController>())
{
    // Without a current Lua state the table object stays invalid, and GetCameraAnimationOffset
    // then hands it out untouched.
    if (Orvane::LuaState* state = Orvane::LuaState::GetCurrent()) {
        lua_newtable(state->m_Interpreter);
        m_OffsetTable = Orvane::LuaObject(state, -1, true);
    }
    RegisterAsEventHandler();
    SubscribeToEvent(kCartMovedInstant);
}

CartCameraController::~CartCameraController()
{
    m_Follower.reset();
    m_CabinAnimation.reset();
    for (std::unique_ptr<AnimatedCameraController>& animation : m_Animations) {
        // AddCameraAnimation made this camera with new, and the pointer is reached through the
        // animation, so the delete has to come before the reset. The cabin animation gets no such
        // delete because it works on the view camera, which belongs to someone else.
        delete animation->GetViewCamera();
        animation.reset();
    }
    m_Animations.clear();
    m_Running.clear();
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

int32_t CartCameraController::HandleEvent(const Orvane::CEvent& event)
{
    const int32_t id = EventHelper::GetEventId(kCartMovedInstant);
    // The sign test comes before the cast: an id of -1 would otherwise turn into 4294967295 and be
    // compared as an event type.
    if (id >= 0 && event.GetType() == static_cast<uint32_t>(id))
        Update(0.0f);
    return kStayRegistered;
}

void CartCameraController::CheckInput(Orvane::CMappedInput& input)
{
    // The empty test must come first, because m_Running has no entry 0 until an animation has been
    // added.
    if (!m_Running.empty() && !m_Running[0] && input.GetButton(kStartAnimationAction))
        StartAnimation(0);
}

void CartCameraController::Update(float dt)
{
    // The follower goes first, so that the offsets below are added to the placement for this
    // frame.
    m_Follower->Update(dt);

    // The sums start afresh on each call. With the movement option off the loop is skipped, and
    // the getters report no displacement and an upright camera.
    m_PositionOffset = {0, 0, 0, 0};
    m_LookAtOffset = {0, 0, 0, 0};
    m_UpDirection = {0, 1, 0, 0};
    m_FovOffset = 0.0f;
    if (SavesHelper::IsCameraMovementEnabled()) {
        for (AnimatedCameraController*& running : m_Running) {
            if (!running || running->GetTime() > running->GetTrackLength())
                continue;
            running->Update(dt);
            m_PositionOffset = CartCameraSum(m_PositionOffset, running->GetPositionOffset());
            m_LookAtOffset = CartCameraSum(m_LookAtOffset, running->GetLookAtOffset());
            m_FovOffset += running->GetFovOffset();
            // Offsets add up, but the up vector is replaced: with animations 0 and 2 both updated
            // here, the one of animation 2 remains.
            m_UpDirection = running->GetViewCamera()->GetUp();
            // The entry is cleared after its offsets were added, so the final step still shows in
            // this frame. The loop variable is a reference, which makes this write reach
            // m_Running.
            if (running->IsFinished())
                running = nullptr;
        }
    }

    // The offsets are already computed at this point, so the getters are up to date even when no
    // view camera is attached.
    if (!m_ViewCamera)
        return;
    m_ViewCamera->LookAt(CartCameraPoint(CartCameraSum(m_ViewCamera->GetPosition(), m_PositionOffset)),
                         CartCameraPoint(CartCameraSum(m_ViewCamera->GetTarget(), m_LookAtOffset)),
                         CartCameraPoint(m_UpDirection));
    m_ViewCamera->SetFov(m_ViewCamera->GetFov() + m_FovOffset);
    m_ViewCamera->SetNearFar(KettleCore::Camera::kNearPlane, KettleCore::Camera::kFarPlane);
    // The scenes are framed for 16:9: on a narrower screen the view opens up by the design space's
    // vertical scale, so that the framed width still fits.
    const float scale = KettleCore::Render::MatrixUpdater::GetWorldScale().y;
    // The angle is in radians, and its half-angle tangent is divided by the scale. For a field of
    // view of 1.0 and a scale of 0.8, tan(0.5) = 0.546 becomes 0.683 and the result is about 1.2;
    // a scale of 1 changes nothing.
    m_ViewCamera->SetFov(2.0f * std::atan(std::tan(m_ViewCamera->GetFov() * 0.5f) / scale));
    m_ViewCamera->Apply();
}

void CartCameraController::Reset() {}

int32_t CartCameraController::AddCameraAnimation(const char* name)
{
    if (!m_ViewCamera)
        PLINTH_FATAL("CartCameraController: AddCameraAnimation(\"%s\") without a view camera", name);
    auto* camera =
        new CViewCamera(m_ViewCamera->GetAspectMode(), m_ViewCamera->GetFov(), m_ViewCamera->GetNear(),
                        m_ViewCamera->GetFar(), m_ViewCamera->GetAspect());
    // Both vectors grow together, so one index fits both. A new animation is idle until it is
    // started.
    m_Animations.push_back(std::make_unique<AnimatedCameraController>(camera, name));
    m_Running.push_back(nullptr);
    return static_cast<int32_t>(m_Animations.size() - 1);
}

bool CartCameraController::IsAnimationIndex(const char* operation, int32_t index) const
{
    if (index >= 0 && static_cast<size_t>(index) < m_Animations.size())
        return true;
    Plinth::Log("CartCameraController: %s: no camera animation %d (%zu added); skipped\n", operation, index,
                m_Animations.size());
    return false;
}

AnimatedCameraController* CartCameraController::GetCameraAnimationController(int32_t index) const
{
    // The pointer stays owned by m_Animations. Adding further animations moves the unique_ptrs,
    // not the controllers, so it remains valid until the destructor runs.
    return IsAnimationIndex("GetCameraAnimationController", index) ? m_Animations[index].get() : nullptr;
}

void CartCameraController::StartCameraAnimation(int32_t index)
{
    if (IsAnimationIndex("StartCameraAnimation", index))
        StartAnimation(static_cast<size_t>(index));
}

void CartCameraController::StartAnimation(size_t index)
{
    // The index is not checked here: CheckInput and StartCameraAnimation do that first. A running
    // animation is left alone, so a held button does not keep rewinding it.
    if (m_Running[index])
        return;
    m_Animations[index]->Reset();
    m_Running[index] = m_Animations[index].get();
}

void CartCameraController::StopCameraAnimations()
{
    // This drops just the running marks; the animations stay in m_Animations and can be started
    // again by the same index.
    for (AnimatedCameraController*& running : m_Running)
        running = nullptr;
}

float CartCameraController::GetCameraAnimationLength(int32_t index) const
{
    return IsAnimationIndex("GetCameraAnimationLength", index) ? m_Animations[index]->GetTrackLength() : 0.0f;
}

void CartCameraController::SetCart(Cart* cart)
{
    m_Cart = cart;
    if (!m_Cart)
        return;
    m_Follower->SetTarget(m_Cart);
    // The follower receives the view camera attached at this moment, so attach the camera before
    // setting the cart.
    m_Follower->SetViewCamera(m_ViewCamera);
}

void CartCameraController::SetupCabinAnimation(const char* name, Waypoint* waypoint)
{
    m_CabinAnimation->SetViewCamera(m_ViewCamera);
    m_CabinAnimation->SetupAnimation(name);
    if (!m_ViewCamera)
        return;
    // A step of zero time applies the track's start to the view camera without advancing it.
    m_CabinAnimation->Update(0.0f);
    const Vector3 at = waypoint ? waypoint->GetPosition() : Vector3{0, 0, 0, 0};
    const Plinth::V4 w{at.x, at.y, at.z, 0.0f};
    // Subtracting the waypoint turns world coordinates into an offset: a start at x = 10 with the
    // waypoint at x = 4 gives 6.
    m_Follower->SetPositionOffset(CartCameraDifference(m_CabinAnimation->GetInitialPosition(), w));
    m_Follower->SetLookAtOffset(CartCameraDifference(m_CabinAnimation->GetInitialLookAtTarget(), w));
    m_Follower->SetFov(m_CabinAnimation->GetInitialFov());
}

float CartCameraController::GetAnimationAngle() const
{
    // Upright (0, 1) gives pi / 2 and so 0 in the end; (-1, 0) gives pi / 2 and (0, -1) gives pi.
    // The wrap puts the jump at the positive x axis, where the result goes from just under 3 pi /
    // 2 to -pi / 2.
    float angle = std::atan2(m_UpDirection.y, m_UpDirection.x);
    if (angle < 0.0f)
        angle += kTwoPi;
    return angle - kHalfPi;
}

const Orvane::LuaObject& CartCameraController::GetCameraAnimationOffset()
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !m_OffsetTable.IsValid())
        return m_OffsetTable;
    lua_State* l = state->m_Interpreter;
    m_OffsetTable.Push(l);
    SetOffsetField(l, "x", m_PositionOffset.x);
    SetOffsetField(l, "y", m_PositionOffset.y);
    SetOffsetField(l, "z", m_PositionOffset.z);
    // Popping the table leaves the Lua stack as it was found.
    lua_pop(l, 1);
    return m_OffsetTable;
}
}

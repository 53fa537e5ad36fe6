// The serving cart the player pushes along the aisle: it stands on one of the plane's waypoints and
// moves between them along z with an eased step, announces its moves on the game event bus ("CartMoved",
// "CartMovedInstant", "CartReached", "CartStopped"), is the target the cart camera follows, and mixes
// the ambient sound of the galley, the pantry and each seat row into Skyhaul::AmbientMix. The plane owns
// one cart and calls Update once a frame; scripts see it through "LuaExposed.Skyhaul::Cart". Main thread
// only.
#pragma once

#include "Core/Camera/sh_CameraTarget.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Skyhaul
{
class SoundCurator;
class Waypoint;
class WaypointSet;

class Cart : public KettleCore::Camera::CameraTarget, public Orvane::LuaExposed<Cart>
{
public:
    // Called with (forward, rowNr, index, name) of each waypoint that becomes current during a move.
    using MoveListener = std::function<void(bool, int32_t, uint32_t, std::string_view)>;

    // Rows the sound fades span: from the galley, before the pantry and after it ("Config.Configs").
    struct RowOffsets
    {
        int32_t afterKitchen = 1;
        int32_t beforePantry = 1;
        int32_t afterPantry = 0;
    };

    static constexpr uint32_t kDefaultMinRowIndex = 0;
    static constexpr uint32_t kDefaultMaxRowIndex = 99;

    Cart();
    // Releases the script handle; the listeners and the controller go with the cart.
    ~Cart() override;
    Cart(const Cart&) = delete;
    Cart& operator=(const Cart&) = delete;

    // The camera target: the position and the forward (z), up (y) and side (x) axes.
    const Plinth::V4* GetPosition() const override { return &m_Position; }
    const Plinth::V4* GetAxisZ() const override { return &m_ForwardAxis; }
    const Plinth::V4* GetAxisY() const override { return &m_UpAxis; }
    const Plinth::V4* GetAxisX() const override { return &m_SideAxis; }
    void SetForwardAxis(const Plinth::V4& axis) { m_ForwardAxis = axis; }
    void SetUpAxis(const Plinth::V4& axis) { m_UpAxis = axis; }
    void SetSideAxis(const Plinth::V4& axis) { m_SideAxis = axis; }

    // The set is not owned and must outlive the cart's use of it. Reads the row offsets of
    // Skyhaul::GameConfigs; the second form takes them from the caller.
    void SetupWaypoints(WaypointSet* waypoints);
    void SetupWaypoints(WaypointSet* waypoints, const RowOffsets& offsets);
    void ResetToWaypoint(Waypoint* waypoint);
    void Reset();

    // False when refused (null, locked, already current and not instant, outside the limits, or fewer
    // than two waypoints set up); a refused move changes nothing.
    bool MoveToWaypoint(Waypoint* waypoint, bool instant);
    // The waypoint moved to (also when that move was refused), or null when there is none in range.
    Waypoint* MoveForward();
    Waypoint* MoveBackward();
    // 1 forward, anything else backward: to the next waypoint off the rows.
    void MoveToPart(int32_t direction);
    void ReturnToFirstWaypoint(float speed);

    // The frame step.
    void Update(float dt);
    void Halt() { m_StateFlags |= kHalted; }
    void SetCurrentWaypoint(Waypoint* waypoint, bool forward, bool notify);
    // Kept for the cart's lifetime; called in the order they were added.
    void AddMoveListener(MoveListener listener);

    // Keeps the table, names it "Cart" and calls its "Init" hook when it has one.
    void SetController(const Orvane::LuaObject& controller);
    void SetSoundCurator(SoundCurator* curator) { m_SoundCurator = curator; }
    SoundCurator* GetSoundCurator() const { return m_SoundCurator; }

    // The script methods.
    bool IsMoving() const { return m_Moving; }
    bool IsMovingForward() const { return m_MovingForward; }
    bool IsMovingLocked() const { return m_MovingLocked; }
    void SetMovingLocked(bool locked) { m_MovingLocked = locked; }
    void MoveToRow(int rowNr);
    void MoveToNextPart();
    Waypoint* GetCurrentWaypoint() const { return m_CurrentWaypoint; }
    float GetKitchenCabinTranstionProgress() const { return m_KitchenCabinProgress; }
    // A name or row that matches no waypoint leaves the limit as it was.
    void SetLimitMinWaypointByName(const char* name);
    void SetLimitMinWaypointByRowNr(int rowNr);
    void RemoveLimitMinWaypoint();
    void SetLimitMaxWaypointByName(const char* name);
    void SetLimitMaxWaypointByRowNr(int rowNr);
    void RemoveLimitMaxWaypoint();

    // The current waypoint's neighbours; null without one.
    Waypoint* GetNextWaypoint() const;
    Waypoint* GetPreviousWaypoint() const;
    Waypoint* GetOriginWaypoint() const { return m_OriginWaypoint; }
    Waypoint* GetTargetWaypoint() const { return m_TargetWaypoint; }
    // How far along the aisle (z) the cart still is from the waypoint it moves to; none without one.
    std::optional<float> GetDistanceToTarget() const;
    WaypointSet* GetWaypoints() const { return m_Waypoints; }
    uint32_t GetMinRowIndex() const { return m_MinRowIndex; }
    uint32_t GetMaxRowIndex() const { return m_MaxRowIndex; }
    void SetStopClock(float seconds) { m_StopClock = seconds; }
    float GetDefaultStopClock() const { return m_DefaultStopClock; }
    float GetPartStopClock() const { return m_PartStopClock; }
    // A move at speed 0 stands still until the next MoveToWaypoint recomputes the speed.
    void SetSpeed(float speed) { m_Speed = speed; }
    float GetSpeed() const { return m_Speed; }
    bool IsHalted() const { return (m_StateFlags & kHalted) != 0; }

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    static constexpr uint32_t kHalted = 2;
    static constexpr uint32_t kArrived = 4;

    void StepEased(float dt);
    void SendWaypointEvent(const char* name, Waypoint* waypoint, bool forward) const;
    Waypoint* Ahead(Waypoint* waypoint) const;
    bool HasReached(float z) const;
    void MixRows(float z);
    void MixGroups(float z);
    bool CanMove() const;

    Plinth::V4 m_Position{};
    Plinth::V4 m_SegmentStart{};
    Plinth::V4 m_SegmentTarget{};
    Plinth::V4 m_ForwardAxis{0.0f, 1.0f, 0.0f, 0.0f};
    Plinth::V4 m_UpAxis{0.0f, 0.0f, 1.0f, 0.0f};
    Plinth::V4 m_SideAxis{1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t m_StateFlags = 0;
    float m_Speed = 0.0f;
    float m_StopClock = 0.5f;
    float m_DefaultStopClock = 0.5f;
    float m_PartStopClock = 1.0f;
    float m_MoveClock = 0.0f;
    float m_KitchenCabinProgress = 0.0f;
    float m_KitchenFadeLength = 0.0f;
    float m_PantryFrontLength = 0.0f;
    float m_PantryBackLength = 0.0f;
    float m_RowSoundSpan = 0.0f;
    float m_KitchenFadeEndZ = 0.0f;
    float m_PantryBackEndZ = 0.0f;
    float m_PantryZ = 0.0f;
    bool m_Moving = false;
    bool m_MovingForward = true;
    bool m_MovingLocked = false;
    std::unique_ptr<Orvane::FunctionBase<void, float>> m_StepFunction;
    Waypoint* m_FirstWaypoint = nullptr;
    Waypoint* m_PantryWaypoint = nullptr;
    Waypoint* m_SecondWaypoint = nullptr;
    Waypoint* m_OriginWaypoint = nullptr;
    Waypoint* m_CurrentWaypoint = nullptr;
    Waypoint* m_TargetWaypoint = nullptr;
    Waypoint* m_NextWaypoint = nullptr;
    WaypointSet* m_Waypoints = nullptr;
    uint32_t m_MinRowIndex = kDefaultMinRowIndex;
    uint32_t m_MaxRowIndex = kDefaultMaxRowIndex;
    SoundCurator* m_SoundCurator = nullptr;
    Orvane::LuaObject m_Controller;
    Orvane::LuaObject m_InitFunction;
    Orvane::LuaObject m_EnableFunction;
    Orvane::LuaObject m_DisableFunction;
    std::vector<MoveListener> m_MoveListeners;
};
}

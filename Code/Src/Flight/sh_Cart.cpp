// The cart's moves, its frame step with the catch-up over the waypoints it passes, and its sound mix.
#include "Src/Flight/sh_Cart.h"

#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Sound/sh_AmbientMix.h"
#include "Src/sh_GameConfigs.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace Skyhaul
{
namespace
{
// Unsigned to match the row limits it is compared with.
uint32_t IndexOf(const Waypoint* waypoint)
{
    return static_cast<uint32_t>(waypoint->GetData()->index);
}

float ZOf(const Waypoint* waypoint)
{
    return waypoint->GetPosition().z;
}

float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// A zero numerator or denominator gives 0 rather than a NaN or an infinity.
float Ratio01(float numerator, float denominator)
{
    // The zero test also covers fades whose length is 0. Two negative arguments still give a
    // positive ratio, which MixRows relies on for the stretch before the pantry.
    if (numerator == 0.0f || denominator == 0.0f)
        return 0.0f;
    return Clamp01(numerator / denominator);
}

// Walks at most steps links, stopping at the end of the set.
Waypoint* Walk(Waypoint* waypoint, int32_t steps, bool forward)
{
    // Zero steps give back the starting waypoint, so a row offset of 0 ends up as a fade length of
    // 0.
    for (int32_t i = 0; i < steps; ++i) {
        Waypoint* neighbour = forward ? waypoint->GetNext() : waypoint->GetPrevious();
        if (!neighbour)
            break;
        waypoint = neighbour;
    }
    return waypoint;
}

Plinth::V4 PositionOf(const Waypoint* waypoint)
{
    const Vector3 position = waypoint->GetPosition();
    return {position.x, position.y, position.z, 0.0f};
}

void SetGroupLevel(AmbientMix& mix, int32_t group, float level)
{
    // Only groups already in the map are touched, and levelsChanged is raised only by a real
    // change, so a standing level costs nothing downstream.
    auto entry = mix.groupLevels.find(group);
    if (entry == mix.groupLevels.end() || entry->second == level)
        return;
    entry->second = level;
    mix.levelsChanged = true;
}
}

// The step function is bound to this very object, which is one reason the cart must not be copied.
Cart::Cart() : m_StepFunction(new Orvane::FunctionMember<void, Cart, float>(this, &Cart::StepEased)) {}

Cart::~Cart()
{
    // A cart can be destroyed when there is no script manager, and then there is nobody to tell.
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::Cart");
}

void Cart::SetupWaypoints(WaypointSet* waypoints)
{
    RowOffsets offsets;
    offsets.afterKitchen = GameConfigs::GetAfterKitchenRowOffset();
    offsets.beforePantry = GameConfigs::GetBeforePantryRowOffset();
    offsets.afterPantry = GameConfigs::GetAfterPantryRowOffset();
    SetupWaypoints(waypoints, offsets);
}

void Cart::SetupWaypoints(WaypointSet* waypoints, const RowOffsets& offsets)
{
    // Everything derived from the previous set is cleared before the early returns, so an empty or
    // single-waypoint set leaves no fade data from the old one.
    m_Waypoints = waypoints;
    m_FirstWaypoint = m_SecondWaypoint = m_PantryWaypoint = nullptr;
    m_KitchenFadeLength = m_PantryFrontLength = m_PantryBackLength = m_RowSoundSpan = 0.0f;
    m_KitchenFadeEndZ = m_PantryBackEndZ = m_PantryZ = 0.0f;
    if (!waypoints || waypoints->GetWaypoints().empty())
        return;
    const std::vector<Waypoint*>& all = waypoints->GetWaypoints();
    // With one waypoint both limits close on its index, and CanMove refuses moves because it needs
    // two.
    if (all.size() == 1) {
        m_MinRowIndex = m_MaxRowIndex = IndexOf(all.front());
        return;
    }

    m_FirstWaypoint = all.front();
    // This also puts the row limits back to their defaults, so limits have to be set after the
    // setup.
    ResetToWaypoint(m_FirstWaypoint);
    m_SecondWaypoint = m_FirstWaypoint->GetNext();

    const Waypoint* kitchenEnd = Walk(m_FirstWaypoint, offsets.afterKitchen, true);
    // Forward means falling z, so the first waypoint has the larger z and the length comes out
    // positive. With the first at 10 and the fade end at 8, the length is 2.
    m_KitchenFadeLength = ZOf(m_FirstWaypoint) - ZOf(kitchenEnd);
    m_KitchenFadeEndZ = ZOf(kitchenEnd);

    m_PantryWaypoint = waypoints->FindByName("Pantry");
    if (m_PantryWaypoint) {
        const Waypoint* front = Walk(m_PantryWaypoint, offsets.beforePantry, false);
        m_PantryFrontLength = ZOf(front) - ZOf(m_PantryWaypoint);
        m_PantryZ = ZOf(m_PantryWaypoint);
        const Waypoint* back = Walk(m_PantryWaypoint, offsets.afterPantry, true);
        m_PantryBackLength = ZOf(m_PantryWaypoint) - ZOf(back);
        m_PantryBackEndZ = ZOf(back);
    }
    // The span is measured between the second and fourth waypoints. With fewer than four it stays
    // 0, and Ratio01 then keeps the row levels at 0.
    if (all.size() >= 4)
        m_RowSoundSpan = std::fabs(ZOf(all[3]) - ZOf(all[1]));

    // The step only updates entries, so that it never allocates a map node.
    AmbientMix& mix = AmbientMix::Get();
    // emplace leaves an entry that already exists as it is, so a second setup does not reset the
    // level.
    mix.groupLevels.emplace(AmbientMix::kKitchenGroup, AmbientMix::kFallbackLevel);
    mix.groupLevels.emplace(AmbientMix::kPantryGroup, AmbientMix::kFallbackLevel);
}

// A null waypoint clears the current and origin but leaves the position where it was. The moving
// flag and the clock are not touched here; Reset handles those.
void Cart::ResetToWaypoint(Waypoint* waypoint)
{
    m_CurrentWaypoint = m_OriginWaypoint = waypoint;
    if (waypoint)
        m_Position = m_SegmentStart = m_SegmentTarget = PositionOf(waypoint);
    m_TargetWaypoint = m_NextWaypoint = nullptr;
    m_MinRowIndex = kDefaultMinRowIndex;
    m_MaxRowIndex = kDefaultMaxRowIndex;
}

// Returns to the start silently: no event is sent and no listener is called. The listeners, the
// controller and the waypoint set stay.
void Cart::Reset()
{
    ResetToWaypoint(m_FirstWaypoint);
    m_MoveClock = 0.0f;
    m_KitchenCabinProgress = 0.0f;
    m_Moving = false;
    m_MovingForward = true;
    m_MovingLocked = false;
}

bool Cart::CanMove() const
{
    return m_Waypoints && m_Waypoints->GetWaypoints().size() >= 2;
}

Waypoint* Cart::Ahead(Waypoint* waypoint) const
{
    return m_MovingForward ? waypoint->GetNext() : waypoint->GetPrevious();
}

// Forward lowers z, so reached means at or below the mark going forward and at or above it going
// back.
bool Cart::HasReached(float z) const
{
    return m_MovingForward ? m_Position.z <= z : m_Position.z >= z;
}

bool Cart::MoveToWaypoint(Waypoint* waypoint, bool instant)
{
    // During a move the current waypoint is the one being approached, so asking for it again
    // without instant is refused.
    if (!waypoint || m_MovingLocked || (waypoint == m_CurrentWaypoint && !instant) || !CanMove())
        return false;
    const uint32_t index = IndexOf(waypoint);
    // Both limits are inclusive. If the minimum lies above the maximum, no waypoint passes.
    if (index < m_MinRowIndex || index > m_MaxRowIndex)
        return false;

    if (instant) {
        // The current waypoint is set directly and not through SetCurrentWaypoint, so move
        // listeners are not called for an instant move.
        m_CurrentWaypoint = m_OriginWaypoint = waypoint;
        m_TargetWaypoint = nullptr;
        m_MoveClock = 0.0f;
        m_Position = m_SegmentStart = m_SegmentTarget = PositionOf(waypoint);
        m_Moving = false;
        SendWaypointEvent("CartMovedInstant", waypoint, true);
        return true;
    }

    m_MoveClock = 0.0f;
    m_TargetWaypoint = waypoint;
    m_SegmentTarget = PositionOf(waypoint);
    // Must be settled before the branches below, since Ahead and the turn-back test both depend on
    // the new direction.
    m_MovingForward = m_Position.z > m_SegmentTarget.z;

    if (m_Moving) {
        if (m_OriginWaypoint && m_CurrentWaypoint) {
            const float currentZ = ZOf(m_CurrentWaypoint);
            const float originZ = ZOf(m_OriginWaypoint);
            // True when the current waypoint now lies behind the cart, which means it has turned
            // back. Going from z 10 to 8, the origin is 10 and the current 8; on turning back, 8 <
            // 10 holds and the two swap, so the current one is ahead again.
            if (m_MovingForward ? currentZ > originZ : currentZ < originZ) {
                Waypoint* left = m_CurrentWaypoint;
                SetCurrentWaypoint(m_OriginWaypoint, m_MovingForward, true);
                m_OriginWaypoint = left;
            }
        }
        // The clock was zeroed, so the new segment has to start at the cart's present position or
        // it would jump back to the last waypoint.
        m_SegmentStart = m_Position;
        const bool atHand = m_TargetWaypoint == m_CurrentWaypoint || m_TargetWaypoint == m_OriginWaypoint;
        // A null next waypoint marks the last leg: the catch-up loop in Update then stops and
        // leaves the target to the arrival step.
        m_NextWaypoint = atHand || !m_CurrentWaypoint ? nullptr : Ahead(m_CurrentWaypoint);
    } else {
        m_Moving = true;
        m_OriginWaypoint = m_CurrentWaypoint;
        m_SegmentStart = m_OriginWaypoint ? PositionOf(m_OriginWaypoint) : m_Position;
        m_NextWaypoint = nullptr;
        Waypoint* neighbour = m_OriginWaypoint ? Ahead(m_OriginWaypoint) : nullptr;
        // Going from A to D over B and C, the current waypoint becomes B and the next C. When the
        // neighbour is the target itself, there is no next one.
        if (neighbour && neighbour != waypoint) {
            SetCurrentWaypoint(neighbour, m_MovingForward, true);
            m_NextWaypoint = Ahead(neighbour);
        } else {
            SetCurrentWaypoint(waypoint, m_MovingForward, true);
        }
    }

    // Speed is distance over 0.4, held between 1 and 4, so moves of 0.4 to 1.6 units take 0.4
    // seconds. A distance of 4 would give 10, is held to 4 and takes 1 second.
    m_Speed = std::min(4.0f, std::max(1.0f, std::fabs(m_SegmentTarget.z - m_SegmentStart.z) / 0.4f));
    return true;
}

Waypoint* Cart::MoveForward()
{
    if (m_Moving && !m_MovingForward) {
        // The turn-back makes the waypoint left the origin, so answer the one turned back to.
        Waypoint* origin = m_OriginWaypoint;
        MoveToWaypoint(origin, false);
        return origin;
    }
    // Counting from the target lets calls made during a move add up: two calls from a standstill
    // aim two waypoints ahead.
    Waypoint* from = m_TargetWaypoint ? m_TargetWaypoint : m_CurrentWaypoint;
    Waypoint* next = from ? from->GetNext() : nullptr;
    if (!next || IndexOf(next) > m_MaxRowIndex)
        return nullptr;
    MoveToWaypoint(next, false);
    return next;
}

Waypoint* Cart::MoveBackward()
{
    if (m_Moving && m_MovingForward) {
        // The turn-back makes the waypoint left the origin, so answer the one turned back to.
        Waypoint* origin = m_OriginWaypoint;
        MoveToWaypoint(origin, false);
        return origin;
    }
    // As in MoveForward, calls during a backward move extend the target by one waypoint each.
    Waypoint* from = m_TargetWaypoint ? m_TargetWaypoint : m_CurrentWaypoint;
    Waypoint* previous = from ? from->GetPrevious() : nullptr;
    if (!previous || IndexOf(previous) < m_MinRowIndex)
        return nullptr;
    MoveToWaypoint(previous, false);
    return previous;
}

void Cart::MoveToRow(int rowNr)
{
    MoveToWaypoint(m_Waypoints ? m_Waypoints->FindByRowNr(rowNr) : nullptr, false);
}

void Cart::MoveToNextPart()
{
    if (!m_CurrentWaypoint)
        return;
    // From the kitchen or the pantry this goes one waypoint on; from a row before the pantry it
    // goes to the pantry. Past the pantry it does nothing.
    if (m_CurrentWaypoint->GetData()->type & (WaypointType::kKitchen | WaypointType::kPantry))
        MoveForward();
    else if (m_PantryWaypoint && IndexOf(m_CurrentWaypoint) < IndexOf(m_PantryWaypoint))
        MoveToWaypoint(m_PantryWaypoint, false);
}

void Cart::MoveToPart(int32_t direction)
{
    if (!m_CurrentWaypoint)
        return;
    const bool forward = direction == 1;
    Waypoint* found = forward ? m_CurrentWaypoint->GetNext() : m_CurrentWaypoint->GetPrevious();
    // A rowNr of -1 marks a waypoint that is not a seat row, so the search skips the rows between.
    while (found && found->GetData()->rowNr != -1)
        found = forward ? found->GetNext() : found->GetPrevious();
    if (!found)
        return;
    // The longer stop time holds only if a move is running, since Update puts the default back
    // while the cart stands.
    m_StopClock = m_PartStopClock;
    MoveToWaypoint(found, false);
}

void Cart::ReturnToFirstWaypoint(float speed)
{
    if (m_CurrentWaypoint == m_FirstWaypoint)
        return;
    // The speed is set afterwards because MoveToWaypoint computes its own and would overwrite it.
    if (MoveToWaypoint(m_FirstWaypoint, false))
        m_Speed = speed;
}

void Cart::StepEased(float)
{
    const float distance = std::fabs(m_SegmentTarget.z - m_SegmentStart.z);
    const float travelled = m_MoveClock * std::fabs(m_Speed);
    float eased = 0.0f;
    if (distance != 0.0f && travelled != 0.0f) {
        // Not clamped: past the end the ease overshoots, which is what marks the arrival.
        const float rest = 1.0f - travelled / distance;
        const float rest2 = rest * rest;
        eased = distance * (1.0f - rest2 * rest2 * rest);
    }
    m_Position.x = m_SegmentStart.x;
    m_Position.y = m_SegmentStart.y;
    m_Position.z = m_MovingForward ? m_SegmentStart.z - eased : m_SegmentStart.z + eased;
    m_Position.w = 0.0f;
    if (HasReached(m_SegmentTarget.z))
        m_StateFlags |= kArrived;
}

void Cart::Update(float dt)
{
    if (!m_Moving) {
        m_StopClock = m_DefaultStopClock;
        return;
    }
    m_MoveClock += dt;
    m_StepFunction->Call(dt);

    // One long frame can pass several waypoints, and each still gets its events in order. Heading
    // for 4 past 8 and 6, a step straight to 4 reports 8, then 6, and stops with 4 as current and
    // no next one. The target itself is announced by "CartStopped", not "CartReached".
    while (m_NextWaypoint && m_CurrentWaypoint && HasReached(ZOf(m_CurrentWaypoint))) {
        SendWaypointEvent("CartReached", m_CurrentWaypoint, m_MovingForward);
        m_OriginWaypoint = m_CurrentWaypoint;
        SetCurrentWaypoint(m_NextWaypoint, m_MovingForward, true);
        m_NextWaypoint = m_CurrentWaypoint == m_TargetWaypoint ? nullptr : Ahead(m_CurrentWaypoint);
    }

    if (m_FirstWaypoint && m_SecondWaypoint)
        m_KitchenCabinProgress =
            Ratio01(ZOf(m_FirstWaypoint) - m_Position.z, ZOf(m_FirstWaypoint) - ZOf(m_SecondWaypoint));
    MixRows(m_Position.z);

    if (m_StateFlags & kArrived) {
        m_Moving = false;
        m_MoveClock = m_StopClock;
        // The ease may have overshot, so the cart is put exactly on the target before the event
        // and the group mix.
        m_Position = m_SegmentTarget;
        if (m_CurrentWaypoint) {
            const WaypointData* data = m_CurrentWaypoint->GetData();
            EventHelper::SendEvent("CartStopped", "RowNr", static_cast<float>(data->rowNr), "PlanePart",
                                   data->name.CStr(), "RowIndex", static_cast<float>(data->index));
        }
        m_StopClock = m_DefaultStopClock;
        // Clears the whole word, so a halt flag set by Halt also ends at arrival.
        m_StateFlags = 0;
        m_TargetWaypoint = m_NextWaypoint = nullptr;
    }
    MixGroups(m_Position.z);
}

void Cart::MixRows(float z)
{
    // The pantry's neighbours bound both fades, so without them there is nothing to mix.
    const Waypoint* pantry = m_PantryWaypoint;
    if (!m_FirstWaypoint || !pantry || !pantry->GetPrevious() || !pantry->GetNext())
        return;
    const float pantryZ = ZOf(pantry);
    // The front ratio is 1 at the waypoint before the pantry and 0 at the pantry and past it; the
    // back ratio is 0 up to the pantry and 1 at the waypoint after it.
    const float pantryFront = Ratio01(pantryZ - z, pantryZ - ZOf(pantry->GetPrevious()));
    const float pantryBack = Ratio01(pantryZ - z, pantryZ - ZOf(pantry->GetNext()));
    AmbientMix& mix = AmbientMix::Get();
    float multiplier = pantryFront * m_KitchenCabinProgress;
    for (const Waypoint* row = m_FirstWaypoint->GetNext(); row; row = row->GetNext()) {
        const int32_t rowNr = row->GetData()->rowNr;
        if (rowNr == -1) {
            // Rows after a waypoint off the rows use the back ratio, so the two cabin sections
            // fade separately.
            multiplier = pantryBack;
            continue;
        }
        // Keeps the row number within the mix's per-row arrays.
        if (rowNr < 0 || rowNr >= AmbientMix::kRowCount)
            continue;
        // Rows one unit or more away give 0. With a span of 2, a row 0.5 away gives 0.5 / 2 = 0.25
        // before the multiplier.
        const float level = multiplier * Ratio01(1.0f - std::fabs(ZOf(row) - z), m_RowSoundSpan);
        if (mix.rowLevels[rowNr] != level) {
            mix.rowLevels[rowNr] = level;
            mix.rowChanged[rowNr] = true;
        }
    }
}

void Cart::MixGroups(float z)
{
    AmbientMix& mix = AmbientMix::Get();
    // Full at the first waypoint and silent at the fade end: with 10 and 8, a cart at 9 gives 0.5.
    SetGroupLevel(mix, AmbientMix::kKitchenGroup,
                  m_KitchenFadeLength == 0.0f ? 0.0f
                                              : Clamp01((z - m_KitchenFadeEndZ) / m_KitchenFadeLength));
    const Waypoint* pantry = m_PantryWaypoint;
    if (!pantry || !pantry->GetPrevious() || !pantry->GetNext())
        return;
    float pantryLevel = 0.0f;
    // A cart exactly at the pantry takes the front branch, so it gets full level there even when
    // the back length is 0. With the pantry at 4 and the front at 6, a cart at 5 gives 1 - 1/2 =
    // 0.5.
    if (z < m_PantryZ)
        pantryLevel =
            m_PantryBackLength == 0.0f ? 0.0f : Clamp01((z - m_PantryBackEndZ) / m_PantryBackLength);
    else
        pantryLevel =
            m_PantryFrontLength == 0.0f ? 0.0f : Clamp01(1.0f - (z - m_PantryZ) / m_PantryFrontLength);
    SetGroupLevel(mix, AmbientMix::kPantryGroup, pantryLevel);
}

void Cart::SetCurrentWaypoint(Waypoint* waypoint, bool forward, bool notify)
{
    m_CurrentWaypoint = waypoint;
    if (!waypoint || !notify)
        return;
    const WaypointData* data = waypoint->GetData();
    const std::string_view name(data->name.CStr());
    // Listeners run before the event is sent. The name is a view into the waypoint's data, so one
    // that keeps it must copy it. A listener must not add another from inside the call, as growing
    // the vector invalidates this loop.
    for (MoveListener& listener : m_MoveListeners)
        listener(forward, data->rowNr, static_cast<uint32_t>(data->index), name);
    SendWaypointEvent("CartMoved", waypoint, forward);
}

void Cart::SendWaypointEvent(const char* name, Waypoint* waypoint, bool forward) const
{
    const WaypointData* data = waypoint->GetData();
    EventHelper::SendEvent(name, "Forward", forward, "RowNr", static_cast<float>(data->rowNr), "PlanePart",
                           data->name.CStr(), "RowIndex", static_cast<float>(data->index));
}

void Cart::AddMoveListener(MoveListener listener)
{
    m_MoveListeners.push_back(std::move(listener));
}

void Cart::SetController(const Orvane::LuaObject& controller)
{
    m_Controller = controller;
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !controller.IsValid())
        return;
    lua_State* interpreter = state->m_Interpreter;
    controller.Push();
    // lua_setfield pops the string, so the single pop below balances the push whether or not the
    // value is a table.
    if (lua_istable(interpreter, -1)) {
        lua_pushstring(interpreter, "Cart");
        lua_setfield(interpreter, -2, "ApparatusName");
    }
    lua_pop(interpreter, 1);
    m_InitFunction = controller.GetField("Init");
    m_EnableFunction = controller.GetField("Enable");
    m_DisableFunction = controller.GetField("Disable");
    // Init runs last, so the name and the other hooks are already in place when the script starts.
    if (m_InitFunction.IsValid())
        m_InitFunction.Call(m_Controller, this);
}

std::optional<float> Cart::GetDistanceToTarget() const
{
    if (!m_TargetWaypoint)
        return std::nullopt;
    return std::fabs(m_TargetWaypoint->GetPosition().z - m_Position.z);
}

Waypoint* Cart::GetNextWaypoint() const
{
    // Follows the set's order whatever the direction of travel, unlike m_NextWaypoint, which is
    // the leg after the current one.
    return m_CurrentWaypoint ? m_CurrentWaypoint->GetNext() : nullptr;
}

Waypoint* Cart::GetPreviousWaypoint() const
{
    return m_CurrentWaypoint ? m_CurrentWaypoint->GetPrevious() : nullptr;
}

void Cart::SetLimitMinWaypointByName(const char* name)
{
    // The limit is kept as an index and tested when a move is requested, so changing it does not
    // stop a running move.
    if (Waypoint* waypoint = m_Waypoints && name ? m_Waypoints->FindByName(name) : nullptr)
        m_MinRowIndex = IndexOf(waypoint);
}

void Cart::SetLimitMinWaypointByRowNr(int rowNr)
{
    if (Waypoint* waypoint = m_Waypoints ? m_Waypoints->FindByRowNr(rowNr) : nullptr)
        m_MinRowIndex = IndexOf(waypoint);
}

void Cart::RemoveLimitMinWaypoint()
{
    const bool empty = !m_Waypoints || m_Waypoints->GetWaypoints().empty();
    // Opens the limit to the first waypoint's own index; the default serves only when there is no
    // set or it is empty.
    m_MinRowIndex = empty ? kDefaultMinRowIndex : IndexOf(m_Waypoints->GetWaypoints().front());
}

void Cart::SetLimitMaxWaypointByName(const char* name)
{
    if (Waypoint* waypoint = m_Waypoints && name ? m_Waypoints->FindByName(name) : nullptr)
        m_MaxRowIndex = IndexOf(waypoint);
}

void Cart::SetLimitMaxWaypointByRowNr(int rowNr)
{
    if (Waypoint* waypoint = m_Waypoints ? m_Waypoints->FindByRowNr(rowNr) : nullptr)
        m_MaxRowIndex = IndexOf(waypoint);
}

void Cart::RemoveLimitMaxWaypoint()
{
    const bool empty = !m_Waypoints || m_Waypoints->GetWaypoints().empty();
    // Uses the last waypoint's index, which may be lower or higher than the default that
    // ResetToWaypoint puts back.
    m_MaxRowIndex = empty ? kDefaultMaxRowIndex : IndexOf(m_Waypoints->GetWaypoints().back());
}
}

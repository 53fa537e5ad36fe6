// The cart slider control.
#include "Src/Flight/sh_CartSliderControl.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Plinth/PxR_RenderState.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/UI/Controllers/sh_CartSliderButton.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

#include <lua5.3/lua.hpp>

#include <cstring>
#include <string>

namespace Skyhaul
{
namespace
{
// The name this control passes to its EventHandler base.
constexpr const char* kCartSliderHandlerName = "CartSliderControl";
constexpr const char* kCartSliderRequestEvent = "RequestActivated";
// Unlike the constant above this is no event name but the UI_ObjectID of a child inside the order
// indicators.
constexpr const char* kCartSliderNewRequest = "NewRequestAnimation";

// Enabled buttons look idle, disabled ones show their disabled state.
void CartSliderEnable(CartSliderButton* button, bool enabled)
{
    // A layout may lack a button, which leaves its member null; the helpers accept that so that
    // callers need no tests of their own.
    if (!button)
        return;
    button->SetEnabled(enabled);
    button->SetState(enabled ? Orvane::UI::Control::StateIdle : Orvane::UI::Control::StateDisabled, false);
}

void CartSliderShow(CartSliderButton* button, bool shown)
{
    if (button)
        button->SetVisible(shown);
}

// The direct child of the scene object's layout with that UI_ObjectID.
Orvane::Layout::IObject* CartSliderFindChild(Orvane::Layout::IObject* scene, const char* id)
{
    // The type test is what makes the static_cast below valid, since GetLayout belongs to scene
    // objects.
    if (!scene || scene->GetTypeID() != Orvane::Layout::IObject::TypeScene)
        return nullptr;
    return FindLayoutChildById(static_cast<Orvane::Layout::CSceneObject*>(scene)->GetLayout(), id);
}
}

CartSliderControl::CartSliderControl() : EventHandler(kCartSliderHandlerName) {}

CartSliderControl::~CartSliderControl()
{
    UnregisterAsEventHandler();
}

void CartSliderControl::Reset()
{
    // The base class resets first, then the bound object is hidden; it stays hidden until
    // something else shows it.
    SliderControl::Reset();
    if (Orvane::Layout::IObject* bound = GetBound())
        bound->SetVisible(false);
}

void CartSliderControl::HandleInput(Orvane::CMappedInput& input)
{
    if (!m_InputIds || !m_Enabled || !m_Visible)
        return;
    // The pressed state is refreshed even while no level runs; the buttons get input only once the
    // manager is set and a level is running.
    m_Pressed = HitTestInput(input);
    if (!m_GameplayManager || !GameplayManager::IsLevelRunning())
        return;
    for (const std::unique_ptr<CartSliderButton>& button : m_Children)
        button->HandleInput(input);
}

void CartSliderControl::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                           Orvane::UI::Registry* registry)
{
    // The base class sees each object first, including those without an id that are dropped below.
    SliderControl::OnObjectRegistered(object, inputIds, registry);
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (!id)
        return;
    // The layout carries an active area for either screen shape and just one of them is used. An
    // aspect equal to the threshold counts as normal.
    const bool wide = Plinth::Render::GetScreenAspect() > kWideAspect;
    if ((Orvane::UI::TextIs(id, "ActiveAreaNormal") && !wide) ||
        (Orvane::UI::TextIs(id, "ActiveAreaWide") && wide)) {
        AddActiveArea(object);
        AddAlwaysOnObject(object);
    } else if (Orvane::UI::TextIs(id, "CartSliderButtonTop")) {
        m_TopButton = MakeButton(object, inputIds, registry, &CartSliderControl::JumpForward);
    } else if (Orvane::UI::TextIs(id, "CartSliderButtonBottom")) {
        m_BottomButton = MakeButton(object, inputIds, registry, &CartSliderControl::JumpBackward);
    } else if (Orvane::UI::TextIs(id, "OrderIndicatorBackward")) {
        // The order and trash indicators of one side share the same action, so either of them
        // takes the cart to the row the script names.
        m_OrderIndicatorBackward =
            MakeButton(object, inputIds, registry, &CartSliderControl::GoToPreviousIndicatorRow);
        // Looked up inside the indicator's own layout; null if it has no such child, and
        // HandleEvent then starts nothing.
        m_NewRequestAnimationBackward = CartSliderFindChild(object, kCartSliderNewRequest);
    } else if (Orvane::UI::TextIs(id, "OrderIndicatorForward")) {
        m_OrderIndicatorForward =
            MakeButton(object, inputIds, registry, &CartSliderControl::GoToNextIndicatorRow);
        m_NewRequestAnimationForward = CartSliderFindChild(object, kCartSliderNewRequest);
    } else if (Orvane::UI::TextIs(id, "TrashIndicatorBackward")) {
        m_TrashIndicatorBackward =
            MakeButton(object, inputIds, registry, &CartSliderControl::GoToPreviousIndicatorRow);
    } else if (Orvane::UI::TextIs(id, "TrashIndicatorForward")) {
        m_TrashIndicatorForward =
            MakeButton(object, inputIds, registry, &CartSliderControl::GoToNextIndicatorRow);
    } else if (Orvane::UI::TextIs(id, "MoveButtonForward")) {
        m_MoveButtonForward = MakeButton(object, inputIds, registry, &CartSliderControl::MoveForward);
    } else if (Orvane::UI::TextIs(id, "MoveButtonBackward")) {
        m_MoveButtonBackward = MakeButton(object, inputIds, registry, &CartSliderControl::MoveBackward);
    }
}

// Creates the button through the registry's factory, hands it to m_Children and returns a plain
// pointer for the named members. Null comes back when the factory is missing, makes another kind
// of control, or the object is not a scene.
CartSliderButton*
CartSliderControl::MakeButton(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                              Orvane::UI::Registry* registry,
                              void (CartSliderControl::*action)(Orvane::UI::ActionParameters*))
{
    Orvane::UI::Registry::ControlFactory* factory =
        registry ? registry->GetControlFactory("CartSliderButton") : nullptr;
    // Held here at first, so that a control of the wrong type is deleted on the early return.
    std::unique_ptr<Orvane::UI::Control> made(factory ? factory->Create() : nullptr);
    auto* button = dynamic_cast<CartSliderButton*>(made.get());
    if (!button || object->GetTypeID() != Orvane::Layout::IObject::TypeScene)
        return nullptr;
    // From here m_Children is the owner; the named members merely point to the button.
    made.release();
    m_Children.emplace_back(button);
    button->Init(static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout(), inputIds, registry);
    // Binds this control together with the chosen member function, so a press on the button ends
    // up in that method.
    const Orvane::FunctionMember<void, CartSliderControl, Orvane::UI::ActionParameters*> callable(this,
                                                                                                  action);
    button->SetAction(new Orvane::UI::Action(&callable));
    return button;
}

void CartSliderControl::OnLayoutAttached()
{
    RegisterAsEventHandler();
    SubscribeToEvent(kCartSliderRequestEvent);
    // Remembers the authored offset, which ApplyLayout and ApplyNotchOffset later start from.
    if (m_HostObject)
        m_LayoutOffset = m_HostObject->GetOffset();
}

// Plays the new-request animation on the side where the request lies, seen from the cart's current
// waypoint. Each path returns 3, also for events that are ignored.
int32_t CartSliderControl::HandleEvent(const Orvane::CEvent& event)
{
    const auto* request = dynamic_cast<const Event*>(&event);
    const Waypoint* current = m_Cart ? m_Cart->GetCurrentWaypoint() : nullptr;
    float row = 0.0f;
    // The order of the tests matters: the request pointer and the waypoint data are checked before
    // they are used, and row holds a value only when TryGetArg succeeds.
    if (!request || !current || !current->GetData() ||
        std::strcmp(request->GetName(), kCartSliderRequestEvent) != 0 || !request->TryGetArg("RowNr", row))
        return 3;
    const int32_t cartRow = current->GetData()->rowNr;
    const int32_t requestRow = static_cast<int32_t>(row);
    // A request in the cart's own row needs no hint.
    if (requestRow == cartRow)
        return 3;
    // With the cart at row 12, a request from row 9 starts the backward animation and one from row
    // 15 the forward one.
    if (Orvane::Layout::IObject* animation =
            requestRow < cartRow ? m_NewRequestAnimationBackward : m_NewRequestAnimationForward)
        StartObjects({animation});
    return 3;
}

void CartSliderControl::SetForwardIndicators(int32_t requestsAhead, int32_t usedRowAhead)
{
    // While moving is locked the buttons keep their present look; RefreshMoveButtons is the method
    // that disables them for a lock. Without a cart the call goes on and treats the neighbour as
    // missing.
    if (m_Cart && m_Cart->IsMovingLocked())
        return;
    SetSideIndicators(m_OrderIndicatorForward, m_TrashIndicatorForward, m_MoveButtonForward, m_TopButton,
                      m_Cart && m_Cart->GetNextWaypoint(), requestsAhead, usedRowAhead);
}

void CartSliderControl::SetBackwardIndicators(int32_t requestsBehind, int32_t usedRowBehind)
{
    if (m_Cart && m_Cart->IsMovingLocked())
        return;
    SetSideIndicators(m_OrderIndicatorBackward, m_TrashIndicatorBackward, m_MoveButtonBackward,
                      m_BottomButton, m_Cart && m_Cart->GetPreviousWaypoint(), requestsBehind, usedRowBehind);
    // SetSideIndicators has just given the button a new state, so its burning flag is applied once
    // more with the value it already has.
    if (m_BottomButton)
        m_BottomButton->SetBurning(m_BottomButton->IsBurning());
}

void CartSliderControl::SetSideIndicators(CartSliderButton* order, CartSliderButton* trash,
                                          CartSliderButton* move, CartSliderButton* jump, bool neighbour,
                                          int32_t requests, int32_t usedRow)
{
    // Requests win over a used row, and -1 means no used row. Requests 2 with row 14 show the
    // order indicator, 0 with 14 the trash indicator, and 0 with -1 the move button, so exactly
    // one of the three is shown.
    const bool orders = requests > 0;
    const bool used = usedRow != -1 && !orders;
    CartSliderShow(order, orders);
    CartSliderEnable(order, orders);
    CartSliderShow(trash, used);
    CartSliderEnable(trash, used);
    CartSliderShow(move, usedRow == -1 && !orders);
    // Moving and jumping depend on a neighbouring waypoint and not on the indicators; the jump
    // button's visibility is not touched here.
    CartSliderEnable(move, neighbour);
    CartSliderEnable(jump, neighbour);
}

void CartSliderControl::RefreshMoveButtons()
{
    if (!m_Cart)
        return;
    // Changes what can be pressed and leaves visibility alone. A lock disables both directions,
    // whatever waypoints there are.
    const bool locked = m_Cart->IsMovingLocked();
    const bool next = !locked && m_Cart->GetNextWaypoint();
    const bool previous = !locked && m_Cart->GetPreviousWaypoint();
    CartSliderEnable(m_MoveButtonForward, next);
    CartSliderEnable(m_TopButton, next);
    CartSliderEnable(m_MoveButtonBackward, previous);
    CartSliderEnable(m_BottomButton, previous);
}

void CartSliderControl::ResetButtons()
{
    // The indicators are both hidden and disabled, so none is left pressable from an earlier
    // state.
    for (CartSliderButton* indicator : {m_OrderIndicatorBackward, m_OrderIndicatorForward,
                                        m_TrashIndicatorBackward, m_TrashIndicatorForward}) {
        CartSliderShow(indicator, false);
        CartSliderEnable(indicator, false);
    }
    if (m_BottomButton)
        m_BottomButton->SetBurning(false);
    // The starting state lets the cart go forward but not backward. It is set without asking the
    // cart, so call RefreshMoveButtons afterwards if the cart may stand elsewhere.
    CartSliderShow(m_MoveButtonForward, true);
    CartSliderEnable(m_MoveButtonForward, true);
    CartSliderShow(m_MoveButtonBackward, true);
    CartSliderEnable(m_MoveButtonBackward, false);
    CartSliderShow(m_TopButton, true);
    CartSliderEnable(m_TopButton, true);
    CartSliderShow(m_BottomButton, true);
    CartSliderEnable(m_BottomButton, false);
}

void CartSliderControl::ShowOrderIndicators(bool show)
{
    // Visibility alone changes, so an indicator shown this way keeps the enabled state it had. The
    // next call of the Set...Indicators methods decides both again.
    CartSliderShow(m_OrderIndicatorBackward, show);
    CartSliderShow(m_OrderIndicatorForward, show);
}

void CartSliderControl::ShowTrashIndicators(bool show)
{
    CartSliderShow(m_TrashIndicatorBackward, show);
    CartSliderShow(m_TrashIndicatorForward, show);
}

void CartSliderControl::SetBurningIconVisible(bool visible)
{
    if (m_BottomButton)
        m_BottomButton->SetBurning(visible);
}

void CartSliderControl::LookUpScriptHooks()
{
    // The hooks are cleared before anything can fail, so an early return leaves them invalid and
    // GoToIndicatorRow then does nothing instead of calling into an old script object.
    m_RequestBubbleManager = Orvane::LuaObject();
    m_GetNextActiveIndicatorRow = Orvane::LuaObject();
    m_GetPreviousActiveIndicatorRow = Orvane::LuaObject();
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    if (!state || !state->GetGlobals())
        return;
    const Orvane::LuaObject gameplay = state->GetGlobals()->GetField("Gameplay");
    const Orvane::LuaObject getManager =
        gameplay.IsTable() ? gameplay.GetField("GetRequestBubbleManager") : Orvane::LuaObject();
    if (!getManager.IsValid())
        return;
    lua_State* l = state->m_Interpreter;
    // The function is pushed first and Gameplay second as its self argument, the equivalent of
    // Gameplay:GetRequestBubbleManager() in Lua.
    getManager.Push(l);
    gameplay.Push(l);
    // A non-zero result is a failed call, which leaves the hooks cleared.
    if (getManager.Call(1, 1) != 0)
        return;
    Orvane::LuaObject manager(state, -1, true);
    if (!manager.IsTable())
        return;
    // The manager is kept along with its two functions because they are called with it as self.
    m_RequestBubbleManager = manager;
    m_GetNextActiveIndicatorRow = manager.GetField("GetNextActiveIndicatorRow");
    m_GetPreviousActiveIndicatorRow = manager.GetField("GetPreviousActiveIndicatorRow");
}

void CartSliderControl::ApplyLayout()
{
    if (!m_HostObject)
        return;
    const float scale = KettleCore::Render::MatrixUpdater::GetWorldScale().y;
    m_HostObject->SetScale(Vector2{scale, scale});
    // Only y is replaced by the world offset; x keeps the authored value. Storing the result makes
    // it the new starting point for the notch offset.
    m_LayoutOffset = Vector2{m_LayoutOffset.x, KettleCore::Render::MatrixUpdater::GetWorldOffset()};
    m_HostObject->SetOffset(m_LayoutOffset);
    m_HostObject->Refresh();
}

void CartSliderControl::ApplyNotchOffset()
{
    if (!m_HostObject)
        return;
    const Plinth::V2 notch = KettleCore::Utilities::GetRightNotchDistance();
    // Subtracts from the stored offset and not from the host's present one, so repeated calls do
    // not add up: a stored x of 100 and a notch of 30 give 70 every time. ApplyLayout sets the
    // stored offset again, so the notch has to be applied after it.
    m_HostObject->SetOffset(Vector2{m_LayoutOffset.x - notch.x, m_LayoutOffset.y - notch.y});
    m_HostObject->Refresh();
}

void CartSliderControl::SetSliderScale(float scale)
{
    // The knob is scaled by the ratio to the previous value: going from 0.5 to 1.0 scales it by 2.
    // With a stored 0 there is no ratio to take, so the value is just recorded.
    if (m_SliderScale != 0.0f)
        ScaleKnob(scale / m_SliderScale);
    m_SliderScale = scale;
}

void CartSliderControl::SetPartJumpAction(const PartJumpAction* action)
{
    // The control keeps a clone of its own, so the caller's action may go away afterwards; null
    // removes the present one.
    m_PartJumpAction.reset(action ? action->Clone() : nullptr);
}

void CartSliderControl::JumpForward(Orvane::UI::ActionParameters*)
{
    if (m_PartJumpAction)
        m_PartJumpAction->Call(1);
}

void CartSliderControl::JumpBackward(Orvane::UI::ActionParameters*)
{
    if (m_PartJumpAction)
        m_PartJumpAction->Call(-1);
}

void CartSliderControl::MoveForward(Orvane::UI::ActionParameters*)
{
    if (m_Cart)
        m_Cart->MoveForward();
}

void CartSliderControl::MoveBackward(Orvane::UI::ActionParameters*)
{
    if (m_Cart)
        m_Cart->MoveBackward();
}

void CartSliderControl::GoToNextIndicatorRow(Orvane::UI::ActionParameters*)
{
    // The shift applies only when the waypoint has no row; see GoToIndicatorRow.
    GoToIndicatorRow(m_GetNextActiveIndicatorRow, -2, true);
}

void CartSliderControl::GoToPreviousIndicatorRow(Orvane::UI::ActionParameters*)
{
    GoToIndicatorRow(m_GetPreviousActiveIndicatorRow, -1, false);
}

// Asks the script for the next row with an active indicator in one direction and sends the cart
// there, stopping at a pantry that lies in between.
void CartSliderControl::GoToIndicatorRow(const Orvane::LuaObject& query, int32_t galleyShift, bool forward)
{
    Waypoint* current = m_Cart ? m_Cart->GetCurrentWaypoint() : nullptr;
    WaypointSet* waypoints = m_Cart ? m_Cart->GetWaypoints() : nullptr;
    // An invalid query means LookUpScriptHooks has not found the script's manager, and the button
    // then has no effect.
    if (!current || !current->GetData() || !waypoints || !query.IsValid())
        return;
    // A waypoint with row 7 asks with 7 in both directions. One with row -1 and index 10 asks with
    // 8 going forward and 9 going backward.
    const WaypointData& at = *current->GetData();
    // The galley and the pantries have no row: the query is asked with their place in the set.
    const int32_t asked = at.rowNr == -1 ? at.index + galleyShift : at.rowNr;
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    // The function, the manager as self and the row go on the stack in this order, which makes the
    // two arguments of the call.
    query.Push(l);
    m_RequestBubbleManager.Push(l);
    lua_pushinteger(l, asked);
    if (query.Call(2, 1) != 0)
        return;
    // A result that is not a number reads as 0, since lua_tonumberx is given no flag to report it;
    // a fraction is cut off.
    const auto row = static_cast<int32_t>(lua_tonumberx(l, -1, nullptr));
    lua_pop(l, 1);
    // The script answers -1 when there is no row to go to.
    if (row == -1)
        return;
    Waypoint* target = waypoints->FindByRowNr(row);
    if (!target || !target->GetData()) {
        Plinth::Log("CartSliderControl: no waypoint for the indicator's row %d; the cart stays\n", row);
        return;
    }
    const Waypoint* pantry = nullptr;
    // The loop does not stop at a match, so with several pantries the last one in the set is used.
    for (const Waypoint* waypoint : waypoints->GetWaypoints())
        if (waypoint->GetData() && waypoint->GetData()->type == WaypointType::kPantry)
            pantry = waypoint;
    if (pantry) {
        const int32_t from = at.index;
        const int32_t via = pantry->GetData()->index;
        const int32_t to = target->GetData()->index;
        // The comparisons are strict. From index 3 to 15 with the pantry at 10 the cart goes to
        // the pantry; pressed again there, from equals via and the cart goes on to 15. Backward
        // works the same with the signs turned.
        if (forward ? (from < via && via < to) : (to < via && via < from))
            target = const_cast<Waypoint*>(pantry);
    }
    m_Cart->MoveToWaypoint(target, false);
}
}

// The upgrade selector of galley and cabin equipment.
#include "Src/UI/Controllers/sh_UpgradeSelector.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_NestedControl.h"
#include "Src/UI/Units/sh_DialogManager.h"

#include <algorithm>

namespace Skyhaul
{
namespace
{
// Runs a button whose four current state ids, for idle, active, hover and disabled, are exchanged
// as a set whenever the owner picks another look. The constructor adds the states of the extra
// looks, registration hides their objects and binds the optional badge, and SetLook makes one set
// current. HandleInput then moves only between the current idle and active states and executes the
// button's action on a completed press. Press is a separate way in: it opens the action's unit
// directly through the dialog manager.
constexpr const char* kUpgradeSelectorObjectId = "UI_ObjectID";
constexpr const char* kUpgradeSelectorStateProperty = "UI_ControlState";

// The order must match EUpgradeState, because the constructor gives entry i the id
// kDefaultStateCount + i. "Idle_FullyUpgraded" is entry 4 and so becomes 5 + 4 = 9, which is
// StateIdleFullyUpgraded; a name out of place would tie its objects to another state.
constexpr const char* kUpgradeSelectorStateNames[UpgradeSelector::kAddedStateCount] = {
    "Idle_NotEnough",           "Hover_NotEnough",
    "Active_NotEnough",         "Disabled_NotEnough",
    "Idle_FullyUpgraded",       "Hover_FullyUpgraded",
    "Active_FullyUpgraded",     "Disabled_FullyUpgraded",
    "Idle_RefillAvailable",     "Hover_RefillAvailable",
    "Active_RefillAvailable",   "Disabled_RefillAvailable",
    "Idle_NotEnoughToRefill",   "Hover_NotEnoughToRefill",
    "Active_NotEnoughToRefill", "Disabled_NotEnoughToRefill",
};

const char* UpgradeSelectorHostPath(const Orvane::Layout::IObject* host)
{
    return host && host->GetFullPath() ? host->GetFullPath() : "(no host)";
}
}

// Looks only at the direct children of the host's layout, not into nested scenes, and returns the
// marks in layout order. A scene without a layout gives an empty list.
std::vector<Orvane::Layout::IObject*> UpgradeSelector::FindRecommendedBadges(Orvane::Layout::IObject* host)
{
    std::vector<Orvane::Layout::IObject*> badges;
    if (!host || host->GetTypeID() != Orvane::Layout::IObject::TypeScene)
        return badges;
    const Orvane::Layout::CLayout2D* layout = static_cast<Orvane::Layout::CSceneObject*>(host)->GetLayout();
    for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        const char* id = Orvane::UI::GetStringPropertyValue(object, kUpgradeSelectorObjectId);
        if (Orvane::UI::TextIs(id, kRecommendedBadgeId) ||
            Orvane::UI::TextIs(id, kRecommendedBadgeNotEnoughId))
            badges.push_back(object);
    }
    return badges;
}

UpgradeSelector::UpgradeSelector()
{
    for (int i = 0; i < kAddedStateCount; ++i)
        AddState(kDefaultStateCount + i, kUpgradeSelectorStateNames[i]);
}

UpgradeSelector::~UpgradeSelector() = default;

// A press that starts inside is remembered in m_Pressed over later calls until it is released or
// leaves the button. Leaving returns to idle and forgets the press, so sliding back in does not
// press again and a release there runs no action.
void UpgradeSelector::HandleInput(Orvane::CMappedInput& input)
{
    if (!AcceptsInput())
        return;
    const Orvane::CMappedInput::Pointer* moved = input.GetPointer(m_InputIds->Pointer);
    const Orvane::CMappedInput::Pointer* press = input.GetPointer(m_InputIds->Press);
    const Orvane::CMappedInput::Pointer* release = input.GetPointer(m_InputIds->Release);
    bool inside = false;
    // A held press is tested at the pointer's present position, otherwise the position of the
    // press or release counts. A pointer that merely moves over the button is not tested and never
    // counts as inside.
    if (m_Pressed && moved) {
        inside = HitTest(Vector2{moved->x, moved->y});
    } else if (press || release) {
        const Orvane::CMappedInput::Pointer* first = press ? press : release;
        inside = HitTest(Vector2{first->x, first->y});
    }
    m_Inside = inside;
    if (inside) {
        input.ConsumePointer(m_InputIds->Pointer);
        if (press) {
            m_Pressed = true;
            if (m_CurrentState != StateActive)
                SetState(m_ActiveState, true);
            input.ConsumePointer(m_InputIds->Press);
        }
        // Returning here keeps m_Pressed for the next call. When press and release arrive
        // together, the code runs on and the action is executed in this same call.
        if (!release)
            return;
        if (m_Pressed) {
            input.ReportControlActivated(GetName());
            ExecuteAction();
            input.ConsumePointer(m_InputIds->Release);
        } else {
            // A release whose press did not begin on this button only restores the idle state, and
            // the release itself is not consumed.
            SetState(m_IdleState, true);
        }
    } else if (m_CurrentState != m_IdleState) {
        SetState(m_IdleState, true);
    }
    m_Pressed = false;
}

void UpgradeSelector::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                         Orvane::UI::Registry* registry)
{
    // Must run first: the test below searches the state's object list, which the button's
    // registration fills.
    Button::OnObjectRegistered(object, inputIds, registry);
    // The control's reset hides the default states' objects only; without this every look would show
    // until the owner picks one.
    const Orvane::UI::ControlState* state =
        FindState(Orvane::UI::GetStringPropertyValue(object, kUpgradeSelectorStateProperty));
    if (state && state->id >= kDefaultStateCount &&
        std::find(state->objects.begin(), state->objects.end(), object) != state->objects.end())
        object->SetVisible(false);

    if (!Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(object, kUpgradeSelectorObjectId),
                            kAutoCookerBadgeId))
        return;
    // The owner shows the badge; the selector's own visibility must not.
    m_AlwaysOnObjects.erase(std::remove(m_AlwaysOnObjects.begin(), m_AlwaysOnObjects.end(), object),
                            m_AlwaysOnObjects.end());
    // Owned here until its class is known, so a control that turns out not to be a badge is
    // destroyed on the early return.
    std::unique_ptr<Orvane::UI::Control> control(CreateObjectControl(object, registry));
    if (!control)
        return;
    auto* badge = dynamic_cast<Badge*>(control.get());
    if (!badge) {
        Plinth::Log("UpgradeSelector %s: \"%s\" is no badge control; the selector has no auto-cooker badge\n",
                    UpgradeSelectorHostPath(m_HostObject),
                    Orvane::UI::GetStringPropertyValue(object, "UI_Control"));
        return;
    }
    // Ownership passes to the typed member through the cast pointer. A second object with the
    // badge id would replace, and destroy, the first badge.
    control.release();
    m_AutoCookerBadge.reset(badge);
    if (object->GetTypeID() == Orvane::Layout::IObject::TypeScene)
        if (Orvane::Layout::CLayout2D* layout =
                static_cast<Orvane::Layout::CSceneObject*>(object)->GetLayout())
            badge->Init(layout, inputIds, registry);
    badge->SetShowNumber(false);
    badge->Show(false);
}

void UpgradeSelector::SetNormal()
{
    // Look lists active before hover, while the state enum has hover before active; the
    // initialisers here and in the other looks follow Look.
    SetLook({StateIdle, StateActive, StateHover, StateDisabled});
}

void UpgradeSelector::SetNotEnough()
{
    SetLook({StateIdleNotEnough, StateActiveNotEnough, StateHoverNotEnough, StateDisabledNotEnough});
}

void UpgradeSelector::SetFullyUpgraded()
{
    SetLook({StateIdleFullyUpgraded, StateActiveFullyUpgraded, StateHoverFullyUpgraded,
             StateDisabledFullyUpgraded});
}

void UpgradeSelector::SetRefillAvailable()
{
    SetLook({StateIdleRefillAvailable, StateActiveRefillAvailable, StateHoverRefillAvailable,
             StateDisabledRefillAvailable});
}

void UpgradeSelector::SetNotEnoughToRefill()
{
    SetLook({StateIdleNotEnoughToRefill, StateActiveNotEnoughToRefill, StateHoverNotEnoughToRefill,
             StateDisabledNotEnoughToRefill});
}

// Objects of every state are hidden first, so none of the previous look stays behind whichever of
// its states was showing. SetNotEnough, for example, enters state 5 and leaves 5, 7, 6 and 8 as
// the idle, active, hover and disabled ids that HandleInput and GetLookState use from then on.
void UpgradeSelector::SetLook(const Look& look)
{
    for (const auto& entry : m_StatesById)
        ShowObjects(entry.second->objects, false);
    SetState(look.idle, true);
    m_IdleState = look.idle;
    m_ActiveState = look.active;
    m_HoverState = look.hover;
    m_DisabledState = look.disabled;
}

// Takes one of the default kinds, not a state of a look: after SetFullyUpgraded, StateActive gives
// 11, but passing StateIdleFullyUpgraded falls to the default case and gives StateIdle.
int UpgradeSelector::GetLookState(int kind) const
{
    switch (kind) {
    case StateIdle:
        return m_IdleState;
    case StateHover:
        return m_HoverState;
    case StateActive:
        return m_ActiveState;
    case StateDisabled:
        return m_DisabledState;
    default:
        return StateIdle;
    }
}

void UpgradeSelector::ReturnToIdle()
{
    SetState(m_IdleState, true);
}

void UpgradeSelector::Hide()
{
    if (m_HostObject)
        m_HostObject->SetVisible(false);
    SetEnabled(false);
    SetVisible(false);
}

// Enables input whatever it was before Hide, so an owner that wants the selector disabled must
// disable it again afterwards. The current look is kept.
void UpgradeSelector::Show()
{
    if (m_HostObject)
        m_HostObject->SetVisible(true);
    SetEnabled(true);
    SetVisible(true);
}

// Checks neither visibility nor the enabled flag, unlike HandleInput, so a direct call also works
// on a hidden selector.
void UpgradeSelector::Press()
{
    const Orvane::UI::Action* action = GetAction();
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!action || !dialogs) {
        Plinth::Log("UpgradeSelector %s: %s; no unit is shown\n", UpgradeSelectorHostPath(m_HostObject),
                    action ? "no dialog manager" : "no action names the unit");
        return;
    }
    // The dialog manager may fill in the acting unit; the action's own parameters stay as the layout
    // gave them.
    Orvane::UI::ActionParameters parameters(*action->GetParameters());
    dialogs->ShowUnitWithoutParent(&parameters);
}

void UpgradeSelector::SetAutoCookerBadge(bool show)
{
    if (m_AutoCookerBadge)
        m_AutoCookerBadge->Show(show);
}
}

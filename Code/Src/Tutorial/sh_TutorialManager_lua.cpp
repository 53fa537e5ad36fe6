// The script side of the tutorial manager: the method table "LuaExposed.Skyhaul::TutorialManager".
#include "Src/Tutorial/sh_TutorialManager.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Control.h"
#include "Src/Flight/sh_CartSlider.h"
#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Tutorial/sh_Tutorial.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_StateChanger.h"

#include <cstring>

namespace Skyhaul
{
namespace
{
constexpr const char* kTutorialNavigationUnit = "NavigationButtonsFlight";

// Null when the dialog manager, its HUD helper or the current slider is absent. Callers look the
// slider up again at each call and test it, so no pointer to it is kept between calls.
CartSliderControl* TutorialScriptMovementSlider()
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    const HudHelper* hud = dialogs ? dialogs->GetHudHelper() : nullptr;
    return hud ? hud->GetCurrentMovementSlider() : nullptr;
}

// Null outside the flight state, which turns both button functions below into no-ops there.
BaseUnit* TutorialScriptNavigationUnit()
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    return StateChanger::IsFlightState() && dialogs ? dialogs->FindUnit(kTutorialNavigationUnit) : nullptr;
}

// The state and the enabled flag are separate settings of a control; both are written here so that
// they can't disagree.
void TutorialScriptEnableButton(Orvane::UI::Control* control, bool enabled)
{
    control->SetState(enabled ? Orvane::UI::Control::StateIdle : Orvane::UI::Control::StateDisabled, false);
    control->SetEnabled(enabled);
}

// The functions from here on are what GetLuaClassDef binds. The manager comes first and the
// script's arguments follow in the order of the parameters, so reordering parameters changes what
// existing scripts pass.
void TutorialScriptAdd(TutorialManager* self, int32_t id, Orvane::LuaObject description, bool gameplayMode,
                       bool skipIfCompleted)
{
    self->AddTutorial(id, description, gameplayMode, skipIfCompleted);
}

void TutorialScriptActivate(TutorialManager* self, int32_t id, int32_t flags)
{
    self->ActivateTutorial(id, flags);
}

void TutorialScriptComplete(TutorialManager* self, int32_t id)
{
    self->CompleteTutorial(id);
}

void TutorialScriptMark(TutorialManager* self, int32_t id, bool sendAnalytics)
{
    self->MarkTutorialAsCompleted(id, sendAnalytics);
}

bool TutorialScriptIsCompleted(TutorialManager* self, int32_t id)
{
    return self->IsTutorialCompleted(id);
}

bool TutorialScriptIsActive(TutorialManager* self)
{
    return self->IsTutorialActive();
}

// Dropped while a delay is pending, because the step is still hidden and would be skipped unseen.
// The index picks one of the current step's zone events, whose nextStep can lead somewhere other
// than the following step.
void TutorialScriptNextStep(TutorialManager* self, int32_t index)
{
    if (Tutorial* active = self->GetActiveTutorial(); active && !active->IsDelayPending())
        active->NextStep(index);
}

// A pending delay doesn't hold this one back, unlike NextStep: the switch cancels the delay.
void TutorialScriptSwitchToStep(TutorialManager* self, int32_t step)
{
    if (Tutorial* active = self->GetActiveTutorial())
        active->SwitchToStep(step);
}

// Time counts as frozen only while a running tutorial says so. With no active tutorial, or one
// that is idle, paused or ended, the answer is true, so a script waiting for time to move isn't
// held up.
bool TutorialScriptTimeUnfrozen(TutorialManager* self)
{
    const Tutorial* active = self->GetActiveTutorial();
    return !active || !active->IsRunning() || active->IsTimeUnfrozen();
}

void TutorialScriptGameplayMode(TutorialManager* self, bool on)
{
    self->SwitchToGameplayMode(on);
}

// The default is the reverse of TutorialScriptTimeUnfrozen: without a running tutorial no swipe is
// expected.
bool TutorialScriptSwipeExpected(TutorialManager* self)
{
    const Tutorial* active = self->GetActiveTutorial();
    return active && active->IsRunning() && active->IsSwipeExpected();
}

void TutorialScriptDoubleTapLocked(TutorialManager*, bool locked)
{
    if (CartSliderControl* slider = TutorialScriptMovementSlider())
        slider->SetDoubleTapLocked(locked);
}

// The lock goes to two objects, the manager's cart slider and the HUD's movement slider. Each is
// tested by itself, so a missing one doesn't keep the other from being locked or unlocked.
void TutorialScriptSwipeLocked(TutorialManager* self, bool locked)
{
    if (CartSlider* slider = self->GetCartSlider())
        slider->SetSwipeLocked(locked);
    if (CartSliderControl* slider = TutorialScriptMovementSlider())
        slider->SetSwipeLocked(locked);
}

// Gives 0 when there is no slider or it has no host object, the same answer as for a slider whose
// local x is 0.
float TutorialScriptSliderPosX(TutorialManager*)
{
    const CartSliderControl* slider = TutorialScriptMovementSlider();
    const Orvane::Layout::IObject* host = slider ? slider->GetHostObject() : nullptr;
    return host ? host->GetLocalPosition()->x : 0.0f;
}

float TutorialScriptSliderPosY(TutorialManager*)
{
    const CartSliderControl* slider = TutorialScriptMovementSlider();
    const Orvane::Layout::IObject* host = slider ? slider->GetHostObject() : nullptr;
    return host ? host->GetLocalPosition()->y : 0.0f;
}

void TutorialScriptBlockDialogs(TutorialManager*, bool blocked)
{
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->SetUnitsBlocked(blocked);
}

int32_t TutorialScriptDialogCount(TutorialManager*)
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    return dialogs ? dialogs->GetActiveUnitCount() : 0;
}

// The state comes before the id in the script's arguments. A null id, a missing unit or an id that
// matches nothing changes nothing.
void TutorialScriptButtonEnabled(TutorialManager*, bool enabled, const char* id)
{
    BaseUnit* unit = TutorialScriptNavigationUnit();
    if (!unit || !id)
        return;
    // The id is a property of the layout object that hosts the control, not of the control itself.
    // The comparison is case-sensitive and the loop stops at the first match, so a second button
    // with the same id keeps its state.
    for (Orvane::UI::Control* control : unit->GetControls())
        if (std::strcmp(GetObjectStringProperty(control->GetHostObject(), "UI_ObjectID", ""), id) == 0) {
            TutorialScriptEnableButton(control, enabled);
            return;
        }
}

void TutorialScriptButtonsEnabled(TutorialManager*, bool enabled)
{
    if (BaseUnit* unit = TutorialScriptNavigationUnit())
        for (Orvane::UI::Control* control : unit->GetControls())
            TutorialScriptEnableButton(control, enabled);
}

// Meant to work from inside the script's show-step callback too: NextStep tests for a pending
// delay after that callback and hides the step again until the delay is over.
void TutorialScriptSetDelay(TutorialManager* self, float seconds)
{
    if (Tutorial* active = self->GetActiveTutorial())
        active->SetDelay(seconds);
}
}

// Built on the first call and shared by the later ones. The strings are the names scripts call, so
// they must keep their exact spelling, "IsSwippingExpected" included. Some differ from the
// function bound to them: "DoNotActivateDialogs" with true blocks the units and with false
// releases them.
const Orvane::LuaClassDef& TutorialManager::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<TutorialManager>("Skyhaul::TutorialManager")
            .SelfFunction("AddTutorial", &TutorialScriptAdd)
            .SelfFunction("ActivateTutorial", &TutorialScriptActivate)
            .SelfFunction("CompleteTutorial", &TutorialScriptComplete)
            .SelfFunction("MarkTutorialAsCompleted", &TutorialScriptMark)
            .SelfFunction("IsTutorialCompleted", &TutorialScriptIsCompleted)
            .SelfFunction("IsTutorialActive", &TutorialScriptIsActive)
            .SelfFunction("NextStep", &TutorialScriptNextStep)
            .SelfFunction("SwitchToStep", &TutorialScriptSwitchToStep)
            .SelfFunction("TimeUnfrozen", &TutorialScriptTimeUnfrozen)
            .SelfFunction("SwitchToGameplayMode", &TutorialScriptGameplayMode)
            .SelfFunction("IsSwippingExpected", &TutorialScriptSwipeExpected)
            .SelfFunction("SetCartSliderDoubleTapLocked", &TutorialScriptDoubleTapLocked)
            .SelfFunction("SetCartSliderSwipeLocked", &TutorialScriptSwipeLocked)
            .SelfFunction("GetCartSliderControlPosX", &TutorialScriptSliderPosX)
            .SelfFunction("GetCartSliderControlPosY", &TutorialScriptSliderPosY)
            .SelfFunction("DoNotActivateDialogs", &TutorialScriptBlockDialogs)
            .SelfFunction("GetActiveDialogsCount", &TutorialScriptDialogCount)
            .SelfFunction("SetButtonEnabled", &TutorialScriptButtonEnabled)
            .SelfFunction("SetButtonsEnabled", &TutorialScriptButtonsEnabled)
            .SelfFunction("SetDelay", &TutorialScriptSetDelay)
            .Build();
    return def;
}
}

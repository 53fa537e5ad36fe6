// The dialog manager's navigation: the platform back button, the start screen's actions, the screens
// rebuilt after a flight and the upgrade screens that replace each other.
#include "Src/UI/Units/sh_DialogManager.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"

#include <string>

namespace Skyhaul
{
namespace
{
// Turns back presses and navigation actions into hide, show and switch requests on the unit stack,
// any of which may be refused. The paths that open an upgrade screen finish with
// ShowNavigationButtonsOnTop, so the flight's buttons lie above the new screen; a refused show is
// remembered in m_NavigationButtonsPending and retried by ShowPendingNavigationButtons.
// RunAfterFlightNavigation either starts a waiting level or brings back m_ReturnUnit, and records
// in m_AfterFlightDone that it has finished.
constexpr const char* kNavigationMapState = "Map";
constexpr const char* kNavigationFlightState = "Flight";
constexpr const char* kNavigationButtons = "NavigationButtonsFlight";
constexpr const char* kNavigationCloseButton = "CloseButton";
constexpr const char* kNavigationLevelSelection = "LevelSelection";
constexpr const char* kNavigationTournament = "TournamentBase";
constexpr const char* kNavigationDailyTournament = "DailyTournamentBase";
constexpr const char* kNavigationChallengePrefix = "ChallengeBase_";
constexpr const char* kNavigationKitchen = "KitchenUpgrade";
constexpr const char* kNavigationUpgradeScreens[] = {"KitchenUpgrade", "PantryUpgrade", "SeatsSelection"};
constexpr int32_t kNavigationClassicTournament = 0;
constexpr int32_t kNavigationDailyRace = 1;

GameplayManager* NavigationGameplay()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetGameplayManager() : nullptr;
}

}

// Does nothing without a UI manager or when no action of that name is registered, so callers need
// no check of their own.
void DialogManager::ExecuteRegisteredAction(const char* name)
{
    if (Orvane::UI::Action* action = m_UIManager ? m_UIManager->GetRegistry()->FindAction(name) : nullptr)
        action->Execute();
}

void DialogManager::ShowNavigationButtonsOnTop()
{
    Orvane::UI::ActionParameters buttons = UnitRequest("", kNavigationButtons, false);
    ShowUnitWithoutParent(&buttons);
    // Hidden a moment ago, the buttons still hold their scene until the engine's next update: they come
    // back then, or the screen below would stay without them.
    const char* top = GetTopUnitId();
    // The show returns no result, so success is read from the stack: any other unit on top, or
    // none, leaves the request pending.
    m_NavigationButtonsPending = !Orvane::UI::TextIs(top, kNavigationButtons);
}

// While the buttons still hold their last activation's resources the flag simply stays set and a
// later call tries again.
void DialogManager::ShowPendingNavigationButtons()
{
    if (!m_NavigationButtonsPending)
        return;
    const BaseUnit* buttons = FindUnit(kNavigationButtons);
    if (!buttons || !buttons->HoldsActivationResources())
        ShowNavigationButtonsOnTop();
    // Tests the pointer found before the retry. A unit that did not exist gets this one attempt,
    // and the flag the retry may just have set again is dropped, or a unit that can't be created
    // would be requested forever.
    if (!buttons)
        m_NavigationButtonsPending = false;
}

// Checks run from the most to the least restrictive, and the first that applies decides. A press
// that has no effect is still reported as consumed; false comes only from a missing start screen
// or from the unit's own callback.
bool DialogManager::OnBackButton()
{
    if (!m_StartScreen)
        return false;
    if (const TutorialManager* tutorials = TutorialManager::GetInstance();
        tutorials && tutorials->IsTutorialActive())
        return true;
    if (IsStartScreenShown())
        return true;
    GameplayManager* gameplay = NavigationGameplay();
    const bool levelRunning = gameplay && GameplayManager::HasState(kStateLevelRunning);
    // With an empty stack a running level is paused, the map asks whether to quit, and elsewhere
    // the press is swallowed.
    if (!m_TopUnit) {
        if (levelRunning)
            ExecuteRegisteredAction("Pause");
        else if (m_StateName == kNavigationMapState)
            ShowPopup(kPopupQuitConfirmation);
        return true;
    }
    if (!m_TopUnit->IsActive() || m_TopUnit->IgnoresBackButton())
        return true;
    // The callback comes before the popup and per-unit handling, and its result is passed on as
    // the answer.
    if (m_TopUnit->HasBackCallback())
        return m_TopUnit->CallBackCallback();
    if (m_TopUnit->IsPopup()) {
        Orvane::UI::Control* control = nullptr;
        // The search goes on past a matching layout object that has no control, and ends at the
        // first control found.
        if (Orvane::Layout::CLayout2D* layout = m_TopUnit->GetLayout())
            for (size_t i = 0; i < layout->GetObjectCount() && !control; ++i) {
                const char* id =
                    Orvane::UI::GetStringPropertyValue(layout->GetObject(static_cast<int>(i)), "UI_ObjectID");
                if (Orvane::UI::TextIs(id, kNavigationCloseButton))
                    control = m_TopUnit->GetControl(id);
            }
        // A popup without a usable close button is answered through its first control; one without
        // controls stays open.
        if (!control && !m_TopUnit->GetControls().empty())
            control = m_TopUnit->GetControlAt(0);
        if (control)
            control->ExecuteAction();
        return true;
    }
    const char* id = m_TopUnit->GetId();
    // LocationCompleted has an empty branch of its own, which keeps it from reaching OnBack in the
    // final else.
    if (Orvane::UI::TextIs(id, "WinScreen")) {
        if (Orvane::UI::Control* next = m_TopUnit->GetControl("NextButton"))
            next->ExecuteAction();
    } else if (Orvane::UI::TextIs(id, "LocationCompleted")) {
    } else if (Orvane::UI::TextIs(id, kNavigationButtons)) {
        ExecuteRegisteredAction("EnterMap");
    } else if (Orvane::UI::TextIs(id, kNavigationLevelSelection)) {
        const GameData* data = GameData::GetInstance();
        const int32_t location = gameplay ? gameplay->GetCurrentLocation() : 0;
        // With only level 1 unlocked the player can't back out of the level selection; from level
        // 2 on the press reaches OnBack.
        if (data && data->GetLastUnlockedLevel(location) >= 2)
            m_TopUnit->OnBack();
    } else {
        m_TopUnit->OnBack();
    }
    return true;
}

// In states other than map and flight it returns with m_AfterFlightDone untouched, so the work is
// still open.
void DialogManager::RunAfterFlightNavigation()
{
    if (m_StateName == kNavigationMapState) {
        m_AfterFlightDone = true;
        return;
    }
    if (m_StateName != kNavigationFlightState)
        return;
    GameplayManager* gameplay = NavigationGameplay();
    const int32_t pending = ManagementState::GetStartLevel();
    if (pending != 0 && gameplay) {
        if (HudHelper* hud = m_HudHelper.get())
            hud->RefreshCounters(HudHelper::kModeMap, true);
        const GameData* data = GameData::GetInstance();
        const int32_t unlocked = data ? data->GetLastUnlockedLevel(gameplay->GetCurrentLocation()) : 0;
        // With level 7 waiting and 7 unlocked, RestartLevel gets the argument "7"; with only 6
        // unlocked the screens are rebuilt below instead.
        if (pending <= unlocked) {
            if (IsStartScreenShown())
                m_StartScreen->Deactivate(false);
            // The level start of the arguments, which checks the fuel.
            Orvane::UI::ActionParameters start = UnitRequest("", "", false);
            start.SetArguments(std::to_string(pending).c_str());
            gameplay->RestartLevel(&start);
            ManagementState::SetStartLocation(0);
            m_AfterFlightDone = true;
            return;
        }
    }
    Orvane::UI::ActionParameters navigation = UnitRequest("", kNavigationButtons, false);
    Orvane::UI::ActionParameters back = UnitRequest("", m_ReturnUnit.c_str(), false);
    // Lets the shows below pass the start-screen and blocked checks. Every path from here must
    // reach the reset at the end, or those checks stay off.
    m_ForceShow = true;
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const int32_t location = gameplay ? gameplay->GetCurrentLocation() : 0;
    // A missing tournament manager counts as no tournament.
    const auto noTournament = [tournaments, location](int32_t type) {
        return !tournaments || tournaments->GetTournamentState(location, type) == 0;
    };
    if (m_ReturnUnit == kNavigationTournament && noTournament(kNavigationClassicTournament)) {
        m_ReturnUnit = kNavigationLevelSelection;
    } else if (m_ReturnUnit == kNavigationDailyTournament && noTournament(kNavigationDailyRace)) {
        m_ReturnUnit = kNavigationLevelSelection;
    } else if (m_ReturnUnit.rfind(kNavigationChallengePrefix, 0) == 0) {
        // Must precede the next line: the challenge's full name travels as the argument, while the
        // unit shown becomes the level selection.
        back.SetArguments(m_ReturnUnit.c_str());
        m_ReturnUnit = kNavigationLevelSelection;
    } else if (m_ReturnUnit == "TaskList" || m_ReturnUnit == "ClassUpgrade") {
        // These two screens open over a base screen, which is shown first: the tournament's when
        // one is being played, else the level selection.
        const char* below = kNavigationLevelSelection;
        if (gameplay && gameplay->IsTournamentType(kNavigationClassicTournament))
            below = kNavigationTournament;
        else if (gameplay && gameplay->IsTournamentType(kNavigationDailyRace))
            below = kNavigationDailyTournament;
        Orvane::UI::ActionParameters first = UnitRequest("", below, true);
        ShowUnit(&first);
    }
    // Set again because the branches above may have replaced m_ReturnUnit after the request was
    // built.
    back.SetTargetUnit(m_ReturnUnit.c_str());
    // The kitchen goes below the navigation buttons; any other return unit is shown after them and
    // so lies over them.
    if (m_ReturnUnit == kNavigationKitchen) {
        ShowUnit(&back);
        ShowUnitWithoutParent(&navigation);
    } else {
        ShowUnit(&navigation);
        ShowUnit(&back);
    }
    m_ForceShow = false;
    m_AfterFlightDone = true;
}

void DialogManager::ShowStartScreen(Orvane::UI::ActionParameters* parameters)
{
    const char* from = parameters ? parameters->GetActiveUnit() : nullptr;
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // The null test must come first, as a string view can't be compared with a null pointer. From
    // the two service popups this is a retry: the popup closes, and the start screen is requested
    // only if the connection or clock problem persists or no helper exists.
    if (from && GetPopupName(kPopupNoInternet) == from) {
        HideUnit(parameters);
        if (bridge && bridge->IsInternetConnected())
            return;
    } else if (from && GetPopupName(kPopupInvalidDate) == from) {
        HideUnit(parameters);
        if (bridge && !bridge->IsDeviceClockOff())
            return;
    }
    // Only sets the flag; Update does the activation. A start screen that is shown or still fading
    // out is left alone.
    if (!m_StartScreen || m_StartScreen->IsInactive())
        m_StartScreenRequested = true;
}

void DialogManager::ShowUpgrades(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    Orvane::UI::ActionParameters navigation = UnitRequest(kNavigationButtons, "", false);
    HideUnit(&navigation);
    HideUnit(parameters);
    // The copy drops the active unit, which was just hidden, without changing the caller's
    // parameters.
    Orvane::UI::ActionParameters target(*parameters);
    target.SetActiveUnit("");
    SwitchUnit(&target);
    ShowNavigationButtonsOnTop();
}

void DialogManager::ShowUnderNavigationButtons(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    Orvane::UI::ActionParameters navigation = UnitRequest(kNavigationButtons, "", false);
    HideUnit(&navigation);
    // A fresh request hides the old screen without fade, so the caller's script and arguments
    // serve only the show.
    Orvane::UI::ActionParameters active = UnitRequest(parameters->GetActiveUnit(), "", false);
    HideUnit(&active);
    ShowUnit(parameters);
    ShowNavigationButtonsOnTop();
}

// Works as a toggle: if one of the upgrade screens is active, the parameters' active unit is
// hidden, otherwise their target is opened.
void DialogManager::ShowUpgradesClose(Orvane::UI::ActionParameters* parameters)
{
    for (const char* screen : kNavigationUpgradeScreens)
        if (const BaseUnit* unit = FindUnit(screen); unit && unit->IsActive()) {
            HideUnit(parameters);
            return;
        }
    ShowUpgrades(parameters);
}

void DialogManager::ShowKitchenUpgrades(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    // Overrides whatever target the request names; its active unit and fade still apply to the
    // switch.
    Orvane::UI::ActionParameters kitchen(*parameters);
    kitchen.SetTargetUnit(kNavigationKitchen);
    SwitchUnit(&kitchen);
    ShowNavigationButtonsOnTop();
}
}

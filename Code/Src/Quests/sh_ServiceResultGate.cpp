/*
 * Folds the state of the flight, the tutorials, the dialogs and the application into one answer
 * and changes none of them. Missing managers are no obstacle, except that a flight without a
 * dialog manager refuses, because no shown unit can be confirmed.
 */
#include "Src/Quests/sh_ServiceResultGate.h"

#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"

namespace Skyhaul
{
bool ServiceResultsMayShow()
{
    constexpr uint32_t kLevelEndedOrPaused = GameplayManager::kLevelEnded | GameplayManager::kPaused;
    const DialogManager* dialogs = DialogManager::GetInstance();
    const GameContext* context = GameContext::GetInstance();
    if (context && context->GetGameplayManager() &&
        (!GameplayManager::HasState(kLevelEndedOrPaused) || !dialogs || !dialogs->IsAnyUnitShown()))
        return false;
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    return !(tutorials && tutorials->IsTutorialActive()) && !(dialogs && dialogs->IsHostBusy()) &&
           !Application::IsPaused();
}
}

// The win screen.
#include "Src/UI/Units/sh_WinScreen.h"

#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"

namespace Skyhaul
{
WinScreen::WinScreen() = default;
WinScreen::~WinScreen() = default;

void WinScreen::PrepareForLevel(int32_t smiles)
{
    m_SmilesAtLevelStart = smiles;
    m_StarRewards.clear();
}

void WinScreen::SetStars(int32_t stars, int32_t maxStars, int32_t newStars)
{
    m_Stars = stars;
    m_MaxStars = maxStars;
    m_NewStars = newStars;
}

void WinScreen::OnActivate()
{
    BaseUnit::OnActivate();
    if (HudHelper* hud = DialogManager::FindHudHelper()) {
        hud->DepleteTargetProgressBar();
        hud->SetLevelHudVisible(false);
    }
}

void WinScreen::Deactivate(bool fade)
{
    BaseUnit::Deactivate(fade);
    // The level's end locked the HUD; closing the screen hands it back.
    if (HudHelper* hud = DialogManager::FindHudHelper())
        hud->SetInputLocked(false);
    const GameContext* context = GameContext::GetInstance();
    if (GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr)
        gameplay->SetLocationCheckPending(true);
}
}

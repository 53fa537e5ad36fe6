// The flight navigation bar's central refresh: the badges' counts, the video-ads, daily-quest, piggy
// and tournament buttons, and the bar laid out from the right edge.
#include "Src/UI/Units/sh_NavigationButtonsFlight.h"

#include "Framework/Layout/ovIObject.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <cstdint>
#include <string>

namespace Skyhaul
{
// Recomputes what the bar shows from the player data and the managers. ArrangeButtons sets counts
// and visibility first and lays the bar out last, because the layout takes in only the buttons
// visible at that moment. Location lookups go through CurrentLocation, which answers -1 without a
// context or gameplay manager. RefreshTournamentButtons does not arrange the bar, so a caller that
// swaps the tournament pair has to call ArrangeButtons afterwards.
int32_t NavigationButtonsFlight::CurrentLocation()
{
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    return gameplay ? gameplay->GetCurrentLocation() : -1;
}

int32_t NavigationButtonsFlight::GetVideoAdDay(uint32_t serverSeconds)
{
    return NavigationShared::GetVideoAdDay(serverSeconds);
}

void NavigationButtonsFlight::ArrangeButtons(bool force)
{
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    // Without a tutorial manager the refresh goes ahead as if no tutorial ran.
    if (!force && tutorials && tutorials->IsTutorialActive())
        return;

    const GameData* data = GameData::GetInstance();
    if (m_AchievementBadge) {
        const AchievementManager* achievements = AchievementManager::GetInstance();
        m_AchievementBadge->SetCount(achievements ? achievements->GetCompletedCount() : 0);
    }
    if (m_TaskBadge && data)
        m_TaskBadge->SetCount(data->GetUnclaimedTasksCount(CurrentLocation()));
    if (m_SmilesBadge && data) {
        // The zero test avoids a division by zero. Part claims are dropped: 25 smiles at 10 per
        // claim show 2.
        const int32_t perClaim = data->GetSmilesPerGemsClaim();
        m_SmilesBadge->SetCount(perClaim != 0 ? data->GetSmiles() / perClaim : 0);
    }

    // With false as the last argument a cached claimable count of 0 is taken as well, in place of
    // the ready-ad count.
    NavigationShared::UpdateVideoAdsBadge(m_VideoAdsBadge, m_VideoAdsButton, false);

    const bool questsActive = data && data->IsDailyQuestsActive();
    if (m_DailyQuestButton)
        m_DailyQuestButton->SetVisible(questsActive);
    if (m_DailyQuestBadge) {
        const GameContext* context = GameContext::GetInstance();
        const DailyQuestManager* quests = context ? context->GetDailyQuestManager() : nullptr;
        const int completed = quests ? quests->GetCompletedQuestCount() : 0;
        m_DailyQuestBadge->SetCount(completed);
        // Needs both conditions: completed quests left over while daily quests are inactive show
        // no badge.
        NavigationShared::ShowBadge(m_DailyQuestBadge, completed > 0 && questsActive);
    }

    UpdatePiggyButton();
    NavigationShared::LayOutBar(m_BarContainer, m_ButtonSlot, m_OrderedButtons);
}

void NavigationButtonsFlight::UpdatePiggyButton()
{
    if (!m_PiggyButton || !m_PiggyBankBadge)
        return;
    if (!NavigationShared::IsPiggyButtonDue()) {
        m_PiggyButton->SetVisible(false);
        return;
    }
    m_PiggyButton->SetVisible(true);
    // Whether the bank is full is asked of the popup unit; without that unit the badge keeps its
    // last state.
    if (PopupPiggyBankMain* popup = NavigationShared::FindPiggyPopup())
        NavigationShared::ShowBadge(m_PiggyBankBadge, popup->IsFull());
}

bool NavigationButtonsFlight::IsTournamentRunning() const
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    if (!tournaments)
        return false;
    const int32_t location = CurrentLocation();
    return tournaments->GetTournamentState(location, 0) == kTournamentRunning ||
           tournaments->GetTournamentState(location, 1) == kTournamentRunning;
}

void NavigationButtonsFlight::RefreshTournamentButtons()
{
    // The two buttons trade places: level selection is shown and enabled exactly when neither
    // tournament type runs here.
    const bool running = IsTournamentRunning();
    NavigationShared::SetShown(m_LevelSelectionButton, !running);
    if (m_LevelSelectionButton)
        m_LevelSelectionButton->SetEnabled(!running);
    NavigationShared::SetShown(m_TournamentSelectionButton, running);
    if (m_TournamentSelectionButton)
        m_TournamentSelectionButton->SetEnabled(running);
}

}

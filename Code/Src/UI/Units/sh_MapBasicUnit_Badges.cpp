// The map unit's central refresh: the badges' counts, the video-ads, daily-quest, invite and piggy
// buttons, and the navigation bar laid out in key order.
#include "Src/UI/Units/sh_MapBasicUnit.h"

#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_NavigationShared.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

namespace Skyhaul
{
void MapBasicUnit::RefreshAll(bool force)
{
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    if (!force && tutorials && tutorials->IsTutorialActive())
        return;
    UpdateAchievementsBadge();
    UpdateDailyRewardsBadge();
    UpdateSmilesBadge();
    UpdateVideoAdsBadge();
    UpdateDailyQuests();
    HideOffersBadge();
    UpdateInviteFriends();
    UpdatePiggyButton();
    RebuildNavigationBar();
}

void MapBasicUnit::UpdateAchievementsBadge()
{
    if (!m_AchievementBadge)
        return;
    const AchievementManager* achievements = AchievementManager::GetInstance();
    m_AchievementBadge->SetCount(achievements ? achievements->GetCompletedCount() : 0);
}

void MapBasicUnit::UpdateDailyRewardsBadge()
{
    if (!m_DailyRewardsBadge)
        return;
    const NimbrelRewardManager* rewards = Manager::Find<NimbrelRewardManager>();
    m_DailyRewardsBadge->SetCount(rewards ? static_cast<int32_t>(rewards->GetDailyRewardCount()) : 0);
}

void MapBasicUnit::UpdateSmilesBadge()
{
    const GameData* data = GameData::GetInstance();
    if (!m_SmilesBadge || !data)
        return;
    const int32_t perClaim = data->GetSmilesPerGemsClaim();
    m_SmilesBadge->SetCount(perClaim != 0 ? data->GetSmiles() / perClaim : 0);
}

void MapBasicUnit::UpdateVideoAdsBadge()
{
    NavigationShared::UpdateVideoAdsBadge(m_VideoAdsBadge, m_VideoAdsButton, true);
}

void MapBasicUnit::UpdateDailyQuests()
{
    const GameData* data = GameData::GetInstance();
    if (!data || !data->IsDailyQuestsActive()) {
        NavigationShared::SetShown(m_DailyQuestButton, false);
        NavigationShared::ShowBadge(m_DailyQuestBadge, false);
        return;
    }
    NavigationShared::SetShown(m_DailyQuestButton, true);
    const GameContext* context = GameContext::GetInstance();
    const DailyQuestManager* quests = context ? context->GetDailyQuestManager() : nullptr;
    const int completed = quests ? quests->GetCompletedQuestCount() : 0;
    if (m_DailyQuestBadge && quests)
        m_DailyQuestBadge->SetCount(completed);
    NavigationShared::ShowBadge(m_DailyQuestBadge, completed > 0);
}

void MapBasicUnit::UpdateInviteFriends()
{
    const FriendsManager* friends = FriendsManager::GetInstance();
    if (m_InviteFriendsBadge)
        m_InviteFriendsBadge->SetCount(friends ? friends->GetUnclaimedRewardCount() : 0);
    if (m_InviteFriendsButton) {
        const bool offer = FriendsManager::IsInviteOfferActive();
        m_InviteFriendsButton->SetVisible(offer);
        m_InviteFriendsButton->SetEnabled(offer);
    }
}

void MapBasicUnit::UpdatePiggyButton()
{
    if (!m_PiggyButton)
        return;
    const bool shown = NavigationShared::IsPiggyButtonDue();
    m_PiggyButton->SetVisible(shown);
    if (!shown)
        return;
    PopupPiggyBankMain* popup = NavigationShared::FindPiggyPopup();
    NavigationShared::ShowBadge(m_PiggyBankBadge, popup && popup->IsFull());
}

void MapBasicUnit::RebuildNavigationBar()
{
    NavigationShared::LayOutBar(m_BarContainer, m_ButtonSlot, m_NavButtons);
}
}

// The flight navigation bar's central refresh: the badges' counts, the video-ads, daily-quest, piggy
// and tournament buttons, and the bar laid out from the right edge.
#include "Src/UI/Units/sh_NavigationButtonsFlight.h"

#include "Framework/Layout/ovIObject.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_Container.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

namespace Skyhaul
{
namespace
{
// A whole decimal number of 64 bits and nothing after it; the cache holds texts that anything may have
// written.
bool NavArrangeParseInteger(const std::string& text, long long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || end == text.c_str())
        return false;
    value = parsed;
    return true;
}
}

void NavigationButtonsFlight::SetShown(Orvane::UI::Control* control, bool shown)
{
    if (!control)
        return;
    // A smart button hides through its host object; any other control through its own flag.
    if (auto* button = dynamic_cast<SmartButton*>(control))
        button->SetVisible(shown);
    else
        control->SetVisible(shown);
}

void NavigationButtonsFlight::ShowBadge(Badge* badge, bool shown)
{
    if (!badge)
        return;
    // A badge left enabled would show its count again at its next update.
    badge->SetEnabled(shown);
    badge->Show(shown);
}

int32_t NavigationButtonsFlight::CurrentLocation()
{
    const GameContext* context = GameContext::GetInstance();
    const GameplayManager* gameplay = context ? context->GetGameplayManager() : nullptr;
    return gameplay ? gameplay->GetCurrentLocation() : -1;
}

int32_t NavigationButtonsFlight::GetVideoAdDay(uint32_t serverSeconds)
{
    return static_cast<int32_t>((static_cast<uint64_t>(serverSeconds) + kVideoAdDayShift) / kSecondsPerDay);
}

void NavigationButtonsFlight::ArrangeButtons(bool force)
{
    const TutorialManager* tutorials = TutorialManager::GetInstance();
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
        const int32_t perClaim = data->GetSmilesPerGemsClaim();
        m_SmilesBadge->SetCount(perClaim != 0 ? data->GetSmiles() / perClaim : 0);
    }

    UpdateVideoAdsButton();

    const bool questsActive = data && data->IsDailyQuestsActive();
    if (m_DailyQuestButton)
        m_DailyQuestButton->SetVisible(questsActive);
    if (m_DailyQuestBadge) {
        const GameContext* context = GameContext::GetInstance();
        const DailyQuestManager* quests = context ? context->GetDailyQuestManager() : nullptr;
        const int completed = quests ? quests->GetCompletedQuestCount() : 0;
        m_DailyQuestBadge->SetCount(completed);
        ShowBadge(m_DailyQuestBadge, completed > 0 && questsActive);
    }

    UpdatePiggyButton();
    LayoutBar();
}

void NavigationButtonsFlight::UpdateVideoAdsButton()
{
    GameData* data = GameData::GetInstance();
    if (!m_VideoAdsBadge || !data)
        return;
    int32_t index = 0;
    int32_t watched = 0;
    const bool hasIndex = data->GetCounter("VideoAdIndex", index);
    const bool watchedSame = hasIndex && data->GetCounter("VideoAdWatchedIndex", watched) && index == watched;
    const int32_t offerId = data->GetVideoAdOfferId();
    if (!data->IsVideoAdOfferActive() || offerId == -1) {
        SetShown(m_VideoAdsButton, false);
        ShowBadge(m_VideoAdsBadge, false);
        return;
    }

    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const int32_t day = GetVideoAdDay(bridge ? bridge->GetServerTime() : 0);
    int32_t storedDay = 0;
    if (!data->GetCounter("VideoAdDayCount", storedDay))
        data->SetCounter("VideoAdDayCount", 0);
    int32_t watchCount = 0;
    if (!data->GetCounter("VideoAdWatchCountPerDay", watchCount))
        data->SetCounter("VideoAdWatchCountPerDay", 0);
    if (day != storedDay) {
        data->SetCounter("VideoAdDayCount", day);
        data->SetCounter("VideoAdWatchCountPerDay", 0);
        watchCount = 0;
    }

    bool ready = false;
    const int32_t limit = data->GetVideoAdDayLimit();
    if ((watchedSame || watchCount < 1 || limit < 1 || watchCount < limit) && hasIndex) {
        if (VideoAdsManager* ads = VideoAdsManager::GetInstance()) {
            const char* placement = ads->GetCurrentPlacement();
            ready = ads->IsReadyToShow(placement);
            if (!ready)
                ads->LoadPlacement(placement);
        }
    }

    int32_t count = ready ? 1 : 0;
    long long cached = 0;
    long long opened = 0;
    if (NavArrangeParseInteger(SavesHelper::GetCacheString("VideoAdClaimableCount"), cached) &&
        cached >= INT32_MIN && cached <= INT32_MAX) {
        count = static_cast<int32_t>(cached);
    } else if (NavArrangeParseInteger(SavesHelper::GetCacheString("VideoAdUnitOpenedTS"), opened) &&
               opened != 0 &&
               static_cast<long long>(std::time(nullptr)) - opened < static_cast<long long>(kSecondsPerDay)) {
        count = 0;
    }
    m_VideoAdsBadge->SetCount(count);
    ShowBadge(m_VideoAdsBadge, true);
    SetShown(m_VideoAdsButton, true);
}

void NavigationButtonsFlight::UpdatePiggyButton()
{
    const GameData* data = GameData::GetInstance();
    if (!m_PiggyButton || !m_PiggyBankBadge)
        return;
    int32_t tier = 1;
    int32_t progress = 0;
    if (data) {
        data->GetCounter(PopupPiggyBankMain::kTierCounter, tier);
        data->GetCounter(PopupPiggyBankMain::kProgressCounter, progress);
    }
    if (!data || !PopupPiggyBankMain::IsPiggyBankAvailable() || (tier == 1 && progress == 0)) {
        m_PiggyButton->SetVisible(false);
        return;
    }
    m_PiggyButton->SetVisible(true);
    const DialogManager* dialogs = DialogManager::GetInstance();
    const std::string popupName(DialogManager::GetPopupName(PopupPiggyBankMain::kPopupId));
    auto* popup = dialogs && !popupName.empty()
                      ? dynamic_cast<PopupPiggyBankMain*>(dialogs->FindUnit(popupName.c_str()))
                      : nullptr;
    if (popup)
        ShowBadge(m_PiggyBankBadge, popup->IsFull());
}

void NavigationButtonsFlight::LayoutBar()
{
    if (m_BarContainer) {
        m_BarContainer->ClearItems();
        if (m_ButtonSlot)
            m_BarContainer->SetCellSize(*m_ButtonSlot->GetSize());
    }
    for (const auto& entry : m_OrderedButtons) {
        Orvane::UI::Control* control = entry.second;
        Orvane::Layout::IObject* host = control->GetHostObject();
        if (host && GetObjectBoolProperty(host, "Exclude", false)) {
            SetShown(control, false);
            control->SetEnabled(false);
        }
        if (m_BarContainer && control->IsVisible())
            m_BarContainer->AddItem(control);
    }
    if (m_BarContainer)
        m_BarContainer->Layout(1, 1);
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
    const bool running = IsTournamentRunning();
    SetShown(m_LevelSelectionButton, !running);
    if (m_LevelSelectionButton)
        m_LevelSelectionButton->SetEnabled(!running);
    SetShown(m_TournamentSelectionButton, running);
    if (m_TournamentSelectionButton)
        m_TournamentSelectionButton->SetEnabled(running);
}

}

// The daily quest screen: one card per quest of today (showing the unclaimed quest of the same name
// while there is one), cloned from "QuestCard" as needed and kept for later openings, then the daily
// and weekly bonus cards, in the unit's scroller. It shows the time left in the quest day and asks the
// service for fresh quests once when the day ends or the quest data is of another day. Main thread
// only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <vector>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class DailyQuestBaseControl;
class DailyQuestManager;

class DailyQuestUnit : public BaseUnit, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "DailyQuestUnit";
    static constexpr const char* kUpdateEvent = "Update_daily_quest_UI";
    static constexpr const char* kFirstCard = "QuestCard";
    static constexpr const char* kDailyCard = "BonusDailyCard";
    static constexpr const char* kWeeklyCard = "BonusWeeklyCard";
    static constexpr const char* kTimeText = "Time_string";
    static constexpr const char* kEndsIn = "EndsIn";
    static constexpr const char* kTimerAnimation = "TimerAnimation";
    static constexpr const char* kTimerBackground = "TimerBackground";
    // The quest day is read a minute late, as the service stamps its data.
    static constexpr int64_t kClockLagMs = 60000;
    // In the day's last seconds the next day's quests are asked for.
    static constexpr int32_t kRolloverSeconds = 5;
    // The card the list scrolls to; fewer cards leave the list where it starts.
    static constexpr size_t kFocusCard = 2;

    DailyQuestUnit();
    ~DailyQuestUnit() override;

    bool ProcessInput(Orvane::CMappedInput& input) override;
    bool Update(float dt) override;
    // Asks for today's quests, then activates.
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    void OnLayoutCreated() override;
    // Fills the cards.
    void OnActivate() override;
    void ReleaseResources(bool flush, bool destroyLayout) override;
    // "Update_daily_quest_UI" refreshes the cards while the screen is active.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    const std::vector<DailyQuestBaseControl*>& GetQuestCards() const { return m_QuestCards; }
    DailyQuestBaseControl* GetDailyCard() const { return m_DailyCard; }
    DailyQuestBaseControl* GetWeeklyCard() const { return m_WeeklyCard; }
    bool IsRequestPending() const { return m_RequestPending; }

private:
    static DailyQuestManager* Manager();
    // The clone of the last card as card index; false when it cannot be made.
    bool AddCard(size_t index);
    // Today's quests on the cards in name order, each the unclaimed quest of its name when there is one;
    // with clone, missing cards are made, else quests beyond the cards wait.
    void AssignQuests(bool clone);
    void Refresh();
    void UpdateTimer();
    void RequestNewQuests();

    std::vector<DailyQuestBaseControl*> m_QuestCards;
    DailyQuestBaseControl* m_DailyCard = nullptr;
    DailyQuestBaseControl* m_WeeklyCard = nullptr;
    Orvane::Layout::CTextObject* m_TimeText = nullptr;
    Orvane::Layout::IObject* m_EndsIn = nullptr;
    Orvane::Layout::IObject* m_TimerAnimation = nullptr;
    Orvane::Layout::IObject* m_TimerBackground = nullptr;
    bool m_RequestPending = false;
};
}

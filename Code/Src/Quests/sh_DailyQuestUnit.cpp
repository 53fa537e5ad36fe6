// The daily quest screen: its cards, the quest day's countdown and the rollover request.
#include "Src/Quests/sh_DailyQuestUnit.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_DailyQuestBaseControl.h"
#include "Src/Quests/sh_DailyQuestData.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Units/sh_ItemClones.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Utilities/sh_GameClock.h"
#include "Src/sh_GameContext.h"

#include <string>

namespace Skyhaul
{
namespace
{
// Shows the quests of the daily quest manager on cards and keeps the day's countdown.
// OnLayoutCreated finds the cards and timer objects, OnActivate clones further cards and fills the
// scroller, and Refresh later updates the existing cards when the manager's update event arrives.
// Independently of that, Update runs the timer, which asks the service for new quests near the
// day's end or when the manager's day number differs. A pending flag keeps that request from being
// repeated on every update.
constexpr const char* kQuestScreenEvents[] = {"OFFER_CHANGED", "OFFER_DELETED", "OFFER_UNLOAD",
                                              "VIDEO_ADS_OFFER_VIDEO_AD_STARTED",
                                              DailyQuestUnit::kUpdateEvent};

// Opening the screen passes false for generate, the rollover passes true. Without a bridge nothing
// is sent.
void QuestScreenRequest(bool generate)
{
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->SendDailyQuestDay(true, true, generate, false);
}

// Null is accepted because a layout may lack some of the timer objects.
void QuestScreenShow(Orvane::Layout::IObject* object)
{
    if (object)
        object->SetVisible(true);
}
}

// Registered for the unit's whole life, so events also arrive while the screen is closed;
// HandleEvent checks for that.
DailyQuestUnit::DailyQuestUnit() : EventHandler(kHandlerName)
{
    RegisterAsEventHandler();
    for (const char* name : kQuestScreenEvents)
        SubscribeToEvent(name);
}

DailyQuestUnit::~DailyQuestUnit()
{
    UnregisterAsEventHandler();
}

// Fetched anew for each use and null without a game context, so callers test the result.
DailyQuestManager* DailyQuestUnit::Manager()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetDailyQuestManager() : nullptr;
}

bool DailyQuestUnit::ProcessInput(Orvane::CMappedInput& input)
{
    return BaseUnit::ProcessInput(input);
}

void DailyQuestUnit::Deactivate(bool fade)
{
    BaseUnit::Deactivate(fade);
}

void DailyQuestUnit::ReleaseResources(bool flush, bool destroyLayout)
{
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

void DailyQuestUnit::OnLayoutCreated()
{
    Orvane::Layout::CContainerObject* root = GetLayout()->GetRoot();
    // Only direct children of the root are searched; a timer object nested deeper is not found.
    for (size_t n = 0; n < root->GetChildCount(); ++n) {
        Orvane::Layout::IObject* object = root->GetObject(n);
        const std::string id = GetObjectStringProperty(object, "UI_ObjectID", "");
        // The type is tested along with the id because the cast below is unchecked.
        if (id == kTimeText && object->GetTypeID() == Orvane::Layout::IObject::TypeText)
            m_TimeText = static_cast<Orvane::Layout::CTextObject*>(
                KettleCore::Utilities::TextHelper::CastTextObjectAndPrepare(object));
        else if (id == kEndsIn)
            m_EndsIn = object;
        else if (id == kTimerAnimation)
            m_TimerAnimation = object;
        else if (id == kTimerBackground)
            m_TimerBackground = object;
    }
    // The former cards belong to an earlier layout. If the first card is missing the list stays
    // empty, and AssignQuests then does nothing.
    m_QuestCards.clear();
    if (auto* first = dynamic_cast<DailyQuestBaseControl*>(GetControl(kFirstCard)))
        m_QuestCards.push_back(first);
    else
        Plinth::Log("DailyQuests: the layout has no quest card \"%s\"\n", kFirstCard);
    m_DailyCard = dynamic_cast<DailyQuestBaseControl*>(GetControl(kDailyCard));
    m_WeeklyCard = dynamic_cast<DailyQuestBaseControl*>(GetControl(kWeeklyCard));
}

void DailyQuestUnit::Activate(bool fade)
{
    QuestScreenRequest(false);
    BaseUnit::Activate(fade);
}

// The index must equal the current number of cards and be at least 1, as the card before it is
// cloned. AssignQuests ensures both by refusing an empty list and going up in steps of one.
bool DailyQuestUnit::AddCard(size_t index)
{
    DailyQuestBaseControl* clone = m_QuestCards[index - 1]->Clone();
    if (!AddItemClone(*this, clone, m_QuestCards.front()->GetHostObject(), index, "DailyQuests: quest card"))
        return false;
    m_QuestCards.push_back(clone);
    return true;
}

// Fills the cards in name order of today's quests. With five quests and one card, clone = true
// makes four more cards; clone = false fills the one and stops. An unclaimed quest of the same
// name takes the place of today's.
void DailyQuestUnit::AssignQuests(bool clone)
{
    DailyQuestManager* manager = Manager();
    if (!manager || m_QuestCards.empty())
        return;
    // Left null on a refresh, so cards already in the scroller are not added a second time.
    auto* scroller = clone ? dynamic_cast<ScrollBar*>(GetScroller()) : nullptr;
    const DailyQuestManager::QuestMap unclaimed = manager->GetUnclaimedQuests();
    const DailyQuestManager::QuestMap today = manager->GetTodayQuests();
    size_t index = 0;
    for (const auto& [name, quest] : today) {
        if (index >= m_QuestCards.size() && (!clone || !AddCard(index)))
            break;
        const auto waiting = unclaimed.find(name);
        m_QuestCards[index]->SetQuest(waiting != unclaimed.end() ? waiting->second : quest);
        if (scroller)
            scroller->AddItem(m_QuestCards[index]);
        ++index;
    }
}

void DailyQuestUnit::OnActivate()
{
    auto* scroller = dynamic_cast<ScrollBar*>(GetScroller());
    // The cards are added again at every opening, so the old items have to go first.
    if (scroller)
        scroller->ClearItems();
    AssignQuests(true);
    DailyQuestManager* manager = Manager();
    const std::pair<DailyQuestBaseControl*, DailyQuestManager::QuestPtr> bonuses[] = {
        {m_DailyCard, manager ? manager->GetDailyBonusQuest() : nullptr},
        {m_WeeklyCard, manager ? manager->GetWeeklyBonusQuest() : nullptr}};
    for (const auto& [card, quest] : bonuses)
        if (card && quest) {
            card->SetQuest(quest);
            if (scroller)
                scroller->AddItem(card);
        }
    if (scroller) {
        // With too few cards for the focus index null is passed instead of reading past the list.
        scroller->SetInitialItem(m_QuestCards.size() > kFocusCard ? m_QuestCards[kFocusCard] : nullptr);
        scroller->OnLayoutAttached();
        scroller->SetAlwaysVisible(true);
    }
    BaseUnit::OnActivate();
}

// Makes no new cards and leaves the scroller alone. Cards are reset after all quests are assigned,
// including those whose quest object stayed the same, because progress changes inside it.
void DailyQuestUnit::Refresh()
{
    AssignQuests(false);
    for (DailyQuestBaseControl* card : m_QuestCards)
        card->Reset();
    DailyQuestManager* manager = Manager();
    if (manager && m_DailyCard && manager->GetDailyBonusQuest())
        m_DailyCard->SetQuest(manager->GetDailyBonusQuest());
    if (manager && m_WeeklyCard && manager->GetWeeklyBonusQuest())
        m_WeeklyCard->SetQuest(manager->GetWeeklyBonusQuest());
    for (DailyQuestBaseControl* card : {m_DailyCard, m_WeeklyCard})
        if (card)
            card->Reset();
}

int32_t DailyQuestUnit::HandleEvent(const Orvane::CEvent& event)
{
    const int32_t result = EventHandler::HandleEvent(event);
    // A closed screen can ignore the update, since OnActivate reads the quests again from the
    // manager.
    if (IsActive() && EventHelper::IsEventNamed(event, kUpdateEvent))
        Refresh();
    return result;
}

// UpdateTimer gets here on every update while new quests are due; the flag reduces that to one
// request until the day numbers agree.
void DailyQuestUnit::RequestNewQuests()
{
    if (m_RequestPending)
        return;
    QuestScreenRequest(true);
    m_RequestPending = true;
}

void DailyQuestUnit::UpdateTimer()
{
    const GameClock now(GameClock().GetTimeMs() - kClockLagMs);
    const GameClock::Date left = now.GetTimeToDayEnd();
    if (m_TimeText) {
        // The text's own visibility stands for the whole group, so the timer objects are shown
        // once, together with the first time value.
        if (!m_TimeText->IsVisible())
            for (Orvane::Layout::IObject* object : {static_cast<Orvane::Layout::IObject*>(m_TimeText),
                                                    m_EndsIn, m_TimerBackground, m_TimerAnimation})
                QuestScreenShow(object);
        KettleCore::Utilities::TextHelper::FormatText(m_TimeText, left.hour, left.minute);
    }
    if (left.hour == 0 && left.minute == 0 && left.second < kRolloverSeconds) {
        RequestNewQuests();
        // The manager's day can still match in these last seconds. Going on would clear the
        // pending flag, and the next update would send the request again.
        return;
    }
    const DailyQuestManager* manager = Manager();
    // The matching day shows that the new quests have arrived, which frees the flag for the next
    // rollover.
    if (manager && static_cast<uint32_t>(manager->GetDayNumber()) == now.GetDayNumber())
        m_RequestPending = false;
    else
        RequestNewQuests();
}

bool DailyQuestUnit::Update(float dt)
{
    UpdateTimer();
    return BaseUnit::Update(dt);
}
}

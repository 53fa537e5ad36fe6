// The daily-reward screen: the calendar's build, its view, input and closing.
#include "Src/Quests/sh_DailyRewardUnit.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Core/Utilities/Text/sh_PhraseText.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Nimbrel/Context/DailyReward.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/Quests/sh_DailyReward.h"
#include "Src/Quests/sh_DailyRewardCalendar.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::PhraseText;
using KettleCore::Utilities::TextHelper;
namespace Calendar = DailyRewardCalendar;

// The first tile is the control whose name begins so.
constexpr const char* kDailyRewardTileName = "DailyReward";

// The month's calendar; without a configuration its download starts and the month is empty.
Calendar::Month DailyRewardLoadMonth(DLC_Helper& content, int32_t month)
{
    // An empty month makes BuildCalendar stop before it touches the tiles, so the caller needs no
    // separate sign that the configuration isn't there yet.
    const nlohmann::json& config = GameData::GetGameConfig();
    if (config.is_null()) {
        content.CheckDownloadParseGameConfig();
        return {};
    }
    return Calendar::ReadMonth(config, month);
}

// The "tot" of every held daily reward.
std::vector<int32_t> DailyRewardHeldDays()
{
    // Days come back in the manager's order and may be empty, which is also the result without a
    // manager. UpdateView searches the list day by day, so order doesn't matter to it.
    std::vector<int32_t> days;
    const NimbrelRewardManager* rewards = Manager::Find<NimbrelRewardManager>();
    const uint32_t count = rewards ? rewards->GetDailyRewardCount() : 0;
    for (uint32_t index = 0; index < count; ++index)
        if (const Nimbrel::Context::DailyReward* reward = rewards->GetDailyReward(index))
            days.push_back(reward->GetTotal());
    return days;
}
}

DailyRewardUnit::DailyRewardUnit() : EventHandler(kUnitId)
{
    RegisterAsEventHandler();
    SubscribeToEvent(kUpdatedEvent);
}

DailyRewardUnit::~DailyRewardUnit()
{
    UnregisterAsEventHandler();
}

DailyReward* DailyRewardUnit::GetTile(int32_t day) const
{
    // Days count from 1 and the array from 0, so day 1 is m_Tiles[0]. The range test comes before
    // the subtraction, which would turn day 0 into a huge index.
    return day >= 1 && day <= Calendar::kMaxDays ? m_Tiles[static_cast<size_t>(day - 1)] : nullptr;
}

ScrollBar* DailyRewardUnit::GetTileScroller() const
{
    // Null when the unit has no scroller or has one of another class, so callers test the result
    // before use.
    return dynamic_cast<ScrollBar*>(GetScroller());
}

void DailyRewardUnit::OnLayoutCreated()
{
    // Takes the first control in map order that has both the name prefix and the right type. The
    // other tiles are cloned from it later, so without it no calendar is built.
    for (const auto& [name, control] : GetControlMap())
        if (std::strncmp(name.c_str(), kDailyRewardTileName, std::strlen(kDailyRewardTileName)) == 0)
            if (auto* tile = dynamic_cast<DailyReward*>(control)) {
                m_Tiles[0] = tile;
                break;
            }
    ForEachIdentifiedObject([this](Orvane::Layout::IObject* object, const char* id) {
        if (std::strcmp(id, "MonthText") == 0) {
            m_MonthText = DailyReward::PrepareText(object);
        } else if (std::strcmp(id, "LoggedIn") == 0 || std::strcmp(id, "ResetIn") == 0) {
            Orvane::Layout::CTextObject* text = DailyReward::PrepareText(object);
            // Shows 1 until UpdateView writes the real number.
            if (text)
                TextHelper::UpdateTextWithInt(text, 1);
            (*id == 'L' ? m_LoggedIn : m_ResetIn) = text;
        }
    });
}

void DailyRewardUnit::OnActivate()
{
    BaseUnit::OnActivate();
    BuildCalendar();
}

void DailyRewardUnit::BuildCalendar()
{
    // The month is stored before the early returns below, since HandleEvent compares it with the
    // clock's month to choose between a refresh and a rebuild.
    m_Month = Calendar::GetToday().month;
    DLC_Helper* content = ServerManager::GetDLCHelper();
    if (!content)
        return;
    const Calendar::Month calendar = DailyRewardLoadMonth(*content, m_Month);
    if (GameConfigs* configs = GameConfigs::GetInstance())
        configs->SetDailyRewardMonth(Calendar::GetMonthPhraseId(m_Month));
    ScrollBar* scroller = GetTileScroller();
    // The scroller is emptied before the tiles are added again; otherwise a rebuild would list the
    // reused tiles twice.
    if (scroller)
        scroller->ClearItems();
    // UpdateView sets the target but doesn't clear it, so a target from the previous build has to
    // go here.
    m_ScrollTarget = nullptr;
    if (calendar.empty() || !m_Tiles[0])
        return;
    // UpdateView works out the days left and the last day of the month from this count, so it must
    // be set before that call.
    m_DayCount = static_cast<int32_t>(calendar.size());
    size_t index = 0;
    for (const auto& [day, reward] : calendar) {
        if (index >= m_Tiles.size())
            break;
        // Tiles from an earlier build are reused, and a clone is made just for an empty slot.
        // Stopping at the first failure keeps the filled slots without gaps, which MakeTile relies
        // on.
        DailyReward* tile = m_Tiles[index] ? m_Tiles[index] : MakeTile(index);
        if (!tile)
            break;
        tile->SetVisible(true);
        // The day number is the position plus one, so the tile at index 4 is day 5 and GetTile(5)
        // finds it.
        tile->Setup(reward.amount, Calendar::ParseRewardKind(reward.type), static_cast<int32_t>(index) + 1,
                    reward.box.c_str());
        if (scroller)
            scroller->AddItem(tile);
        ++index;
    }
    // Lays the tiles out and puts the thumb at the start.
    if (scroller)
        scroller->OnLayoutAttached();
    // Tiles beyond the month's length are hidden, not deleted: after a month of 31 days, one of 30
    // hides index 30 and keeps it for the next longer month.
    for (size_t rest = index; rest < m_Tiles.size(); ++rest)
        if (m_Tiles[rest])
            m_Tiles[rest]->SetVisible(false);
    // This runs after Setup, because it gives the tiles their states, and before the scroll,
    // because it picks the target.
    UpdateView();
    if (scroller && m_ScrollTarget)
        scroller->ScrollToItem(m_ScrollTarget);
}

DailyReward* DailyRewardUnit::MakeTile(size_t index)
{
    // The index must be at least 1 with the slot before it filled. BuildCalendar ensures both by
    // requiring the first tile and filling the slots in order.
    DailyReward* previous = m_Tiles[index - 1];
    Orvane::Layout::IObject* first = m_Tiles[0]->GetHostObject();
    Orvane::Layout::CLayout2D* layout = GetLayout();
    // The unique_ptr owns the clone until the end, so a failed check below deletes it and leaves
    // its slot null.
    std::unique_ptr<DailyReward> tile(previous->Clone());
    if (!tile || !tile->GetHostObject() || !first || !layout)
        return nullptr;
    const std::string name = DailyReward::kNamePrefix + std::to_string(index);
    Orvane::Layout::IObject* object = tile->GetHostObject();
    object->SetName(name.c_str());
    KettleCore::Utilities::LayoutHelper::InsertDownLink(first, object);
    layout->InsertObject(object, layout->GetObjectIndex(first), true);
    // The raw pointer stays valid when m_Clones grows, because growth moves the unique_ptrs and
    // not the tiles they own.
    m_Tiles[index] = tile.get();
    m_Clones.push_back(std::move(tile));
    return m_Tiles[index];
}

void DailyRewardUnit::UpdateView()
{
    const char* monthPhrase = Calendar::GetMonthPhraseId(m_Month);
    if (m_MonthText) {
        // An existing phrase source just gets a new id; a new one is made when the text has a
        // source of another kind or none.
        if (auto* phrase = dynamic_cast<PhraseText*>(m_MonthText->GetTextSource()))
            phrase->SetPhraseID(monthPhrase);
        else if (PhraseText* fresh = TextHelper::CreatePhraseText(monthPhrase, 0))
            m_MonthText->SetTextSource(fresh);
    }
    m_Today = Calendar::GetToday().day;
    const GameData* data = GameData::GetInstance();
    const int32_t count = data ? data->GetPlayingDaysThisMonth() : 0;
    // Today counts as a day left: on day 10 of 30 this shows 21, and on the last day 1.
    if (m_ResetIn)
        TextHelper::UpdateTextWithInt(m_ResetIn, m_DayCount - m_Today + 1);
    if (m_LoggedIn)
        TextHelper::UpdateTextWithInt(m_LoggedIn, count);
    const std::vector<int32_t> held = DailyRewardHeldDays();
    DailyReward* tomorrowTile = nullptr;
    for (int32_t day = 1; day <= Calendar::kMaxDays; ++day) {
        DailyReward* tile = GetTile(day);
        if (!tile)
            continue;
        // With 5 playing days and rewards held for 4 and 5, days 1 to 3 become claimed and 4 and 5
        // collectable. The target ends on 5, as the later day overwrites the earlier.
        if (day <= count) {
            const bool collectable = std::find(held.begin(), held.end(), day) != held.end();
            if (!collectable) {
                tile->SetClaimed();
                continue;
            }
            tile->Setup(tile->GetAmount(), tile->GetKind(), day, tile->GetBoxName().c_str());
            tile->SetAvailability(true, false);
            m_ScrollTarget = tile;
            continue;
        }
        // Tomorrow's tile follows the playing days, not the date: after 5 playing days it is day
        // 6. On the calendar's last day no tile counts down, since the next day belongs to another
        // month.
        const bool tomorrow = m_Today != m_DayCount && day == count + 1;
        tile->SetAvailability(false, tomorrow);
        if (tomorrow) {
            tile->StartCountdown();
            tomorrowTile = tile;
        } else {
            tile->StopCountdown();
        }
    }
    // A collectable tile wins over tomorrow's. A target already set by an earlier call also stays.
    if (!m_ScrollTarget)
        m_ScrollTarget = tomorrowTile;
}

int32_t DailyRewardUnit::HandleEvent(const Orvane::CEvent& event)
{
    // An inactive screen can ignore the event, because OnActivate builds the calendar again.
    if (!IsActive())
        return 1;
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game || std::strcmp(game->GetName(), kUpdatedEvent) != 0)
        return 1;
    // Within the same month a refresh is enough, and it leaves the scroll position alone.
    if (Calendar::GetToday().month == m_Month) {
        UpdateView();
        return 1;
    }
    DialogManager* dialogs = DialogManager::GetInstance();
    const BaseUnit* present = dialogs ? dialogs->FindUnit(kPresentScreen) : nullptr;
    // The present screen was opened from the old month, so it is hidden before the tiles are set
    // up again.
    if (present && !present->IsInactive()) {
        Orvane::UI::ActionParameters hide(kPresentScreen, kPresentScreen, true, false, false, nullptr, "", 0);
        dialogs->HideUnit(&hide);
    }
    BuildCalendar();
    return 1;
}

bool DailyRewardUnit::IsAnyTileAnimating() const
{
    for (const DailyReward* tile : m_Tiles)
        if (tile && tile->IsAnimating())
            return true;
    return false;
}

bool DailyRewardUnit::IsAnyTileCollectable() const
{
    for (const DailyReward* tile : m_Tiles)
        if (tile && tile->GetState() == DailyReward::StateUnlocked)
            return true;
    return false;
}

bool DailyRewardUnit::ProcessInput(Orvane::CMappedInput& input)
{
    // Claim animations block input for the whole screen, not just for the tile that is animating.
    if (!IsInputEnabled() || IsAnyTileAnimating())
        return false;
    ScrollBar* scroller = GetTileScroller();
    // The layout's own tile can be among the unit's controls. Leaving tiles out here keeps it from
    // getting the same input twice, or getting it when the pointer is outside the scroller.
    for (Orvane::UI::Control* control : GetControls())
        if (control != scroller && std::find(m_Tiles.begin(), m_Tiles.end(), control) == m_Tiles.end())
            control->HandleInput(input);
    if (!scroller)
        return false;
    scroller->HandleInput(input);
    // Tiles get input just while the pointer is inside the scroller, so one scrolled out of the
    // field can't be pressed.
    if (!scroller->IsPointerInside(input))
        return false;
    for (DailyReward* tile : m_Tiles)
        if (tile)
            tile->HandleInput(input);
    return true;
}

void DailyRewardUnit::Deactivate(bool fade)
{
    for (DailyReward* tile : m_Tiles)
        if (tile)
            tile->ReleaseLoadedArt();
    // The offer waits while a reward is still unlocked, so it doesn't compete with something left
    // to collect.
    if (CanAskForNotificationPermission() && GameData::CanAskNotificationPermission() &&
        !IsAnyTileCollectable())
        if (NotificationManager* notifications = NotificationManager::GetInstance())
            notifications->OfferNotificationPermission(kPermissionNotification,
                                                       kPermissionNotificationDuration);
    BaseUnit::Deactivate(fade);
}

bool DailyRewardUnit::Update(float dt)
{
    if (!BaseUnit::Update(dt))
        return false;
    // This walks the clones and not m_Tiles, because the layout's own tile already runs with the
    // unit's controls. Hidden clones are left idle.
    for (const std::unique_ptr<DailyReward>& tile : m_Clones)
        if (tile->IsVisible())
            tile->Update(dt);
    return true;
}

bool DailyRewardUnit::HasAvailableFuelReward()
{
    // Building first gives the tiles current states even if the screen hasn't been activated, but
    // it also resets the scroll target and may scroll.
    BuildCalendar();
    for (const DailyReward* tile : m_Tiles)
        if (tile && tile->HasClaimableFuel())
            return true;
    return false;
}

void DailyRewardUnit::ReleaseResources(bool flush, bool destroyLayout)
{
    for (DailyReward* tile : m_Tiles)
        if (tile)
            tile->ReleaseLoadedArt();
    m_ScrollTarget = nullptr;
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

// The clones go before the layout that owns their objects.
void DailyRewardUnit::DestroyLayout()
{
    // The scroller and m_Tiles hold plain pointers to the clones, so both are emptied before the
    // clones are deleted.
    if (ScrollBar* scroller = GetTileScroller())
        scroller->ClearItems();
    m_Tiles.fill(nullptr);
    m_Clones.clear();
    m_MonthText = m_LoggedIn = m_ResetIn = nullptr;
    BaseUnit::DestroyLayout();
}
}

// The game-services event manager: the held events, their popups and the loot-box operations. The
// grants are in sh_NimbrelEventManager_Reward.cpp.
#include "Src/Quests/sh_NimbrelEventManager.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Nimbrel/Context/ComplexEvent.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Event.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Map/sh_PopUpPiggyBreakOpen.h"
#include "Src/Map/sh_PopupAllLocationsUnlocked.h"
#include "Src/Map/sh_PopupLocationUnlocked.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Quests/sh_NimbrelEventValues.h"
#include "Src/Quests/sh_ServiceResultGate.h"
#include "Src/Shop/sh_RefundManager.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_PopupResourcesAdded.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <set>

namespace Skyhaul
{
namespace
{
using Nimbrel::Context::ComplexEvent;

constexpr const char* kEventsRefundType = "REFUND";
// Types are tested by whether they contain this text. Having no dash, it matches both the LOOTBOX-
// and the LOOTBOXBONUS- types, while the prefixes below tell the two apart.
constexpr const char* kEventsLootboxType = "LOOTBOX";
constexpr const char* kEventsChallengeLostType = "CHALLENGELOST";
constexpr const char* kEventsPiggyBankType = "PIGGYBANK";
constexpr const char* kEventsVideoAdRewardTypeName = "VIDEOADREWARD";
constexpr const char* kEventsFriendType = "FRIEND";
constexpr const char* kEventsLocationFlag = "locState";
constexpr const char* kEventsFlightButtonsId = "NavigationButtonsFlight";
// The "Type"s of the opened boxes the scripts hear about.
constexpr const char* kEventsLootboxPrefix = "LOOTBOX-";
constexpr const char* kEventsLootboxBonusPrefix = "LOOTBOXBONUS-";

// The comparison is exact, so a flag in capitals doesn't count as a resource.
bool EventsIsResourceFlag(const std::string& flag)
{
    static const std::set<std::string> flags = {"gems", "coins", "fuel", "stars", "souvenir", "smiles"};
    return flags.count(flag) != 0;
}

// Codes of purchased gems, coins, fuel and souvenirs.
int EventsPurchaseClass(int32_t code)
{
    // The result is a class number rather than a bool because ShowResourceEvents compares it
    // between events to keep purchases and other grants in separate popups.
    return code == 6 || code == 9 || code == 18 || code == 50 ? 1 : 0;
}

bool EventsContain(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Units are made on their first show: a popup that has not shown yet is made from its description.
template <typename Popup> Popup* EventsFindPopup(DialogManager& dialogs, const char* name)
{
    // Null when the unit can't be had or is of another class, so callers test the result.
    return dynamic_cast<Popup*>(dialogs.FindOrCreateUnit(name));
}

RefundManager* EventsRefundManager()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetRefundManager() : nullptr;
}
}

NimbrelEventManager::NimbrelEventManager() = default;

NimbrelEventManager::~NimbrelEventManager() = default;

void NimbrelEventManager::Init()
{
    Nimbrel::Manager* client = Nimbrel_Helper::GetManager();
    auto* module = client ? client->GetModule<Nimbrel::Modules::Event>() : nullptr;
    // Dropping the old handles first keeps a repeated Init from holding two sets. Without a module
    // the list stays empty and no events arrive.
    m_Listeners.clear();
    if (!module)
        return;
    auto* factory = module->GetFactory();
    m_Listeners.push_back(factory->GetAddedCallbacks().AddWeak(
        [this](Nimbrel::Context::Event* event, bool) { OnEventAdded(event); }, false));
    m_Listeners.push_back(factory->GetUpdatedCallbacks().AddWeak(
        [this](Nimbrel::Context::Event* event, bool) { OnEventUpdated(event); }, false));
    m_Listeners.push_back(factory->GetRemovedCallbacks().AddWeak(
        [this](Nimbrel::Context::Event* event, bool) { OnEventRemoved(event); }, false));
}

void NimbrelEventManager::Deinit() {}

void NimbrelEventManager::LoadPlayerData(const nlohmann::json&) {}

void NimbrelEventManager::OnStateEnter(int) {}

void NimbrelEventManager::OnStateLeave(int) {}

void NimbrelEventManager::OnEventAdded(Nimbrel::Context::Event* event)
{
    // An id completed earlier is ignored, so an event delivered again can't be granted or shown a
    // second time.
    if (!event || IsHandled(event->GetEid()))
        return;
    const std::string typeName = EventValues::TypeName(*event);
    // Complex events are held for Update to show, or for the loot-box calls. The refund manager is
    // told of each one here, whatever its type, while scripts hear just of those with a type.
    if (auto* complex = dynamic_cast<ComplexEvent*>(event)) {
        m_ComplexEvents[complex->GetEid()] = complex;
        if (RefundManager* refunds = EventsRefundManager())
            refunds->AddRefundEvent(complex);
        if (!typeName.empty())
            EventHelper::SendEvent("ComplexEventReceived", "Type", typeName.c_str());
        return;
    }
    // The event is stored before its type is looked at, because CompleteEvent below finds it
    // through this map.
    m_PlainEvents[event->GetEid()] = event;
    if (typeName.empty())
        return;
    if (EventsContain(typeName, kEventsVideoAdRewardTypeName)) {
        // The id is kept in the game data and the event stays held; unlike a friend event, it
        // isn't completed on arrival.
        if (GameData* data = GameData::GetInstance())
            data->SetVideoAdRewardEventId(event->GetEid());
    } else if (EventsContain(typeName, kEventsFriendType)) {
        // A friend event uses up one available invitation and is then completed at once, so its id
        // is recorded and a repeat doesn't take another.
        if (FriendsManager* friends = FriendsManager::GetInstance())
            friends->SetAvailableInvitations(friends->GetAvailableInvitations() - 1);
        CompleteEvent(event->GetEid(), true);
    }
}

void NimbrelEventManager::OnEventUpdated(Nimbrel::Context::Event* event)
{
    if (!event)
        return;
    const std::string id = event->GetEid();
    // The module deleted the old context, which may have been of the other kind.
    m_ComplexEvents.erase(id);
    m_PlainEvents.erase(id);
    if (auto* complex = dynamic_cast<ComplexEvent*>(event)) {
        // A handled event has already left both maps above and isn't put back, so ShowNextEvent
        // can't offer it again.
        if (IsHandled(id))
            return;
        // The refund manager gets the new context too, since the pointer it was given before is no
        // longer valid.
        if (RefundManager* refunds = EventsRefundManager())
            refunds->UpdateRefundEvent(complex);
        m_ComplexEvents[id] = complex;
        return;
    }
    m_PlainEvents[id] = event;
}

void NimbrelEventManager::OnEventRemoved(Nimbrel::Context::Event* event)
{
    if (!event)
        return;
    // The refund manager is told before the entry goes, and just for events still held here. One
    // that CompleteEvent has already dropped passes by without that call.
    const auto complex = m_ComplexEvents.find(event->GetEid());
    if (complex != m_ComplexEvents.end()) {
        if (RefundManager* refunds = EventsRefundManager())
            refunds->RemoveRefundEvent(complex->second);
        m_ComplexEvents.erase(complex);
    }
    m_PlainEvents.erase(event->GetEid());
}

void NimbrelEventManager::Clear()
{
    // The handled ids are kept on purpose of the checks above: events that arrive again after a
    // Clear are still recognised as done.
    m_ComplexEvents.clear();
    m_PlainEvents.clear();
}

bool NimbrelEventManager::IsHandled(const std::string& eventId) const
{
    return std::find(m_HandledEventIds.begin(), m_HandledEventIds.end(), eventId) != m_HandledEventIds.end();
}

void NimbrelEventManager::CompleteEvent(const std::string& eventId, bool now)
{
    // A second call for the same id does nothing, so Handle isn't called twice for one event.
    if (IsHandled(eventId))
        return;
    const auto complex = m_ComplexEvents.find(eventId);
    if (complex != m_ComplexEvents.end()) {
        complex->second->Handle(now);
        // This erase invalidates iterators to the entry, so a loop that may lead here has to walk
        // a copy, as ShowResourceEvents does.
        m_ComplexEvents.erase(complex);
    }
    const auto plain = m_PlainEvents.find(eventId);
    if (plain != m_PlainEvents.end()) {
        plain->second->Handle(now);
        m_PlainEvents.erase(plain);
    }
    // The id is recorded even if neither map held it, so the event is also ignored if it arrives
    // later.
    m_HandledEventIds.push_back(eventId);
}

const ComplexEvent* NimbrelEventManager::FindEvent(const std::string& id) const
{
    // Looks among the complex events alone; a plain event's id gives null.
    const auto found = m_ComplexEvents.find(id);
    return found != m_ComplexEvents.end() ? found->second : nullptr;
}

std::multimap<std::string, std::string> NimbrelEventManager::FindEventsByType(const std::string& prefix) const
{
    // Maps what follows the prefix to the event's id: "LOOTBOX-12" under "LOOTBOX-" gives key
    // "12". Events with the same type share a key, which is how the rewards of one box stay
    // together. An empty prefix takes every complex event that has a type, with the whole type as
    // key.
    std::multimap<std::string, std::string> found;
    for (const auto& [id, event] : m_ComplexEvents) {
        const std::string typeName = EventValues::TypeName(*event);
        if (typeName.empty() || (!prefix.empty() && !EventsContain(typeName, prefix.c_str())))
            continue;
        // A type no longer than the prefix gets an empty key, since there is nothing left to cut
        // out.
        found.emplace(typeName.size() > prefix.size() ? typeName.substr(prefix.size()) : std::string(), id);
    }
    return found;
}

int32_t NimbrelEventManager::GetLootboxCount(const char* prefix, bool firstValue) const
{
    const std::multimap<std::string, std::string> boxes = FindEventsByType(prefix ? prefix : "");
    if (firstValue) {
        int32_t value = 0;
        // The first key is the smallest as text, not as a number, so "10" comes before "9". No
        // boxes, or a key that doesn't parse, gives 0.
        return !boxes.empty() && EventValues::ParseDecimal(boxes.begin()->first, value) ? value : 0;
    }
    int32_t count = 0;
    // Counts distinct keys by jumping past the entries that share one: keys 3, 3, 3 and 7 make two
    // boxes, not four.
    for (auto it = boxes.begin(); it != boxes.end(); it = boxes.upper_bound(it->first))
        ++count;
    return count;
}

void NimbrelEventManager::ConsumeLootbox(const char* prefix, bool apply, const char* flagFilter)
{
    const std::string type = prefix ? prefix : "";
    // The ids are copied out before rewards are applied, so the walk below doesn't depend on
    // m_ComplexEvents staying unchanged.
    const std::multimap<std::string, std::string> boxes = FindEventsByType(type);
    const std::string filter = flagFilter ? KettleCore::Utilities::TextHelper::ToLower(flagFilter) : "";
    std::map<std::string, int32_t> amounts;
    std::string souvenirType;
    if (!boxes.empty()) {
        // One call deals with a single box: the entries under the smallest key in text order.
        // Further boxes need further calls.
        const auto [first, last] = boxes.equal_range(boxes.begin()->first);
        for (auto it = first; it != last; ++it) {
            // Looked up again by id, since applying an earlier reward may have removed this event.
            const ComplexEvent* event = FindEvent(it->second);
            if (!event)
                continue;
            if (apply) {
                // The filter was lowered before this exact comparison. An empty filter applies the
                // whole box; otherwise events with another flag stay held for a later call.
                if (filter.empty() || event->GetFlag() == filter)
                    ApplyEventReward(it->second, true);
                continue;
            }
            int32_t amount = 0;
            // An event without a readable amount is left out of the report, so its flag is later
            // reported as 0 unless another event supplies it.
            if (!EventValues::Amount(*event, amount))
                continue;
            amounts[event->GetFlag()] = amount;
            if (event->GetFlag() == "souvenir")
                souvenirType = EventValues::KeyText(*event);
        }
    }
    if (apply) {
        EventHelper::SendEvent("RefreshOffersUI");
        return;
    }
    // Without apply the call just reports the box's contents and grants nothing. Prefixes other
    // than these two end here with no script event.
    if (type != kEventsLootboxPrefix && type != kEventsLootboxBonusPrefix)
        return;
    auto amountOf = [&amounts](const char* flag) {
        const auto found = amounts.find(flag);
        return found != amounts.end() ? found->second : 0;
    };
    // This is sent even when no box was found, with zero amounts and an empty souvenir type.
    EventHelper::SendEvent("LootboxOpened", "Type", type.c_str(), "Coins", amountOf("coins"), "Gems",
                           amountOf("gems"), "Fuel", amountOf("fuel"), "Souvenir", amountOf("souvenir"),
                           "SouvenirType", souvenirType.c_str());
}

void NimbrelEventManager::Update(float)
{
    if (m_ComplexEvents.empty())
        return;
    // Events stay held while the gate is shut, so they are tried again on a later update.
    if (ServiceResultsMayShow())
        ShowNextEvent();
}

void NimbrelEventManager::ShowNextEvent()
{
    DialogManager* dialogs = DialogManager::GetInstance();
    if (!dialogs || !dialogs->CanShowPopup())
        return;
    bool popupFound = false;
    // Resource grants go first. Location events get their turn just when no resource popup was
    // found, so the two kinds don't open together.
    ShowResourceEvents(popupFound);
    if (!popupFound)
        ShowLocationEvents();
}

void NimbrelEventManager::ShowResourceEvents(bool& popupFound)
{
    // Dereferenced without a test because ShowNextEvent has already checked the instance.
    DialogManager& dialogs = *DialogManager::GetInstance();
    PopupResourcesAdded* popup = nullptr;
    bool lookedUp = false;
    int added = 0;
    int lastClass = 0;
    // A step may complete events: walk a copy.
    const std::map<std::string, ComplexEvent*> events = m_ComplexEvents;
    for (const auto& [id, event] : events) {
        // The count test must come first: if a step completed this event, the copy's pointer may
        // no longer be valid, and reading its flag would be an error.
        if (m_ComplexEvents.count(id) == 0 || !EventsIsResourceFlag(event->GetFlag()))
            continue;
        const std::string typeName = EventValues::TypeName(*event);
        // Every type the refund manager files is its own to apply and to mark handled.
        if (EventsContain(typeName, kEventsRefundType))
            continue;
        // These stay held and out of this popup; loot boxes are taken through ConsumeLootbox.
        if (EventsContain(typeName, kEventsLootboxType) || EventsContain(typeName, kEventsChallengeLostType))
            continue;
        if (EventsContain(typeName, kEventsPiggyBankType)) {
            const char* top = dialogs.GetTopUnitId();
            // The piggy bank's main screen has to leave before the break-open popup can come. The
            // event isn't removed here, so a later update finds it again and gets to TryShow once
            // nothing, or just the flight buttons, is on top.
            if (top && std::strcmp(top, PopupPiggyBankMain::kUnitId) == 0)
                dialogs.HideTopUnit(true);
            else if (!top || std::strcmp(top, kEventsFlightButtonsId) == 0)
                if (auto* piggy = EventsFindPopup<PopUpPiggyBreakOpen>(dialogs, PopUpPiggyBreakOpen::kUnitId))
                    piggy->TryShow();
            continue;
        }
        const int purchaseClass = EventsPurchaseClass(event->GetCode());
        // The first accepted event sets the class for the whole popup. Codes 6, 9, 3 and 18 give
        // classes 1, 1, 0 and 1, so 6, 9 and 18 share a popup, if the limit allows, and 3 stays
        // held for a later one.
        if (added >= kMaxEventsPerPopup || (added > 0 && purchaseClass != lastClass))
            continue;
        lastClass = purchaseClass;
        // The popup is looked up when the first fitting event turns up, so it isn't created
        // needlessly. The flag also remembers a failed lookup, which a null pointer alone
        // couldn't.
        if (!lookedUp) {
            lookedUp = true;
            popup = EventsFindPopup<PopupResourcesAdded>(dialogs, DialogManager::kResourcesAddedId);
        }
        if (!popup)
            continue;
        // The popup gets the id, not the pointer, and the event stays in m_ComplexEvents.
        popup->AddEventId(id);
        if (purchaseClass != 0)
            popup->SetPurchase(true);
        ++added;
    }
    if (!popup)
        return;
    // Set as soon as a popup was found, which makes ShowNextEvent leave the location events for
    // another update.
    popupFound = true;
    SetPurchaseWaitIndicator(false);
    if (added == 0)
        return;
    dialogs.ShowPopup(kResourcesAddedPopup);
    EventHelper::SendEvent("RefreshOffersUI");
}

void NimbrelEventManager::ShowLocationEvents()
{
    DialogManager& dialogs = *DialogManager::GetInstance();
    // The first location event with a "key" decides what happens, and each path below it returns,
    // so one call opens at most one location popup.
    for (auto it = m_ComplexEvents.begin(); it != m_ComplexEvents.end(); ++it) {
        ComplexEvent* event = it->second;
        if (event->GetFlag() != kEventsLocationFlag || !event->GetJson().contains("key"))
            continue;
        if (event->GetCode() == kAllLocationsCode) {
            auto* popup =
                EventsFindPopup<PopupAllLocationsUnlocked>(dialogs, PopupAllLocationsUnlocked::kUnitId);
            // Until it opens the popup keeps the events it was given.
            if (!popup || !popup->GetEvents().empty())
                return;
            // Gathers this event and the later location events into one popup. This walk doesn't
            // ask for a "key", so those without one join as well.
            for (auto later = it; later != m_ComplexEvents.end(); ++later)
                if (later->second->GetFlag() == kEventsLocationFlag)
                    popup->AddEvent(later->second);
            dialogs.ShowPopup(kAllLocationsPopup);
            return;
        }
        const int32_t location = EventValues::LocationKey(*event);
        auto* popup = EventsFindPopup<PopupLocationUnlocked>(dialogs, PopupLocationUnlocked::kUnitId);
        // The popup must be free and must accept the event before it is shown. If a test fails the
        // event stays held and is tried again on a later update.
        if (popup && location >= 1 && !popup->GetPendingEvent() && popup->SetLocationEvent(location, event))
            dialogs.ShowPopup(kLocationPopup);
        return;
    }
}
}

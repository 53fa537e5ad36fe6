// The refund manager: filing the service's refund events per purchase, the popup trigger and taking the
// refunded resources back.
#include "Src/Shop/sh_RefundManager.h"

#include "Framework/UI/ovUI_Action.h"
#include "Nimbrel/Context/ComplexEvent.h"
#include "Plinth/Plinth.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/Quests/sh_NimbrelEventValues.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Skyhaul
{
namespace
{
using Nimbrel::Context::ComplexEvent;

// Turns service events into entries grouped by purchase id, each holding a borrowed event pointer,
// its own copy of the event id and a handled flag. Add, update and remove calls keep the entries
// in step with the service's records. The update queues the popup while an entry is unhandled, and
// ApplyRefund then changes the balances and sets the flags that stop the popup from returning.
constexpr const char* kRefundMetaData = "metaData";
constexpr const char* kRefundPurchaseId = "purchaseID";
constexpr const char* kRefundTimeStamp = "timeStamp";
constexpr int32_t kRefundHandlerResult = 3;

// Pairs a resource name with the call that changes its balance. The lambdas capture nothing, which
// lets them convert to plain function pointers. A name without a row changes no balance.
const struct
{
    const char* resource;
    void (*add)(GameData&, int32_t);
} kRefundResources[] = {
    {"coins", [](GameData& data, int32_t amount) { data.AddCoins(amount, RefundManager::kRefundSource); }},
    {"gems", [](GameData& data, int32_t amount) { data.AddGems(amount, RefundManager::kRefundSource); }},
    {"fuel", [](GameData& data, int32_t amount) { data.AddFuel(amount, RefundManager::kRefundSource); }},
    {"stars", [](GameData& data, int32_t amount) { data.AddStars(amount, RefundManager::kRefundSource); }},
    {"smiles", [](GameData& data, int32_t amount) { data.AddSmiles(amount, RefundManager::kRefundSource); }},
};

const nlohmann::json* RefundMetaData(const ComplexEvent& event)
{
    return Json::FindObject(event.GetJson(), kRefundMetaData);
}
}

std::string RefundEntry::GetResource() const
{
    return complexEvent ? complexEvent->GetFlag() : std::string();
}

// The sign is kept as the service sent it, and a failed read gives 0.
int32_t RefundEntry::GetAmount() const
{
    int32_t amount = 0;
    return complexEvent && EventValues::Amount(*complexEvent, amount) ? amount : 0;
}

std::string RefundEntry::GetPurchaseId() const
{
    const nlohmann::json* metaData = complexEvent ? RefundMetaData(*complexEvent) : nullptr;
    const std::string* id = metaData ? Json::FindString(*metaData, kRefundPurchaseId) : nullptr;
    return id ? *id : std::string();
}

int64_t RefundEntry::GetTimeStamp() const
{
    const nlohmann::json* metaData = complexEvent ? RefundMetaData(*complexEvent) : nullptr;
    int64_t stamp = 0;
    return metaData && Json::ReadInt64(Json::GetOrNull(*metaData, kRefundTimeStamp), stamp) ? stamp : 0;
}

RefundManager::RefundManager() : EventHandler(kHandlerName) {}

// Init may never have run, so leaving the dispatcher depends on having joined it.
RefundManager::~RefundManager()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

// The bus exists only once the context's constructor has run.
void RefundManager::Init()
{
    if (!IsRegisteredAsEventHandler())
        RegisterAsEventHandler();
}

void RefundManager::Update(float)
{
    DialogManager* dialogs = DialogManager::GetInstance();
    PLINTH_ASSERT(dialogs);
    // A refund stays pending until ApplyRefund marks it, so without the queue check another popup
    // would be queued on every update while the first still waits.
    if (AllRefundsHandled() || dialogs->GetQueuedPopupCount() > 0 || !GetNextPendingRefund())
        return;
    const Orvane::UI::ActionParameters show("", kPopupUnit, true, false, false, nullptr, "", 0);
    dialogs->QueuePopup(&show);
}

void RefundManager::AddRefundEvent(ComplexEvent* event)
{
    if (!event)
        return;
    const std::string typeName = EventValues::TypeName(*event);
    if (typeName.find(kRefundType) == std::string::npos)
        return;
    const nlohmann::json* metaData = RefundMetaData(*event);
    const std::string* purchaseId = metaData ? Json::FindString(*metaData, kRefundPurchaseId) : nullptr;
    if (!purchaseId)
        return;
    auto entry = std::make_unique<RefundEntry>();
    entry->complexEvent = event;
    // The id is copied so that the entry can still be matched when the service replaces the record
    // behind the pointer.
    entry->eventId = event->GetEid();
    m_Refunds[*purchaseId].push_back(std::move(entry));
}

void RefundManager::UpdateRefundEvent(ComplexEvent* event)
{
    if (!event)
        return;
    // The map is keyed by purchase, not by event, so finding an event id means walking all lists.
    // Only the pointer changes: the entry keeps its place and its handled flag.
    for (auto& [purchase, list] : m_Refunds)
        for (const std::unique_ptr<RefundEntry>& entry : list)
            if (entry->eventId == event->GetEid())
                entry->complexEvent = event;
}

void RefundManager::RemoveRefundEvent(const ComplexEvent* event)
{
    if (!event)
        return;
    for (auto purchase = m_Refunds.begin(); purchase != m_Refunds.end();) {
        RefundList& list = purchase->second;
        // remove_if keeps the order of the remaining entries, so the popup's lines stay in arrival
        // order.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [event](const std::unique_ptr<RefundEntry>& entry) {
                                      return entry->eventId == event->GetEid();
                                  }),
                   list.end());
        purchase = list.empty() ? m_Refunds.erase(purchase) : std::next(purchase);
    }
}

// With no refunds at all the answer is true.
bool RefundManager::AllRefundsHandled() const
{
    for (const auto& [purchase, list] : m_Refunds)
        for (const std::unique_ptr<RefundEntry>& entry : list)
            if (!entry->handled)
                return false;
    return true;
}

// The list comes back whole, including entries already handled: one handled and one pending entry
// return both. Code that walks it has to skip the handled ones itself.
RefundManager::RefundList* RefundManager::GetNextPendingRefund()
{
    for (auto& [purchase, list] : m_Refunds)
        if (std::any_of(list.begin(), list.end(),
                        [](const std::unique_ptr<RefundEntry>& entry) { return !entry->handled; }))
            return &list;
    return nullptr;
}

void RefundManager::ApplyRefund(RefundList& list)
{
    const NimbrelEventManager* events = Manager::Find<NimbrelEventManager>();
    GameData* data = GameData::GetInstance();
    PLINTH_ASSERT(events && data);
    for (const std::unique_ptr<RefundEntry>& entry : list) {
        if (entry->handled)
            continue;
        // Marked before the lookup, so an entry whose event is gone is closed as well and no entry
        // is applied twice.
        entry->handled = true;
        if (!entry->complexEvent || !events->FindEvent(entry->eventId))
            continue;
        const std::string resource = entry->GetResource();
        // The amount is added with its own sign, so a refund of 500 coins has to arrive as -500 to
        // lower the balance.
        for (const auto& row : kRefundResources)
            if (resource == row.resource)
                row.add(*data, entry->GetAmount());
        // Reached even when no row matched, so an event with an unlisted resource is still
        // reported as handled.
        entry->complexEvent->Handle(true);
    }
}

int32_t RefundManager::HandleEvent(const Orvane::CEvent&)
{
    return kRefundHandlerResult;
}
}

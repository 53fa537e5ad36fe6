// The refunds of store purchases: the game service's complex events whose "typeName" contains "REFUND",
// kept per purchase id in arrival order until the player has seen them in the refund popup, which the
// manager queues whenever a refund is pending and no other popup waits. The events are the event
// module's records: the event manager tells the manager of every change, so an entry never outlives its
// record. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Context
{
class ComplexEvent;
}

namespace Skyhaul
{
// One refunded resource of a purchase. The reads come from the service's entry: a member of another
// type counts as missing, and every read is empty or 0 without an event.
struct RefundEntry
{
    Nimbrel::Context::ComplexEvent* complexEvent = nullptr;
    std::string eventId;
    bool handled = false;

    // The event's "flag".
    std::string GetResource() const;
    // The event's "value" when it is a whole number of int range.
    int32_t GetAmount() const;
    // "metaData" -> "purchaseID".
    std::string GetPurchaseId() const;
    // "metaData" -> "timeStamp", milliseconds since 1970.
    int64_t GetTimeStamp() const;
};

class RefundManager : public EventHandler
{
public:
    using RefundList = std::vector<std::unique_ptr<RefundEntry>>;

    static constexpr const char* kHandlerName = "RefundManager";
    static constexpr const char* kRefundType = "REFUND";
    static constexpr const char* kPopupUnit = "PopupRefund";
    static constexpr const char* kRefundSource = "REFUND";

    RefundManager();
    ~RefundManager() override;

    // Joins the engine's event dispatcher; subscribes to nothing.
    void Init();
    // Queues the refund popup while a refund with a list to show is pending and no popup waits.
    void Update(float dt);

    // Files an event whose text "typeName" contains "REFUND" (letter case counts) and whose object
    // "metaData" holds a text "purchaseID"; any other event is left out.
    void AddRefundEvent(Nimbrel::Context::ComplexEvent* event);
    // The entries of the event's id follow its new record.
    void UpdateRefundEvent(Nimbrel::Context::ComplexEvent* event);
    // The entry of the event's id goes, and its purchase with its last entry.
    void RemoveRefundEvent(const Nimbrel::Context::ComplexEvent* event);

    bool AllRefundsHandled() const;
    // The first purchase, by id, with any entry not handled; null when none.
    RefundList* GetNextPendingRefund();
    // Takes back each entry's resource from the player's balances with the source "REFUND" and reports
    // the event handled to the service at once. An entry whose event the event manager no longer holds
    // is handled with nothing taken back: it would otherwise keep the popup coming with nothing to say.
    void ApplyRefund(RefundList& list);

    const std::map<std::string, RefundList>& GetRefunds() const { return m_Refunds; }

    int32_t HandleEvent(const Orvane::CEvent& event) override;

private:
    std::map<std::string, RefundList> m_Refunds;
};
}

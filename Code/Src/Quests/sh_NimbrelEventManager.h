// The game-side keeper of the game service's events: it listens to the client's event module, holds the
// module's contexts of the events not yet handled (never copies: the listeners replace or drop a held
// pointer inside every change of the module), tells the refund manager and the scripts about new ones,
// opens the popup that presents them when the screen allows it, grants their resources and marks each
// handled on the service once. A member of the managers list. Main thread only.
#pragma once

#include "Src/sh_Manager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Context
{
class ComplexEvent;
class Event;
}

namespace Skyhaul
{
class NimbrelEventManager : public Manager
{
public:
    // The popups' slots in the dialog manager's table.
    static constexpr int kResourcesAddedPopup = 44;
    static constexpr int kAllLocationsPopup = 19;
    static constexpr int kLocationPopup = 21;
    // One resources popup shows at most this many events.
    static constexpr int kMaxEventsPerPopup = 5;
    // The code of a "locState" event that unlocks every location at once.
    static constexpr int32_t kAllLocationsCode = 171;
    // The video-ad reward code that is completed before its grant.
    static constexpr int32_t kCompletedFirstCode = 175;
    // Souvenir keys name a location and a souvenir of two decimal digits each.
    static constexpr int32_t kMaxSouvenirKeyPart = 99;

    NimbrelEventManager();
    ~NimbrelEventManager() override;

    // Registers the listeners with the event module of the bridge's client; nothing without one.
    void Init() override;
    void Deinit() override;
    // Shows the next event popup when the screen allows it.
    void Update(float dt) override;
    void LoadPlayerData(const nlohmann::json& playerData) override;
    void OnStateEnter(int state) override;
    void OnStateLeave(int state) override;

    // The module's changes; called inside them, with its context.
    void OnEventAdded(Nimbrel::Context::Event* event);
    void OnEventUpdated(Nimbrel::Context::Event* event);
    void OnEventRemoved(Nimbrel::Context::Event* event);

    // Forgets every held event (the contexts are the module's); the handled ids stay.
    void Clear();
    // Sends "handle-event" for a held event and drops it; an id is handled once, also when not held.
    void CompleteEvent(const std::string& eventId, bool now);
    bool IsHandled(const std::string& eventId) const;

    // The held complex event of that id, or null.
    const Nimbrel::Context::ComplexEvent* FindEvent(const std::string& id) const;
    // The held complex events whose "typeName" contains the prefix (every one with a type name for an
    // empty prefix), keyed bytewise by the type name without its first prefix-length characters.
    std::multimap<std::string, std::string> FindEventsByType(const std::string& prefix) const;
    // Grants a held complex event's resources, reports them and completes the event; an id not held is
    // only completed.
    void ApplyEventReward(const std::string& id, bool now);
    // With firstValue the decimal value of the smallest suffix, else the number of distinct suffixes.
    int32_t GetLootboxCount(const char* prefix, bool firstValue) const;
    // The events of the smallest suffix: granted (those of the flag filter, every one without it), or
    // told to the scripts as "LootboxOpened".
    void ConsumeLootbox(const char* prefix, bool apply, const char* flagFilter);

    // The resources popup, then the location popups, for the held events.
    void ShowNextEvent();

    // "REGULAR" without a text "typeName", "TYPE_UNDEFINED" (reported) for an empty one, else the text.
    static std::string GetEventTypeName(const Nimbrel::Context::ComplexEvent& event);
    // The "key" "<location>.<souvenir>", both decimal and in range; false (reported for a text of the
    // wrong shape) otherwise.
    static bool ParseSouvenirKey(const Nimbrel::Context::ComplexEvent& event, int32_t& location,
                                 int32_t& souvenir);
    static void ReportShopPurchase(const std::string& typeName, const char* resource, int32_t amount);
    static void ReportConsumablePurchase(const std::string& typeName, int32_t location,
                                         const std::string& item, int32_t amount);
    static void ReportAccountReward(const char* resource, int32_t amount);

private:
    using Listener = std::function<void(Nimbrel::Context::Event*, bool)>;

    void ShowResourceEvents(bool& popupFound);
    void ShowLocationEvents();

    std::map<std::string, Nimbrel::Context::ComplexEvent*> m_ComplexEvents;
    std::map<std::string, Nimbrel::Context::Event*> m_PlainEvents;
    std::vector<std::string> m_HandledEventIds;
    // The module's lists hold these weakly: they go with the manager.
    std::vector<std::shared_ptr<Listener>> m_Listeners;
};
}

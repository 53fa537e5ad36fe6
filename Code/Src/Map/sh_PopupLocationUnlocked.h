// The popup that announces a location the game service unlocked for free ("Popup_LocationUnlocked",
// popup 21). The service's event manager hands it one "locState" event at a time: the unlock is
// reported to analytics at once, the popup's "Text" objects name the location when it shows, the
// event is completed at the event manager then, and closing the popup restarts the game-services
// session while the player data does not show the location unlocked yet. The pieces the batch popup
// (PopupAllLocationsUnlocked) shares with it are static members here. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <string>

namespace Nimbrel::Context
{
class Event;
}

namespace Skyhaul
{
class NimbrelEventManager;

class PopupLocationUnlocked : public BaseUnit
{
public:
    static constexpr const char* kUnitId = "Popup_LocationUnlocked";
    static constexpr int kPopupId = 21;
    // The type name of the service's free-unlock events.
    static constexpr const char* kUnlockEventType = "locState";
    static constexpr const char* kNamePhrase = "LOCATION_%02i";
    static constexpr const char* kFallbackName = "Location %i";

    PopupLocationUnlocked();
    ~PopupLocationUnlocked() override;

    // Takes the location and the event (not owned; it must live until the next activation) when none
    // is pending, and reports the unlock; false, changing nothing, while one is pending.
    bool SetLocationEvent(int location, Nimbrel::Context::Event* event);
    Nimbrel::Context::Event* GetPendingEvent() const { return m_PendingEvent; }
    int32_t GetLocation() const { return m_Location; }
    // Names the location in the "Text" objects, then completes the pending event and forgets it.
    void Activate(bool fade) override;
    // Restarts the session while the location is still locked in the player data.
    void Deactivate(bool fade) override;

    // Shared with the batch popup.
    // "location_unlock" with the location "LOCxx" and the offer "free".
    static void ReportFreeUnlock(int32_t location);
    // The player data's state of the location is locked (0).
    static bool IsStillLocked(int32_t location);
    // The first event manager of the game's managers; null when there is none.
    static NimbrelEventManager* FindEventManager();
    static void RestartSession();
    // The event's "typeName"; empty when it has none or it is no text.
    static std::string GetEventType(const Nimbrel::Context::Event& event);
    // The location a "locState" event's "data" names by its "key", a number or decimal text. 0 for
    // an event of another type; also 0, logged, for one without such a key or with a key of another
    // kind or value 0.
    static int32_t GetEventLocation(const Nimbrel::Context::Event& event);

private:
    int32_t m_Location = -1;
    Nimbrel::Context::Event* m_PendingEvent = nullptr;
};
}

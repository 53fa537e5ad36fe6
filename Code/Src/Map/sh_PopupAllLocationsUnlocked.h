// The popup that announces a batch of locations the game service unlocked for free
// ("Popup_AllLocationsUnlocked", popup 19). It collects the service's events until it shows; then each
// free unlock of the batch is reported, every event is completed at the event manager (the last with
// the flag set) and dropped, and, when a location of the batch is still locked in the player data,
// closing the popup restarts the game-services session. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <deque>

namespace Nimbrel::Context
{
class Event;
}

namespace Skyhaul
{
class PopupAllLocationsUnlocked : public BaseUnit
{
public:
    static constexpr const char* kUnitId = "Popup_AllLocationsUnlocked";
    static constexpr int kPopupId = 19;

    PopupAllLocationsUnlocked();
    ~PopupAllLocationsUnlocked() override;

    // Not owned; it must live until the next activation.
    void AddEvent(Nimbrel::Context::Event* event);
    const std::deque<Nimbrel::Context::Event*>& GetEvents() const { return m_Events; }
    // Without an event manager the events stay uncompleted; they are dropped all the same.
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    bool NeedsRestart() const { return m_NeedsRestart; }

private:
    // Reports the free unlocks in order up to the first location still locked; false when there is one.
    bool AllApplied() const;

    std::deque<Nimbrel::Context::Event*> m_Events;
    bool m_NeedsRestart = false;
};
}

// The free-unlock popup of a batch of locations.
#include "Src/Map/sh_PopupAllLocationsUnlocked.h"

#include "Nimbrel/Context/Event.h"
#include "Src/Map/sh_PopupLocationUnlocked.h"
#include "Src/Quests/sh_NimbrelEventManager.h"

namespace Skyhaul
{
PopupAllLocationsUnlocked::PopupAllLocationsUnlocked() = default;

PopupAllLocationsUnlocked::~PopupAllLocationsUnlocked() = default;

void PopupAllLocationsUnlocked::AddEvent(Nimbrel::Context::Event* event)
{
    // Only the pointer is kept: the event must be non-null and stay alive until Activate has
    // completed it.
    m_Events.push_back(event);
}

bool PopupAllLocationsUnlocked::AllApplied() const
{
    // Events without a location are skipped, and the first location still locked ends the walk. An
    // empty batch counts as applied.
    for (const Nimbrel::Context::Event* event : m_Events) {
        const int32_t location = PopupLocationUnlocked::GetEventLocation(*event);
        if (location == 0)
            continue;
        PopupLocationUnlocked::ReportFreeUnlock(location);
        if (PopupLocationUnlocked::IsStillLocked(location))
            return false;
    }
    return true;
}

void PopupAllLocationsUnlocked::Activate(bool fade)
{
    BaseUnit::Activate(fade);
    m_NeedsRestart = !AllApplied();
    // Only the last event passes true: three events give false, false, true. The check above comes
    // first because the list is emptied afterwards.
    if (NimbrelEventManager* events = PopupLocationUnlocked::FindEventManager())
        for (size_t i = 0; i < m_Events.size(); ++i)
            events->CompleteEvent(m_Events[i]->GetEid(), i + 1 == m_Events.size());
    m_Events.clear();
}

void PopupAllLocationsUnlocked::Deactivate(bool fade)
{
    BaseUnit::Deactivate(fade);
    // The restart waits until the popup closes, so the player sees it first.
    if (m_NeedsRestart)
        PopupLocationUnlocked::RestartSession();
}
}

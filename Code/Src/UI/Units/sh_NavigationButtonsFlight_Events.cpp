// The game events the flight's navigation bar hears: units shown, tournaments and offers changed,
// counters and tutorials. The video-ads offer is mirrored as the map's unit mirrors it
// (sh_NavigationShared.cpp).
#include "Src/UI/Units/sh_NavigationButtonsFlight.h"

#include "Core/Event/sh_Event.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/sh_GameContext.h"

#include <string>

namespace Skyhaul
{
namespace
{
// Turns game events into changes of the bar and of the player data behind it. HandleEvent passes
// on only events of the game's own Event class. HandleGameEvent then runs two separate chains: the
// first, for orientation changes and shown units, is skipped while this unit is inactive; the
// second is tested in either state, so the tournament flag and the mirrored offers stay current in
// the background. Refreshes are unforced, and so idle during a tutorial, except for a shown unit
// and an activated tutorial.
const GameplayManager* NavEventsGameplay()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetGameplayManager() : nullptr;
}
}

int32_t NavigationButtonsFlight::HandleEvent(const Orvane::CEvent& event)
{
    if (const auto* game = dynamic_cast<const Event*>(&event))
        HandleGameEvent(*game);
    return 1;
}

void NavigationButtonsFlight::HandleGameEvent(const Event& event)
{
    const char* name = event.GetName();
    const GameplayManager* gameplay = NavEventsGameplay();
    const int32_t location = gameplay ? gameplay->GetCurrentLocation() : -1;

    if (!IsInactive()) {
        if (Orvane::UI::TextIs(name, "DEVICE_ORIENTATION_CHANGED")) {
            ApplyNotchOffsets();
            ArrangeButtons(false);
        } else if (Orvane::UI::TextIs(name, "ActivatedUnit")) {
            ArrangeButtons(true);
            const std::string unit = event.GetArg<const char*>("Name");
            if (unit == "LevelSelection") {
                m_TournamentEntry = false;
                const TournamentManager* tournaments = TournamentManager::GetInstance();
                // For types 0 and 1, a cache key such as "skip_trn_menu_1" gets the name of the
                // tournament running at this location, and is emptied when that type does not run.
                // A running tournament without data leaves the key as it was.
                for (int32_t type = 0; type <= 1; ++type) {
                    const std::string key = kSkipTournamentMenuKey + std::to_string(type);
                    if (tournaments &&
                        tournaments->GetTournamentState(location, type) == kTournamentRunning) {
                        if (const TournamentData* data = tournaments->GetTournamentData(location, type))
                            SavesHelper::SaveCacheString(key, data->GetName());
                    } else {
                        SavesHelper::SaveCacheString(key, "");
                    }
                }
            } else if (unit == "TournamentBase" || unit == "DailyTournamentBase") {
                const int32_t type = unit == "TournamentBase" ? 0 : 1;
                m_TournamentEntry = gameplay && gameplay->IsTournamentType(type);
                // The type changes only on a real entry; otherwise the last one stays.
                if (m_TournamentEntry)
                    m_TournamentType = type;
                SavesHelper::SaveCacheString(kSkipTournamentMenuKey + std::to_string(type), "");
            }
        }
    }

    if (Orvane::UI::TextIs(name, "TOURNAMENT_UPDATED")) {
        // The flag is only raised here; showing a level selection or tournament unit is what can
        // lower it.
        if (!m_TournamentEntry)
            m_TournamentEntry = IsTournamentRunning();
        if (!IsInactive()) {
            // The buttons are swapped first, since arranging the bar reads their visibility.
            RefreshTournamentButtons();
            ArrangeButtons(false);
        }
    } else if (Orvane::UI::TextIs(name, "OFFER_DELETED")) {
        // Changes the player data alone; the bar shows it at its next refresh.
        NavigationShared::ApplyDeletedOffer(event.GetArg<int32_t>("ID"));
    } else if (Orvane::UI::TextIs(name, "OFFER_CHANGED")) {
        NavigationShared::ApplyChangedOffer(event.GetArg<int32_t>("ID"), kHandlerName);
        ArrangeButtons(false);
    } else if (Orvane::UI::TextIs(name, "OFFER_PROCESSED") || Orvane::UI::TextIs(name, "OFFER_REMOVED")) {
        const int32_t id = event.GetArg<int32_t>("ID");
        // An event with ID -1 is ignored, even if the piggy bank's offer id is -1 too.
        if (id != -1 && id == PopupPiggyBankMain::GetPiggyBankOfferId())
            ArrangeButtons(false);
    } else if (Orvane::UI::TextIs(name, "CountersUpdated")) {
        if (m_PiggyButton && m_PiggyButton->IsVisible())
            ArrangeButtons(false);
    } else if (Orvane::UI::TextIs(name, "TutorialActivated")) {
        // Forced, because a plain call returns early while a tutorial is active.
        ArrangeButtons(true);
    }
}
}

// The game events the map unit hears while it is active: units shown over it and gone again, tutorials,
// the player data, offers and counters.
#include "Src/UI/Units/sh_MapBasicUnit.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Map/sh_ZoomRenderer.h"
#include "Src/Shop/sh_OfferTimeButton.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_NavigationShared.h"

#include <string>

namespace Skyhaul
{
int32_t MapBasicUnit::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game || !IsActive())
        return 1;
    const char* name = game->GetName();
    using Orvane::UI::TextIs;

    if (TextIs(name, "DEVICE_ORIENTATION_CHANGED")) {
        ApplyNotchOffsets();
        RefreshAll();
    } else if (TextIs(name, "ActivatedUnit") || TextIs(name, "DeactivatedUnit")) {
        // The map's own activation is no unit over it.
        if (std::string(game->GetArg<const char*>("Name")) == GetId())
            return 1;
        if (TextIs(name, "ActivatedUnit")) {
            OnPause();
            return 1;
        }
        const DialogManager* dialogs = DialogManager::GetInstance();
        if (dialogs && dialogs->GetUnitStack().empty()) {
            if (Orvane::CSoundModule* sound = Orvane::CSoundModule::GetInstance())
                sound->StopGroup(kDialogSoundGroup);
            OnResume();
        }
    } else if (TextIs(name, "KillActiveTutorial")) {
        SetButtonsEnabled(true);
        if (m_ZoomRenderer) {
            m_ZoomRenderer->SetScrollLocked(false);
            m_ZoomRenderer->SetZoomLocked(false);
        }
    } else if (TextIs(name, "TutorialCompleted")) {
        SetButtonsEnabled(true);
    } else if (TextIs(name, "TutorialActivated")) {
        RefreshAll(true);
    } else if (TextIs(name, "PLAYER_DATA_UPDATED")) {
        ResetAllControls();
        HideOffersBadge();
    } else if (TextIs(name, "OFFER_DELETED")) {
        const int32_t id = game->GetArg<int32_t>("ID");
        if (id >= 0 && m_OfferButton)
            m_OfferButton->RemoveOffer(id);
        NavigationShared::ApplyDeletedOffer(id);
    } else if (TextIs(name, "OFFER_CHANGED")) {
        NavigationShared::ApplyChangedOffer(game->GetArg<int32_t>("ID"), kHandlerName);
        RefreshAll();
    } else if (TextIs(name, "OFFER_PROCESSED") || TextIs(name, "OFFER_REMOVED")) {
        const int32_t id = game->GetArg<int32_t>("ID");
        if (id != -1 && id == PopupPiggyBankMain::GetPiggyBankOfferId())
            RefreshAll();
    } else if (TextIs(name, "CountersUpdated")) {
        if (m_PiggyButton && m_PiggyButton->IsVisible())
            RefreshAll();
    }
    return 1;
}
}

// The terms-of-service popup.
#include "Src/UI/Units/sh_PopupTermsOfService.h"

#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"

namespace Skyhaul
{
PopupTermsOfService::PopupTermsOfService()
{
    AddAction("AcceptTermsOfService", this, &PopupTermsOfService::AcceptTermsOfService);
}

PopupTermsOfService::~PopupTermsOfService() = default;

void PopupTermsOfService::AcceptTermsOfService(Orvane::UI::ActionParameters* parameters)
{
    // The acceptance is stored before the dialog manager is looked up, so it is kept even when
    // there is no manager to hide the popup.
    SavesHelper::SetTermsAccepted(1);
    if (DialogManager* dialogs = DialogManager::GetInstance())
        dialogs->HideUnit(parameters);
}
}

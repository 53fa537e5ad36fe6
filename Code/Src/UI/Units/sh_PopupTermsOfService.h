// The popup that asks the player to accept the terms of service; the dialog manager's service checks
// open it while the save-slot record has no acceptance. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

namespace Skyhaul
{
class PopupTermsOfService : public BaseUnit
{
public:
    static constexpr const char* kUnitId = "Popup_TermsOfService";

    PopupTermsOfService();
    ~PopupTermsOfService() override;

    // "AcceptTermsOfService": the acceptance stored for saving, then the popup the button's action names
    // hidden with that action's parameters.
    void AcceptTermsOfService(Orvane::UI::ActionParameters* parameters);
};
}

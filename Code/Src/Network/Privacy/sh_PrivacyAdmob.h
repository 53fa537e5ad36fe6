// Stand-in for the ads-consent bridge that the game context embeds: records its calls in StandInLog.
// Main thread only.
#pragma once

#include "AdSystem/IPrivacy.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"

namespace Orvane::UI
{
class ActionParameters;
}

namespace Skyhaul
{
// Lets the dialog manager show the ads-consent popup at its next opportunity; the map and flight
// states set it when they reset.
extern bool ConsentPopupPending;

class PrivacyAdmob : public adsystem::IPrivacy
{
public:
    PrivacyAdmob();
    ~PrivacyAdmob() override;

    void Init();

    // The "ShowGDPRConsent" UI action: shows the ads-consent popup.
    static void ShowGDPRConsent(Orvane::UI::ActionParameters* parameters);

private:
    Orvane::LuaObject m_Script;
};
}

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
    // Without an argument the pending request is taken and the platform's consent form asked for
    // (recorded: this platform has none); with one the consent popup on top is finished.
    static void ShowConsent(const char* argument = nullptr);
    static bool IsConsentRequestPending() { return ConsentPopupPending; }
    // Whether the platform's consent form shows; false until set.
    static bool IsConsentFormShowing();
    static void SetConsentFormShowing(bool showing);

private:
    Orvane::LuaObject m_Script;
};
}

// The ads-consent bridge's stand-in.
#include "Src/Network/Privacy/sh_PrivacyAdmob.h"

#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_DialogManager.h"

namespace Skyhaul
{
// The header declares this variable extern, so code outside the class can set it; in this file
// only ShowConsent without an argument clears it.
bool ConsentPopupPending = false;

namespace
{
constexpr const char* kPrivacyConsentPopup = "Popup_AdsConsent";
// Kept at file level because the getter and setter are static and need no PrivacyAdmob object.
// ShowConsent neither reads nor changes it.
bool g_ConsentFormShowing = false;
}

PrivacyAdmob::PrivacyAdmob()
{
    StandInLog::Record("PrivacyAdmob::PrivacyAdmob()");
}

PrivacyAdmob::~PrivacyAdmob()
{
    StandInLog::Record("PrivacyAdmob::~PrivacyAdmob()");
}

void PrivacyAdmob::Init()
{
    StandInLog::Record("PrivacyAdmob::Init()");
}

void PrivacyAdmob::ShowGDPRConsent(Orvane::UI::ActionParameters* parameters)
{
    // Null parameters are recorded with a null argument rather than dereferenced.
    StandInLog::Record(
        StandInCall("PrivacyAdmob::ShowGDPRConsent", parameters ? parameters->GetArguments() : nullptr));
}

void PrivacyAdmob::ShowConsent(const char* argument)
{
    if (!argument) {
        StandInLog::Record("PrivacyAdmob::ShowConsent()");
        ConsentPopupPending = false;
        return;
    }
    StandInLog::Record(StandInCall("PrivacyAdmob::ShowConsent", argument));
    DialogManager* dialogs = DialogManager::GetInstance();
    // The popup is finished only while it is the top unit. With another dialog above it, or no
    // dialog manager, the call is just recorded.
    if (dialogs && Orvane::UI::TextIs(dialogs->GetTopUnitId(), kPrivacyConsentPopup)) {
        Orvane::UI::ActionParameters finish(kPrivacyConsentPopup, "", false, false, false, nullptr, "", 0);
        dialogs->FinishHideUnit(&finish);
    }
}

bool PrivacyAdmob::IsConsentFormShowing()
{
    return g_ConsentFormShowing;
}

void PrivacyAdmob::SetConsentFormShowing(bool showing)
{
    g_ConsentFormShowing = showing;
}
}

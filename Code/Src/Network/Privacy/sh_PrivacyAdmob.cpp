// The ads-consent bridge's stand-in.
#include "Src/Network/Privacy/sh_PrivacyAdmob.h"

#include "Framework/UI/ovUI_Action.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
bool ConsentPopupPending = false;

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
    StandInLog::Record(
        StandInCall("PrivacyAdmob::ShowGDPRConsent", parameters ? parameters->GetArguments() : nullptr));
}
}

// The privacy layer's stand-in.
#include "AdSystem/Privacy.h"

#include "AdSystem/StandInCalls.h"

namespace adsystem
{
namespace
{
// One process-wide set of three statuses, which the setters write and the getters read back. Only
// the getters are recorded; the setters, ResetAnswers and the text functions leave no trace in
// StandInCalls. The text functions share one bounds-checked table lookup. The defaults given here
// are also what ResetAnswers restores.
struct PrivacyAnswers
{
    GDPRConsentStatus Consent = GDPRConsentStatus::Unknown;
    GoogleAdsConfiguration AdsConfiguration = GoogleAdsConfiguration::None;
    ATTAuthorizationStatus Tracking = ATTAuthorizationStatus::NotDetermined;
};

PrivacyAnswers& CurrentPrivacyAnswers()
{
    static PrivacyAnswers answers;
    return answers;
}

// Count is deduced from the table, so the bounds check follows its length: with four texts, 3
// gives the last one, while 4 or -1 gives "". The result is never null as long as the table holds
// no null.
template <typename Status, size_t Count>
const char* PrivacyStatusText(Status status, const char* const (&texts)[Count])
{
    const int index = static_cast<int>(status);
    return index >= 0 && index < static_cast<int>(Count) ? texts[index] : "";
}
}

GDPRConsentStatus Privacy::GetGDPRConsentStatus()
{
    StandInCalls::Record("Privacy::GetGDPRConsentStatus()");
    return CurrentPrivacyAnswers().Consent;
}

GoogleAdsConfiguration Privacy::GetGoogleAdsConfiguration()
{
    StandInCalls::Record("Privacy::GetGoogleAdsConfiguration()");
    return CurrentPrivacyAnswers().AdsConfiguration;
}

ATTAuthorizationStatus Privacy::GetATTAuthorizationStatus()
{
    StandInCalls::Record("Privacy::GetATTAuthorizationStatus()");
    return CurrentPrivacyAnswers().Tracking;
}

const char* Privacy::GDPRConsentStatusToString(GDPRConsentStatus status)
{
    // Indexed by the enumerator's value, so the texts must stay in the enumeration's order. An
    // enumerator appended without a text here would come out as "".
    static const char* const texts[] = {"Unknown", "Required", "NotRequired", "Obtained"};
    return PrivacyStatusText(status, texts);
}

const char* Privacy::GoogleAdsConfigurationToString(GoogleAdsConfiguration configuration)
{
    static const char* const texts[] = {"Personalized", "NonPersonalized", "Limited", "None"};
    return PrivacyStatusText(configuration, texts);
}

const char* Privacy::ATTAuthorizationStatusToString(ATTAuthorizationStatus status)
{
    static const char* const texts[] = {"NotDetermined", "Restricted", "Denied", "Authorized",
                                        "NotApplicable"};
    return PrivacyStatusText(status, texts);
}

void Privacy::SetGDPRConsentStatus(GDPRConsentStatus status)
{
    CurrentPrivacyAnswers().Consent = status;
}

void Privacy::SetGoogleAdsConfiguration(GoogleAdsConfiguration configuration)
{
    CurrentPrivacyAnswers().AdsConfiguration = configuration;
}

void Privacy::SetATTAuthorizationStatus(ATTAuthorizationStatus status)
{
    CurrentPrivacyAnswers().Tracking = status;
}

void Privacy::ResetAnswers()
{
    // Assigns a freshly built struct, so a status added to PrivacyAnswers is reset along with the
    // others.
    CurrentPrivacyAnswers() = PrivacyAnswers();
}
}

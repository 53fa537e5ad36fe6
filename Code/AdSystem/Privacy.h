// Stand-in for the ad system's privacy layer: the consent and tracking statuses it reports, as a test sets
// them, and their texts. The getters are recorded in StandInCalls. Main thread only.
#pragma once

namespace adsystem
{
enum class GDPRConsentStatus
{
    Unknown,
    Required,
    NotRequired,
    Obtained
};

enum class GoogleAdsConfiguration
{
    Personalized,
    NonPersonalized,
    Limited,
    None
};

enum class ATTAuthorizationStatus
{
    NotDetermined,
    Restricted,
    Denied,
    Authorized,
    NotApplicable
};

class Privacy
{
public:
    // Unknown until set.
    static GDPRConsentStatus GetGDPRConsentStatus();
    // None until set, as without an ad system.
    static GoogleAdsConfiguration GetGoogleAdsConfiguration();
    // NotDetermined until set.
    static ATTAuthorizationStatus GetATTAuthorizationStatus();

    // The status names; "" for a value outside the enumeration.
    static const char* GDPRConsentStatusToString(GDPRConsentStatus status);
    static const char* GoogleAdsConfigurationToString(GoogleAdsConfiguration configuration);
    static const char* ATTAuthorizationStatusToString(ATTAuthorizationStatus status);

    static void SetGDPRConsentStatus(GDPRConsentStatus status);
    static void SetGoogleAdsConfiguration(GoogleAdsConfiguration configuration);
    static void SetATTAuthorizationStatus(ATTAuthorizationStatus status);
    // Back to the answers at process start; for tests.
    static void ResetAnswers();
};
}

// The privacy layer's status texts, which the game's analytics tags carry, and the statuses tests set.
#include "AdSystem/Privacy.h"

#include "AdSystem/StandInCalls.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using adsystem::ATTAuthorizationStatus;
using adsystem::GDPRConsentStatus;
using adsystem::GoogleAdsConfiguration;
using adsystem::Privacy;

// Casts raw integers from one below the first value to one past the last. Consent and ads
// configuration have texts for 0 to 3, tracking for 0 to 4, so 4 is a valid value for tracking
// alone.
TEST(Privacy, StatusTextsFollowTheStatusValuesAndAreEmptyOutsideThem)
{
    const struct
    {
        int value;
        const char* consent;
        const char* adsConfiguration;
        const char* tracking;
    } cases[] = {
        {-1, "", "", ""},
        {0, "Unknown", "Personalized", "NotDetermined"},
        {1, "Required", "NonPersonalized", "Restricted"},
        {2, "NotRequired", "Limited", "Denied"},
        {3, "Obtained", "None", "Authorized"},
        {4, "", "", "NotApplicable"},
        {5, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // EXPECT_STREQ tells a null pointer from "", so a value out of range has to give an empty
        // string and not null.
        EXPECT_STREQ(Privacy::GDPRConsentStatusToString(static_cast<GDPRConsentStatus>(c.value)), c.consent);
        EXPECT_STREQ(Privacy::GoogleAdsConfigurationToString(static_cast<GoogleAdsConfiguration>(c.value)),
                     c.adsConfiguration);
        EXPECT_STREQ(Privacy::ATTAuthorizationStatusToString(static_cast<ATTAuthorizationStatus>(c.value)),
                     c.tracking);
    }
}

TEST(Privacy, AnswersTheStatusesSetAndWithoutThemReportsNoAdConfiguration)
{
    // The statuses are static, so whatever an earlier test set is dropped first.
    Privacy::ResetAnswers();
    // None has the value 3, as the table above shows, so this default is not simply a zeroed enum;
    // the other two statuses do go back to their value 0.
    EXPECT_EQ(Privacy::GetGoogleAdsConfiguration(), GoogleAdsConfiguration::None);

    Privacy::SetGDPRConsentStatus(GDPRConsentStatus::Obtained);
    Privacy::SetGoogleAdsConfiguration(GoogleAdsConfiguration::Limited);
    Privacy::SetATTAuthorizationStatus(ATTAuthorizationStatus::Denied);
    // Emptied after the setters, so that the records compared below hold the three getter calls
    // alone, in call order.
    adsystem::StandInCalls::Clear();
    EXPECT_EQ(Privacy::GetGDPRConsentStatus(), GDPRConsentStatus::Obtained);
    EXPECT_EQ(Privacy::GetGoogleAdsConfiguration(), GoogleAdsConfiguration::Limited);
    EXPECT_EQ(Privacy::GetATTAuthorizationStatus(), ATTAuthorizationStatus::Denied);
    EXPECT_EQ(
        adsystem::StandInCalls::GetCalls(),
        (std::vector<std::string>{"Privacy::GetGDPRConsentStatus()", "Privacy::GetGoogleAdsConfiguration()",
                                  "Privacy::GetATTAuthorizationStatus()"}));

    // Checks the way back from set values and also leaves no status behind for later tests.
    Privacy::ResetAnswers();
    EXPECT_EQ(Privacy::GetGDPRConsentStatus(), GDPRConsentStatus::Unknown);
    EXPECT_EQ(Privacy::GetGoogleAdsConfiguration(), GoogleAdsConfiguration::None);
    EXPECT_EQ(Privacy::GetATTAuthorizationStatus(), ATTAuthorizationStatus::NotDetermined);
}
}

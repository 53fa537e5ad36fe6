// The attestation provider by OS version: App Attest from 14.0, DeviceCheck before and for a text
// that is no version.
#include "Platform/HBAppCheckProviderFactory.h"

#include <gtest/gtest.h>

namespace
{
using firebase::app_check::ProviderKind;

TEST(HBAppCheckProviderFactory, ChoosesTheProviderByTheMajorVersion)
{
    // Only the first field decides, compared as a number: the 100 in "13.100" doesn't lift 13 to
    // 14. "14..0" and ".14" contain a 14 but are malformed, so they fall back to DeviceCheck.
    const struct
    {
        const char* version;
        ProviderKind provider;
    } cases[] = {
        {"14.0", ProviderKind::AppAttest},     {"14", ProviderKind::AppAttest},
        {"17.4.1", ProviderKind::AppAttest},   {"13.7", ProviderKind::DeviceCheck},
        {"13.100", ProviderKind::DeviceCheck}, {"12.4.0", ProviderKind::DeviceCheck},
        {"", ProviderKind::DeviceCheck},       {"fourteen", ProviderKind::DeviceCheck},
        {"14..0", ProviderKind::DeviceCheck},  {".14", ProviderKind::DeviceCheck},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(Platform::HBAppCheckProviderFactory::ProviderFor(c.version), c.provider);
        // The same table goes through a constructed factory, so both ways of asking must agree;
        // the null argument shows that the version alone makes the choice.
        Platform::HBAppCheckProviderFactory factory(c.version);
        EXPECT_EQ(factory.CreateProvider(nullptr), c.provider);
    }
}
}

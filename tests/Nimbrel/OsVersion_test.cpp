// The OS version test over the client's platform: only whole version texts count, and without a client
// the answer is no.
#include "Nimbrel/Utils/OsVersion.h"

#include "Nimbrel/Utils/Utils.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(IsOs13OrLater, ReadsTheMajorNumberOfAWholeVersionText)
{
    const struct
    {
        const char* version;
        bool expected;
    } cases[] = {
        {"13.0", true},   {"13", true},      {"17.4.1", true},
        {"100.0", true},  {"12.5.7", false}, {"9.3", false},
        {"1.13", false},  {"", false},       {"abc", false},
        {"13.", false},   {".13", false},    {"13.x", false},
        {" 13.0", false}, {"-13.0", false},  {"13..0", false},
        {"+13.0", false}, {"13.0 ", false},  {"99999999999.0", false},
    };
    TestSupport::MemoryPlatform platform;
    Nimbrel::Utils::Utils utils(nullptr, platform);
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string("version \"") + entry.version + "\"");
        platform.osVersion = entry.version;
        EXPECT_EQ(Nimbrel::Utils::IsOs13OrLater(), entry.expected);
    }
}

TEST(IsOs13OrLater, IsFalseWithoutAClient)
{
    {
        TestSupport::MemoryPlatform platform;
        platform.osVersion = "17.0";
        Nimbrel::Utils::Utils utils(nullptr, platform);
        ASSERT_TRUE(Nimbrel::Utils::IsOs13OrLater());
    }
    ASSERT_EQ(Nimbrel::Utils::Utils::GetCurrent(), nullptr);
    EXPECT_FALSE(Nimbrel::Utils::IsOs13OrLater());
}
}

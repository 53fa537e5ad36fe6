#include "Nimbrel/Platform/LinuxPlatform.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using Nimbrel::Platform::LinuxPlatform;

namespace
{
LinuxPlatform::Config ConfigIn(const TestSupport::TempDir& dir)
{
    LinuxPlatform::Config config;
    config.saveFolder = dir.Path() + "save";
    config.gameVersion = "1.0";
    return config;
}

TEST(LinuxPlatform, StoredStringsSurviveARestartAndRemovalsToo)
{
    TestSupport::TempDir dir;
    {
        LinuxPlatform platform(ConfigIn(dir));
        platform.SetStoredString("a", "1");
        platform.SetStoredString("b", "two words & more");
        platform.SetStoredString("a", "3");
        platform.RemoveStoredString("b");
        platform.SetProtectedString("secret", "s3");
    }
    LinuxPlatform again(ConfigIn(dir));
    EXPECT_EQ(again.GetStoredString("a"), "3");
    EXPECT_EQ(again.GetStoredString("b"), "");
    EXPECT_EQ(again.GetStoredString("secret"), "");
    EXPECT_EQ(again.GetProtectedString("secret"), "s3");
    EXPECT_EQ(again.GetProtectedString("a"), "");
}

TEST(LinuxPlatform, OnlyTheUserCanReadTheProtectedStore)
{
    TestSupport::TempDir dir;
    LinuxPlatform platform(ConfigIn(dir));
    platform.SetProtectedString("Nimbrel::ID::HBIDT", "acc.sig");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(platform.ProtectedPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(TestSupport::ReadFile(platform.StoredPath()).find("acc.sig"), std::string::npos);
}

TEST(LinuxPlatform, AnUnreadableStoreStartsEmptyWithOneLogLine)
{
    TestSupport::TempDir dir;
    dir.WriteFile(std::string("save/") + LinuxPlatform::kStoredFile, "{not json");
    TestSupport::LogCapture log;
    LinuxPlatform platform(ConfigIn(dir));
    EXPECT_EQ(platform.GetStoredString("a"), "");
    EXPECT_TRUE(log.Contains("is not a stored-string file"));
    platform.SetStoredString("a", "1");
    EXPECT_EQ(LinuxPlatform(ConfigIn(dir)).GetStoredString("a"), "1");
}

TEST(LinuxPlatform, TextThatIsNotUtf8IsStoredReplacedInsteadOfLost)
{
    TestSupport::TempDir dir;
    {
        LinuxPlatform platform(ConfigIn(dir));
        platform.SetStoredString("ok", "kept");
        platform.SetStoredString("nick", "Ann\xff");
    }
    LinuxPlatform again(ConfigIn(dir));
    EXPECT_EQ(again.GetStoredString("ok"), "kept");
    EXPECT_EQ(again.GetStoredString("nick"), "Ann\xef\xbf\xbd");
}

TEST(LinuxPlatform, LanguageAndRegionFromTheLocale)
{
    struct Case
    {
        const char* locale;
        const char* language;
        const char* region;
    };
    const Case cases[] = {{"en_US.UTF-8", "EN", "US"},     {"de_AT", "DE", "AT"}, {"fr", "FR", ""},
                          {"pt_BR.utf8@euro", "PT", "BR"}, {"C", "", ""},         {"", "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Nimbrel::Platform::LocaleLanguage(c.locale), c.language) << c.locale;
        EXPECT_EQ(Nimbrel::Platform::LocaleRegion(c.locale), c.region) << c.locale;
    }
}

TEST(LinuxPlatform, PlatformLogGoesThroughTheEngineLogOnceAndWhole)
{
    TestSupport::TempDir dir;
    LinuxPlatform platform(ConfigIn(dir));
    TestSupport::LogCapture log;
    platform.PrintLog("Nimbrel::ERROR x\n");
    EXPECT_EQ(log.Text(), "Nimbrel::ERROR x\n");
}
}

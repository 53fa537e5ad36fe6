/*
 * Checks LinuxPlatform against real files, real clocks and the process environment, with a
 * temporary folder for each test. ConfigIn gives platforms built over the same folder the same
 * save and cache paths, so a second instance plays the part of a restarted program and shows what
 * reached the disk. Tests of a bad store file create the log capture before the platform, so that
 * its lines are caught whenever the store is read.
 */
#include "Nimbrel/Platform/LinuxPlatform.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sys/stat.h>
#include <sys/utsname.h>

using Nimbrel::Platform::LinuxPlatform;

namespace
{
LinuxPlatform::Config ConfigIn(const TestSupport::TempDir& dir)
{
    LinuxPlatform::Config config;
    config.saveFolder = dir.Path() + "save";
    config.cachesFolder = dir.Path() + "cache";
    config.gameVersion = "1.0";
    return config;
}

TEST(LinuxPlatform, StoredStringsSurviveARestartAndRemovalsToo)
{
    TestSupport::TempDir dir;
    {
        // The inner block destroys this platform before the next one opens the same folder, so the
        // two never hold the stores at the same time.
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
    // The platform is still alive, so the protected file has to exist once the setter has
    // returned, not first at destruction.
    ASSERT_EQ(::stat(platform.ProtectedPath().c_str(), &info), 0);
    // The mask drops the file type bits from st_mode; 0600 leaves read and write to the owner and
    // nothing to group or others.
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
    // Built while the first platform still exists, so the new value must already be in the file,
    // where it has replaced the unreadable text.
    EXPECT_EQ(LinuxPlatform(ConfigIn(dir)).GetStoredString("a"), "1");
}

// A store that parses but holds what no run writes loses only that, with one line naming the file.
TEST(LinuxPlatform, WrongTypedOrTooDeepStoresAreResetWithOneLine)
{
    const struct
    {
        const char* name;
        std::string text;
        std::string line;
        std::string kept;
    } cases[] = {
        {"a value that is no text", R"({"a": "1", "b": [5]})",
         " holds a JSON array under \"b\", not a text; it is dropped", "1"},
        {"nested too deep", R"({"a": "1", "b": )" + std::string(300, '[') + std::string(300, ']') + "}",
         " is not a stored-string file ([json.exception.parse_error.101] parse error: the file is nested "
         "deeper "
         "than 256 levels); starting empty",
         ""},
        {"an array", "[]", " is not a stored-string file; starting empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        dir.WriteFile(std::string("save/") + LinuxPlatform::kStoredFile, c.text);
        TestSupport::LogCapture log;
        LinuxPlatform platform(ConfigIn(dir));
        EXPECT_EQ(platform.GetStoredString("a"), c.kept);
        EXPECT_EQ(platform.GetStoredString("b"), "");
        // Comparing the whole text also fails on a second line, for instance if each of the two
        // reads above reported the file again.
        EXPECT_EQ(log.Text(), "LinuxPlatform: " + platform.StoredPath() + c.line + "\n");
    }
}

TEST(LinuxPlatform, TextThatIsNotUtf8IsStoredReplacedInsteadOfLost)
{
    TestSupport::TempDir dir;
    {
        LinuxPlatform platform(ConfigIn(dir));
        platform.SetStoredString("ok", "kept");
        // 0xFF occurs in no valid UTF-8 text, and a JSON dump with the default strict handling
        // throws on it. The good key shows that one bad value does not cost the rest of the store.
        platform.SetStoredString("nick", "Ann\xff");
    }
    LinuxPlatform again(ConfigIn(dir));
    EXPECT_EQ(again.GetStoredString("ok"), "kept");
    // EF BF BD is U+FFFD, the replacement character: the one bad byte is swapped for it and "Ann"
    // stays.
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
    // The language ends at the underscore and the region at the dot, so pt_BR.utf8@euro gives PT
    // and BR. A missing region, the C locale and empty text give empty strings.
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

TEST(LinuxPlatform, TheVendorIdIsMadeOnceAndKeptProtected)
{
    TestSupport::TempDir dir;
    std::string first;
    {
        LinuxPlatform platform(ConfigIn(dir));
        first = platform.GetVendorIdentifier();
        EXPECT_EQ(platform.GetVendorIdentifier(), first);
    }
    // The pattern is an upper-case version 4 UUID: the third group starts with 4 and the fourth
    // with 8, 9, A or B.
    EXPECT_TRUE(std::regex_match(
        first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << first;
    EXPECT_EQ(LinuxPlatform(ConfigIn(dir)).GetVendorIdentifier(), first);
    EXPECT_EQ(TestSupport::ReadFile(dir.Path() + "save/" + LinuxPlatform::kStoredFile).find(first),
              std::string::npos);
    TestSupport::TempDir other;
    // A different save folder gives a different id, so the id belongs to the store and is not
    // derived from the machine.
    EXPECT_NE(LinuxPlatform(ConfigIn(other)).GetVendorIdentifier(), first);
    EXPECT_EQ(LinuxPlatform(ConfigIn(other)).GetAdvertisingIdentifier(), "");
}

TEST(LinuxPlatform, DeviceFactsFoldersAndClocks)
{
    TestSupport::TempDir dir;
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // Copied because the pointer from getenv may no longer be valid after setenv changes the
    // variable.
    const std::string before = saved != nullptr ? saved : "";
    ::setenv("XDG_CACHE_HOME", (dir.Path() + "xdg").c_str(), 1);
    LinuxPlatform::Config config = ConfigIn(dir);
    config.cachesFolder.clear();
    LinuxPlatform platform(config);
    // Restored before the first check, so a failing assertion cannot leave the variable changed
    // for later tests. The platform must therefore have read it in its constructor.
    if (saved != nullptr)
        ::setenv("XDG_CACHE_HOME", before.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(platform.GetCachesFolder(), dir.Path() + "xdg/Harbrook/Skyhaul/");
    struct stat info
    {
    };
    EXPECT_EQ(::stat(platform.GetCachesFolder().c_str(), &info), 0);
    EXPECT_EQ(platform.GetDocumentsFolder(), dir.Path() + "save/");
    struct utsname name
    {
    };
    ASSERT_EQ(::uname(&name), 0);
    EXPECT_EQ(platform.GetDeviceModel(), name.machine);
    const uint64_t uptime = platform.GetUptimeMs();
    EXPECT_GT(uptime, 0u);
    EXPECT_GE(platform.GetUptimeMs(), uptime);
    // The target is the present or already past by the time it is compared; the result stops at 0
    // instead of going negative.
    EXPECT_EQ(platform.SecondsUntilMonotonic(platform.GetMonotonicNs()), 0.0f);
    EXPECT_GT(platform.SecondsUntilMonotonic(platform.GetMonotonicNs() + 2000000000u), 1.5f);
}

TEST(LinuxPlatform, OnlyOpenableSchemesCanBeOpened)
{
    TestSupport::TempDir dir;
    LinuxPlatform platform(ConfigIn(dir));
    struct Case
    {
        const char* url;
        bool before, after;
    };
    // Schemes match without regard to case, and text without a colon or with nothing before it has
    // no scheme. Registering skyhaul changes the answer for that one row.
    const Case cases[] = {{"https://example.invalid/", true, true},
                          {"HTTP://example.invalid/", true, true},
                          {"skyhaul://level/1", false, true},
                          {"mailto:a@example.invalid", false, false},
                          {"no scheme", false, false},
                          {":empty", false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(platform.CanOpenUrl(c.url), c.before) << c.url;
    platform.AddOpenableScheme("skyhaul");
    for (const Case& c : cases)
        EXPECT_EQ(platform.CanOpenUrl(c.url), c.after) << c.url;
    EXPECT_FALSE(platform.OpenUrl("mailto:a@example.invalid"));
}
}

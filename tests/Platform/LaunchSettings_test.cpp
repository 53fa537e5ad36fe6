/*
 * Checks how a command line becomes LaunchSettings and what the settings then lead to. The tests
 * go through the local Parse, which builds an argv for ParseLaunchSettings and returns the
 * arguments left to the game as strings. A malformed option fails the whole parse with an error,
 * whereas a bad --open-url value is dropped with a warning and parsing goes on. Versions are also
 * checked through ParseOSVersion, and frame pacing through ShouldPace, which weighs the parsed
 * options against the bundle's service fields.
 */
#include "Platform/LaunchSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Platform::LaunchSettings;

TEST(OSVersion, ParsesUpToThreeFields)
{
    // The fields are weighted 10000, 100 and 1, so "16.4.1" gives 160000 + 400 + 1 = 160401. A
    // fourth field is ignored and empty text gives 0. The last case adds up to 2147480000 + 3600 +
    // 48 = 2147483648, one more than an int holds, and stops at the limit.
    const struct
    {
        const char* text;
        int version;
    } cases[] = {{"16.4.1", 160401},
                 {"7.0", 70000},
                 {"6.1.3", 60103},
                 {"1.2.3.4", 10203},
                 {"17", 170000},
                 {"", 0},
                 // Too large for 32 bits: the largest version instead of an overflow.
                 {"99999999999.1", 2147483647},
                 {"214748.36.48", 2147483647}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Platform::ParseOSVersion(c.text), c.version);
    }
}

namespace
{
bool Parse(std::vector<std::string> args, LaunchSettings& settings, std::vector<std::string>& rest,
           std::string& error)
{
    // The char pointers lead into args, which is this function's own copy: the parser gets
    // writable, terminated text, and the caller's strings stay as they were.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    std::vector<char*> game;
    const bool ok =
        Platform::ParseLaunchSettings(static_cast<int>(argv.size()), argv.data(), settings, game, error);
    // The game's arguments are copied into strings before args goes out of scope, so rest holds no
    // pointer into it. Null entries are skipped, since a string can't be built from one.
    rest.clear();
    for (char* g : game)
        if (g)
            rest.emplace_back(g);
    return ok;
}
}

TEST(LaunchSettings, TakesPlatformOptionsAndLeavesTheGameItsArguments)
{
    LaunchSettings s;
    std::vector<std::string> rest;
    std::string error;
    ASSERT_TRUE(Parse({"skyhaul", "--headless", "script.lua", "--frames", "30", "--screenshot", "out.png",
                       "--fixed-step", "0.02", "--size", "640x360", "--dialog-answer", "1"},
                      s, rest, error))
        << error;
    EXPECT_TRUE(s.headless);
    EXPECT_EQ(s.frames, 30);
    EXPECT_EQ(s.screenshot, "out.png");
    EXPECT_FLOAT_EQ(s.fixedStep, 0.02f);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 360);
    EXPECT_EQ(s.dialogAnswer, 1);
    // The program name stays first, and script.lua is kept although it stands between two platform
    // options.
    EXPECT_EQ(rest, (std::vector<std::string>{"skyhaul", "script.lua"}));
}

TEST(LaunchSettings, RefusesMalformedAndUnknownOptionsWithAMessage)
{
    // Unlike ParseOSVersion, which stops at the largest value, the option refuses a version that
    // doesn't fit: 214749.0.0 would be 2147490000. The case with both pacing options also gives a
    // fixed step, so that the missing step can't be the reason for the refusal.
    const struct
    {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--frames"}, "--frames takes a whole number of frames"},
        {{"--frames", "ten"}, "--frames takes a whole number of frames"},
        {{"--frames", "-3"}, "--frames takes a whole number of frames"},
        {{"--fixed-step", "0"}, "--fixed-step takes a positive, finite number of seconds"},
        {{"--fixed-step", "nan"}, "--fixed-step takes a positive, finite number of seconds"},
        {{"--fixed-step", "inf"}, "--fixed-step takes a positive, finite number of seconds"},
        {{"--size", "wide"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "10x10junk"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "10x"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "99999999999x10"}, "--size takes WIDTHxHEIGHT"},
        {{"--screenshot"}, "missing value after --screenshot"},
        // A version whose fields overflow, or that does not fit in 32 bits once weighted.
        {{"--os-version", "99999999999.0"}, "--os-version takes decimal fields"},
        {{"--os-version", "214749.0.0"}, "--os-version takes decimal fields"},
        {{"--os-version", "17.x"}, "--os-version takes decimal fields"},
        {{"--os-version", "17..1"}, "--os-version takes decimal fields"},
        {{"--os-version", ""}, "--os-version takes decimal fields"},
        {{"--paced", "--unpaced", "--fixed-step", "0.02"}, "--paced and --unpaced exclude each other"},
        {{"--paced"}, "--paced needs --fixed-step"},
        {{"--headles"}, "unknown option --headles"},
        {{"script.lua", "--frame", "3"}, "unknown option --frame"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"skyhaul"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        LaunchSettings s;
        std::vector<std::string> rest;
        std::string error;
        EXPECT_FALSE(Parse(args, s, rest, error));
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the error begins with the message; more text may follow it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(LaunchSettings, AcceptsTheLargestVersionAndKeepsPositionalArgumentsForTheGame)
{
    LaunchSettings s;
    std::vector<std::string> rest;
    std::string error;
    // 214748 * 10000 + 36 * 100 + 47 is exactly 2147483647, so this is the last version accepted;
    // the next one up is refused.
    ASSERT_TRUE(Parse({"skyhaul", "--os-version", "214748.36.47", "start.lua"}, s, rest, error)) << error;
    EXPECT_EQ(Platform::ParseOSVersion(s.osVersion.c_str()), 2147483647);
    EXPECT_EQ(rest, (std::vector<std::string>{"skyhaul", "start.lua"}));
}

TEST(LaunchSettings, KeepsGoodOpenUrlsInOrderAndDropsBadOnesWithAMessage)
{
    // The scheme and its separator take 15 characters, so the whole URL is exactly as long as the
    // limit allows, and one more letter makes the 2049 bytes of the case below.
    const std::string longest = "skyhaul.hbrk://" + std::string(Platform::kMaxOpenUrlLength - 15, 'a');
    // A null message marks a URL to be kept. A scheme needs a letter first and no spaces, which
    // rules out "3d" and "sky haul"; the byte 7f counts as a control character just as the newline
    // does.
    const struct
    {
        std::string url;
        const char* message;
    } cases[] = {
        {"skyhaul.hbrk://open?location=3", nullptr},
        {"https://example.com/a%20b#top", nullptr},
        {longest, nullptr},
        {"", "--open-url: a value that is empty is dropped"},
        {longest + "a", "--open-url: a value that is 2049 bytes long, more than 2048 is dropped"},
        {"skyhaul.hbrk://open\nlocation", "--open-url: a value that holds a control character is dropped"},
        {std::string("skyhaul.hbrk://\x7f"), "--open-url: a value that holds a control character is dropped"},
        {"no-scheme-here", "--open-url: a value that has no scheme is dropped"},
        {"://open", "--open-url: a value that has no scheme is dropped"},
        {"3d://open", "--open-url: a value that has no scheme is dropped"},
        {"sky haul://open", "--open-url: a value that has no scheme is dropped"},
    };
    std::vector<std::string> args = {"skyhaul"};
    std::vector<std::string> kept;
    std::vector<std::string> messages;
    // All cases go into one command line, so good URLs must survive the bad ones around them, and
    // both lists must come out in the order given.
    for (const auto& c : cases) {
        args.insert(args.end(), {"--open-url", c.url});
        if (c.message)
            messages.emplace_back(c.message);
        else
            kept.push_back(c.url);
    }
    args.emplace_back("start.lua");
    LaunchSettings s;
    std::vector<std::string> rest;
    std::string error;
    // The parse succeeds despite the bad URLs; their messages end up in warnings and not in error.
    ASSERT_TRUE(Parse(args, s, rest, error)) << error;
    EXPECT_EQ(s.openUrls, kept);
    EXPECT_EQ(s.warnings, messages);
    EXPECT_EQ(rest, (std::vector<std::string>{"skyhaul", "start.lua"}));
}

// Online the frames keep to the wall clock at the fixed step; offline they run free; the options decide
// either way, and there is nothing to keep to without a step.
TEST(LaunchSettings, PacesTheFramesOnlineUnlessTheOptionsSayOtherwise)
{
    // With no pacing option, frames are paced only when there is a step, a main host and no
    // answers file, so the third case runs free despite its host. --paced overrides the offline
    // cases, and repeating it does no harm; --unpaced wins over an online host.
    const struct
    {
        std::vector<std::string> args;
        const char* mainHost;
        const char* answersFile;
        bool paced;
    } cases[] = {
        {{"--fixed-step", "0.02"}, "127.0.0.1", "", true},
        {{"--fixed-step", "0.02"}, "", "", false},
        {{"--fixed-step", "0.02"}, "127.0.0.1", "Sample.json", false},
        {{"--fixed-step", "0.02"}, "", "Sample.json", false},
        {{}, "127.0.0.1", "", false},
        {{"--unpaced"}, "127.0.0.1", "", false},
        {{"--fixed-step", "0.02", "--unpaced"}, "127.0.0.1", "", false},
        {{"--paced", "--fixed-step", "0.02"}, "", "Sample.json", true},
        {{"--fixed-step", "0.02", "--paced", "--paced"}, "", "", true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"skyhaul"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args) + " " + c.mainHost + " " + c.answersFile);
        LaunchSettings s;
        std::vector<std::string> rest;
        std::string error;
        ASSERT_TRUE(Parse(args, s, rest, error)) << error;
        // The host and the answers file are filled in after the parse and before ShouldPace, which
        // needs them together with the options.
        s.bundle.servicesMainHost = c.mainHost;
        s.bundle.servicesAnswersFile = c.answersFile;
        EXPECT_EQ(Platform::ShouldPace(s), c.paced);
    }
}

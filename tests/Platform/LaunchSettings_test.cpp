#include "Platform/LaunchSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Platform::LaunchSettings;

TEST(OSVersion, ParsesUpToThreeFields)
{
    const struct
    {
        const char* text;
        int version;
    } cases[] = {{"16.4.1", 160401}, {"7.0", 70000}, {"6.1.3", 60103},
                 {"1.2.3.4", 10203}, {"17", 170000}, {"", 0}};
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
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    std::vector<char*> game;
    const bool ok =
        Platform::ParseLaunchSettings(static_cast<int>(argv.size()), argv.data(), settings, game, error);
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
    EXPECT_EQ(rest, (std::vector<std::string>{"skyhaul", "script.lua"}));
}

TEST(LaunchSettings, RefusesMalformedOptions)
{
    const std::vector<std::vector<std::string>> cases = {
        {"skyhaul", "--frames"},          {"skyhaul", "--frames", "ten"}, {"skyhaul", "--frames", "-3"},
        {"skyhaul", "--fixed-step", "0"}, {"skyhaul", "--size", "wide"},  {"skyhaul", "--screenshot"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        LaunchSettings s;
        std::vector<std::string> rest;
        std::string error;
        EXPECT_FALSE(Parse(args, s, rest, error));
    }
}

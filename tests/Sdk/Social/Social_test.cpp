// The social kits' stand-in: logins complete on its own thread, and its journal.
#include "Sdk/Social/Social.h"

#include "support/JsonLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

namespace
{
using TestSupport::ReadJsonLines;

class SocialKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv("SKYHAUL_SOCIAL_ANSWERS");
        unsetenv("SKYHAUL_SOCIAL_JOURNAL");
        Social::Reset();
    }
    void TearDown() override { Social::Reset(); }

    std::string WriteAnswers(const std::string& text)
    {
        const std::string path = m_Dir.Path() + "social.json";
        std::ofstream(path) << text;
        return path;
    }

    TestSupport::TempDir m_Dir;
};

TEST_F(SocialKitTest, LoginsCompleteOnTheKitThreadAndAreJournaled)
{
    const std::string journal = m_Dir.Path() + "s.jsonl";
    Social::SetJournalPath(journal);
    Social::SetAnswersPath(WriteAnswers(
        R"({"facebook": {"userId": "fb1", "userName": "Ada"},
            "gameCenter": {"authenticated": true, "playerId": "G:1", "playerName": "Ada L"}})"));
    EXPECT_FALSE(Social::IsFacebookLoggedIn());
    EXPECT_EQ(Social::GetFacebookUserId(), "");

    std::promise<std::pair<bool, std::thread::id>> fb;
    Social::FacebookLogin([&fb](bool loggedIn) { fb.set_value({loggedIn, std::this_thread::get_id()}); });
    const auto [loggedIn, fbThread] = fb.get_future().get();
    EXPECT_TRUE(loggedIn);
    EXPECT_NE(fbThread, std::this_thread::get_id());
    EXPECT_EQ(Social::GetFacebookUserId(), "fb1");
    EXPECT_EQ(Social::GetFacebookUserName(), "Ada");

    std::promise<bool> gc;
    Social::AuthenticateGCPlayer([&gc](bool authenticated) { gc.set_value(authenticated); });
    EXPECT_TRUE(gc.get_future().get());
    EXPECT_TRUE(Social::isGCPlayerAuthentificated());
    EXPECT_EQ(Social::GetGCPlayerId(), "G:1");

    Social::FacebookLogoutOnly();
    EXPECT_FALSE(Social::IsFacebookLoggedIn());
    EXPECT_EQ(Social::GetFacebookUserName(), "");

    const auto lines = ReadJsonLines(journal);
    std::vector<std::string> calls;
    for (const auto& line : lines)
        calls.push_back(line.at("call").get<std::string>());
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Facebook.Login", "Facebook.LoginDone", "GameCenter.Authenticate",
                                        "GameCenter.AuthenticateDone", "Facebook.LogoutOnly"}));
    EXPECT_EQ(lines.at(1).at("loggedIn"), true);
}

TEST_F(SocialKitTest, AnUnavailableGameCenterHasNoPlayerAndAFailedLoginStaysOut)
{
    Social::SetAnswersPath(WriteAnswers(R"({"facebook": {"loginSucceeds": false},
        "gameCenter": {"available": false, "authenticated": true, "playerId": "G:1"}})"));
    EXPECT_FALSE(Social::isGCPlayerAuthentificated());
    EXPECT_EQ(Social::GetGCPlayerId(), "");
    std::promise<bool> fb;
    Social::FacebookLogin([&fb](bool loggedIn) { fb.set_value(loggedIn); });
    EXPECT_FALSE(fb.get_future().get());
    EXPECT_FALSE(Social::IsFacebookLoggedIn());
}

TEST_F(SocialKitTest, AMalformedAnswersFileGivesTheDefaults)
{
    Social::SetAnswersPath(WriteAnswers(R"({"facebook": {"loggedIn": "yes"}})"));
    EXPECT_FALSE(Social::IsFacebookLoggedIn());
    EXPECT_TRUE(Social::IsGameCenterAvailable());
}
}

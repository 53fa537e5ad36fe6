// The social kits' stand-in: logins and platform-account authorisations complete on its own thread,
// and its journal.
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

// The calls under test are free functions in Social, so what they hold outlives a single test.
// Reset therefore runs both before and after each one, and a test needs no clean-up of its own.
class SocialKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both variables are removed before Reset, so that values exported in the shell running
        // the tests cannot be picked up from here on.
        unsetenv("SKYHAUL_SOCIAL_ANSWERS");
        unsetenv("SKYHAUL_SOCIAL_JOURNAL");
        Social::Reset();
    }
    void TearDown() override { Social::Reset(); }

    // Writes the text to one fixed name inside the test's own directory, so a second call in the
    // same test replaces the first file. The stream is a temporary that closes at the end of its
    // statement, which means the text is on disk before the path is handed out.
    std::string WriteAnswers(const std::string& text)
    {
        const std::string path = m_Dir.Path() + "social.json";
        std::ofstream(path) << text;
        return path;
    }

    // Path() is joined to file names with no separator between, so it has to end in one.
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

    // The callback hands back the result together with the id of the thread it ran on. Waiting on
    // the future holds the test until the login has completed, so the getters below read settled
    // state.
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
    // Logging out has no callback: the state is checked straight after the call, with no wait.
    EXPECT_FALSE(Social::IsFacebookLoggedIn());
    EXPECT_EQ(Social::GetFacebookUserName(), "");

    // The order of the lines is fixed because the test waits for each completion before making the
    // next call. Logins leave two lines, one for the request and one for its completion, while the
    // logout leaves one.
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
    // The file claims an authenticated player with an id and at the same time an unavailable Game
    // Center. The unavailability wins: no player is reported and the id is empty.
    Social::SetAnswersPath(WriteAnswers(R"({"facebook": {"loginSucceeds": false},
        "gameCenter": {"available": false, "authenticated": true, "playerId": "G:1"}})"));
    EXPECT_FALSE(Social::isGCPlayerAuthentificated());
    EXPECT_EQ(Social::GetGCPlayerId(), "");
    std::promise<bool> fb;
    Social::FacebookLogin([&fb](bool loggedIn) { fb.set_value(loggedIn); });
    // A failed login still calls back, with false. Without that call this wait would never end.
    EXPECT_FALSE(fb.get_future().get());
    EXPECT_FALSE(Social::IsFacebookLoggedIn());
}

TEST_F(SocialKitTest, AMalformedAnswersFileGivesTheDefaults)
{
    // Each text is valid JSON with one value of the wrong type or outside the known words, such as
    // "7" as a string where a number belongs. The last one also holds a valid givenName, yet an
    // empty one is expected below: one bad value discards the whole file, not just its own field.
    for (const char* text :
         {R"({"facebook": {"loggedIn": "yes"}})", R"({"platformAccount": {"result": "maybe"}})",
          R"({"platformAccount": {"result": "failure", "errorCode": "7"}})",
          R"({"platformAccount": {"credentialState": "lost", "givenName": "Ada"}})"}) {
        SCOPED_TRACE(text);
        Social::SetAnswersPath(WriteAnswers(text));
        EXPECT_FALSE(Social::IsFacebookLoggedIn());
        EXPECT_TRUE(Social::IsGameCenterAvailable());
        // A promise can be set only once, so every round needs its own.
        std::promise<Social::PlatformAccountAuthorization> done;
        Social::AuthorizePlatformAccount(false, [&done](const auto& answer) { done.set_value(answer); });
        const Social::PlatformAccountAuthorization answer = done.get_future().get();
        EXPECT_TRUE(answer.authorized);
        EXPECT_EQ(answer.user, "000001.sample");
        EXPECT_EQ(answer.givenName, "");
    }
}

// Takes the path of an answers file, not its text, and turns the callback into a plain return
// value by blocking until it has run. It also checks for every caller that the answer came from
// another thread.
Social::PlatformAccountAuthorization AuthorizedWith(const std::string& answers, bool email)
{
    Social::SetAnswersPath(answers);
    std::promise<std::pair<Social::PlatformAccountAuthorization, std::thread::id>> done;
    Social::AuthorizePlatformAccount(email, [&done](const auto& answer) {
        done.set_value({answer, std::this_thread::get_id()});
    });
    auto [answer, thread] = done.get_future().get();
    EXPECT_NE(thread, std::this_thread::get_id());
    return answer;
}

TEST_F(SocialKitTest, ThePlatformAccountAnswersFromItsFileAndNeverJournalsTheSecrets)
{
    const std::string journal = m_Dir.Path() + "s.jsonl";
    Social::SetJournalPath(journal);
    // Asking for the email is what makes the journal's scopes list both "fullName" and "email"
    // further down.
    const Social::PlatformAccountAuthorization credential = AuthorizedWith(
        WriteAnswers(R"({"platformAccount": {"user": "u.1", "givenName": "Ada", "familyName": "Lovelace",
            "identityToken": "SECRET-TOKEN", "authorizationCode": "SECRET-CODE",
            "credentialState": "revoked"}})"),
        true);
    EXPECT_TRUE(credential.authorized);
    EXPECT_FALSE(credential.passwordCredential);
    EXPECT_EQ(credential.user + "|" + credential.givenName + "|" + credential.familyName + "|" +
                  credential.identityToken + "|" + credential.authorizationCode,
              "u.1|Ada|Lovelace|SECRET-TOKEN|SECRET-CODE");
    std::promise<Social::PlatformAccountCredentialState> state;
    // The file's credentialState belongs to the file's user alone: "u.1" is that user and gets
    // Revoked, while "u.2" is unknown and gets NotFound.
    Social::GetPlatformAccountCredentialState("u.1", [&state](auto s) { state.set_value(s); });
    EXPECT_EQ(state.get_future().get(), Social::PlatformAccountCredentialState::Revoked);
    std::promise<Social::PlatformAccountCredentialState> other;
    Social::GetPlatformAccountCredentialState("u.2", [&other](auto s) { other.set_value(s); });
    EXPECT_EQ(other.get_future().get(), Social::PlatformAccountCredentialState::NotFound);

    // This overwrites the same answers file, and the helper sets the path again, after which the
    // new content applies.
    const Social::PlatformAccountAuthorization cancel =
        AuthorizedWith(WriteAnswers(R"({"platformAccount": {"result": "cancel"}})"), false);
    EXPECT_FALSE(cancel.authorized);
    EXPECT_EQ(cancel.errorCode, Social::kPlatformAccountCanceled);
    const Social::PlatformAccountAuthorization failure = AuthorizedWith(
        WriteAnswers(R"({"platformAccount": {"result": "failure", "errorDomain": "D", "errorCode": 1004}})"),
        false);
    EXPECT_FALSE(failure.authorized);
    // Domain and code are joined so that one comparison covers both: "D" and 1004 give "D1004".
    EXPECT_EQ(failure.errorDomain + std::to_string(failure.errorCode), "D1004");

    const auto lines = ReadJsonLines(journal);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.at(0).at("call"), "PlatformAccount.Authorize");
    EXPECT_EQ(lines.at(0).at("scopes"), (nlohmann::json{"fullName", "email"}));
    EXPECT_EQ(lines.at(1).at("user"), "u.1");
    // The token and the code both contain the word SECRET, and each line is searched as a whole,
    // so a leak under any key is caught.
    for (const auto& line : lines) {
        EXPECT_EQ(line.dump().find("SECRET"), std::string::npos) << line.dump();
    }
}
}

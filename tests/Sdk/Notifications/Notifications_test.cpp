// The notification centre's stand-in: its journal of reminders, and the permission from its answers
// file.
#include "Sdk/Notifications/Notifications.h"

#include "support/JsonLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using nlohmann::json;
using Notifications::AuthorizationStatus;
using TestSupport::ReadJsonLines;

class NotificationCentreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv("SKYHAUL_NOTIFICATIONS_ANSWERS");
        unsetenv("SKYHAUL_NOTIFICATIONS_JOURNAL");
        Notifications::Reset();
    }
    void TearDown() override { Notifications::Reset(); }

    TestSupport::TempDir m_Dir;
};

TEST_F(NotificationCentreTest, JournalHoldsTheRequestsWithTheirContent)
{
    const std::string journal = m_Dir.Path() + "n.jsonl";
    Notifications::SetJournalPath(journal);
    Notifications::Content full;
    full.title = "Fuel";
    full.body = "Your tank is full";
    full.defaultSound = true;
    full.attachments.push_back({"imageID", "data/fuel.png"});
    full.userInfo = {{"local", ""}, {"custom", {{"action", "local"}}}, {"message", "Menu:Shop"}};
    full.badge = 3;
    Notifications::AddRequest("r1", full, 60);
    Notifications::Content bare;
    bare.body = "Come back";
    Notifications::AddRequest("r2", bare, 1.5);
    Notifications::RemoveAllPendingRequests();
    Notifications::SetBadgeNumber(0);

    const std::vector<json> expected = {
        json::parse(
            R"({"call": "AddRequest", "identifier": "r1", "title": "Fuel", "body": "Your tank is full",
                        "defaultSound": true, "attachments": [{"identifier": "imageID", "path": "data/fuel.png"}],
                        "userInfo": {"local": "", "custom": {"action": "local"}, "message": "Menu:Shop"},
                        "badge": 3, "delay": 60.0, "repeats": false})"),
        json::parse(R"({"call": "AddRequest", "identifier": "r2", "title": "", "body": "Come back",
                        "defaultSound": false, "badge": 0, "delay": 1.5, "repeats": false})"),
        {{"call", "RemoveAllPendingRequests"}},
        {{"call", "SetBadgeNumber"}, {"number", 0}},
    };
    EXPECT_EQ(ReadJsonLines(journal), expected);
}

TEST_F(NotificationCentreTest, PermissionRequestsAreJournalledWithTheirOptionsAndLeaveTheAnswer)
{
    const std::string journal = m_Dir.Path() + "n.jsonl";
    Notifications::SetJournalPath(journal);
    Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", R"({"authorization": "denied"})"));
    Notifications::RequestAuthorization(Notifications::OptionBadge | Notifications::OptionAlert |
                                        Notifications::OptionSound);
    Notifications::RequestAuthorization(Notifications::OptionBadge);
    Notifications::RequestAuthorization(0);
    const std::vector<json> expected = {
        {{"call", "RequestAuthorization"}, {"options", json::array({"alert", "sound", "badge"})}},
        {{"call", "RequestAuthorization"}, {"options", json::array({"badge"})}},
        {{"call", "RequestAuthorization"}, {"options", json::array()}},
    };
    EXPECT_EQ(ReadJsonLines(journal), expected);
    EXPECT_EQ(Notifications::GetAuthorizationStatus(), AuthorizationStatus::Denied);
}

TEST_F(NotificationCentreTest, AnswersFileGivesThePermission)
{
    EXPECT_EQ(Notifications::GetAuthorizationStatus(), AuthorizationStatus::NotDetermined);
    const struct
    {
        const char* text;
        AuthorizationStatus status;
    } cases[] = {
        {R"({"authorization": "denied"})", AuthorizationStatus::Denied},
        {R"({"authorization": "authorized"})", AuthorizationStatus::Authorized},
        {R"({"authorization": "provisional"})", AuthorizationStatus::Provisional},
        {R"({"authorization": "notDetermined"})", AuthorizationStatus::NotDetermined},
        {"{}", AuthorizationStatus::NotDetermined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", c.text));
        EXPECT_EQ(Notifications::GetAuthorizationStatus(), c.status);
    }
}

TEST_F(NotificationCentreTest, BadAnswersFilesLogOneLineAndGiveTheDefaults)
{
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{\"authorization\": ", "malformed"},
        {"\"authorized\"", "not a JSON object"},
        {R"({"authorization": 2})", "malformed"},
        {R"({"authorization": "granted"})", "unknown authorization \"granted\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", R"({"authorization": "denied"})"));
        testing::internal::CaptureStderr();
        Notifications::SetAnswersPath(m_Dir.WriteFile("answers.json", c.text));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Notifications: the answers file "), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        EXPECT_EQ(Notifications::GetAuthorizationStatus(), AuthorizationStatus::NotDetermined);
    }
}

TEST_F(NotificationCentreTest, EnvironmentNamesTheAnswersAndTheJournalAtLaunch)
{
    const std::string answers = m_Dir.WriteFile("env.json", R"({"authorization": "authorized"})");
    const std::string journal = m_Dir.Path() + "env.jsonl";
    setenv("SKYHAUL_NOTIFICATIONS_ANSWERS", answers.c_str(), 1);
    setenv("SKYHAUL_NOTIFICATIONS_JOURNAL", journal.c_str(), 1);
    Notifications::Reset();
    EXPECT_EQ(Notifications::GetAuthorizationStatus(), AuthorizationStatus::Authorized);
    Notifications::SetBadgeNumber(4);
    unsetenv("SKYHAUL_NOTIFICATIONS_ANSWERS");
    unsetenv("SKYHAUL_NOTIFICATIONS_JOURNAL");
    const std::vector<json> expected = {{{"call", "SetBadgeNumber"}, {"number", 4}}};
    EXPECT_EQ(ReadJsonLines(journal), expected);
}

TEST_F(NotificationCentreTest, TheDelegateHearsInjectedAnswersAndAuthorisationAnswersFromTheFile)
{
    const std::string journal = m_Dir.Path() + "d.jsonl";
    Notifications::SetJournalPath(journal);
    EXPECT_FALSE(Notifications::InjectResponse({}));

    std::vector<std::string> heard;
    Notifications::Delegate delegate;
    delegate.didReceive = [&](const Notifications::Response& response, std::function<void()> done) {
        heard.push_back(response.actionIdentifier + " " + response.content.userInfo.dump());
        done();
    };
    Notifications::SetDelegate(delegate);
    Notifications::AddCategory("rich");
    Notifications::Response response;
    response.identifier = "n1";
    response.actionIdentifier = "snooze";
    response.content.userInfo = {{"message", "m"}};
    EXPECT_TRUE(Notifications::InjectResponse(response));
    EXPECT_EQ(heard, (std::vector<std::string>{R"(snooze {"message":"m"})"}));

    std::vector<std::pair<bool, std::string>> answers;
    auto ask = [&] {
        Notifications::RequestAuthorization(
            71, [&](bool granted, const std::string& error) { answers.emplace_back(granted, error); });
    };
    Notifications::SetAnswersPath(m_Dir.WriteFile("a.json", R"({"authorization": "provisional"})"));
    ask();
    Notifications::SetAnswersPath(
        m_Dir.WriteFile("a.json", R"({"authorization": "denied", "authorizationError": "offline"})"));
    ask();
    Notifications::RegisterForRemoteNotifications();
    EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{true, ""}, {false, "offline"}}));

    const json options = json::array({"alert", "sound", "badge", "provisional"});
    const std::vector<json> expected = {
        {{"call", "Response"}, {"identifier", ""}, {"action", ""}, {"delegate", false}},
        {{"call", "SetDelegate"}, {"set", true}},
        {{"call", "AddCategory"}, {"identifier", "rich"}},
        {{"call", "Response"}, {"identifier", "n1"}, {"action", "snooze"}, {"delegate", true}},
        {{"call", "ResponseCompleted"}, {"identifier", "n1"}},
        {{"call", "RequestAuthorization"}, {"options", options}},
        {{"call", "RequestAuthorization"}, {"options", options}},
        {{"call", "RegisterForRemoteNotifications"}},
    };
    EXPECT_EQ(ReadJsonLines(journal), expected);
}
}

// The notification glue: the reminders' content, badges and identifiers as the notification
// centre receives them, and the cached permission answer.
#include "Src/Platform/sh_NotificationGlue.h"

#include "Sdk/Notifications/Notifications.h"
#include "support/JsonLines.h"
#include "support/TempDir.h"

#include "Plinth/PlinthPlatform.h"

#include <gtest/gtest.h>

namespace
{
using nlohmann::json;

// Overrides only the resource path, so a picture named in a reminder is looked up in the test's
// own temporary folder while the rest of the platform does nothing.
class BundlePlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit BundlePlatform(const std::string& path) : m_Path(path) {}
    const char* GetResourcePath() override { return m_Path.c_str(); }

private:
    std::string m_Path;
};

class NotificationGlueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::Platform::SetPlatform(&m_Platform);
        // The notification centre and the glue both keep state beyond one test. Resetting them
        // here is what lets the expected identifiers start at 1 and the badges at 0, whichever
        // test ran before.
        Notifications::Reset();
        Notifications::SetJournalPath(m_Journal);
        Skyhaul::ResetNotificationGlue();
    }
    void TearDown() override
    {
        Plinth::Platform::SetPlatform(nullptr);
        Notifications::Reset();
        Skyhaul::ResetNotificationGlue();
    }

    // Must stay the first member: the platform and the journal path below are both initialised
    // from its path, and members are built in order of declaration.
    TestSupport::TempDir m_Dir;
    BundlePlatform m_Platform{m_Dir.Path()};
    std::string m_Journal = m_Dir.Path() + "notifications.jsonl";
};

TEST_F(NotificationGlueTest, RemindersCarryTheirContentAndCountedBadgesAndIdentifiers)
{
    const std::string picture = m_Dir.WriteFile("fuel.png", "png");
    // Writing a file below it makes folder.png a directory. The fourth reminder therefore finds
    // something of the right name that is not a picture, and must go out without an attachment.
    m_Dir.WriteFile("folder.png/inside", "");
    Skyhaul::ScheduleLocalNotification(3600, "Fuel", "Your tank is full", "fuel", "Menu:Shop:Fuel");
    Skyhaul::ScheduleLocalNotification(60, "", "Come back", "missing", nullptr);
    // Covers the lower edges: a delay of 0 is raised to 1.0 second, a null title becomes an empty
    // one, and neither an empty picture name nor an empty message leaves a key in the request.
    Skyhaul::ScheduleLocalNotification(0, nullptr, "Again", "", "");
    Skyhaul::ScheduleLocalNotification(5, "Folder", "Not a picture", "folder", nullptr);

    // The badge is the number of reminders scheduled before this one, so it runs 0, 1, 2, 3 while
    // the identifiers run 1 to 4. Attachments and userInfo appear only in the first request, the
    // one with both an existing picture and a message.
    const std::vector<json> expected = {
        {{"call", "AddRequest"},
         {"identifier", "localSHnotification1"},
         {"title", "Fuel"},
         {"body", "Your tank is full"},
         {"defaultSound", true},
         {"attachments", {{{"identifier", "imageID"}, {"path", picture}}}},
         {"userInfo", {{"local", ""}, {"custom", {{"action", "local"}}}, {"message", "Menu:Shop:Fuel"}}},
         {"badge", 0},
         {"delay", 3600.0},
         {"repeats", false}},
        {{"call", "AddRequest"},
         {"identifier", "localSHnotification2"},
         {"title", ""},
         {"body", "Come back"},
         {"defaultSound", true},
         {"badge", 1},
         {"delay", 60.0},
         {"repeats", false}},
        {{"call", "AddRequest"},
         {"identifier", "localSHnotification3"},
         {"title", ""},
         {"body", "Again"},
         {"defaultSound", true},
         {"badge", 2},
         {"delay", 1.0},
         {"repeats", false}},
        {{"call", "AddRequest"},
         {"identifier", "localSHnotification4"},
         {"title", "Folder"},
         {"body", "Not a picture"},
         {"defaultSound", true},
         {"badge", 3},
         {"delay", 5.0},
         {"repeats", false}},
    };
    EXPECT_EQ(TestSupport::ReadJsonLines(m_Journal), expected);
}

TEST_F(NotificationGlueTest, PermissionQuestionAnswersFromTheAnswerCachedBefore)
{
    const struct
    {
        const char* authorization;
        bool canAsk;
    } cases[] = {
        {"notDetermined", true},
        {"provisional", true},
        {"authorized", false},
        {"denied", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.authorization);
        // Drops the answer left by the previous row; without this the first question for "denied"
        // would be answered with the false cached for "authorized".
        Skyhaul::ResetNotificationGlue();
        Notifications::SetAnswersPath(
            m_Dir.WriteFile("answers.json", std::string(R"({"authorization": ")") + c.authorization + "\"}"));
        // With nothing cached the glue says yes, even for "denied", and the settings are fetched
        // for the next call. The second question then gives the real answer.
        EXPECT_TRUE(Skyhaul::CanAskForNotificationPermission());
        EXPECT_EQ(Skyhaul::CanAskForNotificationPermission(), c.canAsk);
        Skyhaul::ResetNotificationGlue();
        // An explicit refresh fills the cache beforehand, so here the very first question is
        // already right.
        Skyhaul::RefreshNotificationSettings();
        EXPECT_EQ(Skyhaul::CanAskForNotificationPermission(), c.canAsk);
    }
}
}

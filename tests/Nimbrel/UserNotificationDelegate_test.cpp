#include "Nimbrel/Utils/UserNotificationDelegate.h"

#include "support/PeerFixture.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using Nimbrel::Platform::IPlatform;
using Nimbrel::Utils::UserNotificationDelegate;
using nlohmann::json;

namespace
{
constexpr uint64_t kDeliveredMs = 1700000123987;
constexpr uint64_t kDeliveredSeconds = 1700000123;
constexpr const char* kPicturePath = "/pictures/cat.png";

using Heard = std::tuple<std::string, std::string, bool, uint64_t>;

IPlatform::NotificationResponse Answer(const std::string& action, const json& payload)
{
    IPlatform::NotificationResponse response;
    response.actionIdentifier = action;
    response.notification.identifier = "old-id";
    response.notification.title = "Hello";
    response.notification.userInfo = payload.dump();
    response.notification.attachments.push_back({"old-attachment", "/old/picture.png"});
    response.deliveredMs = kDeliveredMs;
    return response;
}

json Payload(const json& custom, const json& local = nullptr)
{
    json payload = {{"custom", custom}, {"message", "m-17"}};
    if (!local.is_null())
        payload["local"] = local;
    return payload;
}

json SnoozeButton(const json& delay)
{
    return json::array({{{"id", "snooze"}, {"delay", delay}}});
}

class UserNotificationTest : public TestSupport::PeerFixture
{
protected:
    void Listen()
    {
        Nimbrel::Utils::UtilsHelper* helper = Client().GetUtils()->GetHelper();
        helper->GetNotificationListeners().Add(
            [this](const std::string&, const std::string&, bool) { ++m_PlainHeard; }, false);
        helper->GetNotificationTimeListeners().Add(
            [this](const std::string& message, const std::string& action, bool local, uint64_t received) {
                heard.emplace_back(message, action, local, received);
            },
            false);
    }

    // Hands the answer to the delegate and runs the update that delivers it.
    void Respond(const IPlatform::NotificationResponse& response)
    {
        ASSERT_TRUE(platform.Respond(response));
        Client().Update(0.0f);
    }

    int PlainHeard() const { return m_PlainHeard; }

    std::vector<Heard> heard;

private:
    int m_PlainHeard = 0;
};
}

TEST_F(UserNotificationTest, AnswersBecomeActionsWithTheirLocalFlagAndWholeSeconds)
{
    struct Case
    {
        std::string identifier;
        json custom;
        json local;
        std::string action;
        bool isLocal;
    };
    const Case cases[] = {
        {IPlatform::kNotificationDefaultAction, json::object(), "true", "default", true},
        {IPlatform::kNotificationDefaultAction, {{"action", "shop"}}, nullptr, "shop", false},
        {IPlatform::kNotificationDismissAction, {{"action", "shop"}}, "TRUE", "close", false},
        {"later", json::object(), "yes", "later", false},
        {"snooze", json::object(), "true", "snooze", true},
    };
    Listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier + " " + c.action);
        heard.clear();
        const int completions = platform.notificationCompletions;
        Respond(Answer(c.identifier, Payload(c.custom, c.local)));
        EXPECT_EQ(heard, (std::vector<Heard>{{"m-17", c.action, c.isLocal, kDeliveredSeconds}}));
        EXPECT_EQ(platform.notificationCompletions, completions + 1);
    }
    EXPECT_EQ(PlainHeard(), 5);
}

TEST_F(UserNotificationTest, PayloadsWithoutCustomOrMessageAreIgnored)
{
    Listen();
    const json payloads[] = {{{"message", "m"}},
                             {{"custom", json::object()}},
                             json::array(),
                             {{"custom", "text"}, {"message", "m"}},
                             {{"custom", json::object()}, {"message", 7}}};
    for (const json& payload : payloads)
        Respond(Answer(IPlatform::kNotificationDefaultAction, payload));
    IPlatform::NotificationResponse garbled = Answer(IPlatform::kNotificationDefaultAction, json::object());
    garbled.notification.userInfo = "{not json";
    Respond(garbled);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(platform.notificationCompletions, 6);
    EXPECT_EQ(UserNotificationDelegate::Get().GetPendingCount(), 0u);
}

TEST_F(UserNotificationTest, AddressActionsOpenOnlyAllowedSchemesAndTellNoListener)
{
    struct Case
    {
        std::string action;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.invalid/offer", true},
        {"https://example.invalid/offer", true},
        {"skyhaul.hbrk://level/3", true},
        {"ftp://example.invalid/file", false},
        {"javascript://example.invalid/%0aalert(1)", false},
    };
    Listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        platform.openedUrls.clear();
        Respond(Answer(IPlatform::kNotificationDefaultAction, Payload({{"action", c.action}})));
        EXPECT_EQ(platform.openedUrls,
                  c.opens ? std::vector<std::string>{c.action} : std::vector<std::string>{});
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_NE(platform.Log().find("action of scheme \"ftp\" ignored"), std::string::npos);
}

TEST_F(UserNotificationTest, SnoozesWithoutAMatchingButtonAndDelaySnoozeNothing)
{
    const json customs[] = {
        json::object(),
        {{"btns", json::array({{{"id", "later"}, {"delay", 1500}}})}},
        {{"btns", SnoozeButton(0)}},
        {{"btns", SnoozeButton(-5)}},
        {{"btns", SnoozeButton("1500")}},
        {{"btns", json::array({{{"id", "snooze"}}})}},
        {{"btns", "not a list"}},
    };
    Listen();
    for (const json& custom : customs) {
        SCOPED_TRACE(custom.dump());
        heard.clear();
        Respond(Answer("snooze", Payload(custom)));
        EXPECT_EQ(heard, (std::vector<Heard>{{"m-17", "snooze", false, kDeliveredSeconds}}));
    }
    EXPECT_TRUE(platform.NotificationRequests().empty());
}

TEST_F(UserNotificationTest, ASnoozeIsRescheduledWithItsPicture)
{
    TestSupport::TempDir game;
    TestSupport::TempDir elsewhere;
    platform.documentsFolder = game.Path() + "documents/";
    platform.cachesFolder = game.Path() + "caches/";
    std::filesystem::create_directories(platform.cachesFolder);
    const std::string inside = game.WriteFile("documents/pic.png", "inside");
    const std::string outside = elsewhere.WriteFile("pic.png", "outside");
    platform.bundleResources["banner.png"] = "/bundle/banner.png";
    std::string error;
    ASSERT_TRUE(peer.Configure(json{{"cdn", {{kPicturePath, {{"body", "web picture"}}}}}}.dump(), &error))
        << error;

    struct Case
    {
        std::string name;
        json url;
        // "" for no attachment, "web" for the downloaded picture.
        std::string attached;
        bool told;
    };
    const Case cases[] = {
        {"none", nullptr, "", true},
        {"bundle", "banner", "/bundle/banner.png", false},
        {"inside", inside, inside, false},
        {"web", peer.Origin() + kPicturePath, "web", true},
        {"outside", outside, "", true},
        {"traversing name", peer.Origin() + "/pictures/..%2f..%2fx.png", "", true},
    };
    Listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        const size_t before = platform.NotificationRequests().size();
        json custom = {{"btns", SnoozeButton(1500)}};
        if (!c.url.is_null())
            custom["url"] = c.url;
        Respond(Answer("snooze", Payload(custom)));
        ASSERT_TRUE(
            TestSupport::WaitFor([&] { return platform.NotificationRequests().size() == before + 1; }));
        const IPlatform::NotificationRequest request = platform.NotificationRequests().back();
        EXPECT_NE(request.identifier, "old-id");
        EXPECT_FALSE(request.identifier.empty());
        EXPECT_DOUBLE_EQ(request.delaySeconds, 1.5);
        EXPECT_FALSE(request.repeats);
        EXPECT_EQ(request.title, "Hello");
        EXPECT_EQ(json::parse(request.userInfo), Payload(custom));
        if (c.attached.empty()) {
            EXPECT_TRUE(request.attachments.empty());
        } else {
            ASSERT_EQ(request.attachments.size(), 1u);
            EXPECT_NE(request.attachments[0].identifier, "old-attachment");
            if (c.attached == "web") {
                const std::string path = request.attachments[0].path;
                EXPECT_EQ(path.rfind(platform.cachesFolder, 0), 0u) << path;
                EXPECT_EQ(path.substr(path.size() - 8), "-cat.png");
                std::ifstream file(path);
                std::stringstream bytes;
                bytes << file.rdbuf();
                EXPECT_EQ(bytes.str(), "web picture");
            } else {
                EXPECT_EQ(request.attachments[0].path, c.attached);
            }
        }
        Client().Update(0.0f);
        EXPECT_EQ(heard.size(), c.told ? 1u : 0u);
    }
    EXPECT_EQ(platform.notificationCompletions, 6);
}

TEST_F(UserNotificationTest, AnAnswerBeforeTheClientWaitsForItOnce)
{
    // No client yet: the centre hands the answer to the process's delegate.
    int completions = 0;
    IPlatform::NotificationResponse response = Answer("later", Payload(json::object(), "true"));
    UserNotificationDelegate::Get().DidReceiveNotificationResponse(platform, response,
                                                                   [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(UserNotificationDelegate::Get().GetPendingCount(), 1u);

    Listen();
    Client().Update(0.0f);
    EXPECT_TRUE(heard.empty());
    platform.AdvanceMonotonic(UserNotificationDelegate::kDispatchDelayMs);
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        Client().Update(0.0f);
        return !heard.empty();
    }));
    platform.AdvanceMonotonic(1000);
    for (int i = 0; i < 3; ++i)
        Client().Update(0.0f);
    EXPECT_EQ(heard, (std::vector<Heard>{{"m-17", "later", true, kDeliveredSeconds}}));
    EXPECT_EQ(PlainHeard(), 1);
    EXPECT_EQ(UserNotificationDelegate::Get().GetPendingCount(), 0u);
}

TEST_F(UserNotificationTest, TheDelegateRegistersTheCategoryAndAuthorisationPrecedesRemoteRegistration)
{
    Client();
    EXPECT_EQ(platform.notificationDelegate, &UserNotificationDelegate::Get());
    EXPECT_EQ(UserNotificationDelegate::Get().WillPresentNotification({}), 4u);
    Nimbrel::Utils::Utils::RegisterForRemoteNotifications();
    EXPECT_EQ(platform.NotificationCalls(), (std::vector<std::string>{"category rich", "authorization 71"}));
    Client().Update(0.0f);
    EXPECT_EQ(platform.NotificationCalls(),
              (std::vector<std::string>{"category rich", "authorization 71", "remote registration"}));

    // A failed request registers nothing.
    platform.notificationAuthorizationError = "refused";
    Nimbrel::Utils::Utils::RegisterForRemoteNotifications();
    Client().Update(0.0f);
    EXPECT_EQ(platform.NotificationCalls().back(), "authorization 71");

    ResetClient();
    EXPECT_EQ(platform.notificationDelegate, nullptr);
}

#include "support/ClientFixture.h"
#include "Nimbrel/Commands/Buy.h"
#include "Nimbrel/Commands/CloseSession.h"
#include "Nimbrel/Commands/Deactivate.h"
#include "Nimbrel/Commands/GetFriends.h"
#include "Nimbrel/Commands/HandleMessage.h"
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Commands/SendRewardTo.h"
#include "Nimbrel/Commands/Unsubscribe.h"
#include "Nimbrel/Commands/UpdateDLC.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Plugins/HarbrookId/Commands/Login.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "QueuedCommands.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Nimbrel::Commands;
using nlohmann::json;

namespace
{
class CoreCommandsTest : public TestSupport::ClientFixture
{
public:
    json Sent() { return TestSupport::QueuedCommands(Client()); }
    template <typename T> T& Command()
    {
        T* command = Client().GetCommand<T>();
        EXPECT_NE(command, nullptr);
        return *command;
    }
};

struct PayloadCase
{
    const char* what;
    std::function<void(CoreCommandsTest&)> send;
    json expected;
};

TEST_F(CoreCommandsTest, PayloadsOfTheCoreCommands)
{
    const PayloadCase cases[] = {
        {"a fresh reward carries only a null reward",
         [](CoreCommandsTest& t) { t.Command<SendRewardTo>().Send(false); },
         json::array({{"send-reward-to", {{"reward", nullptr}}}})},
        {"a reward to a Facebook id, kept for the next send",
         [](CoreCommandsTest& t) {
             auto& command = t.Command<SendRewardTo>();
             command.recipientKind = Nimbrel::Context::Settings::FBID;
             command.recipientId = "f1";
             command.Reward() = {{"c", 5}};
             command.Send(false);
             command.Send(false);
         },
         json::array({{"send-reward-to", {{"fbid", "f1"}, {"reward", {{"c", 5}}}}},
                      {"send-reward-to", {{"fbid", "f1"}, {"reward", {{"c", 5}}}}}})},
        {"a reward to a device id names no recipient",
         [](CoreCommandsTest& t) {
             auto& command = t.Command<SendRewardTo>();
             command.recipientKind = Nimbrel::Context::Settings::DID;
             command.recipientId = "d1";
             command.Send(false);
         },
         json::array({{"send-reward-to", {{"reward", nullptr}}}})},
        {"friends by Facebook id without flags",
         [](CoreCommandsTest& t) {
             auto& command = t.Command<GetFriends>();
             command.idKind = Nimbrel::Context::Settings::FBID;
             command.ids = {"b", "a"};
             command.flags = {"ignored"};
             command.Send(false);
         },
         json::array({{"get-friends", {{"fb", {"b", "a"}}}}})},
        {"friends by device id carry nothing",
         [](CoreCommandsTest& t) {
             auto& command = t.Command<GetFriends>();
             command.idKind = Nimbrel::Context::Settings::DID;
             command.ids = {"b", "a"};
             command.Send(false);
         },
         json::array({{"get-friends", json::object()}})},
        {"friends by player id with no ids and the flags",
         [](CoreCommandsTest& t) {
             auto& command = t.Command<GetFriends>();
             command.idKind = Nimbrel::Context::Settings::PID;
             command.flags = {"x", "y"};
             command.sendFlags = 1;
             command.Send(false);
         },
         json::array({{"get-friends", {{"pid", json::array()}, {"flags", {"x", "y"}}}}})},
        {"a receipt travels once",
         [](CoreCommandsTest& t) {
             auto& command = t.Command<Buy>();
             command.Send(std::string("r1"), true);
             command.Send(true);
         },
         json::array({{"buy", {{"receipt", "r1"}}}, {"buy", json::object()}})},
        {"a token travels once, and the tokenless send clears a token set before",
         [](CoreCommandsTest& t) {
             auto& command = t.Command<Deactivate>();
             command.Send(std::string("t1"), false);
             command.Send(false);
             command.Send(std::string("t2"), false);
             command.Send(json(), false);
         },
         json::array({{"deactivate", {{"token", "t1"}}},
                      {"deactivate", json::object()},
                      {"deactivate", {{"token", "t2"}}},
                      {"deactivate", json::object()}})},
        {"pushes answered without a button, and without an empty action",
         [](CoreCommandsTest& t) {
             auto& command = t.Command<HandleMessage>();
             command.SendPush("m1", "close");
             command.SendPush("m2", "");
         },
         json::array({{"handle-msg", {{"mid", "m1"}, {"type", "push"}, {"action", "close"}}},
                      {"handle-msg", {{"mid", "m2"}, {"type", "push"}}}})},
        {"a message answered with its members",
         [](CoreCommandsTest& t) {
             auto& command = t.Command<HandleMessage>();
             command.type = "msg";
             command.mid = "m3";
             command.Send(false);
             command.button = 2;
             command.action = "open";
             command.Send(false);
         },
         json::array({{"handle-msg", {{"mid", "m3"}, {"type", "msg"}, {"btn", -1}}},
                      {"handle-msg", {{"mid", "m3"}, {"type", "msg"}, {"btn", 2}, {"action", "open"}}}})},
        {"an unsubscription always names the instance and channel",
         [](CoreCommandsTest& t) { t.Command<Unsubscribe>().Send(false); },
         json::array({{"unsubscribe", {{"id", ""}, {"channel", ""}}}})},
        {"the commands without members carry an empty object; a second refresh replaces the first",
         [](CoreCommandsTest& t) {
             t.Command<Refresh>().Send(false);
             t.Command<UpdateDLC>().Send(false);
             t.Command<CloseSession>().Send(true);
             t.Command<Refresh>().Send(false);
         },
         json::array({{"update-dlc", json::object()},
                      {"close-session", json::object()},
                      {"refresh", json::object()}})},
    };
    for (const PayloadCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetClient();
        c.send(*this);
        EXPECT_EQ(Sent(), c.expected);
    }
}

TEST_F(CoreCommandsTest, UnsubscribeTakesTheCallersTextsAndHandsBackThePreviousOnes)
{
    auto& command = Command<Unsubscribe>();
    std::string id = "i1";
    std::string channel = "c1";
    command.Send(id, channel, false);
    EXPECT_EQ(id, "");
    EXPECT_EQ(channel, "");
    std::string nextId = "i2";
    std::string nextChannel = "c2";
    command.Send(nextId, nextChannel, false);
    EXPECT_EQ(nextId, "i1");
    EXPECT_EQ(nextChannel, "c1");
    EXPECT_EQ(Sent(), json::array({{"unsubscribe", {{"id", "i1"}, {"channel", "c1"}}},
                                   {"unsubscribe", {{"id", "i2"}, {"channel", "c2"}}}}));
}

TEST_F(CoreCommandsTest, TheOpenSessionPayloadCarriesTheSettingsAndTheClock)
{
    platform.bundleIdentifier = "com.example.game";
    platform.vendorIdentifier = "";
    platform.advertisingIdentifier = "";
    platform.uptimeMs = 123456;
    auto& settings = *Client().GetSettings();
    settings.SetDeviceId("dev", false);
    settings.SetGameLanguage("de");
    settings.SetFacebookId("fb1", false);
    settings.SetAppleId("ap1", false);
    settings.SetNotificationToken("push");
    settings.SetStore("appstore");
    settings.SetAppCheckToken("attest");
    json payload = *Command<OpenSession>().BuildData();
    const json expected = {
        {"dplt", 2},
        {"did", "dev"},
        {"cv", "2.41.6"},
        {"glng", "DE"},
        {"fbid", "fb1"},
        {"apid", "ap1"},
        {"bundle_id", "com.example.game"},
        {"nt", "push"},
        {"stor", "appstore"},
        {"to", Client().GetUtils()->GetHelper()->GetTimeZoneOffset()},
        {"dto", 0},
        {"up", 123456},
    };
    EXPECT_EQ(payload, expected);
    EXPECT_TRUE(payload["up"].is_number_unsigned());

    // The attestation token goes only with the switch on; "did" goes even when empty.
    settings.SetAppAttestationEnabled(true);
    settings.SetDeviceId("", false);
    payload = *Command<OpenSession>().BuildData();
    EXPECT_EQ(payload.value("fact", "-"), "attest");
    ASSERT_TRUE(payload.contains("did"));
    EXPECT_EQ(payload["did"], "");
    settings.SetAppCheckToken("");
    EXPECT_FALSE(Command<OpenSession>().BuildData()->contains("fact"));
}

TEST_F(CoreCommandsTest, ExtraKeysOverrideTheSettingsForOneBuild)
{
    auto& settings = *Client().GetSettings();
    settings.SetFacebookId("sent", true);
    settings.SetFacebookId("later", false);
    auto& command = Command<OpenSession>();
    command.SetExtraKey("cv", "9");
    command.SetExtraKey("gone", "x");
    command.SetExtraKey("gone", "");
    json first = *command.BuildData();
    EXPECT_EQ(first["fbid"], "sent");
    EXPECT_EQ(first["cv"], "9");
    EXPECT_FALSE(first.contains("gone"));
    EXPECT_TRUE(command.GetExtraKeys().empty());
    json second = *command.BuildData();
    EXPECT_EQ(second["fbid"], "later");
    EXPECT_EQ(second["cv"], "2.41.6");
}

TEST_F(CoreCommandsTest, TheLoginCarriesTheOpenSessionPayloadAndConsumesItsExtraKeys)
{
    Client().GetSettings()->SetGameCenterId("gc", true);
    auto* login = Client().GetCommand<Nimbrel::Plugins::HarbrookId::Commands::Login>();
    ASSERT_NE(login, nullptr);
    login->Send(false);
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], "harbrook-id-login");
    const json& payload = sent[0][1];
    EXPECT_EQ(payload.size(), 1u);
    ASSERT_TRUE(payload.contains("session"));
    EXPECT_EQ(payload["session"]["aid"], "gc");
    EXPECT_EQ(payload["session"]["cv"], "2.41.6");
    EXPECT_TRUE(Command<OpenSession>().GetExtraKeys().empty());
}

struct IdentifierCase
{
    const char* what;
    const char* platformId;
    const char* storedId; // null: nothing stored
    const char* sentId;   // null: not sent
    const char* keptId;   // null: not in the store afterwards
};

TEST_F(CoreCommandsTest, VendorAndAdvertisingIdentifiersFromThePlatformOrTheStore)
{
    const IdentifierCase vendorCases[] = {
        {"the platform's id is sent and kept", "v1", "old", "v1", "v1"},
        {"the stored id stands in for a missing one", "", "old", "old", "old"},
        {"no id anywhere", "", nullptr, nullptr, nullptr},
    };
    const IdentifierCase advertisingCases[] = {
        {"the platform's id is sent and kept", "A-1", "old", "A-1", "A-1"},
        {"the stored id stands in for a withheld one", "", "R-1", "R-1", "R-1"},
        {"the stored id stands in for a zero one", "0000-00", "R-1", "R-1", "R-1"},
        {"a stored zero id is erased and not sent", "", "00-00", nullptr, nullptr},
        {"a zero id from the platform is neither sent nor kept", "0000-00", nullptr, nullptr, nullptr},
        {"a real id replaces a stored zero one", "A-2", "0-0", "A-2", "A-2"},
    };
    auto run = [this](const IdentifierCase& c, const char* key,
                      std::string TestSupport::MemoryPlatform::*field) {
        SCOPED_TRACE(std::string(key) + ": " + c.what);
        ResetClient();
        platform.stored.clear();
        platform.vendorIdentifier = "";
        platform.advertisingIdentifier = "";
        platform.*field = c.platformId;
        if (c.storedId != nullptr)
            platform.stored[key] = c.storedId;
        json payload = *Command<OpenSession>().BuildData();
        if (c.sentId != nullptr)
            EXPECT_EQ(payload.value(key, "-"), c.sentId);
        else
            EXPECT_FALSE(payload.contains(key));
        auto kept = platform.stored.find(key);
        if (c.keptId != nullptr) {
            ASSERT_NE(kept, platform.stored.end());
            EXPECT_EQ(kept->second, c.keptId);
        } else {
            EXPECT_EQ(kept, platform.stored.end());
        }
    };
    for (const IdentifierCase& c : vendorCases)
        run(c, "idfv", &TestSupport::MemoryPlatform::vendorIdentifier);
    for (const IdentifierCase& c : advertisingCases)
        run(c, "idfa", &TestSupport::MemoryPlatform::advertisingIdentifier);
}
}

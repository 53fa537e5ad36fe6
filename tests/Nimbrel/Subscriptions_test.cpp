// Subscription instances and the commands of subscriptions and impersonation, up to the batch that
// waits for the session, and player-subscription records.
#include "support/ClientFixture.h"
#include "Nimbrel/Commands/GetSubscriptions.h"
#include "Nimbrel/Commands/ImpersonationResponse.h"
#include "Nimbrel/Commands/RequestImpersonation.h"
#include "Nimbrel/Commands/Subscribe.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Subscription.h"
#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Subscriptions/SubscriptionManager.h"
#include "Nimbrel/Utils/NimbrelUserData.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "QueuedCommands.h"
#include "RecordingInstance.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

using Nimbrel::Commands::ImpersonationResponse;
using Nimbrel::Commands::RequestImpersonation;
using Nimbrel::Context::Subscription;
using Nimbrel::Subscriptions::BaseSubscription;
using nlohmann::json;
using TestSupport::RecordingInstance;

namespace
{
class SubscriptionsTest : public TestSupport::ClientFixture
{
protected:
    json Sent() { return TestSupport::QueuedCommands(Client()); }
    std::vector<void*> SentUserData()
    {
        std::vector<void*> all;
        for (auto* builder : Client().GetRequestBuildersHolder().GetBuilders(true)) {
            for (void* userData : builder->GetRequestData().GetUserData())
                all.push_back(userData);
        }
        return all;
    }
    BaseSubscription& Channel()
    {
        if (!m_Channel)
            m_Channel = std::make_unique<BaseSubscription>(Client().GetSubscriptionManager(), "race");
        return *m_Channel;
    }

private:
    std::unique_ptr<BaseSubscription> m_Channel;
};

TEST_F(SubscriptionsTest, TheSubscribePayloadAlwaysCarriesIdChannelAndArgs)
{
    std::vector<json> events;
    RecordingInstance instance(Channel(), events);
    std::future<bool> plain = instance.Subscribe(json(), false);
    std::future<bool> withArgs = instance.Subscribe({{"day", 3}}, false);
    EXPECT_EQ(Sent(),
              json::array(
                  {{"subscribe", {{"id", instance.GetId()}, {"channel", "race"}, {"args", nullptr}}},
                   {"subscribe", {{"id", instance.GetId()}, {"channel", "race"}, {"args", {{"day", 3}}}}}}));
    // Each request carries user data of its own, alive until its reply.
    const std::vector<void*> userData = SentUserData();
    ASSERT_EQ(userData.size(), 2u);
    EXPECT_NE(userData[0], userData[1]);
    for (void* entry : userData)
        EXPECT_TRUE(Client().HasUserData(static_cast<Nimbrel::Utils::NimbrelUserData*>(entry)));
    EXPECT_EQ(plain.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
}

TEST_F(SubscriptionsTest, DestroyingAnInstanceSendsUnsubscribeEvenWithoutASubscribe)
{
    std::string id;
    {
        std::vector<json> events;
        RecordingInstance instance(Channel(), events);
        id = instance.GetId();
        EXPECT_EQ(Sent(), json::array());
    }
    EXPECT_EQ(Sent(), json::array({{"unsubscribe", {{"id", id}, {"channel", "race"}}}}));
    EXPECT_EQ(Client().GetSubscriptionManager()->GetHandlers().count(id), 0u);
}

TEST_F(SubscriptionsTest, AnUnansweredSubscribeBreaksItsPromiseWhenTheInstanceGoes)
{
    std::future<bool> done;
    std::vector<void*> userData;
    {
        std::vector<json> events;
        RecordingInstance instance(Channel(), events);
        done = instance.Subscribe(json(), false);
        userData = SentUserData();
    }
    ASSERT_EQ(userData.size(), 1u);
    EXPECT_FALSE(Client().HasUserData(static_cast<Nimbrel::Utils::NimbrelUserData*>(userData[0])));
    try {
        done.get();
        ADD_FAILURE() << "an unanswered subscribe reported a result";
    } catch (const std::future_error& error) {
        EXPECT_EQ(error.code(), std::future_errc::broken_promise);
    }
}

struct PayloadCase
{
    const char* what;
    std::function<void(Nimbrel::Manager&)> send;
    json expected;
};

TEST_F(SubscriptionsTest, ImpersonationPayloadsCarryEveryKeyWhetherTheFieldsAreSetOrNot)
{
    const PayloadCase cases[] = {
        {"a request never set",
         [](Nimbrel::Manager& m) { m.GetCommand<RequestImpersonation>()->Send(false); },
         {"impersonation-request", {{"player", ""}, {"responseChannel", ""}}}},
        {"a request with its fields",
         [](Nimbrel::Manager& m) {
             m.GetCommand<RequestImpersonation>()->Send("p-17", "answers-17", nullptr, false);
         },
         {"impersonation-request", {{"player", "p-17"}, {"responseChannel", "answers-17"}}}},
        {"a response never set",
         [](Nimbrel::Manager& m) { m.GetCommand<ImpersonationResponse>()->Send(false); },
         {"impersonation-response", {{"requestId", ""}, {"code", ""}, {"allowed", false}}}},
        {"a response with its fields",
         [](Nimbrel::Manager& m) {
             m.GetCommand<ImpersonationResponse>()->Send("r-9", "c-2", true, nullptr, false);
         },
         {"impersonation-response", {{"requestId", "r-9"}, {"code", "c-2"}, {"allowed", true}}}},
    };
    for (const PayloadCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetClient();
        c.send(Client());
        EXPECT_EQ(Sent(), json::array({c.expected}));
    }
}

TEST_F(SubscriptionsTest, GetSubscriptionsHasNoPayloadAndABatchCarriesItOnce)
{
    auto* command = Client().GetCommand<Nimbrel::Commands::GetSubscriptions>();
    ASSERT_NE(command, nullptr);
    command->Send(false);
    command->Send(false);
    EXPECT_EQ(Sent(), json::array({{"get-subscriptions", json::object()}}));
}

struct RecordCase
{
    const char* what;
    json record;
    std::string state;
    uint64_t valid;
    uint64_t code;
    int32_t platform;
};

TEST_F(SubscriptionsTest, RecordsTakeTheirDefaultsAndNumbersOfAnyKind)
{
    const RecordCase cases[] = {
        {"only valid", {{"valid", 5}}, "active", 5, 0, 0},
        {"every member",
         {{"valid", 1800000000000u}, {"state", "grace"}, {"code", 42}, {"platform", 2}},
         "grace",
         1800000000000u,
         42,
         2},
        {"floats are cut", {{"valid", 7.9}, {"code", 3.5}, {"platform", 1.2}}, "active", 7, 3, 1},
        {"a boolean platform", {{"valid", 1}, {"platform", true}}, "active", 1, 0, 1},
        {"a negative valid wraps", {{"valid", -1}}, "active", UINT64_MAX, 0, 0},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Subscription record(Client().GetSession(), "vip", c.record);
        EXPECT_EQ(record.GetName(), "vip");
        EXPECT_EQ(record.GetState(), c.state);
        EXPECT_EQ(record.GetValid(), c.valid);
        EXPECT_EQ(record.GetCode(), c.code);
        EXPECT_EQ(record.GetPlatform(), c.platform);
    }
}

TEST_F(SubscriptionsTest, ARecordOfTheWrongShapeIsRefusedWithTheLibrarysError)
{
    const std::pair<json, std::string> cases[] = {
        {json(5), "cannot use at() with number"},
        {json::object(), "key 'valid' not found"},
        {{{"valid", "5"}}, "type must be number, but is string"},
        {{{"valid", true}}, "type must be number, but is boolean"},
        {{{"valid", 5}, {"state", 1}}, "type must be string, but is number"},
        {{{"valid", 5}, {"code", nullptr}}, "type must be number, but is null"},
        {{{"valid", 1e300}}, "number out of the unsigned 64-bit range"},
        {{{"valid", -2.0}}, "number out of the unsigned 64-bit range"},
        {{{"valid", 5}, {"platform", 5000000000}}, "number out of the 32-bit range"},
    };
    for (const auto& [record, message] : cases) {
        SCOPED_TRACE(record.dump());
        try {
            Subscription refused(Client().GetSession(), "vip", record);
            ADD_FAILURE() << "accepted";
        } catch (const json::exception& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST_F(SubscriptionsTest, ARecordIsValidWhileTheServerTimeIsBeforeItsValidTime)
{
    const Subscription record(Client().GetSession(), "vip", {{"valid", 5}});
    Nimbrel::Utils::UtilsHelper& clock = *Client().GetUtils()->GetHelper();
    clock.SetServerTimestamp(4);
    EXPECT_TRUE(record.IsValid());
    clock.SetServerTimestamp(5);
    EXPECT_FALSE(record.IsValid());
}
}

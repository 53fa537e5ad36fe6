// The subscription manager: the commands and subscriptions the client manager gives it, push handlers
// by instance id in the session's socket (fired here directly, without a connection) and the
// instance ids.
#include "support/ClientFixture.h"
#include "Nimbrel/Commands/Subscribe.h"
#include "Nimbrel/Commands/Unsubscribe.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Subscriptions/ImpersonationRequest.h"
#include "Nimbrel/Subscriptions/ImpersonationStatus.h"
#include "Nimbrel/Subscriptions/SubscriptionManager.h"
#include "Nimbrel/Utils/WebSocket.h"
#include "RecordingInstance.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

using Nimbrel::Subscriptions::BaseSubscription;
using Nimbrel::Subscriptions::SubscriptionManager;
using nlohmann::json;
using TestSupport::RecordingInstance;

namespace
{
class SubscriptionManagerTest : public TestSupport::ClientFixture
{
protected:
    SubscriptionManager& Subscriptions() { return *Client().GetSubscriptionManager(); }
    // A push as the socket hands it on.
    void Push(const std::string& id, const json& event)
    {
        Client().GetSession()->GetWebSocket()->GetPushListeners(id).Fire(event);
    }
    BaseSubscription& Channel()
    {
        if (!m_Channel)
            m_Channel = std::make_unique<BaseSubscription>(&Subscriptions(), "test-channel");
        return *m_Channel;
    }

private:
    std::unique_ptr<BaseSubscription> m_Channel;
};

TEST_F(SubscriptionManagerTest, SetupKeepsTheManagersSubscribeAndUnsubscribeCommands)
{
    SubscriptionManager& subscriptions = Subscriptions();
    EXPECT_EQ(subscriptions.GetManager(), &Client());
    EXPECT_EQ(subscriptions.GetSubscribeCommand(), Client().GetCommand<Nimbrel::Commands::Subscribe>());
    EXPECT_EQ(subscriptions.GetUnsubscribeCommand(), Client().GetCommand<Nimbrel::Commands::Unsubscribe>());
    ASSERT_NE(subscriptions.GetSubscribeCommand(), nullptr);
    ASSERT_NE(subscriptions.GetUnsubscribeCommand(), nullptr);

    SubscriptionManager late(nullptr);
    EXPECT_EQ(late.GetSubscribeCommand(), nullptr);
    late.Setup(&Client());
    EXPECT_EQ(late.GetSubscribeCommand(), subscriptions.GetSubscribeCommand());
    EXPECT_EQ(late.GetUnsubscribeCommand(), subscriptions.GetUnsubscribeCommand());
    late.Setup(nullptr);
    EXPECT_EQ(late.GetSubscribeCommand(), nullptr);
    EXPECT_EQ(late.GetUnsubscribeCommand(), nullptr);
}

TEST_F(SubscriptionManagerTest, TheManagerRegistersTheImpersonationChannelsThenTheChatsAttached)
{
    const std::vector<BaseSubscription*>& registered = Client().GetSubscriptions();
    ASSERT_EQ(registered.size(), 4u);
    EXPECT_NE(dynamic_cast<Nimbrel::Subscriptions::ImpersonationRequest*>(registered[0]), nullptr);
    EXPECT_NE(dynamic_cast<Nimbrel::Subscriptions::ImpersonationStatus*>(registered[1]), nullptr);
    std::vector<std::string> channels;
    for (BaseSubscription* subscription : registered) {
        channels.push_back(subscription->GetChannel());
        EXPECT_EQ(subscription->GetSubscriptionManager(), &Subscriptions()) << subscription->GetChannel();
        EXPECT_EQ(subscription->GetSession(), Client().GetSession()) << subscription->GetChannel();
    }
    EXPECT_EQ(channels, (std::vector<std::string>{"impersonation-request", "impersonation-status",
                                                  "discover-player-rooms", "watch-room"}));
}

TEST_F(SubscriptionManagerTest, EachInstanceReceivesOnlyThePushesUnderItsOwnId)
{
    std::vector<json> first;
    std::vector<json> second;
    auto a = std::make_shared<RecordingInstance>(Channel(), first);
    auto b = std::make_shared<RecordingInstance>(Channel(), second);
    ASSERT_NE(a->GetId(), b->GetId());
    EXPECT_EQ(a->GetChannel(), "test-channel");

    Push(a->GetId(), {{"n", 1}});
    Push(b->GetId(), {{"n", 2}});
    Push(a->GetId(), {{"n", 3}});
    Push("no-such-instance", {{"n", 4}});
    EXPECT_EQ(first, (std::vector<json>{{{"n", 1}}, {{"n", 3}}}));
    EXPECT_EQ(second, (std::vector<json>{{{"n", 2}}}));
    EXPECT_EQ(Subscriptions().GetHandlers().size(), 2u);
}

TEST_F(SubscriptionManagerTest, RegisteringASecondHandlerUnderAnIdReleasesTheFirst)
{
    std::vector<json> first;
    std::vector<json> second;
    auto a = std::make_shared<RecordingInstance>(Channel(), first);
    auto b = std::make_shared<RecordingInstance>(Channel(), second);

    Subscriptions().Register(a->GetId(), b.get());
    Push(a->GetId(), json("taken over"));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<json>{json("taken over")});
}

TEST_F(SubscriptionManagerTest, UnregisteringDropsTheHandlerAndTellsWhetherOneWasKept)
{
    std::vector<json> events;
    auto instance = std::make_shared<RecordingInstance>(Channel(), events);
    const std::string id = instance->GetId();
    EXPECT_FALSE(Subscriptions().Unregister("no-such-instance"));
    EXPECT_EQ(Subscriptions().GetHandlers().count(id), 1u);

    EXPECT_TRUE(Subscriptions().Unregister(id));
    EXPECT_FALSE(Subscriptions().Unregister(id));
    Push(id, json(1));
    EXPECT_TRUE(events.empty());

    // A destroyed instance has unregistered itself: nothing reaches it any more.
    Subscriptions().Register(id, instance.get());
    Push(id, json(2));
    instance.reset();
    EXPECT_EQ(Subscriptions().GetHandlers().count(id), 0u);
    Push(id, json(3));
    EXPECT_EQ(events, std::vector<json>{json(2)});
}

TEST_F(SubscriptionManagerTest, InstanceIdsComeFromTheClockTheGeneratorAndTheCounter)
{
    platform.monotonicNs = 0x0123456789ABCDEFu;
    std::vector<json> events;
    auto first = std::make_shared<RecordingInstance>(Channel(), events);
    platform.AdvanceMonotonic(1);
    auto second = std::make_shared<RecordingInstance>(Channel(), events);
    // Clock digits lowest nibble first, r's low 16 bits, the counter (48272 first), r's bits 16-63.
    EXPECT_EQ(first->GetId(), "fedcba98-7654-64f1-09cb-9fc42e752ea0");
    EXPECT_EQ(second->GetId(), "f201bb98-7654-1f8f-19cb-5eb7d7150227");

    // A new manager starts the generator and the counter over.
    first.reset();
    second.reset();
    ResetClient();
    platform.monotonicNs = 0x0123456789ABCDEFu;
    EXPECT_EQ(Subscriptions().NewInstanceId(), "fedcba98-7654-64f1-09cb-9fc42e752ea0");
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(std::regex_match(Subscriptions().NewInstanceId(), shape));
}
}

// Push subscriptions end to end over the session's WebSocket against the local peer: subscribing,
// pushes reaching their own instance once each, unsubscribing on destruction and a refused subscribe.
#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Subscriptions/SubscriptionManager.h"
#include "RecordingInstance.h"
#include "WebSocketFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

using Nimbrel::Subscriptions::BaseSubscription;
using nlohmann::json;
using TestSupport::RecordingInstance;

namespace
{
class SubscriptionPushTest : public TestSupport::WebSocketFixture
{
protected:
    void SetUp() override
    {
        WebSocketFixture::SetUp();
        ASSERT_TRUE(StartAndOpen());
        m_Channel = std::make_unique<BaseSubscription>(Client().GetSubscriptionManager(), "race");
    }
    void TearDown() override
    {
        m_Channel.reset();
        WebSocketFixture::TearDown();
    }

    BaseSubscription& Channel() { return *m_Channel; }
    // Runs frames until the subscribe's reply was evaluated; its outcome.
    [[nodiscard]] bool Outcome(std::future<bool>& done)
    {
        const bool ready =
            PumpUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return ready && done.get();
    }
    // The payloads of the named command the peer received, in order.
    std::vector<json> Received(const std::string& command) const
    {
        std::vector<json> payloads;
        for (const auto& request : Journal().requests) {
            for (const auto& sent : request.commands) {
                if (sent.name == command)
                    payloads.push_back(json::parse(sent.payload));
            }
        }
        return payloads;
    }

private:
    std::unique_ptr<BaseSubscription> m_Channel;
};

TEST_F(SubscriptionPushTest, EachPushReachesItsOwnInstanceOnce)
{
    std::vector<json> first;
    std::vector<json> second;
    auto a = std::make_shared<RecordingInstance>(Channel(), first);
    auto b = std::make_shared<RecordingInstance>(Channel(), second);
    std::future<bool> subscribedA = a->Subscribe({{"day", 3}}, true);
    std::future<bool> subscribedB = b->Subscribe(json(), true);
    ASSERT_TRUE(Outcome(subscribedA));
    ASSERT_TRUE(Outcome(subscribedB));
    EXPECT_EQ(Received("subscribe"),
              (std::vector<json>{{{"id", a->GetId()}, {"channel", "race"}, {"args", {{"day", 3}}}},
                                 {{"id", b->GetId()}, {"channel", "race"}, {"args", nullptr}}}));

    ASSERT_EQ(peer.Push(a->GetId(), R"({"n":1})"), 1);
    ASSERT_EQ(peer.Push(a->GetId(), R"({"n":2})"), 1);
    ASSERT_EQ(peer.Push(b->GetId(), R"({"n":3})"), 1);
    // One socket keeps the order: once b has its push, a has had both of its own.
    ASSERT_TRUE(PumpUntil([&] { return !second.empty(); }));
    EXPECT_EQ(first, (std::vector<json>{{{"n", 1}}, {{"n", 2}}}));
    EXPECT_EQ(second, (std::vector<json>{{{"n", 3}}}));
    EXPECT_EQ(Journal().DescribeProtocolFaults(), "");
}

TEST_F(SubscriptionPushTest, ADestroyedInstanceUnsubscribesAtOnceAndHearsNothingMore)
{
    std::vector<json> gone;
    std::vector<json> kept;
    auto a = std::make_shared<RecordingInstance>(Channel(), gone);
    auto b = std::make_shared<RecordingInstance>(Channel(), kept);
    std::future<bool> subscribedA = a->Subscribe(json(), true);
    std::future<bool> subscribedB = b->Subscribe(json(), true);
    ASSERT_TRUE(Outcome(subscribedA));
    ASSERT_TRUE(Outcome(subscribedB));
    const std::string id = a->GetId();

    a.reset();
    ASSERT_TRUE(PumpUntil([&] { return !Received("unsubscribe").empty(); }));
    EXPECT_EQ(Received("unsubscribe"), (std::vector<json>{{{"id", id}, {"channel", "race"}}}));
    EXPECT_EQ(peer.Push(id, R"({"n":1})"), 0);
    ASSERT_EQ(peer.Push(b->GetId(), R"({"n":2})"), 1);
    ASSERT_TRUE(PumpUntil([&] { return !kept.empty(); }));
    EXPECT_TRUE(gone.empty());
}

TEST_F(SubscriptionPushTest, ARefusedSubscribeIsFalseAndTheInstanceCanSubscribeAgain)
{
    std::vector<json> events;
    auto instance = std::make_shared<RecordingInstance>(Channel(), events);
    ASSERT_TRUE(peer.ScriptError(ServicesPeer::BatchError::OnCommand("subscribe", 403, "subscriptions")));
    std::future<bool> refused = instance->Subscribe(json(), true);
    EXPECT_FALSE(Outcome(refused));
    std::future<bool> accepted = instance->Subscribe(json(), true);
    ASSERT_TRUE(Outcome(accepted));
    ASSERT_EQ(peer.Push(instance->GetId(), R"("hello")"), 1);
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<json>{json("hello")});
}
}

// Pushes reach the WebSocket of the session that subscribed the instance, named after the instance.
#include "PeerClient.h"

#include <gtest/gtest.h>

namespace
{
using nlohmann::json;
using namespace PeerTest;

std::string PushFrame(const std::string& name, const std::string& body)
{
    return "push" + std::string(1, static_cast<char>(name.size())) + name + body;
}

// A client with its own session over its own socket.
struct Player
{
    explicit Player(const ServicesPeer::Peer& peer, const std::string& device)
    {
        EXPECT_TRUE(socket.Connect(peer.WebSocketUrl()));
        sid = socket.Exchange(Body({{"open-session", {{"did", device}}}}))["data"]["ccrd"][0]["sid"];
    }

    void Send(const std::string& command, const json& payload)
    {
        EXPECT_EQ(socket.Exchange(Body({{command, payload}}, {{"sess", {{"sid", sid}}}}))["status"], "ok");
    }

    WsClient socket;
    std::string sid;
};

TEST(ServicesPeerPush, PushReachesTheSubscribedInstanceOnly)
{
    const auto peer = StartPeer();
    Player a(*peer, "device-a");
    Player b(*peer, "device-b");
    a.Send("subscribe", {{"id", "instance-a"}, {"channel", "daily-race-channel"}, {"args", nullptr}});
    b.Send("subscribe", {{"id", "instance-b"}, {"channel", "daily-race-channel"}, {"args", {{"room", 1}}}});
    b.Send("subscribe", {{"id", "instance-c"}, {"channel", "watch-room"}, {"args", nullptr}});

    EXPECT_EQ(peer->Push("instance-a", R"({"n":1})"), 1);
    EXPECT_EQ(a.socket.Next(), PushFrame("instance-a", R"({"n":1})"));
    // Had the first push leaked to b, it would come before b's own.
    EXPECT_EQ(peer->PushToChannel("daily-race-channel", R"({"n":2})"), 2);
    EXPECT_EQ(a.socket.Next(), PushFrame("instance-a", R"({"n":2})"));
    EXPECT_EQ(b.socket.Next(), PushFrame("instance-b", R"({"n":2})"));

    a.Send("unsubscribe", {{"id", "instance-a"}, {"channel", "daily-race-channel"}});
    EXPECT_EQ(peer->Push("instance-a", R"({"n":3})"), 0);
    EXPECT_EQ(peer->Push("instance-c", R"({"n":4})"), 1);
    EXPECT_EQ(b.socket.Next(), PushFrame("instance-c", R"({"n":4})"));

    const ServicesPeer::Journal journal = peer->GetJournal();
    ASSERT_EQ(journal.pushes.size(), 5u);
    EXPECT_EQ(journal.pushes[1].channel, "daily-race-channel");
    EXPECT_FALSE(journal.pushes[3].delivered);
    EXPECT_TRUE(journal.pushes[4].delivered);
}

// The scripted push follows the subscribe's answer, once per use, and only on its own channel.
TEST(ServicesPeerPush, AScriptedPushFollowsASubscribeOnItsChannel)
{
    const auto peer = StartPeer(
        R"({"pushes": [{"channel": "daily-race-channel", "push": {"msg": "scr-upd"}, "times": 1}]})");
    Player player(*peer, "device-a");
    player.Send("subscribe", {{"id", "other"}, {"channel", "watch-room"}});
    player.Send("subscribe", {{"id", "race"}, {"channel", "daily-race-channel"}});
    EXPECT_EQ(player.socket.Next(), PushFrame("race", R"({"msg":"scr-upd"})"));
    player.Send("subscribe", {{"id", "race-again"}, {"channel", "daily-race-channel"}});
    EXPECT_EQ(peer->Push("other", "{}"), 1);
    EXPECT_EQ(player.socket.Next(), PushFrame("other", "{}")) << "the script was used up";

    const ServicesPeer::Journal journal = peer->GetJournal();
    ASSERT_EQ(journal.pushes.size(), 2u);
    EXPECT_EQ(journal.pushes[0].name, "race");
    EXPECT_TRUE(journal.pushes[0].delivered);
}

TEST(ServicesPeerPush, InstanceWithoutAnOpenSocketGetsNothing)
{
    const auto peer = StartPeer();
    const std::string sid =
        Reply(Send(*peer, Body({{"open-session", {{"did", "d"}}}})))["data"]["ccrd"][0]["sid"];
    Reply(Send(*peer, Body({{"subscribe", {{"id", "http-only"}, {"channel", "watch-room"}}}},
                           {{"sess", {{"sid", sid}}}})));
    EXPECT_EQ(peer->Push("http-only", "{}"), 0);
    {
        Player player(*peer, "device-a");
        player.Send("subscribe", {{"id", "gone"}, {"channel", "watch-room"}});
    }
    ASSERT_TRUE(peer->WaitFor(
        [](const ServicesPeer::Journal& journal) {
            for (const ServicesPeer::ConnectionEvent& event : journal.connections) {
                if (event.kind == ServicesPeer::ConnectionEvent::Kind::Closed &&
                    event.transport == ServicesPeer::Transport::WebSocket)
                    return true;
            }
            return false;
        },
        kLimit));
    EXPECT_EQ(peer->PushToChannel("watch-room", "{}"), 0);
    EXPECT_EQ(peer->Push("never-subscribed", "{}"), 0);
}
}

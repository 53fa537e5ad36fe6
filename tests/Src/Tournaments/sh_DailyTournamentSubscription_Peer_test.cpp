// The daily-race channel through the server manager against the local peer over the live connection:
// the join and leave messages as the peer receives them, the group notices it pushes turned into game
// events on the manager's next update, and the followed groups joined again after a reconnection.
#include "Src/Tournaments/sh_DailyTournamentSubscription.h"

#include "Src/ServerManagerRig.h"
#include "Src/Tournaments/RaceEvents.h"

#include "Nimbrel/RecordingInstance.h"
#include "Nimbrel/Subscriptions/SubscriptionManager.h"
#include "Nimbrel/WebSocketFixture.h"
#include "Src/Tournaments/sh_TournamentPlayerData.h"
#include "Src/sh_ServerManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::ServerManager;

// Connects a ServerManager to the local peer through a real client socket and checks both
// directions. Joins and leaves are made on the manager and read back from the peer's journal;
// notices are pushed by the peer and read as game events after the manager's Update. A second
// "marker" channel on the same socket serves as a fence: once its message has arrived, whatever
// was sent before it has arrived too. The marker's own subscribe is the first in the journal, so
// the counts the tests wait for include it.
constexpr float kFrame = 0.016f;
constexpr const char* kChannel = "daily-race-channel";

class DailyRaceChannelPeerTest : public TestSupport::WebSocketFixture
{
protected:
    void SetUp() override
    {
        WebSocketFixture::SetUp();
        std::string error;
        // The "pid" given here is the one that the join messages carry.
        ASSERT_TRUE(peer.Configure(R"({"session": {"pid": "p"}})", &error)) << error;
        m_Rig = std::make_unique<TestSupport::ServerManagerRig>(false);
        // The client is put on the bridge before the manager is built and initialised, and the
        // socket opens only after both the manager and the event recorder exist.
        Skyhaul::Nimbrel_Helper::SetManager(&PrepareSocket());
        m_Manager = std::make_unique<ServerManager>();
        m_Manager->Init();
        // The callback checks m_Marker because a connection can be announced before the marker is
        // made. On later connections it sends a marker subscribe from inside the event, which
        // fixes the event's place among the messages the peer receives.
        m_Events = std::make_unique<TestSupport::RaceEvents>([this] {
            if (m_Marker)
                m_Marker->Subscribe(json{{"marker", true}}, true);
        });
        ASSERT_TRUE(StartAndOpen());
        // Runs while m_Marker is still null, so an event raised here adds no marker subscribe to
        // the journal.
        m_Manager->Update(kFrame);
        // A second channel whose pushes, on the same socket, come after every push sent before them.
        m_MarkerChannel = std::make_unique<Nimbrel::Subscriptions::BaseSubscription>(
            Client().GetSubscriptionManager(), "marker");
        m_Marker = std::make_shared<TestSupport::RecordingInstance>(*m_MarkerChannel, m_MarkerEvents);
        std::future<bool> subscribed = m_Marker->Subscribe(json(), true);
        // The future is polled with a zero wait, since blocking on it would stop the pumping that
        // brings the answer.
        ASSERT_TRUE(PumpUntil(
            [&] { return subscribed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        ASSERT_TRUE(subscribed.get());
    }
    void TearDown() override
    {
        // The marker goes before the channel it was built on, and both go before the base class's
        // TearDown, because the channel was made from the client's subscription manager. The event
        // recorder is released while the manager still exists.
        m_Marker.reset();
        m_MarkerChannel.reset();
        m_Events.reset();
        m_Manager.reset();
        m_Rig.reset();
        Skyhaul::TournamentPlayerData::Clear();
        WebSocketFixture::TearDown();
    }

    // The "args" of every "subscribe" the peer received, in order ("marker" for the marker's).
    std::vector<std::string> Subscribes() const
    {
        // Rebuilt from the journal on each call, so a caller can compare two moments by keeping
        // the earlier size.
        std::vector<std::string> args;
        for (const auto& request : Journal().requests) {
            for (const auto& sent : request.commands) {
                if (sent.name != "subscribe")
                    continue;
                const json payload = json::parse(sent.payload);
                // dump writes object keys in alphabetical order, which is why the expected texts
                // run group, lid, pid, value whatever order they were sent in.
                args.push_back(payload.value("channel", "") == "marker" ? "marker" : payload["args"].dump());
            }
        }
        return args;
    }
    [[nodiscard]] bool PumpUntilSubscribes(size_t count)
    {
        return PumpUntil([&] { return Subscribes().size() >= count; });
    }

    // The server closes the connection, the client connects again and the manager hears of it: the
    // count of subscribes that follow, once they came.
    std::vector<std::string> SubscribesAfterReconnecting(size_t count)
    {
        // Taken before the connection is closed, so that the slice returned below starts with the
        // first subscribe of the new connection.
        const size_t before = Subscribes().size();
        peer.CloseWebSockets(1000);
        // The loss of the old connection is awaited first; otherwise IsConnected could still be
        // answering for it and the second wait would end at once. A timeout returns an empty list,
        // which fails the callers' comparisons.
        if (!PumpUntil([&] { return !Inside(Socket()).connection; }) ||
            !PumpUntil([&] { return Socket().IsConnected(); }))
            return {};
        // Cleared so that the comparison after Update sees exactly one event, the reconnection's.
        m_Events->heard.clear();
        m_Manager->Update(kFrame);
        EXPECT_EQ(m_Events->heard, std::vector<std::string>{"WBS_CONNECTED"});
        if (!PumpUntilSubscribes(before + count))
            return {};
        const std::vector<std::string> sent = Subscribes();
        // Runs to the end of the journal and not just count entries, so extra subscribes that have
        // arrived show up as well.
        return std::vector<std::string>(sent.begin() + before, sent.end());
    }

    std::unique_ptr<TestSupport::ServerManagerRig> m_Rig;
    std::unique_ptr<ServerManager> m_Manager;
    std::unique_ptr<TestSupport::RaceEvents> m_Events;
    std::unique_ptr<Nimbrel::Subscriptions::BaseSubscription> m_MarkerChannel;
    std::vector<json> m_MarkerEvents;
    std::shared_ptr<TestSupport::RecordingInstance> m_Marker;
};

TEST_F(DailyRaceChannelPeerTest, JoiningAndLeavingAGroupSendTheirMessagesOnTheChannel)
{
    const size_t before = Subscribes().size();
    m_Manager->SubscribeDailyRace("L", 2);
    // Neither this leave nor the repeated one below has a followed group to leave. A message for
    // "other" would be sent ahead of the real leave and take its place as the second entry.
    m_Manager->UnsubscribeDailyRace("other", 2);
    m_Manager->UnsubscribeDailyRace("L", 2);
    m_Manager->UnsubscribeDailyRace("L", 2);
    ASSERT_TRUE(PumpUntilSubscribes(before + 2));
    const std::vector<std::string> sent = Subscribes();
    EXPECT_EQ(std::vector<std::string>(sent.begin() + before, sent.end()),
              (std::vector<std::string>{R"({"group":2,"lid":"L","pid":"p","value":true})",
                                        R"({"group":2,"lid":"L","value":false})"}))
        << "a group not followed is not left";
    // Apart from the marker's, the subscribes in the journal must name the daily-race channel,
    // since Subscribes keeps only their "args".
    for (const auto& request : Journal().requests) {
        for (const auto& command : request.commands) {
            if (command.name == "subscribe" && json::parse(command.payload).value("channel", "") != "marker")
                EXPECT_EQ(json::parse(command.payload)["channel"], kChannel);
        }
    }
}

TEST_F(DailyRaceChannelPeerTest, NoticesRaiseTheirEventsAtTheNextUpdateOnly)
{
    m_Manager->SubscribeDailyRace("L", 2);
    // The marker's subscribe and the join: the peer must have the join before it pushes to the
    // channel.
    ASSERT_TRUE(PumpUntilSubscribes(2));
    // A notice's "msg" must match as a whole, so "scr-upd-2" and "rcfx" raise nothing. The score
    // event carries 0 and not the 500 of the notice. A finished race without a usable "win" still
    // raises its event with an empty text, hence the trailing space, and a "lid" or "win" of the
    // wrong type counts as absent.
    const struct
    {
        const char* notice;
        std::vector<std::string> raised;
        const char* completed; // the section marked completed, or null
    } cases[] = {
        {R"({"msg": "scr-upd", "score": 500})", {"DR_SCORE_UPDATED 0"}, nullptr},
        {R"({"msg": "grp-upd"})", {"DR_PLAYER_ADDED"}, nullptr},
        {R"({"msg": "rcf", "lid": "x", "win": "p1"})", {"DR_RACE_FINISHED p1"}, "x"},
        {R"({"msg": "rcf"})", {"DR_RACE_FINISHED "}, nullptr},
        {R"({"msg": "rcf", "lid": 5, "win": ["p1"]})", {"DR_RACE_FINISHED "}, nullptr},
        {R"({"msg": "scr-upd-2"})", {}, nullptr},
        {R"({"msg": "rcfx", "lid": "y"})", {}, nullptr},
        {R"({"msg": 7})", {}, nullptr},
        {R"({"lid": "y"})", {}, nullptr},
        {R"(["rcf"])", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        m_Events->heard.clear();
        // Drops the "completed" mark of an earlier row, which would otherwise hide a later one
        // going wrong.
        Skyhaul::TournamentPlayerData::Clear();
        ASSERT_EQ(peer.PushToChannel(kChannel, c.notice), 1);
        // The marker's push follows the notice on the same socket. When the marker count has
        // grown, the notice has been received, so an empty event list means it is waiting for
        // Update and not still on its way.
        const size_t markers = m_MarkerEvents.size();
        ASSERT_EQ(peer.Push(m_Marker->GetId(), "{}"), 1);
        ASSERT_TRUE(PumpUntil([&] { return m_MarkerEvents.size() > markers; }));
        EXPECT_TRUE(m_Events->heard.empty()) << "raised while the notice arrived";
        // The completed mark waits for the update just as the event does.
        EXPECT_EQ(Skyhaul::TournamentPlayerData::GetInt("x", "completed", 0), 0);
        m_Manager->Update(kFrame);
        EXPECT_EQ(m_Events->heard, c.raised);
        if (c.completed)
            EXPECT_EQ(Skyhaul::TournamentPlayerData::GetInt(c.completed, "completed", 0), 1);
        else
            EXPECT_EQ(Skyhaul::TournamentPlayerData::GetInt("", "completed", 0), 0) << "no race to mark";
    }
}

// The marker subscribes from the "WBS_CONNECTED" handler, so what came before it was sent first.
TEST_F(DailyRaceChannelPeerTest, AReconnectionJoinsTheFollowedGroupsAgainBeforeItIsPosted)
{
    m_Manager->SubscribeDailyRace("B", 7);
    m_Manager->SubscribeDailyRace("A", 3);
    m_Manager->SubscribeDailyRace("C", 3);
    m_Manager->SubscribeDailyRace("C", 4);
    m_Manager->SubscribeDailyRace("D", 1);
    m_Manager->UnsubscribeDailyRace("D", 1);
    // The marker, five joins and one leave make seven.
    ASSERT_TRUE(PumpUntilSubscribes(7));
    // Entry 0 is the marker, 1 is B and 2 is A, so entries 3 and 4 are the two joins of C. Moving
    // to another group of the same race sends a new join with no leave in between.
    const std::vector<std::string> first = Subscribes();
    EXPECT_EQ(first[3], R"({"group":3,"lid":"C","pid":"p","value":true})");
    EXPECT_EQ(first[4], R"({"group":4,"lid":"C","pid":"p","value":true})") << "the same race twice";

    // The groups come back ordered by lid and not in the order they were joined. C returns only
    // with group 4, its latest, and D, which was left, does not return. The marker comes last, so
    // the joins were sent before the event was raised.
    EXPECT_EQ(SubscribesAfterReconnecting(4),
              (std::vector<std::string>{R"({"group":3,"lid":"A","pid":"p","value":true})",
                                        R"({"group":7,"lid":"B","pid":"p","value":true})",
                                        R"({"group":4,"lid":"C","pid":"p","value":true})", "marker"}));
}

TEST_F(DailyRaceChannelPeerTest, AReconnectionWithoutFollowedGroupsOnlyPostsIt)
{
    m_Manager->SubscribeDailyRace("A", 3);
    m_Manager->UnsubscribeDailyRace("A", 3);
    ASSERT_TRUE(PumpUntilSubscribes(3));
    // A rejoin of A would have been sent ahead of the marker and would stand in front of it here.
    EXPECT_EQ(SubscribesAfterReconnecting(1), std::vector<std::string>{"marker"});
}
}

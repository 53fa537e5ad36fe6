// The server manager's main-thread task queue and the live connection's listeners, with other threads
// queueing while tasks run. Every wait has a time limit and waits on events.
#include "Src/sh_ServerManager.h"

#include "ServerManagerRig.h"

#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Utils/WebSocket.h"
#include "Nimbrel/WebSocketFixture.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Skyhaul::ServerManager;
using TestSupport::Latch;

constexpr float kFrame = 0.016f;
constexpr const char* kConnectionLost =
    "ServerManager: the connection to the game services was lost, retrying\n";
constexpr const char* kConnectionBack = "ServerManager: the connection to the game services is back\n";

// The captured lines about the live connection, which are then cleared.
std::string TakeConnectionLines(TestSupport::LogCapture& log)
{
    const std::string text = log.Take();
    std::string lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        const std::string line = text.substr(start, end + 1 - start);
        if (line.find("the connection to the game services") != std::string::npos)
            lines += line;
    }
    return lines;
}

TEST(ServerManagerTaskQueueTest, ATaskQueuedByATaskRunsAtTheNextUpdate)
{
    ServerManager manager;
    std::vector<std::string> ran;
    manager.QueueMainThreadTask([&] {
        ran.push_back("first");
        manager.QueueMainThreadTask([&] { ran.push_back("second"); });
    });

    TestSupport::ReturnsWithin([&] { manager.Update(kFrame); });
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    manager.Update(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    manager.Update(kFrame);
    EXPECT_EQ(ran.size(), 2u);
}

// The other thread queues while the first task waits for it: a queue locked during the run would hold
// both for ever.
TEST(ServerManagerTaskQueueTest, ATaskQueuedByAnotherThreadDuringARunRunsAtTheNextUpdate)
{
    ServerManager manager;
    Latch running;
    Latch queued;
    int ran = 0;
    std::atomic<bool> otherRan{false};
    std::thread other([&] {
        if (!running.Wait())
            return;
        manager.QueueMainThreadTask([&] { otherRan = true; });
        queued.Open();
    });
    manager.QueueMainThreadTask([&] {
        ++ran;
        running.Open();
        EXPECT_TRUE(queued.Wait());
    });

    manager.Update(kFrame);
    other.join();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(otherRan) << "ran in the run during which it was queued";
    manager.Update(kFrame);
    EXPECT_TRUE(otherRan);
    EXPECT_EQ(ran, 1);
}

// A handler of "PLAYER_DATA_UPDATED" posted from a task queues the staging task from inside the run.
TEST(ServerManagerTaskQueueTest, PlayerDataPostedByATaskDoesNotBlockTheRun)
{
    TestSupport::ServerManagerRig rig;
    ServerManager manager;
    manager.Init();
    bool ran = false;
    manager.QueueMainThreadTask([&] {
        Skyhaul::EventHelper::SendEvent("PLAYER_DATA_UPDATED");
        ran = true;
    });

    manager.Update(kFrame);
    EXPECT_TRUE(ran);
}

class ServerManagerLiveConnectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = std::make_unique<ServerManager>();
        m_Manager->Init();
    }
    void TearDown() override { m_Manager.reset(); }

    // The connection calls its listeners on its own thread.
    void FireOnAnotherThread(Nimbrel::Utils::WebSocket::EventListeners& listeners)
    {
        TestSupport::ReturnsWithin([&listeners] { listeners.Fire(); });
    }

    Nimbrel::Utils::WebSocket& Socket() { return *m_Rig.Client().GetSession()->GetWebSocket(); }

    TestSupport::ServerManagerRig m_Rig;
    std::unique_ptr<ServerManager> m_Manager;
};

TEST_F(ServerManagerLiveConnectionTest, ALostConnectionIsPostedAtTheNextUpdate)
{
    FireOnAnotherThread(Socket().GetDisconnectedListeners());
    EXPECT_TRUE(m_Rig.Heard().empty());
    m_Manager->Update(kFrame);
    ASSERT_EQ(m_Rig.Heard().size(), 1u);
    EXPECT_EQ(m_Rig.Heard()[0].name, "WBS_DISCONNECTED");
}

// Support reads the game's log: a drop and its return say one line each, however often the connection
// reports meanwhile (a give-up after empty lookups reports the loss again); failures before the first
// connection say nothing.
TEST_F(ServerManagerLiveConnectionTest, TheLogSaysOnceWhenTheConnectionDropsAndOnceWhenItReturns)
{
    TestSupport::LogCapture log;
    const struct
    {
        bool up;
        const char* line;
    } steps[] = {{false, ""},
                 {true, ""},
                 {false, kConnectionLost},
                 {false, ""},
                 {true, kConnectionBack},
                 {false, kConnectionLost},
                 {true, kConnectionBack}};
    int step = 0;
    for (const auto& heard : steps) {
        SCOPED_TRACE(step++);
        FireOnAnotherThread(heard.up ? Socket().GetConnectedListeners()
                                     : Socket().GetDisconnectedListeners());
        EXPECT_EQ(TakeConnectionLines(log), "") << "logged on the connection's thread";
        m_Manager->Update(kFrame);
        EXPECT_EQ(TakeConnectionLines(log), heard.line);
    }
}

// A listener left on the connection would reach the freed manager (AddressSanitizer reports it).
TEST_F(ServerManagerLiveConnectionTest, AGoneManagerIsNoLongerCalled)
{
    m_Manager.reset();
    FireOnAnotherThread(Socket().GetConnectedListeners());
    FireOnAnotherThread(Socket().GetDisconnectedListeners());
    EXPECT_TRUE(m_Rig.Heard().empty());
}

// The client's own live connection against the local peer: closed by the peer, it reconnects, and the
// manager hears both ends from the connection's listeners.
class ServerManagerLiveConnectionPeerTest : public TestSupport::WebSocketFixture
{
protected:
    void SetUp() override
    {
        WebSocketFixture::SetUp();
        m_Rig = std::make_unique<TestSupport::ServerManagerRig>(false);
        Skyhaul::Nimbrel_Helper::SetManager(&PrepareSocket());
        m_Manager = std::make_unique<ServerManager>();
        m_Manager->Init();
    }
    void TearDown() override
    {
        m_Manager.reset();
        m_Rig.reset();
        WebSocketFixture::TearDown();
    }

    std::unique_ptr<TestSupport::ServerManagerRig> m_Rig;
    std::unique_ptr<ServerManager> m_Manager;
};

// The daily-race groups joined again are checked with the channel's own tests.
TEST_F(ServerManagerLiveConnectionPeerTest, AfterTheServerClosedTheConnectionBothEndsArePosted)
{
    ASSERT_TRUE(StartAndOpen());
    m_Manager->Update(kFrame);
    EXPECT_FALSE(m_Manager->GetPlayerId().empty());
    m_Rig->ClearJournals();

    TestSupport::LogCapture log;
    peer.CloseWebSockets(1000);
    ASSERT_TRUE(PumpUntil([&] { return !Inside(Socket()).connection; }));
    ASSERT_TRUE(PumpUntil([&] { return Socket().IsConnected(); }));
    EXPECT_TRUE(m_Rig->Heard().empty()) << "posted before the manager's update";
    m_Manager->Update(kFrame);
    EXPECT_EQ(TakeConnectionLines(log), std::string(kConnectionLost) + kConnectionBack);
    ASSERT_EQ(m_Rig->Heard().size(), 2u);
    EXPECT_EQ(m_Rig->Heard()[0].name, "WBS_DISCONNECTED");
    EXPECT_EQ(m_Rig->Heard()[1].name, "WBS_CONNECTED");
}
}

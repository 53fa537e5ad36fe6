// The socket transport on its own: the process's sequence numbers, the push frames as OnMessage reads
// them, and a socket of the test's beside the session (which runs over HTTP) against the local peer:
// sending without a connection, the give-up after four empty address lists, and the waits between
// attempts that fail, against the peer and against a closed port.
#include "LoopbackPorts.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/Request.h"
#include "WebSocketFixture.h"
#include "support/LogCapture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Nimbrel::Context::Error;
using Nimbrel::Utils::WebSocket;
using nlohmann::json;

namespace
{
TEST(WebSocketSequenceDeathTest, AProcessNumbersItsFramesFromOneWithSixteenDigits)
{
    // A fresh process: the counter is process-wide, and this process has counted already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool first = WebSocket::NextSequenceNumber() == "0000000000000001";
            const bool second = WebSocket::NextSequenceNumber() == "0000000000000002";
            std::exit(first && second ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class WebSocketMessageTest : public TestSupport::ClientFixture
{
};

TEST_F(WebSocketMessageTest, PushFramesReachTheListOfTheirNameOrTheUnhandledListeners)
{
    using Delivery = std::pair<std::string, std::string>; // list or unhandled name, value as JSON text
    const struct
    {
        const char* name;
        std::string payload;
        uint32_t maxBytes; // the settings' bound; 0 keeps the default
        std::vector<Delivery> delivered;
        const char* said = ""; // the socket's own message, in the console
    } cases[] = {
        {"a listed name", std::string("push\x05sub-1") + R"({"n":1})", 0, {{"list", R"({"n":1})"}}},
        {"a name without a list", "push\x01x[1,2]", 0, {{"x", "[1,2]"}}},
        {"an empty name", std::string("push\x00{}", 7), 0, {{"", "{}"}}},
        {"a name longer than the frame", "push\x09sub-1{}", 0, {}},
        {"no body",
         "push\x05sub-1",
         0,
         {},
         "Nimbrel::ERROR WebSocket: push dropped: its body is not JSON text\n"},
        {"a body that is not JSON",
         "push\x01x{oops",
         0,
         {},
         "Nimbrel::ERROR WebSocket: push dropped: its body is not JSON text\n"},
        {"a body above the bound",
         "push\x01x[1,2,3,4,5]",
         8,
         {},
         "Nimbrel::ERROR WebSocket: push dropped: its body of 11 bytes is too large\n"},
        {"a body at the bound", "push\x01x[1,2,3]", 7, {{"x", "[1,2,3]"}}},
        {"only the tag", "push", 0, {}},
        {"less than a tag", "pus", 0, {}},
        {"another tag", "ping\x01x{}", 0, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ResetClient();
        Nimbrel::Manager& client = Client();
        if (test.maxBytes != 0)
            client.GetSettings()->SetMaxReplyBytes(test.maxBytes);
        WebSocket socket(&client);
        std::vector<Delivery> delivered;
        socket.GetPushListeners("sub-1").Add(
            [&](const json& value) { delivered.emplace_back("list", value.dump()); }, false);
        socket.GetUnhandledPushListeners().Add(
            [&](const std::string& name, const json& value) { delivered.emplace_back(name, value.dump()); },
            false);
        const size_t logged = platform.Log().size();
        socket.OnMessage(test.payload.data(), test.payload.size());
        EXPECT_EQ(delivered, test.delivered);
        EXPECT_EQ(platform.Log().substr(logged), test.said);
    }
}

// The library's access and error lines reach the client's console at its levels; its frame dumps are
// never even formatted, since the connection asks static_test first.
TEST_F(WebSocketMessageTest, TheLibrarysLogLinesGoToTheConsoleAtItsLevelsWithoutFrameDumps)
{
    namespace wlog = websocketpp::log;
    const struct
    {
        const char* name;
        bool access;
        wlog::level channel;
        int verbosity;
        const char* said;
    } cases[] = {
        {"a connection", true, wlog::alevel::connect, 1, "Nimbrel::TRACE WebSocket: [connect] line\n"},
        {"a connection below the client's level", true, wlog::alevel::connect, 0, ""},
        {"a frame header", true, wlog::alevel::frame_header, 2, ""},
        {"a frame payload", true, wlog::alevel::frame_payload, 2, ""},
        {"an error", false, wlog::elevel::rerror, 0, "Nimbrel::ERROR WebSocket: [error] line\n"},
        {"a warning", false, wlog::elevel::warn, 2, "Nimbrel::WARNING WebSocket: [warning] line\n"},
        {"a warning below the client's level", false, wlog::elevel::warn, 1, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ResetClient();
        Client().GetConsole()->SetLogLevel(test.verbosity);
        WebSocket socket(&Client());
        auto& endpoint = TestSupport::WebSocketFixture::Inside(socket).endpoint;
        const size_t logged = platform.Log().size();
        TestSupport::LogCapture engine;
        if (test.access) {
            endpoint.get_alog().write(test.channel, "line");
        } else {
            endpoint.get_elog().write(test.channel, "line");
        }
        EXPECT_EQ(platform.Log().substr(logged), test.said);
        EXPECT_EQ(engine.Text(), "") << "a library line went past the console";
    }
    WebSocket socket(&Client());
    auto& access = TestSupport::WebSocketFixture::Inside(socket).endpoint.get_alog();
    EXPECT_FALSE(access.static_test(wlog::alevel::frame_header));
    EXPECT_FALSE(access.static_test(wlog::alevel::frame_payload));
}

TEST_F(WebSocketMessageTest, DisconnectOnASocketNeverStartedReturnsFalseAndChangesNothing)
{
    WebSocket socket(&Client());
    int disconnected = 0;
    socket.GetDisconnectedListeners().Add([&] { ++disconnected; }, false);
    EXPECT_FALSE(socket.Disconnect());
    socket.Tick();
    EXPECT_TRUE(socket.IsIdle());
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(disconnected, 0);
    EXPECT_FALSE(TestSupport::WebSocketFixture::Inside(socket).resolver)
        << "a stopped socket looked the host up";
}

// A socket of the test's: the session runs over HTTP and names the server.
class WebSocketTest : public TestSupport::WebSocketFixture
{
protected:
    void SetUp() override
    {
        WebSocketFixture::SetUp();
        StartClient();
        m_Socket = std::make_unique<WebSocket>(&Client());
        m_Socket->GetDisconnectedListeners().Add([this] { ++disconnected; }, false);
    }
    void TearDown() override
    {
        m_Socket.reset();
        WebSocketFixture::TearDown();
    }

    WebSocket& Own() { return *m_Socket; }

    // A request whose failures are recorded.
    std::unique_ptr<Nimbrel::Utils::Request> MakeRequest(std::vector<int>& codes)
    {
        auto request = std::make_unique<Nimbrel::Utils::Request>(&Client(), Client().GetServer());
        request->GetFailureListeners().Add(
            [&codes](const char*, uint32_t, Error::Code code) { codes.push_back(code); }, false);
        return request;
    }

    int disconnected = 0;

private:
    std::unique_ptr<WebSocket> m_Socket;
};

TEST_F(WebSocketTest, SendWhileWaitingForAConnectionFailsWith9AndKeepsNothing)
{
    LookupState().empty = true;
    Own().Connect();
    Client().Update(0.016f);
    ASSERT_TRUE(LookupFinished(Own()));
    EXPECT_FALSE(Own().IsIdle());
    std::vector<int> codes;
    const std::unique_ptr<Nimbrel::Utils::Request> request = MakeRequest(codes);
    Own().Send(request.get());
    EXPECT_EQ(codes, std::vector<int>{Error::NoInternetConnection});
    EXPECT_EQ(Own().GetPendingCount(), 0u);
}

TEST_F(WebSocketTest, FourEmptyAddressListsInARowGiveUpUntilConnectIsCalledAgain)
{
    LookupState().empty = true;
    Own().Connect();
    // The background list runs the tick as well as the update.
    Client().GetBackgroundUpdateListeners().Fire(0.05f);
    ASSERT_TRUE(LookupFinished(Own()));
    EXPECT_EQ(LookupState().count, 1);
    // Lookups start at least 6 s apart; the answers in between are the empty list still held.
    const struct
    {
        bool looksUp;
        int lookups;
    } steps[] = {{false, 1}, {true, 2}, {false, 2}};
    for (const auto& step : steps) {
        EXPECT_EQ(disconnected, 0);
        AdvanceClock(WebSocket::kEmptyResolutionWaitMs);
        Client().Update(0.016f);
        if (step.looksUp) {
            ASSERT_TRUE(LookupFinished(Own()));
        }
        EXPECT_EQ(LookupState().count, step.lookups);
    }
    EXPECT_EQ(disconnected, 1);
    EXPECT_TRUE(Own().IsIdle());

    // The tick is off the task lists: time passes without another lookup.
    for (int frame = 0; frame < 5; ++frame) {
        AdvanceClock(WebSocket::kEmptyResolutionWaitMs * 3);
        Client().Update(0.016f);
        Client().GetBackgroundUpdateListeners().Fire(0.05f);
    }
    EXPECT_EQ(LookupState().count, 2);
    std::vector<int> codes;
    const std::unique_ptr<Nimbrel::Utils::Request> request = MakeRequest(codes);
    Own().Send(request.get());
    EXPECT_EQ(codes, std::vector<int>{Error::NoInternetConnection});

    // Connect puts the tick back.
    LookupState().empty = false;
    Own().Connect();
    Client().Update(0.016f);
    ASSERT_TRUE(LookupFinished(Own()));
    EXPECT_EQ(LookupState().count, 3);
    ASSERT_TRUE(ConnectAfterLookup(&Own()));
    EXPECT_EQ(disconnected, 1);
}

// Each refused handshake waits longer before the next attempt; an open connection lost reconnects at
// once, and its next failure waits the first step again.
TEST_F(WebSocketTest, RefusedAttemptsBackOffAndAnOpenConnectionStartsTheWaitsAgain)
{
    using ServicesPeer::Fault;
    using ServicesPeer::FaultKind;
    ASSERT_TRUE(peer.ScriptFault(Fault::Next(FaultKind::RefuseWebSocket).Times(2)));
    ASSERT_TRUE(FirstAttemptEnds(Own()));
    ASSERT_TRUE(AttemptsAfter(Own(), WebSocket::ReconnectWaitMs(1)));
    ASSERT_TRUE(PumpUntilGone(Own()));
    ASSERT_TRUE(AttemptsAfter(Own(), WebSocket::ReconnectWaitMs(2)));
    ASSERT_TRUE(PumpUntil([&] { return Own().IsConnected(); }, 0.016f, &Own()));

    ASSERT_TRUE(peer.ScriptFault(Fault::Next(FaultKind::RefuseWebSocket)));
    peer.DropWebSockets();
    ASSERT_TRUE(PumpUntilGone(Own()));
    ASSERT_TRUE(StartsAttempt(Own())) << "a lost connection waited before its first attempt";
    ASSERT_TRUE(PumpUntilGone(Own()));
    ASSERT_TRUE(AttemptsAfter(Own(), WebSocket::ReconnectWaitMs(1)));
    ASSERT_TRUE(PumpUntil([&] { return Own().IsConnected(); }, 0.016f, &Own()));
    EXPECT_EQ(LookupState().count, 1) << "the reconnects used the addresses found first";
}

// A server that is down: the session runs over HTTP against a port that refuses every connection, and
// a socket of the test's tries the same port.
class WebSocketClosedPortTest : public TestSupport::WebSocketFixture
{
protected:
    void SetUp() override
    {
        WebSocketFixture::SetUp();
        m_Server = std::make_unique<Nimbrel::Context::Server>("127.0.0.1", TestSupport::ClosedPort(), 3);
        ASSERT_TRUE(Prepare().Start(m_Server.get()));
        m_Socket = std::make_unique<WebSocket>(&Client());
    }
    void TearDown() override
    {
        m_Socket.reset();
        WebSocketFixture::TearDown();
        m_Server.reset();
    }

    WebSocket& Own() { return *m_Socket; }

private:
    std::unique_ptr<Nimbrel::Context::Server> m_Server;
    std::unique_ptr<WebSocket> m_Socket;
};

TEST_F(WebSocketClosedPortTest, AttemptsWaitTwoSecondsLongerAfterEachFailureUpToThirty)
{
    ASSERT_TRUE(FirstAttemptEnds(Own()));
    // Two attempts at the cap show it holds. Only the socket's clock moves, so the addresses found
    // first stay fresh and every attempt is a connect.
    const int capped = 15;
    uint64_t waited = 0;
    for (int failures = 1; failures <= capped + 2; ++failures) {
        SCOPED_TRACE(failures);
        const uint64_t wait = std::min<uint64_t>(2000u * failures, 30000u);
        EXPECT_EQ(WebSocket::ReconnectWaitMs(failures), wait);
        ASSERT_TRUE(AttemptsAfter(Own(), wait));
        ASSERT_TRUE(PumpUntilGone(Own()));
        waited += wait;
    }
    EXPECT_EQ(waited, 300000u) << "18 attempts in 5 minutes";
    EXPECT_EQ(LookupState().count, 1);
    EXPECT_FALSE(Own().IsIdle()) << "a refused connect never gives up";
}
}

// The WebSocket's libcurl transport: its URL and pre-resolved entry, its pending reads and writes over
// a scripted send and receive, connects and reconnects against a loopback listener of the test's own,
// and the WebSocket library's client over it against the local peer.
#include "Nimbrel/Utils/CurlTransport.h"
#include "services-peer/Peer.h"

#include <gtest/gtest.h>
#include <websocketpp/client.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Utils::CurlTransport;
using Core = Nimbrel::Utils::CurlTransport::Core;
using Client = websocketpp::client<Nimbrel::Utils::websocket_client>;
using websocketpp::lib::error_code;

constexpr int kOk = 0;
constexpr int kAgain = 81;
constexpr int kReceiveError = 56;
constexpr int kWaitMs = 10000;
// Rounds of Poll and a wait of at most kRoundMs: far beyond what a loopback exchange needs.
constexpr int kRounds = 600;
constexpr int kRoundMs = 50;
constexpr std::chrono::milliseconds kPeerLimit{20000};

// A TCP listener on 127.0.0.1 at a port the system picks.
class Listener
{
public:
    Listener()
    {
        m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_Socket < 0 || ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_Socket, 4) != 0 ||
            ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback listener: " << std::strerror(errno);
        m_Port = ntohs(address.sin_port);
    }
    ~Listener() { Close(); }

    void Close()
    {
        if (m_Socket >= 0)
            ::close(m_Socket);
        m_Socket = -1;
    }
    uint16_t Port() const { return m_Port; }
    // The next connection, or -1 after kWaitMs.
    int Accept()
    {
        pollfd descriptor{m_Socket, POLLIN, 0};
        if (::poll(&descriptor, 1, kWaitMs) != 1)
            return -1;
        return ::accept(m_Socket, nullptr, nullptr);
    }

private:
    int m_Socket = -1;
    uint16_t m_Port = 0;
};

// What the descriptor yields within kWaitMs: bytes, "" at the end of the stream, "?" for nothing.
std::string ReadSome(int descriptor)
{
    pollfd ready{descriptor, POLLIN, 0};
    if (::poll(&ready, 1, kWaitMs) != 1)
        return "?";
    char bytes[4096];
    const ssize_t count = ::recv(descriptor, bytes, sizeof bytes, 0);
    return count <= 0 ? std::string() : std::string(bytes, static_cast<size_t>(count));
}

struct Descriptor
{
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

// One scripted send or receive: its result code and how many bytes it moves.
struct Step
{
    int result;
    size_t bytes;
};

// The replaced send and receive take their steps from here; each receive fills with the step's
// letter, 'a' for the first.
struct Script
{
    std::deque<Step> sends;
    std::deque<Step> receives;
    std::vector<std::string> sent;
    std::vector<size_t> receiveSpaces;
    char nextLetter = 'a';
};
Script* g_Script = nullptr;

int ScriptedSend(void*, const char* data, size_t length, size_t* sent)
{
    const Step step = g_Script->sends.empty() ? Step{kAgain, 0} : g_Script->sends.front();
    if (!g_Script->sends.empty())
        g_Script->sends.pop_front();
    *sent = std::min(step.bytes, length);
    g_Script->sent.emplace_back(data, length);
    return step.result;
}

int ScriptedReceive(void*, char* data, size_t length, size_t* received)
{
    const Step step = g_Script->receives.empty() ? Step{kAgain, 0} : g_Script->receives.front();
    if (!g_Script->receives.empty())
        g_Script->receives.pop_front();
    g_Script->receiveSpaces.push_back(length);
    *received = std::min(step.bytes, length);
    std::memset(data, g_Script->nextLetter++, *received);
    return step.result;
}

bool PumpUntil(Core& core, const std::function<bool()>& done)
{
    for (int round = 0; round < kRounds; ++round) {
        core.Poll();
        if (done())
            return true;
        core.Wait(kRoundMs);
    }
    return done();
}

struct Outcome
{
    bool called = false;
    error_code error;
    size_t count = 0;
};

class CurlTransportTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Script = &script; }
    void TearDown() override { g_Script = nullptr; }

    std::string Url(const char* host) const
    {
        return std::string("ws://") + host + ":" + std::to_string(listener.Port()) + "/ws";
    }

    // Connects core to the listener under the host's name and returns the accepted side.
    int Connect(Core& core, const char* host)
    {
        Outcome connected;
        core.SetResolvedAddresses({"127.0.0.1"});
        core.Connect(websocketpp::uri(Url(host)), [&](const error_code& error) {
            connected.called = true;
            connected.error = error;
        });
        EXPECT_TRUE(PumpUntil(core, [&] { return connected.called; }));
        EXPECT_FALSE(connected.error) << connected.error.message();
        EXPECT_NE(core.GetSocket(), -1);
        return listener.Accept();
    }

    // A core connected for real whose sends and receives then come from the script.
    std::unique_ptr<Core> ScriptedCore()
    {
        auto core = std::make_unique<Core>();
        m_Accepted = std::make_unique<Descriptor>(Connect(*core, "scripted.test"));
        EXPECT_GE(m_Accepted->fd, 0);
        core->SetIo(Core::Io{&ScriptedSend, &ScriptedReceive});
        return core;
    }

    Listener listener;
    Script script;

private:
    std::unique_ptr<Descriptor> m_Accepted;
};

TEST(CurlTransport, UrlNamesThePortOnlyWhenNotTheSchemesDefaultButTheResolveEntryAlways)
{
    const struct
    {
        const char* uri;
        const char* hostAndPort;
        const char* url;
        const char* entry;
    } cases[] = {
        {"wss://services.test/ws", "services.test", "https://services.test", "services.test:443:127.0.0.1"},
        {"wss://services.test:443/a", "services.test", "https://services.test",
         "services.test:443:127.0.0.1"},
        {"ws://services.test/ws", "services.test", "http://services.test", "services.test:80:127.0.0.1"},
        {"ws://services.test:8080/ws", "services.test:8080", "http://services.test:8080",
         "services.test:8080:127.0.0.1"},
        {"wss://services.test:80/ws", "services.test:80", "https://services.test:80",
         "services.test:80:127.0.0.1"},
        {"ws://services.test:443/ws", "services.test:443", "http://services.test:443",
         "services.test:443:127.0.0.1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.uri);
        const websocketpp::uri uri(test.uri);
        EXPECT_EQ(CurlTransport::GetHostAndPort(uri), test.hostAndPort);
        EXPECT_EQ(Core::MakeUrl(uri), test.url);
        EXPECT_EQ(Core::MakeResolveEntry(uri, {"127.0.0.1"}), test.entry);
    }
    EXPECT_EQ(Core::MakeResolveEntry(websocketpp::uri("ws://h.test:1"), {"::1", "127.0.0.1"}),
              "h.test:1:::1,127.0.0.1");
}

TEST(CurlTransport, ConnectRefusesAHostTooLongForTheUrlAtOnce)
{
    Core core;
    core.SetResolvedAddresses({"127.0.0.1"});
    Outcome outcome;
    core.Connect(websocketpp::uri("ws://" + std::string(250, 'h') + ".test:1/ws"),
                 [&](const error_code& error) {
                     outcome.called = true;
                     outcome.error = error;
                 });
    ASSERT_TRUE(outcome.called);
    EXPECT_EQ(outcome.error, websocketpp::error::make_error_code(websocketpp::error::con_creation_failed));
    EXPECT_EQ(core.GetSocket(), -1);
}

TEST_F(CurlTransportTest, ConnectGoesToTheResolvedAddressesAndMovesBytes)
{
    Core core;
    Descriptor accepted(Connect(core, "services.test"));
    ASSERT_GE(accepted.fd, 0);
    EXPECT_EQ(core.GetResolveEntry(), "services.test:" + std::to_string(listener.Port()) + ":127.0.0.1");

    Outcome wrote;
    const std::string request = "GET /ws HTTP/1.1\r\n\r\n";
    core.Write(request.data(), request.size(), [&](const error_code& error) {
        wrote.called = true;
        wrote.error = error;
    });
    ASSERT_TRUE(PumpUntil(core, [&] { return wrote.called; }));
    EXPECT_FALSE(wrote.error);
    EXPECT_EQ(ReadSome(accepted.fd), request);

    const std::string reply = "HTTP/1.1 101\r\n";
    ASSERT_EQ(::send(accepted.fd, reply.data(), reply.size(), 0), static_cast<ssize_t>(reply.size()));
    char buffer[512];
    Outcome read;
    core.Read(reply.size(), buffer, sizeof buffer, [&](const error_code& error, size_t count) {
        read = Outcome{true, error, count};
    });
    ASSERT_TRUE(PumpUntil(core, [&] { return read.called; }));
    EXPECT_FALSE(read.error);
    EXPECT_EQ(std::string(buffer, read.count), reply);

    ::shutdown(accepted.fd, SHUT_WR);
    read = Outcome{};
    core.Read(1, buffer, sizeof buffer, [&](const error_code& error, size_t count) {
        read = Outcome{true, error, count};
    });
    ASSERT_TRUE(PumpUntil(core, [&] { return read.called; }));
    EXPECT_EQ(read.error, websocketpp::transport::error::make_error_code(websocketpp::transport::error::eof));
    EXPECT_EQ(read.count, 0u);
}

TEST_F(CurlTransportTest, ConnectToAClosedPortFailsWithBadConnection)
{
    const std::string url = Url("closed.test");
    listener.Close();
    Core core;
    core.SetResolvedAddresses({"127.0.0.1"});
    Outcome outcome;
    core.Connect(websocketpp::uri(url), [&](const error_code& error) {
        outcome.called = true;
        outcome.error = error;
    });
    ASSERT_TRUE(PumpUntil(core, [&] { return outcome.called; }));
    EXPECT_EQ(outcome.error, websocketpp::error::make_error_code(websocketpp::error::bad_connection));
}

TEST_F(CurlTransportTest, ConnectingAgainReplacesTheTransferAndClosesTheOldSocket)
{
    Core core;
    Descriptor first(Connect(core, "first.test"));
    ASSERT_GE(first.fd, 0);
    Descriptor second(Connect(core, "second.test"));
    ASSERT_GE(second.fd, 0);
    EXPECT_EQ(core.GetResolveEntry(), "second.test:" + std::to_string(listener.Port()) + ":127.0.0.1");
    EXPECT_EQ(ReadSome(first.fd), "");

    Outcome wrote;
    core.Write("x", 1, [&](const error_code& error) {
        wrote.called = true;
        wrote.error = error;
    });
    ASSERT_TRUE(PumpUntil(core, [&] { return wrote.called; }));
    EXPECT_FALSE(wrote.error);
    EXPECT_EQ(ReadSome(second.fd), "x");
}

TEST_F(CurlTransportTest, DestroyingTheCoreWithItsConnectPendingClosesItsSocket)
{
    Descriptor accepted(-1);
    {
        Core core;
        core.SetResolvedAddresses({"127.0.0.1"});
        core.Connect(websocketpp::uri(Url("pending.test")), [](const error_code&) {});
        core.Poll();
        accepted.fd = listener.Accept();
    }
    ASSERT_GE(accepted.fd, 0);
    EXPECT_EQ(ReadSome(accepted.fd), "");
}

TEST_F(CurlTransportTest, ReadsCompleteOnceTheyHaveAtLeastWhatTheyAskFor)
{
    const error_code eof = websocketpp::transport::error::make_error_code(websocketpp::transport::error::eof);
    const error_code ended = websocketpp::error::make_error_code(websocketpp::error::http_connection_ended);
    const struct
    {
        const char* name;
        std::vector<Step> receives;
        int polls; // Polls after the first attempt before the handler runs
        error_code error;
        size_t count;
        std::vector<size_t> spaces;
        std::string bytes;
    } cases[] = {
        {"all that waits at once", {{kOk, 300}}, 0, {}, 300, {512}, std::string(300, 'a')},
        {"one, nothing, one", {{kOk, 1}, {kAgain, 0}, {kOk, 1}}, 2, {}, 2, {512, 511, 511}, "ac"},
        {"nothing yet, then closed", {{kAgain, 0}, {kOk, 0}}, 1, eof, 0, {512, 512}, ""},
        {"one, then closed", {{kOk, 1}, {kOk, 0}}, 1, eof, 0, {512, 511}, "a"},
        {"fails at once", {{kReceiveError, 0}}, 0, ended, 0, {512}, ""},
        {"one, then fails", {{kOk, 1}, {kReceiveError, 0}}, 1, ended, 1, {512, 511}, "a"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        script = Script{};
        std::unique_ptr<Core> core = ScriptedCore();
        script.receives.assign(test.receives.begin(), test.receives.end());
        char buffer[512] = {};
        Outcome outcome;
        int calls = 0;
        core->Read(2, buffer, sizeof buffer, [&](const error_code& error, size_t count) {
            ++calls;
            outcome = Outcome{true, error, count};
        });
        for (int poll = 0; poll < test.polls; ++poll) {
            EXPECT_FALSE(outcome.called) << "before poll " << poll;
            core->Poll();
        }
        ASSERT_TRUE(outcome.called);
        core->Poll();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(outcome.error, test.error);
        EXPECT_EQ(outcome.count, test.count);
        EXPECT_EQ(script.receiveSpaces, test.spaces);
        EXPECT_EQ(std::string(buffer, test.bytes.size()), test.bytes);
    }
}

TEST_F(CurlTransportTest, WriteStaysPendingUntilALaterPollSendsTheRest)
{
    std::unique_ptr<Core> core = ScriptedCore();
    script.sends = {{kOk, 60}, {kAgain, 0}, {kOk, 40}};
    const std::string payload = std::string(60, 'x') + std::string(40, 'y');
    Outcome outcome;
    core->Write(payload.data(), payload.size(), [&](const error_code& error) {
        outcome.called = true;
        outcome.error = error;
    });
    EXPECT_FALSE(outcome.called);
    core->Poll();
    EXPECT_FALSE(outcome.called);
    core->Poll();
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(script.sent, (std::vector<std::string>{payload, std::string(40, 'y'), std::string(40, 'y')}));
}

TEST_F(CurlTransportTest, FailedSendEndsTheWriteWithConnectionEnded)
{
    const error_code ended = websocketpp::error::make_error_code(websocketpp::error::http_connection_ended);
    std::unique_ptr<Core> core = ScriptedCore();
    script.sends = {{kOk, 1}, {kReceiveError, 0}, {kReceiveError, 0}};
    Outcome single;
    core->Write("abc", 3, [&](const error_code& error) { single = Outcome{true, error, 0}; });
    core->Poll();
    ASSERT_TRUE(single.called);
    EXPECT_EQ(single.error, ended);

    const std::vector<websocketpp::transport::buffer> buffers = {{"ab", 2}};
    Outcome listed;
    core->Write(buffers, [&](const error_code& error) { listed = Outcome{true, error, 0}; });
    core->Poll();
    ASSERT_TRUE(listed.called);
    EXPECT_EQ(listed.error, ended);
}

TEST_F(CurlTransportTest, ListWriteStartsInPollAndGoesBufferByBuffer)
{
    std::unique_ptr<Core> core = ScriptedCore();
    script.sends = {{kOk, 2}, {kAgain, 0}, {kOk, 1}, {kOk, 4}};
    const std::vector<websocketpp::transport::buffer> buffers = {{"abc", 3}, {"", 0}, {"defg", 4}};
    Outcome outcome;
    core->Write(buffers, [&](const error_code& error) {
        outcome.called = true;
        outcome.error = error;
    });
    EXPECT_TRUE(script.sent.empty());
    core->Poll();
    core->Poll();
    EXPECT_FALSE(outcome.called);
    core->Poll();
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(script.sent, (std::vector<std::string>{"abc", "c", "c", "defg"}));
}

TEST_F(CurlTransportTest, PollCallsOneHandlerAndAHandlerMayStartTheNextRead)
{
    std::unique_ptr<Core> core = ScriptedCore();
    script.receives = {{kAgain, 0}, {kOk, 2}, {kOk, 3}};
    script.sends = {{kAgain, 0}, {kOk, 1}};
    char buffer[8];
    std::vector<size_t> reads;
    bool wrote = false;
    std::function<void(const error_code&, size_t)> onRead = [&](const error_code&, size_t count) {
        reads.push_back(count);
        if (reads.size() == 1)
            core->Read(3, buffer, sizeof buffer, onRead);
    };
    core->Read(1, buffer, sizeof buffer, onRead);
    core->Write("z", 1, [&](const error_code&) { wrote = true; });
    core->Poll();
    EXPECT_EQ(reads, (std::vector<size_t>{2, 3}));
    EXPECT_FALSE(wrote);
    core->Poll();
    EXPECT_TRUE(wrote);
}

// The library's client over this transport: handshake, one frame out, and the close handshake.
TEST(CurlTransportPeer, LibraryClientOpensAndClosesAgainstThePeer)
{
    ServicesPeer::Peer peer;
    std::string error;
    ASSERT_TRUE(peer.Start(&error)) << error;
    Client client;
    client.clear_access_channels(websocketpp::log::alevel::all);
    client.clear_error_channels(websocketpp::log::elevel::all);
    bool opened = false;
    bool closed = false;
    client.set_open_handler([&](websocketpp::connection_hdl) { opened = true; });
    client.set_close_handler([&](websocketpp::connection_hdl) { closed = true; });
    client.set_fail_handler([&](websocketpp::connection_hdl) { closed = true; });
    error_code code;
    Client::connection_ptr con = client.get_connection(peer.WebSocketUrl(), code);
    ASSERT_FALSE(code) << code.message();
    con->SetResolvedAddresses({"127.0.0.1"});
    client.connect(con);
    auto pump = [&](const std::function<bool()>& done) {
        for (int round = 0; round < kRounds && !done(); ++round) {
            con->Poll();
            if (!done())
                con->Wait(kRoundMs);
        }
        return done();
    };
    ASSERT_TRUE(pump([&] { return opened || closed; }));
    ASSERT_TRUE(opened) << con->get_ec().message();
    EXPECT_TRUE(peer.WaitFor(
        [](const ServicesPeer::Journal& journal) {
            for (const ServicesPeer::ConnectionEvent& event : journal.connections)
                if (event.kind == ServicesPeer::ConnectionEvent::Kind::WebSocketOpened)
                    return true;
            return false;
        },
        kPeerLimit));

    con->close(websocketpp::close::status::normal, "", code);
    ASSERT_FALSE(code) << code.message();
    ASSERT_TRUE(pump([&] { return closed; }));
    EXPECT_EQ(con->get_remote_close_code(), websocketpp::close::status::normal);
    const std::weak_ptr<Client::connection_type> gone = con;
    con.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(peer.WaitFor(
        [](const ServicesPeer::Journal& journal) {
            for (const ServicesPeer::ConnectionEvent& event : journal.connections)
                if (event.kind == ServicesPeer::ConnectionEvent::Kind::Closed &&
                    event.transport == ServicesPeer::Transport::WebSocket)
                    return event.closeCode == websocketpp::close::status::normal;
            return false;
        },
        kPeerLimit));
    peer.Stop();
}

// The transport has no timers: a handshake that is never answered lasts until the client ends it, and
// ending it, at any stage, must free the connection and close its socket.
TEST_F(CurlTransportTest, LibraryConnectionTheServerNeverAnswersEndsWhenTheClientEndsIt)
{
    const struct
    {
        const char* name;
        bool requestSent;
        bool terminate; // through the library, which calls the fail handler; else Abandon
    } cases[] = {
        {"terminated after the request", true, true},
        {"abandoned after the request", true, false},
        {"abandoned while connecting", false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Client client;
        client.clear_access_channels(websocketpp::log::alevel::all);
        client.clear_error_channels(websocketpp::log::elevel::all);
        bool failed = false;
        client.set_fail_handler([&](websocketpp::connection_hdl) { failed = true; });
        error_code code;
        Client::connection_ptr con = client.get_connection(Url("silent.test"), code);
        ASSERT_FALSE(code) << code.message();
        con->SetResolvedAddresses({"127.0.0.1"});
        client.connect(con);
        Descriptor accepted(-1);
        if (test.requestSent) {
            con->Poll();
            accepted.fd = listener.Accept();
            ASSERT_GE(accepted.fd, 0);
            std::string request;
            for (int round = 0; round < kRounds && request.find("\r\n\r\n") == std::string::npos; ++round) {
                con->Poll();
                pollfd ready{accepted.fd, POLLIN, 0};
                if (::poll(&ready, 1, kRoundMs) == 1)
                    request += ReadSome(accepted.fd);
            }
            ASSERT_EQ(request.rfind("GET /", 0), 0u) << request;
        }

        client.close(con->get_handle(), websocketpp::close::status::going_away, "", code);
        EXPECT_EQ(code, websocketpp::error::make_error_code(websocketpp::error::invalid_state));
        if (test.terminate)
            con->terminate(error_code());
        else
            con->Abandon();
        EXPECT_EQ(failed, test.terminate);
        const std::weak_ptr<Client::connection_type> gone = con;
        con.reset();
        EXPECT_TRUE(gone.expired());
        if (test.requestSent) {
            EXPECT_EQ(ReadSome(accepted.fd), "");
        }
    }
}
}

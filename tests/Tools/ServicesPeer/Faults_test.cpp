// Faults the peer makes on purpose, on HTTP and on the WebSocket: each happens as scripted, once, and
// the next exchange is served as usual.
#include "PeerClient.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
using nlohmann::json;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;
using namespace PeerTest;

const json kRefresh = Body({{"refresh", json::object()}});

bool Inflates(const std::string& bytes)
{
    uLongf size = 1 << 20;
    std::string out(size, '\0');
    return uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()) == Z_OK;
}

bool RequestsSeen(const ServicesPeer::Peer& peer, std::size_t count)
{
    return peer.WaitFor(
        [count](const ServicesPeer::Journal& journal) { return journal.requests.size() >= count; }, kLimit);
}

struct HttpCase
{
    const char* name;
    Fault fault;
    int options;
    std::function<void(const HttpReply&)> check;
};

TEST(ServicesPeerFaults, HttpFaultsHappenOnceAsScripted)
{
    const auto decodes = [](int options) {
        return [options](const HttpReply& reply) {
            EXPECT_EQ(reply.status, 200);
            EXPECT_EQ(reply.Header("CH").value_or(""), Hash(reply.body));
            return Decode(reply.body, options);
        };
    };
    const HttpCase cases[] = {
        {"close without reply", Fault::OnRequest(1, FaultKind::CloseWithoutReply), 0,
         [](const HttpReply& reply) { EXPECT_EQ(reply.code, CURLE_GOT_NOTHING); }},
        {"close after part of the reply", Fault::OnRequest(1, FaultKind::ClosePartway), 0,
         [](const HttpReply& reply) { EXPECT_EQ(reply.code, CURLE_PARTIAL_FILE); }},
        {"wrong hash", Fault::OnRequest(1, FaultKind::WrongHash), 0,
         [](const HttpReply& reply) {
             ASSERT_TRUE(reply.Header("CH"));
             EXPECT_NE(*reply.Header("CH"), Hash(reply.body));
             EXPECT_EQ(Decode(reply.body, 0)["status"], "ok");
         }},
        {"no hash", Fault::OnRequest(1, FaultKind::NoHash), 0,
         [](const HttpReply& reply) {
             EXPECT_EQ(reply.status, 200);
             EXPECT_FALSE(reply.Header("CH"));
             EXPECT_EQ(Decode(reply.body, 0)["status"], "ok");
         }},
        {"undecodable JSON", Fault::OnRequest(1, FaultKind::UndecodableBody), 0,
         [&](const HttpReply& reply) { EXPECT_TRUE(decodes(0)(reply).is_discarded()); }},
        {"undecodable compressed MessagePack", Fault::OnRequest(1, FaultKind::UndecodableBody),
         kCompressed | kMessagePack,
         [&](const HttpReply& reply) {
             EXPECT_TRUE(decodes(kCompressed | kMessagePack)(reply).is_discarded());
             EXPECT_TRUE(Inflates(reply.body)) << "bytes that inflate but do not decode";
         }},
        {"uninflatable", Fault::OnRequest(1, FaultKind::UninflatableBody), kCompressed,
         [&](const HttpReply& reply) { EXPECT_TRUE(decodes(kCompressed)(reply).is_discarded()); }},
        {"status as a number",
         Fault::OnRequest(1, FaultKind::Envelope).WithEnvelope(R"({"status": 1, "data": {}})"), kMessagePack,
         [&](const HttpReply& reply) {
             EXPECT_EQ(decodes(kMessagePack)(reply), json::parse(R"({"status": 1, "data": {}})"));
         }},
        {"data an array",
         Fault::OnRequest(1, FaultKind::Envelope).WithEnvelope(R"({"status": "ok", "data": []})"), 0,
         [&](const HttpReply& reply) {
             EXPECT_EQ(decodes(0)(reply), json::parse(R"({"status": "ok", "data": []})"));
         }},
    };
    for (const HttpCase& test : cases) {
        SCOPED_TRACE(test.name);
        const auto peer = StartPeer();
        ASSERT_TRUE(peer->ScriptFault(test.fault));
        test.check(Send(*peer, kRefresh, test.options));
        EXPECT_EQ(Reply(Send(*peer, kRefresh, test.options), test.options)["status"], "ok");
        const ServicesPeer::Journal journal = peer->GetJournal();
        ASSERT_EQ(journal.requests.size(), 2u);
        EXPECT_EQ(journal.requests[0].fault, ServicesPeer::FaultName(test.fault.kind));
        EXPECT_EQ(journal.requests[1].fault, "");
        EXPECT_EQ(journal.DescribeProtocolFaults(), "");
    }
}

TEST(ServicesPeerFaults, GatewayStatusesAnswerWithoutProcessing)
{
    for (const int status : {404, 500, 502, 503, 504, 522}) {
        SCOPED_TRACE(status);
        const auto peer = StartPeer(R"({"rewards": [{"rid": "r1", "code": 1}]})");
        ASSERT_TRUE(
            peer->ScriptFault(Fault::OnCommand("claim-reward", FaultKind::Status).WithStatus(status)));
        const json claim = Body({{"claim-reward", {{"rewards", {{{"id", "r1"}}}}}}});
        const HttpReply reply = Send(*peer, claim);
        EXPECT_EQ(reply.status, status);
        EXPECT_FALSE(reply.Header("CH"));
        EXPECT_EQ(Reply(Send(*peer, kRefresh))["data"]["rewards"].size(), 1u);
        EXPECT_FALSE(peer->GetJournal().requests[0].commands[0].applied);
    }
}

TEST(ServicesPeerFaults, FaultsMatchTheirCommandAndLastTheirCount)
{
    const auto peer = StartPeer();
    ASSERT_TRUE(peer->ScriptFault(Fault::OnCommand("buy", FaultKind::NoHash).Times(2)));
    const json buy = Body({{"refresh", json::object()}, {"buy", {{"receipt", "r"}}}});
    EXPECT_TRUE(Send(*peer, kRefresh).Header("CH"));
    EXPECT_FALSE(Send(*peer, buy).Header("CH"));
    EXPECT_FALSE(Send(*peer, buy).Header("CH"));
    EXPECT_TRUE(Send(*peer, buy).Header("CH"));
    EXPECT_FALSE(peer->ScriptFault(Fault::Next(FaultKind::Status)));
    EXPECT_FALSE(peer->ScriptFault(Fault::Next(FaultKind::Envelope).WithEnvelope("{")));
}

TEST(ServicesPeerFaults, HeldReplyComesOnReleaseAndTimedHoldAfterItsTime)
{
    const auto peer = StartPeer();
    ASSERT_TRUE(peer->ScriptFault(Fault::OnRequest(1, FaultKind::Hold)));
    std::atomic<bool> answered{false};
    HttpReply held;
    std::thread client([&] {
        held = Send(*peer, kRefresh);
        answered = true;
    });
    ASSERT_TRUE(RequestsSeen(*peer, 1));
    // Served after the held one was recorded: the peer works on while a reply is held.
    EXPECT_EQ(Reply(Send(*peer, kRefresh))["status"], "ok");
    EXPECT_FALSE(answered);
    peer->Release();
    client.join();
    EXPECT_EQ(Reply(held)["status"], "ok");

    ASSERT_TRUE(peer->ScriptFault(Fault::Next(FaultKind::Hold).HoldFor(300)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Reply(Send(*peer, kRefresh))["status"], "ok");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST(ServicesPeerFaults, StalledReplyEndsWhenTheClientGivesUp)
{
    const auto peer = StartPeer();
    ASSERT_TRUE(peer->ScriptFault(Fault::OnRequest(1, FaultKind::StallAfterHeaders)));
    const std::string bytes = Encode(kRefresh, 0);
    // Long enough for the headers on a loaded machine; the body never comes.
    const HttpReply reply = Post(peer->ServerUrl(), bytes, {"CO: 0", "CH: " + Hash(bytes)}, 2000);
    EXPECT_EQ(reply.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.empty());
    ASSERT_TRUE(peer->WaitFor(
        [](const ServicesPeer::Journal& journal) {
            for (const ServicesPeer::ConnectionEvent& event : journal.connections) {
                if (event.kind == ServicesPeer::ConnectionEvent::Kind::Closed)
                    return !event.byPeer && event.unanswered == 1;
            }
            return false;
        },
        kLimit));
}

struct SocketCase
{
    const char* name;
    Fault fault;
    int closeCode; // -1: the socket stays open and the reply frame comes
};

TEST(ServicesPeerFaults, WebSocketFaultsHappenAsScripted)
{
    const SocketCase cases[] = {
        {"drop", Fault::OnRequest(1, FaultKind::DropWebSocket), 1006},
        {"close without reply", Fault::OnRequest(1, FaultKind::CloseWithoutReply), 1006},
        {"close after part of the frame", Fault::OnRequest(1, FaultKind::ClosePartway), 1006},
        {"close with 1008", Fault::OnRequest(1, FaultKind::CloseWebSocket), 1008},
        {"close with 1011", Fault::OnRequest(1, FaultKind::CloseWebSocket).WithCloseCode(1011), 1011},
        {"timed hold", Fault::OnRequest(1, FaultKind::Hold).HoldFor(50), -1},
    };
    for (const SocketCase& test : cases) {
        SCOPED_TRACE(test.name);
        const auto peer = StartPeer();
        ASSERT_TRUE(peer->ScriptFault(test.fault));
        WsClient socket;
        ASSERT_TRUE(socket.Connect(peer->WebSocketUrl()));
        socket.SendBinary(RequestFrame(1, Encode(kRefresh, 0), 0));
        if (test.closeCode < 0) {
            const std::optional<std::string> frame = socket.Next();
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->substr(0, 20), "resp0000000000000001");
            continue;
        }
        EXPECT_EQ(socket.WaitClosed(), test.closeCode);
        ASSERT_TRUE(peer->WaitFor(
            [](const ServicesPeer::Journal& journal) {
                return !journal.connections.empty() &&
                       journal.connections.back().kind == ServicesPeer::ConnectionEvent::Kind::Closed;
            },
            kLimit));
        const ServicesPeer::ConnectionEvent closed = peer->GetJournal().connections.back();
        EXPECT_TRUE(closed.byPeer);
        EXPECT_EQ(closed.transport, ServicesPeer::Transport::WebSocket);
        EXPECT_EQ(closed.unanswered, 1);
    }
}

TEST(ServicesPeerFaults, WebSocketHeldUntilReleaseAndWrongHash)
{
    const auto peer = StartPeer();
    ASSERT_TRUE(peer->ScriptFault(Fault::OnRequest(1, FaultKind::Hold)));
    ASSERT_TRUE(peer->ScriptFault(Fault::OnRequest(2, FaultKind::WrongHash)));
    WsClient socket;
    ASSERT_TRUE(socket.Connect(peer->WebSocketUrl()));
    socket.SendBinary(RequestFrame(1, Encode(kRefresh, 0), 0));
    socket.SendBinary(RequestFrame(2, Encode(kRefresh, 0), 0));
    // The second reply overtakes the held first one.
    const std::optional<std::string> second = socket.Next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->substr(0, 20), "resp0000000000000002");
    EXPECT_NE(second->substr(20, 40), Hash(second->substr(60)));
    peer->Release();
    const std::optional<std::string> first = socket.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->substr(0, 20), "resp0000000000000001");
    EXPECT_EQ(first->substr(20, 40), Hash(first->substr(60)));
}

TEST(ServicesPeerFaults, RefusedAndClosedWebSockets)
{
    const auto peer = StartPeer();
    ASSERT_TRUE(peer->ScriptFault(Fault::Next(FaultKind::RefuseWebSocket)));
    {
        WsClient refused;
        EXPECT_FALSE(refused.Connect(peer->WebSocketUrl()));
        EXPECT_EQ(refused.HandshakeStatus(), 503);
    }
    WsClient first;
    WsClient second;
    ASSERT_TRUE(first.Connect(peer->WebSocketUrl()));
    ASSERT_TRUE(second.Connect(peer->WebSocketUrl()));
    peer->CloseWebSockets(1008);
    EXPECT_EQ(first.WaitClosed(), 1008);
    EXPECT_EQ(second.WaitClosed(), 1008);

    WsClient third;
    ASSERT_TRUE(third.Connect(peer->WebSocketUrl()));
    peer->DropWebSockets();
    EXPECT_EQ(third.WaitClosed(), 1006);
    const ServicesPeer::Journal journal = peer->GetJournal();
    int refusals = 0;
    for (const ServicesPeer::ConnectionEvent& event : journal.connections)
        refusals += event.kind == ServicesPeer::ConnectionEvent::Kind::WebSocketRefused;
    EXPECT_EQ(refusals, 1);
}
}

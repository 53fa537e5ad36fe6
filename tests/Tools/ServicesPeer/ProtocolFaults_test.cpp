// The client's own faults: a content hash that does not match, option bits that do not fit the body,
// a body that is not a request. Each is journaled, answered as refused, and changes nothing.
#include "PeerClient.h"

#include <gtest/gtest.h>

namespace
{
using nlohmann::json;
using ServicesPeer::ProtocolFaultKind;
using namespace PeerTest;

const json kClaim = Body({{"claim-reward", {{"rewards", {{{"id", "r1"}}}}}}});

struct HttpCase
{
    const char* name;
    std::string body;
    std::vector<std::string> headers;
    ProtocolFaultKind kind;
};

std::vector<std::string> Headers(const std::string& options, const std::string& body)
{
    return {"CO: " + options, "CH: " + Hash(body)};
}

TEST(ServicesPeerProtocolFaults, EachFaultOfTheClientIsJournaledAndRefused)
{
    const std::string plain = Encode(kClaim, 0);
    const std::string packed = Encode(kClaim, kMessagePack);
    const auto bodyWith = [](const json& change) {
        json body = kClaim;
        body.merge_patch(change);
        return Encode(body, 0);
    };
    const std::string noCmd = Encode({{"v", "1.0"}, {"data", json::object()}}, 0);
    const std::string shortCcd = bodyWith({{"cmd", "claim-reward:refresh"}});
    const std::string dataArray = bodyWith({{"data", json::array()}});
    const std::string badEvents = bodyWith({{"data", {{"evnt", "not base64!"}}}});
    const std::string trailing = plain + " {}";
    const HttpCase cases[] = {
        {"a hash over another key",
         plain,
         {"CO: 0", "CH: " + Sha1Hex("other key" + plain)},
         ProtocolFaultKind::ContentHash},
        {"no hash", plain, {"CO: 0"}, ProtocolFaultKind::ContentHash},
        {"an upper-case hash",
         plain,
         {"CO: 0", "CH: " +
                       [&] {
                           std::string hash = Hash(plain);
                           for (char& c : hash)
                               c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                           return hash;
                       }()},
         ProtocolFaultKind::ContentHash},
        {"no option bits", plain, {"CH: " + Hash(plain)}, ProtocolFaultKind::Options},
        {"option bits that are not a number", plain, Headers("zlib", plain), ProtocolFaultKind::Options},
        {"compressed said, plain sent", plain, Headers("1", plain), ProtocolFaultKind::Options},
        {"MessagePack said, JSON sent", plain, Headers("4", plain), ProtocolFaultKind::Options},
        {"JSON said, MessagePack sent", packed, Headers("0", packed), ProtocolFaultKind::Options},
        {"text after the JSON value", trailing, Headers("0", trailing), ProtocolFaultKind::Options},
        {"no \"cmd\"", noCmd, Headers("0", noCmd), ProtocolFaultKind::MalformedBody},
        {"\"ccd\" shorter than \"cmd\"", shortCcd, Headers("0", shortCcd), ProtocolFaultKind::MalformedBody},
        {"\"data\" an array", dataArray, Headers("0", dataArray), ProtocolFaultKind::MalformedBody},
        {"\"evnt\" not a blob", badEvents, Headers("0", badEvents), ProtocolFaultKind::MalformedBody},
    };
    for (const HttpCase& test : cases) {
        SCOPED_TRACE(test.name);
        const auto peer = StartPeer(R"({"rewards": [{"rid": "r1", "code": 1}]})");
        const HttpReply reply = Post(peer->ServerUrl(), test.body, test.headers);
        EXPECT_EQ(reply.status, 400);
        const ServicesPeer::Journal journal = peer->GetJournal();
        ASSERT_EQ(journal.protocolFaults.size(), 1u) << journal.DescribeProtocolFaults();
        EXPECT_EQ(journal.protocolFaults[0].kind, test.kind);
        EXPECT_EQ(journal.protocolFaults[0].request, 1);
        ASSERT_EQ(journal.requests.size(), 1u);
        EXPECT_TRUE(journal.requests[0].protocolFault);
        // Refused means not applied: the reward is still there.
        EXPECT_EQ(Reply(Send(*peer, Body({{"refresh", json::object()}})))["data"]["rewards"].size(), 1u);
    }
}

TEST(ServicesPeerProtocolFaults, WebSocketFaultsAreJournaledAndAnsweredWithAFailedBatch)
{
    const auto peer = StartPeer();
    WsClient socket;
    ASSERT_TRUE(socket.Connect(peer->WebSocketUrl()));
    const std::string body = Encode(kClaim, 0);
    std::string frame = RequestFrame(7, body, 0);
    frame[20] = frame[20] == 'a' ? 'b' : 'a';
    socket.SendBinary(frame);
    const std::optional<std::string> reply = socket.Next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->substr(0, 20), "resp0000000000000007");
    EXPECT_EQ(reply->substr(20, 40), Hash(reply->substr(60)));
    const json decoded = Decode(reply->substr(60), 0);
    EXPECT_EQ(decoded["status"], "fail");
    EXPECT_EQ(decoded["data"]["error"]["code"], 400);

    socket.SendBinary("hello");
    ASSERT_TRUE(peer->WaitFor(
        [](const ServicesPeer::Journal& journal) { return journal.protocolFaults.size() == 2; }, kLimit));
    const ServicesPeer::Journal journal = peer->GetJournal();
    EXPECT_EQ(journal.protocolFaults[0].kind, ProtocolFaultKind::ContentHash);
    EXPECT_EQ(journal.protocolFaults[0].transport, ServicesPeer::Transport::WebSocket);
    EXPECT_EQ(journal.protocolFaults[1].kind, ProtocolFaultKind::MalformedBody);
}
}

// Services requests answered over both transports and both codecs: the reply's hash, shape and stamp,
// sessions, the default handling of commands, server lists as complete sets, retries and scripted
// errors.
#include "PeerClient.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
using nlohmann::json;
using ServicesPeer::Transport;
using namespace PeerTest;

constexpr std::uint64_t kClock = 1700000000000ull;

// One exchange over the given transport, the socket opened on first use.
class Exchanger
{
public:
    Exchanger(ServicesPeer::Peer& peer, Transport transport) : m_Peer(peer), m_Transport(transport) {}

    json operator()(const json& body, int options = 0)
    {
        if (m_Transport == Transport::Http)
            return Reply(Send(m_Peer, body, options), options);
        if (!m_Socket) {
            m_Socket = std::make_unique<WsClient>();
            EXPECT_TRUE(m_Socket->Connect(m_Peer.WebSocketUrl()));
        }
        return m_Socket->Exchange(body, options);
    }

private:
    ServicesPeer::Peer& m_Peer;
    Transport m_Transport;
    std::unique_ptr<WsClient> m_Socket;
};

json Session(const std::string& sid, std::uint64_t ri)
{
    return {{"sess", {{"sid", sid}}}, {"ri", ri}};
}

class ServicesPeerExchange : public ::testing::TestWithParam<std::tuple<int, Transport>>
{
};

TEST_P(ServicesPeerExchange, ReplyChecksDecodesAndAnswersInCommandOrder)
{
    const auto [options, transport] = GetParam();
    const auto peer = StartPeer(R"({
        "session": {"nick": "Ann", "co": [5], "cdns": {"cdn1": "http://127.0.0.1:1/c"}, "feat": "a,b"},
        "reply": {"refresh": 60000, "rl": "rl-2", "server": 0},
        "prices": {"gold": {"price": "0.99", "code": 1}, "gems": {"price": "1.99", "code": 2}}})");
    Exchanger exchange(*peer, transport);
    const json body = Body(
        {{"open-session", {{"did", "device-1"}, {"cv", "2.41.6"}}},
         {"get-prices",
          {{"products", {"gems", "unknown", "gold"}}, {"info", {"price", "product_id", "code", "name"}}}}});
    const json reply = exchange(body, options);
    ASSERT_TRUE(reply.is_object());
    EXPECT_EQ(reply["status"], "ok");
    const json& data = reply["data"];
    EXPECT_EQ(data["stamp"], kClock);
    EXPECT_EQ(data["refresh"], 60000);
    EXPECT_EQ(data["rl"], "rl-2");
    EXPECT_EQ(data["server"], 0);
    ASSERT_EQ(data["ccrd"].size(), 2u);
    const json& session = data["ccrd"][0];
    EXPECT_TRUE(session["sid"].is_string());
    EXPECT_TRUE(session["pid"].is_string());
    EXPECT_EQ(session["nick"], "Ann");
    EXPECT_EQ(session["co"], json({5}));
    EXPECT_EQ(session["cdns"]["cdn1"], "http://127.0.0.1:1/c");
    EXPECT_EQ(session["feat"], "a,b");
    EXPECT_EQ(data["ccrd"][1]["prices"],
              json::parse(R"([["1.99", "gems", 2, null], ["0.99", "gold", 1, null]])"));

    // The player id is the device's own on every open; another device is another player.
    const json again = exchange(Body({{"open-session", {{"did", "device-1"}}}}), options);
    const json other = exchange(Body({{"open-session", {{"did", "device-2"}}}}), options);
    EXPECT_EQ(again["data"]["ccrd"][0]["pid"], session["pid"]);
    EXPECT_NE(again["data"]["ccrd"][0]["sid"], session["sid"]);
    EXPECT_NE(other["data"]["ccrd"][0]["pid"], session["pid"]);

    const ServicesPeer::Journal journal = peer->GetJournal();
    EXPECT_EQ(journal.DescribeProtocolFaults(), "");
    ASSERT_EQ(journal.requests.size(), 3u);
    const ServicesPeer::RequestRecord& first = journal.requests[0];
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.transport, transport);
    EXPECT_EQ(first.options, options);
    EXPECT_EQ(json::parse(first.body), body);
    ASSERT_EQ(first.commands.size(), 2u);
    EXPECT_EQ(first.commands[1].name, "get-prices");
    EXPECT_EQ(json::parse(first.commands[1].payload), body["data"]["ccd"][1]);
    EXPECT_EQ(json::parse(first.reply), reply);
}

INSTANTIATE_TEST_SUITE_P(ServicesPeerCodecs, ServicesPeerExchange,
                         ::testing::Combine(::testing::Values(0, kCompressed, kMessagePack,
                                                              kCompressed | kMessagePack),
                                            ::testing::Values(Transport::Http, Transport::WebSocket)),
                         [](const ::testing::TestParamInfo<ServicesPeerExchange::ParamType>& info) {
                             const int options = std::get<0>(info.param);
                             return std::string((options & kMessagePack) ? "MessagePack" : "Json") +
                                    ((options & kCompressed) ? "Compressed" : "Plain") +
                                    (std::get<1>(info.param) == Transport::Http ? "Http" : "WebSocket");
                         });

TEST(ServicesPeerReply, ScenarioNamesThePlayerTheSandboxAndTheHashHeader)
{
    const auto peer =
        StartPeer(R"({"hashHeader": "Content-Hash", "session": {"pid": "named-player", "sandbox": true}})");
    const HttpReply reply = Send(*peer, Body({{"open-session", {{"did", "d"}}}}));
    EXPECT_FALSE(reply.Header("CH"));
    ASSERT_TRUE(reply.Header("Content-Hash"));
    EXPECT_EQ(*reply.Header("Content-Hash"), Hash(reply.body));
    const json data = Decode(reply.body, 0)["data"];
    EXPECT_EQ(data["ccrd"][0]["pid"], "named-player");
    EXPECT_EQ(data["sandbox"], true);
    EXPECT_FALSE(data["ccrd"][0].contains("sandbox"));
    EXPECT_FALSE(
        Decode(Send(*peer, Body({{"refresh", json::object()}})).body, 0)["data"].contains("sandbox"));
}

TEST(ServicesPeerReply, RepeatedSidAndRiIsAnsweredAgainAndAppliedOnce)
{
    const auto peer = StartPeer();
    const std::string sid =
        Reply(Send(*peer, Body({{"open-session", {{"did", "d"}}}})))["data"]["ccrd"][0]["sid"];
    const json first = Body({{"deactivate", json::object()}}, Session(sid, 1));
    const json answer = Reply(Send(*peer, first));
    EXPECT_EQ(answer["data"]["ccrd"][0]["token"], "token-1");

    peer->AdvanceClock(500);
    EXPECT_EQ(Reply(Send(*peer, first)), answer);
    const json second = Reply(Send(*peer, Body({{"deactivate", json::object()}}, Session(sid, 2))));
    EXPECT_EQ(second["data"]["ccrd"][0]["token"], "token-2");
    EXPECT_EQ(second["data"]["stamp"], kClock + 500);
    const json withToken =
        Reply(Send(*peer, Body({{"deactivate", {{"token", "token-2"}}}}, Session(sid, 3))));
    EXPECT_EQ(withToken["data"]["ccrd"][0], json::object());

    const ServicesPeer::Journal journal = peer->GetJournal();
    ASSERT_EQ(journal.requests.size(), 5u);
    EXPECT_FALSE(journal.requests[1].repeat);
    EXPECT_TRUE(journal.requests[2].repeat);
    EXPECT_EQ(journal.requests[2].sid, sid);
    EXPECT_EQ(journal.requests[2].ri, 1);
    EXPECT_FALSE(journal.requests[2].commands[0].applied);
    EXPECT_TRUE(journal.requests[3].commands[0].applied);
}

TEST(ServicesPeerReply, ListsAreCompleteSetsThatFollowClaimsAndHandledEvents)
{
    const auto peer = StartPeer(R"({
        "rewards": [{"rid": "r1", "code": 1}, {"rid": "r2", "code": 20}],
        "events": [{"eid": "e1", "code": 3}], "messages": [{"mid": "m1", "title": "", "body": ""}],
        "interstitials": [], "subscriptions": {"vip": {"valid": 5}},
        "offers": {"ocid": "o1", "list": [{"oid": "x", "code": 1, "end": 9, "data": "{}"}]},
        "lboards": {"lcid": "l1", "list": [{"lid": "b1", "name": "race"}]},
        "dlc": {"cid": "c1", "href": ["127.0.0.1"], "files": {}}})");
    const json first = Reply(Send(*peer, Body({{"refresh", json::object()}})))["data"];
    for (const char* kind : {"rewards", "events", "messages", "interstitials", "subscriptions", "offers",
                             "lboards", "dlc", "cid", "ocid", "lcid"})
        EXPECT_TRUE(first.contains(kind)) << kind;

    // A client holding the current content ids gets the ids alone; claims and handled events leave.
    const json held = {{"cid", "c1"}, {"ocid", "o1"}, {"lcid", "l1"}};
    const json second = Reply(Send(*peer, Body({{"claim-reward", {{"rewards", {{{"id", "r1"}}}}}},
                                                {"handle-event", {{"events", {"e1"}}}}},
                                               held)))["data"];
    EXPECT_EQ(second["rewards"], json::parse(R"([{"rid": "r2", "code": 20}])"));
    EXPECT_EQ(second["events"], json::array());
    EXPECT_EQ(second["messages"], first["messages"]);
    EXPECT_EQ(second["subscriptions"], first["subscriptions"]);
    EXPECT_EQ(second["ocid"], "o1");
    EXPECT_EQ(second["lcid"], "l1");
    EXPECT_EQ(second["cid"], "c1");
    for (const char* kind : {"offers", "lboards", "dlc"})
        EXPECT_FALSE(second.contains(kind)) << kind;

    std::string error;
    ASSERT_TRUE(peer->Configure(R"({"offers": {"ocid": "o2", "list": []}, "rewards": null})", &error))
        << error;
    const json third = Reply(Send(*peer, Body({{"refresh", json::object()}}, held)))["data"];
    EXPECT_EQ(third["ocid"], "o2");
    EXPECT_EQ(third["offers"], json::array());
    EXPECT_FALSE(third.contains("rewards"));
    EXPECT_FALSE(third.contains("lboards"));
}

TEST(ServicesPeerReply, ScriptedErrorsLandWhereScriptedAndStopTheirCommands)
{
    struct Case
    {
        const char* name;
        ServicesPeer::BatchError error;
        bool topLevel;
        const char* status;
    };
    const Case cases[] = {
        {"top level",
         ServicesPeer::BatchError::OnRequest(1, 1009, "basic").WithMessage("busy").WithStack("s"), true,
         "ok"},
        {"in the command's element",
         ServicesPeer::BatchError::OnCommand("claim-reward", 1011, "basic").InCommand().EndsSessionIn(30000),
         false, "ok"},
        {"failed batch", ServicesPeer::BatchError::OnRequest(1, 7, "player").AsFail(), true, "fail"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto peer = StartPeer(R"({"rewards": [{"rid": "r1", "code": 1}]})");
        ASSERT_TRUE(peer->ScriptError(test.error));
        const json reply = Reply(Send(
            *peer, Body({{"refresh", json::object()}, {"claim-reward", {{"rewards", {{{"id", "r1"}}}}}}})));
        EXPECT_EQ(reply["status"], test.status);
        const json& data = reply["data"];
        const json& error = test.topLevel ? data["error"] : data["ccrd"][1]["error"];
        EXPECT_EQ(error["code"], test.error.code);
        EXPECT_EQ(error["domain"], test.error.domain);
        EXPECT_EQ(error["msg"], test.error.msg);
        EXPECT_EQ(error["stack"], test.error.stack);
        EXPECT_EQ(error.contains("sessEndsIn"), test.error.sessEndsIn >= 0);
        EXPECT_EQ(data.contains("rewards"), test.status == std::string("ok"));
        // The claim did not happen: the reward is still listed.
        const json next = Reply(Send(*peer, Body({{"refresh", json::object()}})));
        EXPECT_EQ(next["data"]["rewards"].size(), 1u);
        EXPECT_FALSE(next["data"].contains("error"));
    }
}

TEST(ServicesPeerReply, CommandsGetTheirDefaultOrScriptedResults)
{
    const auto peer = StartPeer(R"({"lboards": {"lcid": "l1", "list": [{"lid": "b1", "name": "race"}]},
                                    "subscriptions": {"vip": {"valid": 5}}})");
    ASSERT_TRUE(peer->ScriptResult("buy", R"({"receipt": "accepted"})", 1));
    const json reply = Reply(Send(*peer, Body({{"buy", {{"receipt", "r"}}},
                                               {"buy", {{"receipt", "r"}}},
                                               {"reg-lboard", {{"lid", "b9"}}},
                                               {"get-lboard", {{"lid", "b1"}}},
                                               {"get-subscriptions", json::object()},
                                               {"no-such-command", {{"a", 1}}}})));
    const json& results = reply["data"]["ccrd"];
    EXPECT_EQ(results[0], json::parse(R"({"receipt": "accepted"})"));
    EXPECT_EQ(results[1], json::object());
    EXPECT_EQ(results[2], json::parse(R"({"lid": "b9"})"));
    EXPECT_EQ(results[3], json::parse(R"({"lid": "b1", "name": "race"})"));
    EXPECT_EQ(results[4], json::parse(R"({"subscriptions": {"vip": {"valid": 5}}})"));
    EXPECT_EQ(results[5], json::object());
    const ServicesPeer::Journal journal = peer->GetJournal();
    EXPECT_TRUE(journal.requests[0].commands[0].known);
    EXPECT_FALSE(journal.requests[0].commands[5].known);
}

TEST(ServicesPeerReply, JournalHoldsTheChannelsAndReportsDecoded)
{
    const auto peer = StartPeer();
    const json data = {{"evnt", BlobText(R"(["1700,[1,\"1.0.0\",{}]","[2,\"1.0.0\",{\"e\":1}]"])")},
                       {"upd", {{"nick", "B"}}},
                       {"adjust", {{"adid", "a1"}}}};
    Reply(Send(*peer, Body({{"report-logs", {{"nimbrel", BlobText(R"({"inet": {"state": 1}})")}}}}, data)));
    const ServicesPeer::Journal journal = peer->GetJournal();
    EXPECT_EQ(journal.DescribeProtocolFaults(), "");
    ASSERT_EQ(journal.requests.size(), 1u);
    const ServicesPeer::RequestRecord& record = journal.requests[0];
    EXPECT_EQ(json::parse(record.events),
              json::parse(R"(["1700,[1,\"1.0.0\",{}]", "[2,\"1.0.0\",{\"e\":1}]"])"));
    EXPECT_EQ(json::parse(record.playerData), data["upd"]);
    EXPECT_EQ(json::parse(record.attribution), data["adjust"]);
    EXPECT_EQ(json::parse(record.commands[0].decoded), json::parse(R"({"inet": {"state": 1}})"));
}
}

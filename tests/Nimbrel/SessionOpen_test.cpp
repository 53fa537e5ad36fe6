/*
 * Runs a client session against the scripted local peer and checks both ends: what the client
 * heard and stored, and what the peer journalled. The peer's answer is configured first and
 * listeners are added between Prepare and StartClient; frames are then pumped until the session is
 * open. One test follows a single session from its plain open to the requests after it. The other
 * starts three clients in turn on one store, so each start depends on the player id that the run
 * before it left there.
 */
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/SessionData.h"
#include "support/PeerFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <vector>

using nlohmann::json;
using Nimbrel::Context::Session;
using Nimbrel::Context::SessionState;

namespace
{
class SessionOpenTest : public TestSupport::PeerFixture
{
};

TEST_F(SessionOpenTest, OpensAppliesTheAnswerAndSwitchesCodecForTheNextRequest)
{
    std::string error;
    ASSERT_TRUE(peer.Configure(
        R"({"session": {"pid": "P-7", "nick": "Ada", "co": [5], "cdns": {"img": "http://127.0.0.1/img"}}})",
        &error))
        << error;
    std::vector<SessionState> states;
    // Added before StartClient, because Restoring is the first state expected and a later listener
    // could miss it.
    Prepare().GetSession()->GetStateListeners().Add([&](SessionState state) { states.push_back(state); }, false);
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());

    // The whole vector is compared, so a repeated, extra or reordered state fails as well as a
    // missing one.
    EXPECT_EQ(states, (std::vector<SessionState>{SessionState::Restoring, SessionState::Connecting,
                                                 SessionState::Opened}));
    Nimbrel::Context::Settings& settings = *Client().GetSettings();
    EXPECT_EQ(Session().GetPlayerId(false), "P-7");
    EXPECT_EQ(settings.GetNick(), "Ada");
    EXPECT_EQ(settings.GetCdnAddress("img"), "http://127.0.0.1/img");
    EXPECT_EQ(settings.GetCodecName(), "msgpack");
    EXPECT_TRUE(settings.IsCompressionEnabled());
    EXPECT_FALSE(Session().GetSessionData()->GetSid().empty());

    // The open went out without a player id and as plain JSON; what follows is compressed
    // MessagePack and carries the session's figures. The start-up's attribution refresh goes out
    // after the open too, alone or in one batch with this one.
    Client().GetCommand<Nimbrel::Commands::Refresh>()->Send(true);
    ASSERT_TRUE(PumpUntil([&] { return Sender().GetState() == Nimbrel::Utils::RequestSender::Idle; }));

    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    // An assertion that stops the test, since requests[0] is read next. The count is a minimum
    // because the two refreshes may share a request.
    ASSERT_GE(journal.requests.size(), 2u);
    const json open = json::parse(journal.requests[0].body);
    EXPECT_EQ(open["cmd"], "open-session");
    EXPECT_FALSE(open["data"].contains("pid"));
    EXPECT_FALSE(open["data"].contains("sess"));
    EXPECT_EQ(open["data"]["ccd"][0]["did"], settings.GetDeviceId());
    EXPECT_EQ(journal.requests[0].options, 0);

    for (size_t i = 1; i < journal.requests.size(); ++i) {
        const json next = json::parse(journal.requests[i].body);
        EXPECT_EQ(journal.requests[i].options, 5);
        EXPECT_EQ(next["cmd"], "refresh");
        EXPECT_EQ(next["data"]["pid"], "P-7");
        EXPECT_EQ(next["data"]["sess"]["sid"], Session().GetSessionData()->GetSid());
        // The open sits at position 0 and has no index, so position and index agree from there:
        // requests[1] carries 1, requests[2] carries 2.
        EXPECT_EQ(next["data"]["ri"], i);
    }
}

TEST_F(SessionOpenTest, PlayerIdKindsOverTwoRuns)
{
    std::string error;
    ASSERT_TRUE(peer.Configure(R"({"session": {"pid": "P-1"}})", &error)) << error;
    std::vector<std::pair<Session::PlayerIdentifierState, std::string>> heard;
    auto listen = [&] {
        Prepare().GetSession()->GetPlayerIdentifierListeners().Add(
            [&](Session::PlayerIdentifierState kind, const std::string& id) { heard.emplace_back(kind, id); },
            false);
    };
    listen();
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    EXPECT_EQ(platform.GetStoredString("Nimbrel::SESSION::PID"), "P-1");
    EXPECT_EQ(platform.GetStoredString("Nimbrel::SESSION::OLD_PID"), "P-1");

    // A second launch on the same store: the same player, then the server names another one.
    ResetClient();
    // Listeners go with the client that ResetClient drops, so each run adds its own; all of them
    // append to the same vector.
    listen();
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ResetClient();
    ASSERT_TRUE(peer.Configure(R"({"session": {"pid": "P-2"}})", &error)) << error;
    listen();
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());

    using Kind = Session::PlayerIdentifierState;
    // One call per run: nothing stored gives New, P-1 answered over a stored P-1 gives Same, and
    // P-2 over P-1 gives Changed.
    EXPECT_EQ(heard, (std::vector<std::pair<Kind, std::string>>{
                         {Kind::New, "P-1"}, {Kind::Same, "P-1"}, {Kind::Changed, "P-2"}}));
    size_t opens = 0;
    // The peer's journal spans all three runs. The emptiness check guards commands[0], and each
    // match adds 1.
    for (const ServicesPeer::RequestRecord& request : Journal().requests)
        opens += !request.commands.empty() && request.commands[0].name == "open-session";
    EXPECT_EQ(opens, 3u);
}
}

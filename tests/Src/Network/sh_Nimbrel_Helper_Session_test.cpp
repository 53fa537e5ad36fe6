// The bridge against the local peer: the session opens with its follow-up requests and the player's
// id handed on, the deferred commands wait for it in their order and for their player, and the
// remote configuration and the deactivation answer through their callbacks.
#include "Src/Network/BridgeFixture.h"

#include "AdSystem/Communicator.h"
#include "AdSystem/StandInCalls.h"
#include "Nimbrel/Commands/Deactivate.h"
#include "Nimbrel/Context/SessionData.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/AnalyticsJournalRig.h"
#include "Src/Network/sh_BaseCommand.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <functional>
#include <set>

namespace
{
using Skyhaul::Nimbrel_Helper;

// Each test scripts the peer with StartPeer before the bridge starts, then pumps until a condition
// holds, because the answers arrive while the loop turns and not inside the call that asks for
// them. The results of pumping are asserted, so a condition that is never met ends the test there
// instead of letting later checks read a half-open session. Tests that must act between making and
// starting the bridge call MakeBridge, Init and Start themselves.
class BridgeSessionTest : public TestSupport::BridgeFixture
{
protected:
    // True from the first posting on, since it looks at the count and not at the latest event. It
    // therefore cannot tell a second OPEN_SESSION from the first, which is why the test with two
    // players waits on the session's state and player id instead.
    bool Heard(const std::string& event) const { return m_Events->Count(event) > 0; }
    // Marked nodiscard because a test that went on after a failed wait would check a session that
    // never opened.
    [[nodiscard]] bool PumpUntilOpenSession()
    {
        return PumpUntil([&] { return Heard("OPEN_SESSION"); });
    }
    // The first request whose commands include name; -1 when none.
    int RequestWith(const std::string& name) const
    {
        // Requests are walked in the order of the journal, so a name sent twice gives its earliest
        // request. Callers test the number with "> 0", which -1 fails, and two names that give the
        // same number travelled in one request.
        for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
            for (const ServicesPeer::CommandRecord& command : request.commands)
                if (command.name == name)
                    return request.number;
        return -1;
    }
};

TEST_F(BridgeSessionTest, TheSessionOpensAndAsksForExperimentDataThenTheAdConfiguration)
{
    // The directory is declared before the rig that journals into it, so it is destroyed after the
    // rig and the file's folder outlasts its writer.
    TestSupport::TempDir dir;
    TestSupport::AnalyticsJournalRig analytics(dir.Path() + "journal.jsonl");
    StartPeer({{"session", {{"pid", "player-7"}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpenSession());
    // Both halves are needed: the first says that the peer has received the request, the second
    // that the sender has finished with it. With the first alone, the journal could be read while
    // an exchange is still under way.
    ASSERT_TRUE(PumpUntil(
        [&] { return RequestWith("ad-remote-config") > 0 && !Session().GetRequestSender()->IsBusy(); }));
    const std::vector<std::string> sent = CommandsSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "open-session");
    // std::find gives the first occurrence, so the two iterators compare as positions in the sent
    // list. The pump above already waited for a request with ad-remote-config, so only the
    // experiment request is checked against the end.
    const auto experiment = std::find(sent.begin(), sent.end(), "get-experiment-data");
    const auto adConfig = std::find(sent.begin(), sent.end(), "ad-remote-config");
    ASSERT_NE(experiment, sent.end());
    EXPECT_LT(experiment, adConfig);
    EXPECT_EQ(peer.GetJournal().DescribeProtocolFaults(), "");

    const std::vector<std::string>& ads = adsystem::StandInCalls::GetCalls();
    EXPECT_NE(std::find(ads.begin(), ads.end(), "Events::SetPlayerId(player-7)"), ads.end());
    firebase::WaitUntilIdle();
    const std::vector<nlohmann::json> ids = TestSupport::ReadJournalCalls(
        dir.Path() + "journal.jsonl", {"CrashReports.SetUserId", "Analytics.SetUserId"});
    // A set, because neither the order of the two calls nor a repeat matters here. Only entries
    // holding the id in its quotes count, so a call with an empty id, or with "player-70", does
    // not satisfy the check.
    std::set<std::string> calls;
    for (const nlohmann::json& call : ids)
        if (call.dump().find("\"player-7\"") != std::string::npos)
            calls.insert(call.at("call").get<std::string>());
    EXPECT_EQ(calls, (std::set<std::string>{"CrashReports.SetUserId", "Analytics.SetUserId"}));
    EXPECT_TRUE(Nimbrel_Helper::IsSessionEstablished());
    // -1 is the value as long as no opening has failed. It is compared exactly, which is sound for
    // a float that is assigned and not computed.
    EXPECT_EQ(Nimbrel_Helper::GetOpenSessionFailureTime(), -1.0f);
}

// Online every query reads the client. The answers that tests and the answers file set, here each
// the opposite of the client's, are not consulted while a server is set.
TEST_F(BridgeSessionTest, OnlineTheQueriesAnswerFromTheClientAndNeverFromTheAnswers)
{
    // The play time to be ignored is 987654321 ms, more than eleven days, so the few moments this
    // test runs cannot reach it by chance.
    constexpr int64_t kPeerClock = 1798000000000;
    constexpr int64_t kAnsweredPlayTime = 987654321;
    // These setters are static and write answers shared by the process, so they can be filled
    // before a bridge exists and must be cleared again at the end.
    Nimbrel_Helper::SetSessionReady(true);
    Nimbrel_Helper::SetPlayerId("answered-player");
    Nimbrel_Helper::SetDeviceId("answered-device");
    Nimbrel_Helper::SetServerTimeMs(1);
    Nimbrel_Helper::SetSessionPlayTimeMs(kAnsweredPlayTime);
    Nimbrel_Helper::SetDeviceClockWrong(true);
    Nimbrel_Helper::SetPurchaseSent(false);
    // The device's clock equals the peer's, so the client finds no difference between them.
    // IsDeviceClockOff must then be false, against the answer of true set above.
    platform.wallClockMs = kPeerClock;
    // The hold keeps open-session unanswered until ReleaseHeldRequest. That opens a window in
    // which the client has no session while the answers claim a ready one.
    StartPeer({{"clock", kPeerClock},
               {"session", {{"pid", "player-7"}}},
               {"faults", {{{"kind", "hold"}, {"command", "open-session"}}}}});
    // MakeBridge only builds the bridge. The device id and the server type have to be in place
    // before Init and Start, as the opening request goes out from there.
    MakeBridge();
    ASSERT_EQ(bridge->GetMode(), Nimbrel_Helper::Mode::Client);
    Client().GetSettings()->SetDeviceId("device-9", false);
    Nimbrel_Helper::SetServerType(1);
    bridge->Init();
    bridge->Start();
    // A busy sender means the opening request is out and held. Without this wait the next two
    // checks could pass merely because nothing had been sent yet.
    ASSERT_TRUE(PumpUntil([&] { return Session().GetRequestSender()->IsBusy(); }));
    EXPECT_FALSE(bridge->IsSessionReady()) << "the session is not open yet";
    EXPECT_EQ(bridge->GetPlayerId(), "");
    ASSERT_TRUE(ReleaseHeldRequest());
    ASSERT_TRUE(PumpUntilOpenSession());

    // Each query has its own check, and the trace names the query when one fails. The lambdas use
    // EXPECT, so one failing query does not keep the others from being checked.
    const struct
    {
        const char* query;
        std::function<void()> check;
    } queries[] = {
        {"IsSessionReady", [&] { EXPECT_TRUE(bridge->IsSessionReady()); }},
        {"GetPlayerId", [&] { EXPECT_EQ(bridge->GetPlayerId(), "player-7"); }},
        {"GetDeviceId", [&] { EXPECT_EQ(bridge->GetDeviceId(), "device-9"); }},
        {"GetServerTimeMs",
         [&] {
             // Time may run on between the stamp and the read, so a window of one minute is
             // accepted: from 1798000000000 up to, but not including, 1798000060000. The answer of
             // 1 lies far below it.
             EXPECT_GE(Nimbrel_Helper::GetServerTimeMs(), kPeerClock);
             EXPECT_LT(Nimbrel_Helper::GetServerTimeMs(), kPeerClock + 60000);
             // The same time in whole seconds, rounded down: 1798000000999 ms still gives
             // 1798000000.
             EXPECT_EQ(bridge->GetServerTime(), Nimbrel_Helper::GetServerTimeMs() / 1000);
         }},
        {"GetSessionPlayTimeMs",
         [&] {
             EXPECT_EQ(Nimbrel_Helper::GetSessionPlayTimeMs(),
                       static_cast<int64_t>(Session().GetSessionData()->GetActiveTime(false)));
             EXPECT_NE(Nimbrel_Helper::GetSessionPlayTimeMs(), kAnsweredPlayTime);
         }},
        {"IsDeviceClockOff", [&] { EXPECT_FALSE(Nimbrel_Helper::IsDeviceClockOff()); }},
        {"SendStorePurchase", [&] { EXPECT_TRUE(bridge->SendStorePurchase("receipt-1")); }},
    };
    for (const auto& q : queries) {
        SCOPED_TRACE(q.query);
        q.check();
    }

    // Ending lowers the readiness on the bridge alone. The client's own session stays open here,
    // so the query has to combine the two.
    bridge->OnSessionEnded();
    EXPECT_FALSE(bridge->IsSessionReady()) << "an ended session is not ready, though still open";
    // The bridge goes before the answers are cleared, so nothing is left to read them and the next
    // test starts from the defaults.
    bridge.reset();
    Nimbrel_Helper::ResetAnswers();
}

TEST_F(BridgeSessionTest, WithoutAnAdSystemTheOpenSessionStillCompletesAndSaysSo)
{
    // Taken away before the bridge starts, because the player's id is handed to the ads while the
    // session opens.
    Skyhaul::EventHelper::SetAdEvents(nullptr);
    // Capturing starts ahead of the bridge, as the expected line is written during the opening.
    TestSupport::LogCapture log;
    StartPeer();
    StartBridge();
    ASSERT_TRUE(PumpUntilOpenSession());
    EXPECT_TRUE(log.Contains("AdSystem: SetPlayerId called, but there is no AdSystem instance.\n"));
    // The opening must not stop at the missing ad system: the follow-up request that comes last
    // still has to reach the peer.
    ASSERT_TRUE(PumpUntil([&] { return RequestWith("ad-remote-config") > 0; }));
}

// Queued before the session opened: the keep-first names go before the others, and one entry's now
// flag makes the session send them at once.
TEST_F(BridgeSessionTest, DeferredCommandsWaitForTheSessionAndGoKeepFirstNamesFirst)
{
    StartPeer();
    StartBridge();
    const nlohmann::json level = {{"loc", 1}, {"lvl", 2}};
    const nlohmann::json task = {{"loc", 1}, {"id", 4}};
    // Queued in the reverse of the expected order, lvl-upd first with the now flag and
    // complete-task second without it. Plain queue order would therefore fail the check below.
    bridge->DeferCommand(&level, bridge->GetCommand("lvl-upd"), true);
    bridge->DeferCommand(&task, bridge->GetCommand("complete-task"), false);
    // Both are still waiting, so even the now flag does not send a command before the session is
    // open.
    ASSERT_EQ(bridge->GetDeferredCommandCount(), 2u);
    // lvl-upd is the later of the two to go, so once it is in the journal complete-task must be
    // there as well.
    ASSERT_TRUE(PumpUntil([&] { return RequestWith("lvl-upd") > 0; }));
    EXPECT_EQ(bridge->GetDeferredCommandCount(), 0u);
    // The opening and its follow-up requests share the list, so the two names under test are
    // picked out with their order kept.
    std::vector<std::string> deferred;
    for (const std::string& name : CommandsSent())
        if (name == "lvl-upd" || name == "complete-task")
            deferred.push_back(name);
    EXPECT_EQ(deferred, (std::vector<std::string>{"complete-task", "lvl-upd"}));
    // An equal request number shows one batch: the now flag of one entry takes the other along
    // instead of sending it separately.
    EXPECT_EQ(RequestWith("complete-task"), RequestWith("lvl-upd"));
}

// The command that may not go yet stays; a session for another player drops what the first queued.
TEST_F(BridgeSessionTest, ASecondSessionForAnotherPlayerDropsTheFirstPlayersDeferredCommands)
{
    StartPeer({{"session", {{"pid", "A"}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpenSession());
    // Set only after the session has opened. Being offline is what holds upd-achv back, so the
    // queue still has an entry when the second player arrives.
    Nimbrel_Helper::SetInternetConnected(false);
    const nlohmann::json update = {{"id", 2}, {"pr", 5}};
    bridge->DeferCommand(&update, bridge->GetCommand("upd-achv"), false);
    // An update is the turn in which a waiting command could go, so the count of 1 after it shows
    // the command was held and not merely left unvisited.
    bridge->Update(0.016f);
    ASSERT_EQ(bridge->GetDeferredCommandCount(), 1u) << "offline, the achievement update waits";

    std::string error;
    // The peer's script has to change before the session is reopened, as the new player id comes
    // with the answer to that opening.
    ASSERT_TRUE(peer.Configure(R"({"session": {"pid": "B"}})", &error)) << error;
    ASSERT_TRUE(Session().Reopen(false));
    // The first session's own events may still be on their way: the player's id tells the sessions apart.
    ASSERT_TRUE(PumpUntil([&] {
        return Session().GetState() == Nimbrel::Context::SessionState::Opened &&
               Session().GetPlayerId(false) == "B";
    }));
    // The queue may be emptied a little after the id changes, so the count is pumped for and not
    // read at once.
    ASSERT_TRUE(PumpUntil([&] { return bridge->GetDeferredCommandCount() == 0; }));
    // An empty queue alone would also fit a command that had been sent; the journal tells the two
    // apart.
    EXPECT_EQ(RequestWith("upd-achv"), -1) << "dropped, not sent";
}

TEST_F(BridgeSessionTest, WithoutASessionWithItsDataADeferredCommandIsDropped)
{
    // The made bridge serves as the source of a real command, so the detached bridge below can
    // drop it only for want of a session.
    MakeBridge();
    const nlohmann::json task = {{"loc", 1}, {"id", 4}};
    Nimbrel_Helper detached;
    detached.DeferCommand(&task, bridge->GetCommand("complete-task"), false);
    EXPECT_EQ(detached.GetDeferredCommandCount(), 0u);
    // A null command is refused before it reaches the queue, so later updates meet no empty entry.
    bridge->DeferCommand(&task, nullptr, false);
    EXPECT_EQ(bridge->GetDeferredCommandCount(), 0u);
}

// The first answer carries the token that the second request confirms; the second answer ends the
// player's identity on the device.
TEST_F(BridgeSessionTest, TheDeactivationSendsItsTokenBackThenEndsTheIdentity)
{
    StartPeer();
    StartBridge();
    ASSERT_TRUE(PumpUntilOpenSession());
    // The follow-up requests of the opening are let through first, so the deactivation starts from
    // an idle sender.
    ASSERT_TRUE(PumpUntil(
        [&] { return RequestWith("ad-remote-config") > 0 && !Session().GetRequestSender()->IsBusy(); }));
    // Gives the identity something to lose; the check for an empty id at the end would mean
    // nothing if none had been set.
    Client().GetSettings()->SetFacebookId("fb-1", false);
    Client().GetCommand<Nimbrel::Commands::Deactivate>()->Send(true);
    ASSERT_TRUE(PumpUntil([&] { return Heard("AccountDeactivated"); }));
    // Kept in the order sent: index 0 is the request that asks for a token, index 1 the one that
    // confirms it.
    std::vector<std::string> payloads;
    for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
        for (const ServicesPeer::CommandRecord& command : request.commands)
            if (command.name == "deactivate")
                payloads.push_back(command.payload);
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(payloads[0]).count("token"), 0u);
    // A missing token reads as the empty text here, so it shows as a mismatch and does not throw.
    EXPECT_EQ(nlohmann::json::parse(payloads[1]).value("token", ""), "token-1");
    EXPECT_EQ(Client().GetSettings()->GetFacebookId(), "");
    const std::vector<std::string>& calls = Skyhaul::StandInLog::GetCalls();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "MyUserDelegates::fbLogoutOnly()"), calls.end())
        << "no store delegates in this test";
}

// A token that is not text ends the identity as no token would.
TEST_F(BridgeSessionTest, ANumberTokenEndsTheIdentityAsIfThereWereNone)
{
    // The number 7 is given once only. If the client did send a confirmation, the peer would take
    // it as a second deactivate, and the count below would be 2.
    StartPeer({{"results", {{{"command", "deactivate"}, {"result", {{"token", 7}}}, {"times", 1}}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpenSession());
    Client().GetCommand<Nimbrel::Commands::Deactivate>()->Send(true);
    ASSERT_TRUE(PumpUntil([&] { return Heard("AccountDeactivated"); }));
    size_t deactivations = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const std::string& name : CommandsSent())
        deactivations += name == "deactivate";
    EXPECT_EQ(deactivations, 1u);
}

// What the remote configuration's placements give the video ads, and how often the event follows.
TEST_F(BridgeSessionTest, TheRemoteConfigurationsPlacementsReachTheVideoAds)
{
    // Placement x has no ad unit and gets rewarded_A. For shop, 2.7 is cut to 2, the limit given
    // as the text "3" and the unknown member are left out, and the wait of 4 is kept. The entry
    // without a name and the one that is no object are skipped, without stopping those before
    // them.
    const nlohmann::json placements = {
        {"placements",
         {{{"name", "x"}},
          {{"name", "shop"},
           {"reward_ad_unit", "rewarded_B"},
           {"forced_ad_limit", 2.7},
           {"reward_ad_limit", "3"},
           {"forced_ad_day_wait", 4},
           {"unknown", 1}},
          {{"reward_ad_limit", 5}},
          "not a placement"}},
        {"more", nlohmann::json::array()},
    };
    StartPeer({{"results", {{{"command", "ad-remote-config"}, {"result", placements}, {"times", 1}}}}});
    // The communicator is declared before the ads manager that holds a pointer to it, so it is
    // destroyed after it.
    const std::unique_ptr<adsystem::Communicator> communicator = adsystem::Communicator::Create(nullptr, {});
    Skyhaul::VideoAdsManager ads(communicator.get(), {}, Skyhaul::EventHelper::GetAdEvents());
    Skyhaul::StandInLog::Clear();
    StartBridge();
    ASSERT_TRUE(PumpUntil([&] { return Heard("RemoteConfigFetchCompleted"); }));
    // The first event can be heard while a response is still queued. Waiting until nothing is busy
    // or queued keeps the count at the end from being read too early.
    ASSERT_TRUE(PumpUntil(
        [&] { return !Session().GetRequestSender()->IsBusy() && !Session().HasQueuedResponses(); }));
    std::vector<std::string> added;
    // rfind with position 0 tries the start of the text only, which makes it a test for a prefix.
    for (const std::string& call : Skyhaul::StandInLog::GetCalls())
        if (call.rfind("VideoAdsManager::AddPlacementConfig", 0) == 0)
            added.push_back(call);
    EXPECT_EQ(added, (std::vector<std::string>{
                         "VideoAdsManager::AddPlacementConfig(x, rewarded_A, {})",
                         "VideoAdsManager::AddPlacementConfig(shop, rewarded_B, {forced_ad_day_wait=4, "
                         "forced_ad_limit=2})",
                     }));
    // The result has the two members "placements" and "more", hence 2, although the second is an
    // empty list that adds no placement.
    EXPECT_EQ(m_Events->Count("RemoteConfigFetchCompleted"), 2u) << "once per member of the first result";
}
}

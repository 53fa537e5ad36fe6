// The bridge while the session does not open: the reconnect hook against a peer that closes every
// request, the connecting time, internal error 10 around the session's opening, the restore kinds
// and the client's background step while the game is paused.
#include "Src/Network/BridgeFixture.h"

#include "AdSystem/StandInCalls.h"
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Error.h"
#include "Plinth/Thread.h"
#include "Src/AnalyticsJournalRig.h"
#include "Src/CrashReportJournalRig.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "support/TempDir.h"

#include <thread>

namespace
{
using Skyhaul::Nimbrel_Helper;

class BridgeReconnectTest : public TestSupport::BridgeFixture
{
protected:
    void InternalError(int32_t code, bool retried)
    {
        WithFailure(Nimbrel::Context::Error::kInternalDomain, code, retried, false,
                    [this](auto* response, auto* error) { bridge->OnInternalError(response, error); });
    }
    static size_t Recorded(const std::string& call)
    {
        const std::vector<std::string>& calls = Skyhaul::StandInLog::GetCalls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }
};

using BridgePausedTest = TestSupport::BridgeFixture;

// The hook takes the request time-out of 10,000 ms as seconds; at the retry count the bridge gives
// the session up.
TEST_F(BridgeReconnectTest, TheReconnectHookFiresEveryTenThousandSecondsAndGivesUpAtTheRetryCount)
{
    StartPeer({{"faults", {{{"kind", "close"}, {"times", -1}}}}});
    StartBridge();
    bridge->Update(0.016f);
    ASSERT_TRUE(bridge->IsReconnectHookRunning());
    bridge->Update(9999.0f);
    EXPECT_FALSE(Nimbrel_Helper::IsPoorInternetShown()) << "not yet 10,000 s";
    Skyhaul::StandInLog::Clear();
    bridge->Update(1.0f);
    EXPECT_TRUE(Nimbrel_Helper::IsPoorInternetShown());
    EXPECT_TRUE(bridge->IsSessionAlive());
    EXPECT_EQ(Recorded("Nimbrel_Helper::RestartSession()"), 0u);
    bridge->Update(10000.0f);
    EXPECT_EQ(Recorded("Nimbrel_Helper::RestartSession()"), 1u);
    EXPECT_FALSE(bridge->IsSessionAlive());
    ASSERT_EQ(bridge->GetCurrentErrors().size(), 1u);
    EXPECT_EQ(bridge->GetCurrentErrors().front().code, 1012);
    EXPECT_EQ(bridge->GetCurrentErrors().front().domain, "internal");
    EXPECT_EQ(QueuedPopups(), std::vector<std::string>{"Popup_ServerNotRespondingClose"});
    bridge->Update(10000.0f);
    EXPECT_EQ(Recorded("Nimbrel_Helper::RestartSession()"), 1u)
        << "the hook fires as often as its repeat count";
    EXPECT_EQ(peer.GetJournal().DescribeProtocolFaults(), "");
}

// "No answer from the server" waits for a failure of the client, however long its first connection
// takes; the failure time counts the wall clock from the first attempt, not the frames.
TEST_F(BridgeReconnectTest, TheServerCountsAsSilentOnlyOnceTheClientHasFailedToOpenTheSession)
{
    StartPeer({{"errors", {{{"command", "open-session"}, {"code", 1500}, {"domain", "game"}}}}});
    EXPECT_TRUE(Nimbrel_Helper::HasConnectionFailed()) << "without a client no answer is a failure";
    StartBridge();
    platform.AdvanceMonotonic(7000);
    bridge->Update(100.0f);
    EXPECT_FALSE(Nimbrel_Helper::HasConnectionFailed()) << "still the first attempt";
    EXPECT_EQ(Nimbrel_Helper::GetOpenSessionFailureTime(), -1.0f);
    ASSERT_TRUE(PumpUntil([&] { return m_Events->Count("FAILED_SESSION") > 0; }));
    EXPECT_TRUE(Nimbrel_Helper::HasConnectionFailed());
    EXPECT_EQ(Nimbrel_Helper::GetOpenSessionFailureTime(), 7.0f);
    bridge->Update(100.0f);
    EXPECT_EQ(Nimbrel_Helper::GetOpenSessionFailureTime(), 7.0f);
    platform.AdvanceMonotonic(5000);
    ASSERT_TRUE(PumpUntilOpened());
    EXPECT_FALSE(Nimbrel_Helper::HasConnectionFailed());
    EXPECT_EQ(Nimbrel_Helper::GetOpenSessionFailureTime(), -1.0f);
}

TEST_F(BridgeReconnectTest, AnOpenSessionCancelsTheHookAndHidesTheIndicator)
{
    StartPeer();
    StartBridge();
    bridge->Update(0.016f);
    ASSERT_TRUE(bridge->IsReconnectHookRunning());
    bridge->OnReconnectTimer();
    ASSERT_TRUE(Nimbrel_Helper::IsPoorInternetShown());
    ASSERT_TRUE(PumpUntilOpened());
    bridge->Update(0.016f);
    EXPECT_FALSE(bridge->IsReconnectHookRunning());
    EXPECT_FALSE(Nimbrel_Helper::IsPoorInternetShown());
}

// While the open-session request is held by the peer the session connects and the sender sends.
TEST_F(BridgeReconnectTest, TheConnectingTimeGrowsWhileTheSessionConnectsAndTheSenderSends)
{
    StartPeer({{"faults", {{{"kind", "hold"}, {"command", "open-session"}}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntil([&] { return Session().GetRequestSender()->IsBusy(); }));
    // The wall clock counts, not the frames.
    bridge->Update(10.0f);
    EXPECT_FALSE(bridge->IsConnectingTooLong());
    for (int second = 0; second < 4; ++second) {
        platform.AdvanceMonotonic(1000);
        bridge->Update(0.016f);
    }
    EXPECT_GT(bridge->GetConnectingTime(), 3.0f);
    EXPECT_TRUE(bridge->IsConnectingTooLong());
    ASSERT_TRUE(ReleaseHeldRequest());
    ASSERT_TRUE(PumpUntilOpened());
    bridge->Update(0.016f);
    EXPECT_FALSE(bridge->IsConnectingTooLong());
}

// Within 3999 ms of the session's opening a retried error 10 counts as an answer; later a retried one
// waits for its retry, and one that is not retried shows popup 11 and is reported.
TEST_F(BridgeReconnectTest, InternalErrorTenAroundTheSessionsOpening)
{
    MakeBridge();
    Client().GetUtils()->GetHelper()->SetServerTimestamp(1700000000000);
    bridge->OnOpenSessionSuccess(nullptr);
    platform.uptimeMs += 1000;
    InternalError(10, true);
    EXPECT_TRUE(Nimbrel_Helper::IsSessionEstablished());
    EXPECT_TRUE(QueuedPopups().empty());

    Nimbrel_Helper::SetServerAnswered(false);
    platform.uptimeMs += 5000;
    InternalError(10, true);
    EXPECT_FALSE(Nimbrel_Helper::IsSessionEstablished());
    EXPECT_TRUE(bridge->IsSessionAlive());

    TestSupport::CrashReportJournalRig crash;
    InternalError(10, false);
    EXPECT_FALSE(bridge->IsSessionAlive());
    EXPECT_EQ(QueuedPopups(), std::vector<std::string>{"Popup_RequestNotResponding"});
    const std::vector<TestSupport::CrashReportJournalRig::Record> records = crash.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Nimbrel_Error_10");
    EXPECT_EQ(records[0].Value("domain"), "internal");
    EXPECT_EQ(bridge->GetAllErrors().size(), 1u);
}

// The restore list names the provider last toggled, then forgets it.
TEST_F(BridgeReconnectTest, ARestoreReportsTheProviderLastToggled)
{
    TestSupport::TempDir dir;
    TestSupport::AnalyticsJournalRig analytics(dir.Path() + "journal.jsonl");
    StartPeer();
    StartBridge();
    const struct
    {
        int32_t provider;
        const char* name;
    } providers[] = {{8, "HBID"}, {2, "FB"}, {3, "GC"}, {4, "APPLE"}};
    for (const auto& p : providers) {
        SCOPED_TRACE(p.name);
        adsystem::StandInCalls::Clear();
        bridge->ToggleLogin(p.provider);
        Session().GetRestoreListeners().Fire(Nimbrel::Context::Session::kRestoredLogin);
        const std::vector<std::string>& calls = adsystem::StandInCalls::GetCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.front(), "Events::SendEvent(1, login, {login_type=" + std::string(p.name) + "}, {})");
        // Forgotten: a second report names nobody.
        Session().GetRestoreListeners().Fire(Nimbrel::Context::Session::kRestoredLogin);
        EXPECT_EQ(adsystem::StandInCalls::GetCalls().size(), 1u);
    }
    adsystem::StandInCalls::Clear();
    bridge->ToggleLogin(4);
    Session().GetRestoreListeners().Fire(Nimbrel::Context::Session::kRestoredProgress);
    EXPECT_EQ(adsystem::StandInCalls::GetCalls(),
              std::vector<std::string>{"Events::SendEvent(1, progress_restore, {}, {})"});
    bridge->ToggleLogin(5);
    Session().GetRestoreListeners().Fire(Nimbrel::Context::Session::kRestoredProgress);
    EXPECT_EQ(adsystem::StandInCalls::GetCalls().size(), 1u) << "no provider 5, no current provider";
    EXPECT_EQ(analytics.Events("login").size(), 4u);
}

// Paused, the client sends from its background loop, and the bridge hears of each request there: the
// blobs are not read off the main thread then (the pause saved them), but at the next request on it.
TEST_F(BridgePausedTest, ARequestSentOffTheMainThreadLeavesTheBlobsAlone)
{
    // The game's own main thread, as the launch marks it.
    Plinth::SetMainThread();
    MakeBridge();
    Nimbrel::Context::Blob* events = Client().GetSettings()->GetBlob("Events");
    ASSERT_NE(events, nullptr);
    const std::string before = events->GetDataText();
    Skyhaul::DataIniter::SetBlobValue("session_id", "Events", nlohmann::json(41));
    std::thread background([&] { bridge->OnRequestSent(nullptr); });
    background.join();
    EXPECT_EQ(events->GetDataText(), before);
    bridge->OnRequestSent(nullptr);
    EXPECT_NE(events->GetDataText(), before);
    Skyhaul::DataIniter::RemoveBlob("Events");
}
}

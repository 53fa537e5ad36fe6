// The bridge's failure policy over the in-memory platform: for each failed request, the popup the
// player sees, whether the failure ends the session, and how it is reported; repeats, retries and
// silent failures; the reconnect hook against a peer that closes every request; and the popups that
// wait for their state.
#include "Src/Network/BridgeFixture.h"

#include "Nimbrel/Context/Error.h"
#include "Src/CrashReportJournalRig.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_RequestTiming.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <cstdio>

namespace
{
using Skyhaul::Nimbrel_Helper;

// Failures go straight into the bridge's failure handler, so most of these tests need no peer.
// What came of them is read back from the dialog manager's queues, the bridge's error lists and
// the crash report journal.
class BridgeFailureTest : public TestSupport::BridgeFixture
{
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        m_Tutorials = std::make_unique<Skyhaul::TutorialManager>();
        Skyhaul::TutorialManager::SetInstance(m_Tutorials.get());
        // The timing state is static and would outlive the test, so it is reset here and again as
        // the last step of TearDown.
        Skyhaul::RequestTiming::Reset();
        // Reports() reads only records whose name starts with MEASURE_, hence measuring is
        // switched on for every test here.
        Skyhaul::RequestTiming::SetMeasureEnabled(true);
    }
    void TearDown() override
    {
        // The purchase flag is global too: the purchase test switches it on, and clearing it here
        // keeps it from the next test even when that one fails.
        Skyhaul::SetPurchaseInProgress(false);
        // The instance is cleared before the object it points to is destroyed, so the rest of the
        // teardown cannot find a dead manager through it.
        Skyhaul::TutorialManager::SetInstance(nullptr);
        m_Tutorials.reset();
        BridgeFixture::TearDown();
        Skyhaul::RequestTiming::Reset();
    }

    // A request is timed, then its reply fails, retried or not, with the error.
    void Fail(const std::string& domain, int32_t code, bool retried = false, bool silent = false)
    {
        Skyhaul::RequestTiming::RecordRequestSent(2, &m_Request, nullptr);
        // The lambda reads the bridge member when it runs, so the failure goes to the bridge made
        // last. Two calls without MakeBridge between them reach the same bridge, which is how the
        // tests produce a repeated code.
        WithFailure(domain, code, retried, silent,
                    [this](auto* response, auto* error) { bridge->OnFailure(response, error); });
    }

    // The failure reports of the request timing, as "code, network state, mode".
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> reports;
        int mode = 0;
        int code = 0;
        // The name holds the mode first and the code second, while the text built here starts with
        // the code: MEASURE_1_Nimbrel_Error_4000 with a network state of 1 becomes "4000, 1, 1".
        // Records of any other name give fewer than two matches and are passed over.
        for (const TestSupport::CrashReportJournalRig::Record& record : m_Crash.Records())
            if (std::sscanf(record.name.c_str(), "MEASURE_%d_Nimbrel_Error_%d", &mode, &code) == 2)
                reports.push_back(std::to_string(code) + ", " +
                                  record.Value("network_state_on_finish").dump() + ", " +
                                  std::to_string(mode));
        return reports;
    }
    // Called once the bridge is up, so that nothing logged while it was made is taken for a result
    // of the failure.
    void ClearRecords()
    {
        Skyhaul::StandInLog::Clear();
        m_Crash.Clear();
    }

    std::unique_ptr<Skyhaul::TutorialManager> m_Tutorials;
    // The timing is given this object's address, so it is a member and not a local of Fail: it
    // stays valid until after the reset in TearDown.
    Nimbrel::Utils::RequestData m_Request;
    TestSupport::CrashReportJournalRig m_Crash;
};

// One row per failure: the popup queued, the server's error message queued, whether it ends the
// session, and the report ("" for none).
TEST_F(BridgeFailureTest, EachFailureGivesItsPopupSessionEndAndReport)
{
    // The last number of a report is 1 exactly in the rows that end the session, and only the
    // retried row has no report. A row that queues the server's message expects no popup beside
    // it.
    const struct
    {
        // The domain is part of the case: 1035 from "game" shows Popup_DeepLinkOfferExpired and
        // keeps the session, while 1035 from "local" queues the server's message and ends it.
        const char* domain;
        int32_t code;
        bool retried;
        // What the bridge is told about the session before the failure, not what is expected after
        // it.
        bool sessionOpen;
        const char* popup;
        bool errorMessage;
        bool ends;
        const char* report;
    } cases[] = {
        {"Harbrook ID", 1000, false, false, "", false, false, "1000, 1, 0"},
        {"Harbrook ID", 101, false, false, "", false, false, "101, 1, 0"},
        {"Harbrook ID", 5, false, false, "", true, true, "5, 1, 1"},
        {"game", 1035, false, false, "Popup_DeepLinkOfferExpired", false, false, "1035, 1, 0"},
        {"local", 1035, false, false, "", true, true, "1035, 1, 1"},
        {"game", 1052, false, false, "Popup_InvalidName", false, false, "1052, 1, 0"},
        {"local", 1070, false, false, "Popup_DeepLinkOfferAlreadyClaimed", false, false, "1070, 1, 0"},
        {"game", 4000, false, false, "", true, true, "4000, 1, 1"},
        {"internal", 11, false, false, "Popup_RequestNotResponding", false, true, "11, 1, 1"},
        {"internal", 6, false, false, "Popup_RequestNotResponding", false, true, "6, 1, 1"},
        {"internal", 8, false, true, "Popup_RequestNotResponding", false, true, "8, 1, 1"},
        {"internal", 9, true, true, "", false, false, ""},
        {"internal", 9, false, true, "Popup_NoInternet", false, true, "9, 1, 1"},
        {"internal", 10, false, false, "", false, false, "10, 1, 0"},
        {"internal", 12, false, false, "", true, true, "12, 1, 1"},
        {"internal", 13, false, true, "", false, false, "13, 1, 0"},
        {"server", 1003, false, false, "", false, false, "1003, 1, 0"},
        {"server", 1006, false, false, "Popup_VersionNotSupported", false, true, "1006, 1, 1"},
        {"server", 1009, false, false, "Popup_AccountBanned", false, true, "1009, 1, 1"},
        {"server", 1011, false, false, "Popup_MultipleDevicesConflict", false, true, "1011, 1, 1"},
        {"server", 1016, false, false, "", false, false, "1016, 1, 0"},
        {"server", 1029, false, false, "Popup_ServerUnderMaintenance", false, true, "1029, 1, 1"},
        {"server", 5006, false, false, "Popup_PlayerUnderMaintenance", false, true, "5006, 1, 1"},
        {"server", 6000, false, false, "", false, false, "6000, 1, 0"},
        {"server", 777, false, false, "", true, true, "777, 1, 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.domain << " " << c.code << (c.retried ? " retried" : ""));
        // Each row needs its own bridge, since a handled code is not handled again until a request
        // succeeds, and both 1035 and 9 occur twice in the table.
        MakeBridge();
        // The old manager goes before the new one is built; a plain assignment would have both
        // alive for a moment. A new one also keeps the popups of the row before from the front of
        // the queue.
        m_Dialogs.reset();
        m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
        // A token is stored for each row, so the check below can show that 1000 of "Harbrook ID"
        // clears it and that every other row, 101 and 5 of the same domain included, leaves it.
        Client().GetSettings()->SetHarbrookIdToken("account.token", false);
        Nimbrel_Helper::SetSessionOpened(c.sessionOpen);
        ClearRecords();
        Fail(c.domain, c.code, c.retried);
        const std::vector<std::string> popups = QueuedPopups();
        EXPECT_EQ(popups.empty() ? std::string() : popups.front(), c.popup);
        EXPECT_EQ(m_Dialogs->GetErrorQueue().size(), c.errorMessage ? 1u : 0u);
        EXPECT_EQ(!bridge->IsSessionAlive(), c.ends);
        // An empty report text stands for an empty list, so the retried row must give no report at
        // all and the others exactly one.
        EXPECT_EQ(Reports(), c.report[0] ? std::vector<std::string>{c.report} : std::vector<std::string>{});
        EXPECT_EQ(Client().GetSettings()->GetHarbrookIdToken().empty(),
                  std::string(c.domain) == "Harbrook ID" && c.code == 1000);
        // Even the retried failure, which shows and reports nothing, is kept in the list of all
        // errors.
        EXPECT_EQ(bridge->GetAllErrors().size(), 1u);
        bridge.reset();
        // The session answer set above is static and outlives the bridge, so it is put back before
        // the next row.
        Nimbrel_Helper::ResetAnswers();
    }
}

TEST_F(BridgeFailureTest, TheServerErrorPopupShowsTheServersMessageAsText)
{
    MakeBridge();
    Fail("game", 4000);
    ASSERT_EQ(m_Dialogs->GetErrorQueue().size(), 1u);
    EXPECT_EQ(m_Dialogs->GetErrorQueue().front().code, 4000);
    EXPECT_EQ(m_Dialogs->GetErrorQueue().front().text, "message of 4000");
    EXPECT_EQ(m_Dialogs->GetErrorQueue().front().domain, "game");
}

// The server's error pauses a running level as the other error popups would, and not while a tutorial
// runs; its message is queued either way.
TEST_F(BridgeFailureTest, TheServerErrorPausesTheLevelOnlyWithoutATutorial)
{
    MakeBridge();
    // The game context makes the dialog manager and the player data of its own.
    m_Dialogs.reset();
    // Both of the fixture's objects are gone before the context is built, so GetInstance below
    // finds the context's dialog manager and not m_Dialogs.
    m_Data.reset();
    Skyhaul::GameContext context(0, nullptr);
    Skyhaul::GameplayManager gameplay;
    context.SetGameplayManager(&gameplay);
    Skyhaul::StateChanger::SetCurrentStateId(kFlightId);
    // The context's own.
    Skyhaul::TutorialManager* tutorials = Skyhaul::TutorialManager::GetInstance();
    ASSERT_NE(tutorials, nullptr);
    // Raised before use, so the two runs fail with 4001 and 4002 and each looks for its own code
    // at the back of the queue.
    int32_t code = 4000;
    for (const bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "during a tutorial" : "without a tutorial");
        tutorials->SetInputHeld(tutorial);
        // The first run leaves the level paused. Setting it running again makes sure the tutorial
        // run does not see that old pause.
        Skyhaul::GameplayManager::SetState(Skyhaul::GameplayManager::kLevelRunning);
        // A code handled once is not handled again.
        Fail("game", ++code);
        EXPECT_EQ(Skyhaul::GameplayManager::HasState(Skyhaul::GameplayManager::kPaused), !tutorial);
        ASSERT_FALSE(Skyhaul::DialogManager::GetInstance()->GetErrorQueue().empty());
        EXPECT_EQ(Skyhaul::DialogManager::GetInstance()->GetErrorQueue().back().code, code);
    }
    tutorials->SetInputHeld(false);
    // The gameplay state is static, so it is cleared for the tests that follow.
    Skyhaul::GameplayManager::SetState(0);
    // Locals are destroyed in reverse order, so gameplay goes before context; the context must let
    // go of it first or it would hold a pointer to a dead object.
    context.SetGameplayManager(nullptr);
}

// A code handled once is not handled again until a request succeeds; a silent failure changes
// nothing; the management state shows no popup.
TEST_F(BridgeFailureTest, RepeatsUntilASuccessSilentFailuresAndTheManagementStateShowNothing)
{
    MakeBridge();
    ClearRecords();
    Fail("internal", 11);
    // The same code without a success between adds neither a report nor a second current error.
    Fail("internal", 11);
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_EQ(bridge->GetCurrentErrors().size(), 1u);
    // This stands for the success: the session counts as alive again, the error moves to the
    // recovered ones, and code 11 may be handled once more.
    bridge->MarkSessionEstablished();
    EXPECT_TRUE(bridge->IsSessionAlive());
    EXPECT_EQ(bridge->GetRecoveredErrors().size(), 1u);
    m_Dialogs.reset();
    m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
    Fail("internal", 11);
    // The records were not cleared since the first failure, so this is one report from before the
    // success and one from after it.
    EXPECT_EQ(Reports().size(), 2u);
    EXPECT_EQ(QueuedPopups(), std::vector<std::string>{"Popup_RequestNotResponding"});

    m_Dialogs.reset();
    m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
    ClearRecords();
    // Without the silent flag 1011 would give a report and Popup_MultipleDevicesConflict, so their
    // absence comes from the flag.
    Fail("server", 1011, false, true);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(QueuedPopups().empty());

    Skyhaul::StateChanger::SetCurrentStateId(kManagementId);
    // 1009 has not been used on this bridge, so it is not skipped as a repeat; elsewhere it shows
    // Popup_AccountBanned, so the empty queue is due to the state.
    Fail("server", 1009);
    EXPECT_TRUE(QueuedPopups().empty());
    EXPECT_FALSE(bridge->IsSessionAlive());
}

// Code 10 is only reported and must leave the purchase indicator on; 1029 ends the session and
// must take it down.
TEST_F(BridgeFailureTest, AFailureThatEndsTheSessionEndsAPurchaseInProgress)
{
    MakeBridge();
    Skyhaul::SetPurchaseInProgress(true);
    Fail("internal", 10);
    EXPECT_TRUE(Skyhaul::IsPurchaseIndicatorShown()) << "only reported";
    Fail("server", 1029);
    EXPECT_FALSE(Skyhaul::IsPurchaseIndicatorShown());
}

TEST_F(BridgeFailureTest, AFailedWebSocketOpenCountsOnlyOnceTheOpenSessionHasFailedForLong)
{
    MakeBridge();
    bridge->OnOpenSessionFailure(nullptr, nullptr);
    // Together with the later step this brackets the limit: 29000 after the failed open is not yet
    // long enough, 31000 is.
    platform.AdvanceMonotonic(29000);
    bridge->Update(0.016f);
    ClearRecords();
    Fail("internal", 13);
    EXPECT_EQ(Reports(), std::vector<std::string>{"13, 1, 0"});
    // A frame time of 100 while the platform's clock stands still changes nothing, so the time is
    // not summed from Update's argument. Code 13 is reported again here because, as long as it
    // does not count, it is not held back as a repeat.
    bridge->Update(100.0f);
    Fail("internal", 13);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"13, 1, 0", "13, 1, 0"})) << "the wall clock counts";
    platform.AdvanceMonotonic(2000);
    bridge->Update(0.016f);
    Fail("internal", 13);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"13, 1, 0", "13, 1, 0", "13, 1, 1"}));
    EXPECT_FALSE(bridge->IsSessionAlive());
    // Only the label is looked for, so the check does not depend on what the underlying error
    // says.
    EXPECT_NE(bridge->GetCurrentErrors().front().message.find(" ,lastUnderlyingError "), std::string::npos);
}

// Restarting the session: its telemetry, the deferred commands dropped and the session reopened
// cleared.
TEST_F(BridgeFailureTest, ErrorTwelveHundredTwelveRestartsTheSession)
{
    StartPeer({{"session", {{"pid", "A"}}}});
    StartBridge();
    ASSERT_TRUE(PumpUntilOpened());
    Nimbrel_Helper::SetInternetConnected(false);
    const nlohmann::json update = {{"id", 2}, {"pr", 5}};
    bridge->DeferCommand(&update, bridge->GetCommand("upd-achv"), false);
    // Only coins are given, so the events of the session's end must hold a balance of 120 for
    // COINS and no entry for GEMS.
    m_Data->Data().SetCoins(120, true);
    ClearRecords();
    Fail("server", 1012);
    EXPECT_EQ(bridge->GetDeferredCommandCount(), 0u);
    EXPECT_FALSE(bridge->IsPlayerDataReady());
    const std::vector<std::string>& calls = Skyhaul::StandInLog::GetCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Nimbrel_Helper::RestartSession()"), calls.end());
    EXPECT_EQ(Reports(), std::vector<std::string>{"1012, 1, 0"});
    // The reopening may still be pending or may already have moved the session out of Opened;
    // either shows that the restart took hold.
    EXPECT_TRUE(Session().IsReopenPending() ||
                Session().GetState() != Nimbrel::Context::SessionState::Opened);
    // The events travel with a later request, so the test pumps until the peer has received one
    // that carries BALEND. Checking at once would look into a journal that does not have them yet.
    ASSERT_TRUE(PumpUntil([&] {
        for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
            if (request.events.find("BALEND") != std::string::npos)
                return true;
        return false;
    }));
    // Each event of the channel is a JSON text of its fields.
    std::string events;
    // Requests without events are skipped because parsing an empty text throws. A string element
    // is appended by its value: dump() would escape its inner quotes, and the quoted words
    // searched for below would not be found.
    for (const ServicesPeer::RequestRecord& request : peer.GetJournal().requests)
        if (!request.events.empty())
            for (const nlohmann::json& event : nlohmann::json::parse(request.events))
                events += event.is_string() ? event.get<std::string>() : event.dump();
    EXPECT_NE(events.find("\"SESSION\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"END\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"COINS\",\"BALEND\",120"), std::string::npos) << events;
    EXPECT_EQ(events.find("\"GEMS\""), std::string::npos) << "no gems, no balance: " << events;
}

// The first request blocks the ones behind it until its state shows; a tutorial holds the queue.
TEST_F(BridgeFailureTest, PendingPopupsWaitForTheirStateInOrder)
{
    MakeBridge();
    bridge->QueuePopup(8, false, true);
    bridge->QueuePopup(9, true, true);
    // 8 is already waiting, so this call adds nothing although its second argument differs: the
    // list stays 8, 9.
    bridge->QueuePopup(8, true, true);
    EXPECT_EQ(bridge->GetPendingPopups(), (std::vector<int32_t>{8, 9}));
    bridge->Update(0.016f);
    EXPECT_TRUE(QueuedPopups().empty()) << "the map is shown and the first waits for a flight";
    Skyhaul::StateChanger::SetCurrentStateId(kFlightId);
    // 8 is at the front and a flight is what it waits for, so it is shown and leaves the list,
    // while 9 stays.
    bridge->Update(0.016f);
    EXPECT_EQ(QueuedPopups(), std::vector<std::string>{"Popup_NoInternet"});
    EXPECT_EQ(bridge->GetPendingPopups(), std::vector<int32_t>{9});
}
}

// The session opened on another device stays ended: a conflict that the management state cannot show
// waits for the map, once, whether the failure, the client's session end or both report it.
TEST_F(BridgeFailureTest, AConflictInTheManagementStateShowsItsPopupOnceOnTheMap)
{
    // The rows differ only in who reports the conflict; the third has both do it and must still
    // leave a single request.
    const struct
    {
        const char* label;
        bool failure;
        bool sessionEnded;
    } cases[] = {
        {"the failure", true, false},
        {"the session end", false, true},
        {"both", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MakeBridge();
        m_Dialogs.reset();
        m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
        Skyhaul::StateChanger::SetCurrentStateId(kManagementId);
        if (c.failure)
            Fail("basic", 1011);
        if (c.sessionEnded)
            bridge->OnSessionEnded();
        // An update in the management state must neither show the waiting request nor drop it.
        bridge->Update(0.016f);
        EXPECT_TRUE(QueuedPopups().empty());
        EXPECT_EQ(bridge->GetPendingPopups(), std::vector<int32_t>{0});
        EXPECT_FALSE(bridge->IsSessionAlive());

        Skyhaul::StateChanger::SetCurrentStateId(kMapId);
        // Once shown, the request leaves the list, so later updates have nothing left to show.
        bridge->Update(0.016f);
        EXPECT_EQ(QueuedPopups(), std::vector<std::string>{"Popup_MultipleDevicesConflict"});
        EXPECT_TRUE(bridge->GetPendingPopups().empty());
        bridge.reset();
        Nimbrel_Helper::ResetAnswers();
    }
}

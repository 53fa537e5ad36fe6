// The session's life against the local peer: session errors and the reopen that follows them,
// refreshes after silence, the close in the background, pause and resume, Clear and Reopen. The
// client's clocks move only as the tests move them; the frame time goes through PumpUntil.
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Utils/BackgroundTask.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "support/PeerFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Nimbrel::Commands::BaseCommand;
using Nimbrel::Context::SessionState;
using ServicesPeer::BatchError;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;

namespace
{
// Exact in binary: a countdown of whole seconds reaches 0 on a known frame.
constexpr float kDt = 0.25f;
constexpr const char* kExecuteWarning = "SessionConnection::OnExecute. Too many iterations. Interrupting.";
constexpr std::chrono::seconds kPeerWait{30};

class RecordingListener : public TestSupport::NullManagerListener
{
public:
    void OnSessionEnded() override { ++sessionsEnded; }
    // The background loop sends too.
    void OnRequestSent(Nimbrel::Utils::RequestData* data) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (BaseCommand* command : data->GetCommands()) {
            m_Sent.push_back(command->GetName());
            if (onSent)
                onSent(command->GetName());
        }
    }
    size_t SentCount(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return static_cast<size_t>(std::count(m_Sent.begin(), m_Sent.end(), name));
    }

    std::atomic<int> sessionsEnded{0};
    // Told of each command as it goes, under the listener's lock.
    std::function<void(const std::string&)> onSent;

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Sent;
};

bool Carries(const ServicesPeer::RequestRecord& request, const std::string& command)
{
    return std::any_of(request.commands.begin(), request.commands.end(),
                       [&](const ServicesPeer::CommandRecord& record) { return record.name == command; });
}

size_t CountCarrying(const ServicesPeer::Journal& journal, const std::string& command)
{
    return static_cast<size_t>(std::count_if(journal.requests.begin(), journal.requests.end(),
                                             [&](const auto& request) { return Carries(request, command); }));
}

// The session id of the first request that carried the command; empty when none did.
std::string FirstSidWith(const ServicesPeer::Journal& journal, const std::string& command)
{
    for (const ServicesPeer::RequestRecord& request : journal.requests) {
        if (Carries(request, command))
            return request.sid;
    }
    return std::string();
}

class SessionLifecycleTest : public TestSupport::PeerFixture
{
protected:
    void SetUp() override
    {
        PeerFixture::SetUp();
        UseListener(&listener);
    }
    void TearDown() override
    {
        // A test's stamps are gone before the client's last sends.
        listener.onSent = nullptr;
        PeerFixture::TearDown();
    }

    // The client made and configured, with its warnings captured.
    Nimbrel::Manager& PrepareClient()
    {
        Nimbrel::Manager& client = Prepare();
        client.GetConsole()->SetLogLevel(Nimbrel::Utils::BaseConsole::Info);
        client.GetConsole()->SetLogCallback([this](int, const std::string& line) {
            std::lock_guard<std::mutex> lock(m_LinesMutex);
            m_Lines.push_back(line);
            return true;
        });
        return client;
    }
    int LinesWith(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_LinesMutex);
        return static_cast<int>(std::count_if(m_Lines.begin(), m_Lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    // Nothing waits to go and no reply waits to be processed.
    [[nodiscard]] bool PumpUntilQuiet(float dt = 0.016f)
    {
        return PumpUntil(
            [&] {
                Nimbrel::Utils::RequestBuilder* batch = Session().GetCurrentRequestBuilder();
                return !Sender().IsBusy() && !Sender().HasQueuedRequests() && !Session().HasQueuedResponses() &&
                       (batch == nullptr || batch->GetCommandCount() == 0);
            },
            dt);
    }

    // The client's seconds, in frames of dt, until done() holds after a frame; -1 when it never does.
    float SecondsUntil(const std::function<bool()>& done, float dt = kDt)
    {
        int frames = 0;
        auto counter = Client().GetUpdateListeners().AddWeak([&frames](float) { ++frames; }, false);
        return PumpUntil(done, dt) ? static_cast<float>(frames) * dt : -1.0f;
    }

    void RunFrames(int count, float dt = kDt)
    {
        for (int i = 0; i < count; ++i)
            Client().Update(dt);
    }

    std::shared_ptr<void> RecordStates(std::vector<SessionState>& states)
    {
        return Session().GetStateListeners().AddWeak([&states](SessionState state) { states.push_back(state); },
                                                    false);
    }

    // The number of failures with the code and domain that reach the command's list while the token
    // lives.
    std::shared_ptr<void> CountFailures(BaseCommand& command, int code, const std::string& domain, int& count)
    {
        return command.GetFailCallbacks().AddWeak(
            [&count, code, domain](Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error* error) {
                if (error->GetCodeValue() == code && error->GetDomain() == domain)
                    ++count;
            },
            false);
    }

    BaseCommand& Command(const std::string& name)
    {
        if (name == "open-session")
            return *Client().GetCommand<Nimbrel::Commands::OpenSession>();
        return *Client().GetCommand<Nimbrel::Commands::Refresh>();
    }

    std::string Sid() { return Session().GetSessionData()->GetSid(); }

    RecordingListener listener;

private:
    std::mutex m_LinesMutex;
    std::vector<std::string> m_Lines;
};

// Session errors, each scripted on the first reply to its command.
struct ErrorCase
{
    const char* name;
    const char* command;
    int code;
    const char* domain;
    int64_t endsInMs; // "sessEndsIn"; negative: none
    bool networkFlaps; // the network goes and comes back while the session is closed
    float reopenAfter; // seconds of updates from the failure until the reopen, at most one frame more
    int sessionsEnded;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionLifecycleErrorTest : public SessionLifecycleTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(SessionLifecycleErrorTest, TheClosedSessionReopensAfterItsWaitWithANewSessionId)
{
    const ErrorCase& c = GetParam();
    BatchError error = BatchError::OnCommand(c.command, c.code, c.domain);
    if (c.endsInMs >= 0)
        error.EndsSessionIn(c.endsInMs);
    std::string why;
    ASSERT_TRUE(peer.ScriptError(error, &why)) << why;
    PrepareClient();
    Session().GetSessionConnection()->SetReopenDelay(5000);
    int failures = 0;
    auto counting = CountFailures(Command(c.command), c.code, c.domain, failures);
    StartClient();
    ASSERT_TRUE(PumpUntil([&] { return failures > 0; }));
    ASSERT_EQ(Session().GetState(), SessionState::Closed);
    const size_t sent = Journal().requests.size();

    if (c.networkFlaps) {
        Client().GetUtils()->GetHelper()->SetDisconnected();
        Client().GetUtils()->GetHelper()->SetConnected();
    }
    const float seconds = SecondsUntil([&] { return Session().GetState() != SessionState::Closed; });
    EXPECT_GT(seconds, c.reopenAfter);
    EXPECT_LE(seconds, c.reopenAfter + kDt);
    // Nothing went out while the session was closed.
    EXPECT_EQ(Journal().requests.size(), sent);
    EXPECT_EQ(listener.sessionsEnded.load(), c.sessionsEnded);

    ASSERT_TRUE(PumpUntilOpened());
    Client().GetCommand<Nimbrel::Commands::Refresh>()->Send(true);
    ASSERT_TRUE(PumpUntilQuiet());
    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    EXPECT_EQ(CountCarrying(journal, "open-session"), 2u);
    const ServicesPeer::RequestRecord& last = journal.requests.back();
    EXPECT_TRUE(Carries(last, "refresh"));
    EXPECT_FALSE(last.sid.empty());
    EXPECT_EQ(last.sid, Sid());
    // The session that failed, if it had opened at all.
    EXPECT_NE(last.sid, FirstSidWith(journal, c.command));
}

INSTANTIATE_TEST_SUITE_P(
    SessionLifecycle, SessionLifecycleErrorTest,
    ::testing::Values(ErrorCase{"EndedWithSessEndsIn", "refresh", 1011, "basic", 30000, true, 30.0f, 1},
                      // A session opened on another device: no refresh until the countdown it had runs out.
                      ErrorCase{"EndedWithoutSessEndsIn", "refresh", 1011, "basic", -1, true, 120.0f, 1},
                      ErrorCase{"Basic1000", "refresh", 1000, "basic", -1, false, 0.0f, 0},
                      ErrorCase{"Basic1003", "refresh", 1003, "basic", -1, false, 0.0f, 0},
                      ErrorCase{"Basic1012", "refresh", 1012, "basic", -1, false, 0.0f, 0},
                      ErrorCase{"Basic1013", "refresh", 1013, "basic", -1, false, 0.0f, 0},
                      ErrorCase{"Basic1005OfTheOpen", "open-session", 1005, "basic", -1, false, 5.0f, 0},
                      ErrorCase{"CodeZeroOfAnotherDomain", "refresh", 0, "shop", -1, false, 5.0f, 0}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(SessionLifecycleTest, ARefreshGoesOutWhenTheServerWasSilentForTheRefreshInterval)
{
    std::string why;
    ASSERT_TRUE(peer.Configure(R"({"reply": {"refresh": 2000}})", &why)) << why;
    PrepareClient();
    BaseCommand probe(nullptr, "probe", 1, 0);
    probe.Setup(&Client());
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    // The silence runs from the frame that hears a reply to the frame that sends the refresh, both
    // stamped inside the frame: where a pump stops, and when its wait wakes, does not count. Every
    // frame from here is kDt long; the counter comes after the sender's listener.
    int frames = 0;
    int repliedAt = -1;
    int refreshedAt = -1;
    auto counting = Client().GetUpdateListeners().AddWeak([&frames](float) { ++frames; }, false);
    auto replies =
        Sender().GetSuccessCallbacks().AddWeak([&](Nimbrel::Utils::ResponseData*) { repliedAt = frames; }, false);
    listener.onSent = [&](const std::string& name) {
        if (name == "refresh")
            refreshedAt = frames;
    };
    const auto silence = [&] { return static_cast<float>(refreshedAt - repliedAt) * kDt; };
    // The start-up refresh is answered.
    ASSERT_TRUE(PumpUntilQuiet(kDt));
    const size_t refreshes = listener.SentCount("refresh");

    ASSERT_TRUE(PumpUntil([&] { return listener.SentCount("refresh") > refreshes; }, kDt));
    EXPECT_GT(silence(), 2.0f);
    EXPECT_LE(silence(), 2.0f + kDt);
    ASSERT_TRUE(PumpUntilQuiet(kDt));
    EXPECT_TRUE(Carries(Journal().requests.back(), "refresh"));

    // A reply in between starts the silence again.
    RunFrames(4);
    bool answered = false;
    auto answer = probe.GetSuccessCallbacks().AddWeak([&](Nimbrel::Utils::ResponseData*) { answered = true; }, false);
    probe.Send(true);
    ASSERT_TRUE(PumpUntil([&] { return answered; }, kDt));
    EXPECT_EQ(listener.SentCount("refresh"), refreshes + 1);
    ASSERT_TRUE(PumpUntil([&] { return listener.SentCount("refresh") > refreshes + 1; }, kDt));
    EXPECT_GT(silence(), 2.0f);
    EXPECT_LE(silence(), 2.0f + kDt);
    ASSERT_TRUE(PumpUntilQuiet(kDt));
    const ServicesPeer::Journal journal = Journal();
    EXPECT_EQ(CountCarrying(journal, "refresh"), refreshes + 2);
    EXPECT_EQ(journal.requests.back().sid, Sid());
}

// The background task's run on the platform services' work queue. Its loop waits on the monotonic
// clock; the test moves the clock 50 ms for each of those waits.
class SessionLifecycleBackgroundTest : public SessionLifecycleTest
{
protected:
    void SetUp() override
    {
        SessionLifecycleTest::SetUp();
        // Before the client, and so its work queue, exists.
        platform.onMonotonicWait = [this] {
            if (std::this_thread::get_id() == m_LoopThread.load()) {
                ++m_LoopWaits;
                TestSupport::Announce();
            }
        };
    }

    void TearDown() override
    {
        // A run that did not end is let go: a resumed manager's loop ends at its next look.
        if (m_Task != 0 && !TaskEnded()) {
            if (Client().IsPaused())
                Client().OnResume();
            platform.AdvanceMonotonic(Nimbrel::Context::SessionConnection::kBackgroundStepMs);
        }
        // The session's end waits for the background work.
        TestSupport::ReturnsWithin([this] { ResetClient(); });
        SessionLifecycleTest::TearDown();
    }

    // Opened with nothing on the way, then paused: the background task waits for its delay.
    void OpenAndPause()
    {
        PrepareClient();
        StartClient();
        ASSERT_TRUE(PumpUntilOpened());
        ASSERT_TRUE(PumpUntilQuiet());
        m_Passes = Client().GetBackgroundUpdateListeners().AddWeak(
            [this](float) {
                m_LoopThread = std::this_thread::get_id();
                std::lock_guard<std::mutex> lock(m_PassesMutex);
                m_PassClocks.push_back(Client().GetUtils()->GetMonotonicMs());
            },
            false);
        Client().OnPause();
        m_Task = platform.lastTask;
    }

    // Moves the clock past the task's delay, so that its run starts.
    void StartRun()
    {
        platform.AdvanceMonotonic(static_cast<uint64_t>(Session().GetBackgroundTask()->GetDelay()));
    }

    bool TaskEnded()
    {
        const std::vector<uint64_t> ended = platform.EndedTasks();
        return std::find(ended.begin(), ended.end(), m_Task) != ended.end();
    }

    // Far beyond the longest run: 50 s of the clock.
    static constexpr int kMaxSteps = 1000;

    [[nodiscard]] bool StepUntilEnded()
    {
        for (int step = 0; step < kMaxSteps; ++step) {
            if (!TestSupport::WaitFor([&] { return m_LoopWaits.load() > m_Served || TaskEnded(); }))
                return false;
            if (TaskEnded())
                return true;
            m_Served = m_LoopWaits.load();
            platform.AdvanceMonotonic(Nimbrel::Context::SessionConnection::kBackgroundStepMs);
        }
        ADD_FAILURE() << "the background run did not end within " << kMaxSteps << " steps of its clock";
        return false;
    }

    // The monotonic clock at the first background pass.
    uint64_t FirstPassMs()
    {
        std::lock_guard<std::mutex> lock(m_PassesMutex);
        return m_PassClocks.empty() ? 0 : m_PassClocks.front();
    }
    uint64_t NowMs() { return Client().GetUtils()->GetMonotonicMs(); }

private:
    std::atomic<std::thread::id> m_LoopThread{};
    std::atomic<uint64_t> m_LoopWaits{0};
    uint64_t m_Served = 0;
    uint64_t m_Task = 0;
    std::shared_ptr<void> m_Passes;
    std::mutex m_PassesMutex;
    std::vector<uint64_t> m_PassClocks;
};

TEST_F(SessionLifecycleBackgroundTest, TheCloseGoesOutInTheBackgroundAndSuspendsTheSession)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndPause());
    const std::string sid = Sid();
    const size_t sent = Journal().requests.size();
    StartRun();
    // The loop waits on its clock until the reply is in: then its next look ends the run.
    ASSERT_TRUE(peer.WaitFor(
        [&](const ServicesPeer::Journal& journal) {
            return journal.requests.size() > sent && Carries(journal.requests.back(), "close-session");
        },
        kPeerWait));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !Sender().IsBusy() && Session().HasQueuedResponses(); }));
    ASSERT_TRUE(StepUntilEnded());
    EXPECT_EQ(NowMs() - FirstPassMs(), Nimbrel::Context::SessionConnection::kBackgroundStepMs);
    EXPECT_EQ(LinesWith(kExecuteWarning), 0);
    ServicesPeer::Journal journal = Journal();
    ASSERT_EQ(journal.requests.size(), sent + 1);
    const ServicesPeer::RequestRecord& close = journal.requests.back();
    EXPECT_EQ(close.sid, sid);
    ASSERT_EQ(close.commands.size(), 1u);
    EXPECT_TRUE(close.commands[0].applied);

    // The reply is processed on the main thread, in the first update after the resume.
    Client().OnResume();
    Client().Update(0.016f);
    EXPECT_TRUE(Session().IsSuspended());
    // The next update lifts the suspension and the session goes on with its refresh.
    ASSERT_TRUE(PumpUntil([&] { return !Session().IsSuspended(); }));
    ASSERT_TRUE(PumpUntilQuiet());
    journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    ASSERT_GT(journal.requests.size(), sent + 1);
    EXPECT_TRUE(Carries(journal.requests.back(), "refresh"));
    EXPECT_EQ(journal.requests.back().sid, sid);
    EXPECT_EQ(Session().GetState(), SessionState::Opened);
}

TEST_F(SessionLifecycleBackgroundTest, AHeldCloseEndsTheRunAtItsLimitWithAWarning)
{
    std::string why;
    ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand("close-session", FaultKind::Hold), &why)) << why;
    ASSERT_NO_FATAL_FAILURE(OpenAndPause());
    const size_t sent = Journal().requests.size();
    StartRun();
    ASSERT_TRUE(peer.WaitFor(
        [&](const ServicesPeer::Journal& journal) {
            return journal.requests.size() > sent && journal.requests.back().fault == "hold";
        },
        kPeerWait));
    ASSERT_TRUE(StepUntilEnded());
    // The first look past 4900 ms of the clock ends it.
    EXPECT_EQ(NowMs() - FirstPassMs(), Nimbrel::Context::SessionConnection::kHttpBackgroundLimitMs +
                                           Nimbrel::Context::SessionConnection::kBackgroundStepMs);
    EXPECT_EQ(LinesWith(kExecuteWarning), 1);
    // The held request was given up on: the client closed its connection unanswered.
    EXPECT_TRUE(peer.WaitFor(
        [](const ServicesPeer::Journal& journal) {
            return std::any_of(journal.connections.begin(), journal.connections.end(), [](const auto& event) {
                return event.kind == ServicesPeer::ConnectionEvent::Kind::Closed && !event.byPeer &&
                       event.unanswered == 1;
            });
        },
        kPeerWait));
    EXPECT_FALSE(Sender().IsBusy());

    // Without its close the session starts over once back in the foreground.
    std::vector<SessionState> states;
    auto recording = RecordStates(states);
    Client().OnResume();
    ASSERT_TRUE(PumpUntil([&] { return !states.empty() && states.back() == SessionState::Opened; }));
    EXPECT_EQ(states.front(), SessionState::Clearing);
    EXPECT_FALSE(Session().IsSuspended());
    EXPECT_EQ(CountCarrying(Journal(), "open-session"), 2u);
}

// Pause and resume while opened: the manager reopens the session after its idle time-out.
struct IdleCase
{
    const char* name;
    int64_t wallClockMs; // how the device's clock moves while paused
    uint64_t uptimeMs;
    bool reopens;
};

void PrintTo(const IdleCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionLifecycleIdleTest : public SessionLifecycleTest, public ::testing::WithParamInterface<IdleCase>
{
};

TEST_P(SessionLifecycleIdleTest, ResumingReopensOnlyAfterTheIdleTimeOut)
{
    const IdleCase& c = GetParam();
    PrepareClient().GetSettings()->SetIdleTimeout(60000);
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntilQuiet());
    const std::string sid = Sid();
    std::vector<SessionState> states;
    auto recording = RecordStates(states);

    Client().OnPause();
    platform.wallClockMs = static_cast<uint64_t>(static_cast<int64_t>(platform.wallClockMs.load()) + c.wallClockMs);
    platform.uptimeMs += c.uptimeMs;
    Client().OnResume();
    EXPECT_EQ(Session().IsReopenPending(), c.reopens);
    if (c.reopens) {
        ASSERT_TRUE(PumpUntilOpened());
        EXPECT_EQ(states, (std::vector<SessionState>{SessionState::Connecting, SessionState::Opened}));
        EXPECT_NE(Sid(), sid);
    }
    ASSERT_TRUE(PumpUntilQuiet());
    EXPECT_EQ(CountCarrying(Journal(), "open-session"), c.reopens ? 2u : 1u);
    if (!c.reopens) {
        EXPECT_TRUE(states.empty());
        EXPECT_EQ(Sid(), sid);
    }
}

INSTANTIATE_TEST_SUITE_P(SessionLifecycle, SessionLifecycleIdleTest,
                         ::testing::Values(IdleCase{"OneMsShortOfIt", 59999, 59999, false},
                                           IdleCase{"ItsLength", 60000, 60000, true},
                                           // The time since boot stands still while the device sleeps.
                                           IdleCase{"TheDeviceSleptThroughIt", 60000, 0, true},
                                           IdleCase{"TheClockWasSetBack", -3600000, 1000, true}),
                         [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

// Pause and resume while closed: the wait for the reopen becomes short.
struct ResumeCase
{
    const char* name;
    const char* command;
    int code;
    int64_t endsInMs;
    uint64_t sinceFailureMs;
    float reopenAfter;
};

void PrintTo(const ResumeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionLifecycleResumeTest : public SessionLifecycleTest, public ::testing::WithParamInterface<ResumeCase>
{
};

TEST_P(SessionLifecycleResumeTest, AClosedSessionWaitsAtMostFiveSecondsAfterTheResume)
{
    const ResumeCase& c = GetParam();
    BatchError error = BatchError::OnCommand(c.command, c.code, "basic");
    if (c.endsInMs >= 0)
        error.EndsSessionIn(c.endsInMs);
    std::string why;
    ASSERT_TRUE(peer.ScriptError(error, &why)) << why;
    PrepareClient();
    int failures = 0;
    auto counting = CountFailures(Command(c.command), c.code, "basic", failures);
    StartClient();
    ASSERT_TRUE(PumpUntil([&] { return failures > 0; }));
    ASSERT_EQ(Session().GetState(), SessionState::Closed);

    AdvanceClock(c.sinceFailureMs);
    Client().OnPause();
    Client().OnResume();
    const float seconds = SecondsUntil([&] { return Session().GetState() != SessionState::Closed; });
    EXPECT_GT(seconds, c.reopenAfter);
    EXPECT_LE(seconds, c.reopenAfter + kDt);
    ASSERT_TRUE(PumpUntilOpened());
    EXPECT_EQ(CountCarrying(Journal(), "open-session"), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    SessionLifecycle, SessionLifecycleResumeTest,
    ::testing::Values(
        // The reopen delay of 120 s is capped.
        ResumeCase{"AnotherErrorOfTheOpen", "open-session", 1005, -1, 0, 5.0f},
        // Not the 28 s left of "sessEndsIn": what is left of 5 s after the last reply.
        ResumeCase{"TheSessionEndedTwoSecondsBefore", "refresh", 1011, 30000, 2000, 3.0f}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST_F(SessionLifecycleTest, ClearWhileOpenedCancelsWhatWaitsAndForgetsThePlayer)
{
    PrepareClient();
    BaseCommand first(nullptr, "probe-a", 1, 0);
    BaseCommand second(nullptr, "probe-b", 1, 0);
    first.Setup(&Client());
    second.Setup(&Client());
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntilQuiet());
    ASSERT_FALSE(Session().GetPlayerId(false).empty());
    const size_t sent = Journal().requests.size();

    std::vector<std::pair<int, std::string>> failures;
    auto record = [&failures](Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error* error) {
        failures.emplace_back(error->GetCodeValue(), error->GetMessage());
    };
    auto firstFailures = first.GetFailCallbacks().AddWeak(record, false);
    auto secondFailures = second.GetFailCallbacks().AddWeak(record, false);
    // Two requests queued in the sender, neither sent yet.
    first.Send(true);
    second.Send(true);
    ASSERT_EQ(Sender().GetQueue().size(), 2u);

    std::vector<SessionState> states;
    auto recording = RecordStates(states);
    Session().Clear();
    EXPECT_EQ(Session().GetState(), SessionState::Clearing);
    ASSERT_TRUE(PumpUntil([&] { return Session().GetState() == SessionState::PlayerChanged; }));
    EXPECT_EQ(states, (std::vector<SessionState>{SessionState::Clearing, SessionState::PlayerChanged}));
    const std::pair<int, std::string> canceled{12, "Request canceled"};
    EXPECT_EQ(failures, (std::vector<std::pair<int, std::string>>{canceled, canceled}));
    EXPECT_TRUE(Sender().GetQueue().empty());
    EXPECT_EQ(Session().GetPlayerId(false), "");
    ASSERT_TRUE(PumpUntilQuiet());
    EXPECT_EQ(Journal().requests.size(), sent);
}

TEST_F(SessionLifecycleTest, ReopenWithClearWhileOpenedStartsANewSession)
{
    PrepareClient();
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(PumpUntilQuiet());
    const std::string sid = Sid();
    std::vector<SessionState> states;
    auto recording = RecordStates(states);

    EXPECT_TRUE(Session().Reopen(true));
    ASSERT_TRUE(PumpUntilOpened());
    EXPECT_EQ(states, (std::vector<SessionState>{SessionState::Clearing, SessionState::PlayerChanged,
                                                 SessionState::Connecting, SessionState::Opened}));
    Client().GetCommand<Nimbrel::Commands::Refresh>()->Send(true);
    ASSERT_TRUE(PumpUntilQuiet());
    const ServicesPeer::Journal journal = Journal();
    EXPECT_EQ(CountCarrying(journal, "open-session"), 2u);
    EXPECT_NE(Sid(), sid);
    EXPECT_EQ(journal.requests.back().sid, Sid());
}
}

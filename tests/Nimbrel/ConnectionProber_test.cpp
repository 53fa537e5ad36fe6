// The connection prober: its averages and speed classes over worker outcomes, and real probe cycles
// over loopback ports that listen, refuse or hang, judged on ticks of a clock the test moves.
#include "Nimbrel/Utils/ConnectionProber.h"

#include "LoopbackPorts.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Utils::CNetworkStateListener;
using Nimbrel::Utils::ConnectionProber;
using Nimbrel::Utils::InternetConnectionSpeed;
using Nimbrel::Utils::InternetConnectionState;
using Outcome = ConnectionProber::WorkerOutcome;
using Result = ConnectionProber::Result;

constexpr const char* kLoopback = "127.0.0.1";

TEST(ConnectionProberJudging, AveragesCountEveryFinishedWorkerAndSortIntoSpeedClasses)
{
    const struct
    {
        const char* name;
        std::vector<Outcome> outcomes;
        uint64_t average;
        InternetConnectionSpeed speed;
        std::vector<Result> results;
    } cases[] = {
        {"three public hosts and the server",
         {{"a", true, true, false, 50},
          {"b", true, true, false, 100},
          {"c", true, true, false, 150},
          {"s", true, true, false, 200}},
         125,
         InternetConnectionSpeed::Fast,
         {{"a", 50}, {"b", 100}, {"c", 150}, {"s", 200}}},
        {"one slow connect among quick failures",
         {{"a", true, true, false, 900},
          {"b", true, false, false, 0},
          {"c", true, false, false, 0},
          {"s", true, false, false, 0}},
         225,
         InternetConnectionSpeed::Fast,
         {{"a", 900}, {"b", -1}, {"c", -1}, {"s", -1}}},
        {"nothing connects",
         {{"a", true, false, false, 0}, {"b", true, false, false, 0}, {"c", true, false, true, 0}},
         4294967295u / 3,
         InternetConnectionSpeed::None,
         {{"a", -1}, {"b", -1}, {"c", -1}}},
        {"a connect after the time-out is a failure, a running worker is left out",
         {{"a", true, true, true, 6000}, {"b", true, true, false, 1000}, {"c", false, false, false, 0}},
         500,
         InternetConnectionSpeed::Medium,
         {{"a", -1}, {"b", 1000}}},
        {"slow",
         {{"a", true, true, false, 900}, {"b", true, true, false, 1100}},
         1000,
         InternetConnectionSpeed::Slow,
         {{"a", 900}, {"b", 1100}}},
        {"no workers", {}, 4294967295u, InternetConnectionSpeed::None, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<Result> results{{"stale", 1}};
        const uint64_t average = ConnectionProber::AverageConnectTime(test.outcomes, results);
        EXPECT_EQ(average, test.average);
        EXPECT_EQ(ConnectionProber::SpeedFor(average, 300, 800, 5000), test.speed);
        EXPECT_EQ(results, test.results);
    }
}

TEST(ConnectionProberJudging, ThresholdsAreInclusive)
{
    const struct
    {
        uint64_t average;
        InternetConnectionSpeed speed;
    } cases[] = {
        {0, InternetConnectionSpeed::Fast},     {300, InternetConnectionSpeed::Fast},
        {301, InternetConnectionSpeed::Medium}, {800, InternetConnectionSpeed::Medium},
        {801, InternetConnectionSpeed::Slow},   {5000, InternetConnectionSpeed::Slow},
        {5001, InternetConnectionSpeed::None},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ConnectionProber::SpeedFor(test.average, 300, 800, 5000), test.speed) << test.average;
}

// Every report, in order.
class Reports : public CNetworkStateListener
{
public:
    void OnInternetConnectionChecked(InternetConnectionState state) override
    {
        heard.push_back("checked " + std::to_string(static_cast<int>(state)));
    }
    void OnConnectionStateChanged(InternetConnectionState state) override
    {
        heard.push_back("state " + std::to_string(static_cast<int>(state)));
    }
    void OnConnectionSpeedChanged(InternetConnectionSpeed speed) override
    {
        heard.push_back("speed " + std::to_string(static_cast<int>(speed)));
    }
    std::vector<std::string> heard;
};

class ConnectionProberTest : public ::testing::Test
{
protected:
    void Make(const std::vector<ConnectionProber::Target>& targets)
    {
        prober = std::make_unique<ConnectionProber>(targets, [this] { return now.load(); });
        prober->AddListener(&reports);
        prober->AddListener(&reports);
    }
    // The clock moves first, so that a tick of an earlier test never makes this one too early.
    void TickAfter(int64_t ms)
    {
        now += ms;
        prober->Tick();
    }
    [[nodiscard]] bool Finished(size_t count)
    {
        return TestSupport::WaitFor([&] { return prober->GetFinishedWorkerCount() >= count; });
    }
    [[nodiscard]] bool AllFinished()
    {
        return TestSupport::WaitFor(
            [&] { return prober->GetFinishedWorkerCount() == prober->GetWorkerCount(); });
    }

    // Each test's clock starts past every earlier one's, so that the process-wide last tick never
    // holds a test's first tick back.
    static int64_t NextBase()
    {
        static std::atomic<int64_t> base{0};
        return base += 1000000000;
    }

    std::atomic<int64_t> now{NextBase()};
    Reports reports;
    std::unique_ptr<ConnectionProber> prober;
};

TEST_F(ConnectionProberTest, CyclesOverListeningAndRefusingPorts)
{
    TestSupport::LoopbackListener listening;
    const int32_t closed = TestSupport::ClosedPort();
    const struct
    {
        const char* name;
        std::vector<int32_t> ports;
        InternetConnectionState state;
        InternetConnectionSpeed speed;
        std::vector<bool> connected;
    } cases[] = {
        {"one of three listens",
         {closed, listening.Port(), closed},
         InternetConnectionState::Connected,
         InternetConnectionSpeed::Fast,
         {false, true, false}},
        {"every port refuses",
         {closed, closed},
         InternetConnectionState::Disconnected,
         InternetConnectionSpeed::None,
         {false, false}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<ConnectionProber::Target> targets;
        for (int32_t port : test.ports)
            targets.emplace_back(kLoopback, port);
        reports.heard.clear();
        Make(targets);
        ASSERT_TRUE(prober->StartRound("", -1));
        EXPECT_TRUE(prober->IsCycleInProgress());
        ASSERT_TRUE(AllFinished());
        TickAfter(100);
        EXPECT_FALSE(prober->IsCycleInProgress());
        EXPECT_EQ(prober->GetState(), test.state);
        EXPECT_EQ(prober->GetSpeed(), test.speed);
        const std::vector<Result> results = prober->GetResults();
        ASSERT_EQ(results.size(), test.connected.size());
        for (size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i].first, kLoopback);
            EXPECT_EQ(results[i].second > 0, test.connected[i]) << i << ": " << results[i].second;
            if (!test.connected[i]) {
                EXPECT_EQ(results[i].second, -1) << i;
            }
        }
        // Reported twice, to the listener that was added twice only once; the speed on a change.
        const std::string state = std::to_string(static_cast<int>(test.state));
        std::vector<std::string> expected{"checked " + state, "state " + state};
        if (test.speed != InternetConnectionSpeed::None)
            expected.push_back("speed " + std::to_string(static_cast<int>(test.speed)));
        EXPECT_EQ(reports.heard, expected);
        // The finished workers are gone with the judging tick.
        EXPECT_EQ(prober->GetWorkerCount(), 0u);
    }
}

TEST_F(ConnectionProberTest, AHangingTargetIsJudgedWhenTimedOutThenStaleUntilItsThreadEnds)
{
    TestSupport::LoopbackListener listening;
    TestSupport::HangingPort hanging;
    Make({{kLoopback, listening.Port()}, {kLoopback, hanging.Port()}});
    // Long on the steady clock, so that the worker hangs for as long as the test needs.
    prober->SetTimeout(60000);
    ASSERT_TRUE(prober->StartRound("", -1));
    ASSERT_TRUE(Finished(1));
    TickAfter(100);
    EXPECT_TRUE(prober->IsCycleInProgress());
    EXPECT_TRUE(reports.heard.empty());

    TickAfter(60000);
    EXPECT_FALSE(prober->IsCycleInProgress());
    EXPECT_EQ(prober->GetState(), InternetConnectionState::Connected);
    const std::vector<Result> results = prober->GetResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_GT(results[0].second, 0);
    EXPECT_EQ(prober->GetWorkerCount(), 1u);
    EXPECT_EQ(prober->GetStaleWorkerCount(), 1u);
    TickAfter(100);
    EXPECT_EQ(prober->GetWorkerCount(), 1u);

    // A shorter time-out reaches the running worker, which then ends by itself.
    prober->SetTimeout(1);
    ASSERT_TRUE(AllFinished());
    TickAfter(100);
    EXPECT_EQ(prober->GetWorkerCount(), 0u);
    EXPECT_EQ(reports.heard.size(), 3u);
}

TEST_F(ConnectionProberTest, ASecondRoundWhileACycleRunsIsRefusedButRecordsItsTarget)
{
    TestSupport::HangingPort hanging;
    Make({{kLoopback, 443}});
    prober->SetTimeout(60000);
    // An equal host takes the new port.
    ASSERT_TRUE(prober->StartRound(kLoopback, hanging.Port()));
    EXPECT_EQ(prober->GetWorkerCount(), 1u);
    // Refused, so nothing connects to these; they only show which targets are kept.
    EXPECT_FALSE(prober->StartRound("127.0.0.2", 9));
    EXPECT_FALSE(prober->StartRound("", 10));
    EXPECT_FALSE(prober->StartRound("127.0.0.3", 0));
    EXPECT_FALSE(prober->StartRound("127.0.0.3", 65536));
    std::vector<ConnectionProber::Target> expected{{kLoopback, hanging.Port()}, {"127.0.0.2", 9}};
    EXPECT_EQ(prober->GetTargets(), expected);
    EXPECT_EQ(prober->GetWorkerCount(), 1u);
}

TEST_F(ConnectionProberTest, HungWorkersHoldBackNewCyclesAtTenPerTarget)
{
    TestSupport::HangingPort hanging;
    Make({{kLoopback, hanging.Port()}});
    prober->SetTimeout(60000);
    for (size_t cycle = 1; cycle <= ConnectionProber::kWorkersPerTarget; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(prober->StartRound("", -1));
        TickAfter(60001);
        EXPECT_FALSE(prober->IsCycleInProgress());
        EXPECT_EQ(prober->GetState(), InternetConnectionState::Disconnected);
        EXPECT_EQ(prober->GetStaleWorkerCount(), cycle);
    }
    EXPECT_FALSE(prober->StartRound("", -1));
    EXPECT_FALSE(prober->IsCycleInProgress());

    prober->SetTimeout(1);
    ASSERT_TRUE(AllFinished());
    TickAfter(100);
    EXPECT_EQ(prober->GetWorkerCount(), 0u);
    EXPECT_TRUE(prober->StartRound("", -1));
}

TEST_F(ConnectionProberTest, TicksJudgeAtMostEvery100MsOfTheClock)
{
    TestSupport::LoopbackListener listening;
    Make({{kLoopback, listening.Port()}});
    ASSERT_TRUE(prober->StartRound("", -1));
    ASSERT_TRUE(AllFinished());
    TickAfter(100);
    EXPECT_FALSE(prober->IsCycleInProgress());
    EXPECT_EQ(reports.heard, (std::vector<std::string>{"checked 2", "state 2", "speed 3"}));

    ASSERT_TRUE(prober->StartRound("", -1));
    ASSERT_TRUE(AllFinished());
    TickAfter(50);
    EXPECT_TRUE(prober->IsCycleInProgress());
    EXPECT_EQ(reports.heard.size(), 3u);
    TickAfter(50);
    EXPECT_FALSE(prober->IsCycleInProgress());
    // The same speed again is not reported.
    EXPECT_EQ(reports.heard.size(), 5u);

    // A clock that went back does not stop the judging.
    ASSERT_TRUE(prober->StartRound("", -1));
    ASSERT_TRUE(AllFinished());
    TickAfter(-500000);
    EXPECT_FALSE(prober->IsCycleInProgress());
    EXPECT_EQ(reports.heard.size(), 7u);
}

TEST_F(ConnectionProberTest, DestroyingTheProberLeavesAHangingWorkerBehindAtOnce)
{
    TestSupport::HangingPort hanging;
    TestSupport::LoopbackListener listening;
    Make({{kLoopback, hanging.Port()}, {kLoopback, listening.Port()}});
    prober->SetTimeout(60000);
    ASSERT_TRUE(prober->StartRound("", -1));
    ASSERT_TRUE(Finished(1));
    TestSupport::ReturnsWithin([&] { prober.reset(); });
}
}

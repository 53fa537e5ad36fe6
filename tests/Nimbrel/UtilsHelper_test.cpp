#include "Nimbrel/Utils/UtilsHelper.h"

#include "support/ClientFixture.h"
#include "LoopbackPorts.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/ConnectionProber.h"
#include "Nimbrel/Utils/Utils.h"
#include "support/PeerFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using Nimbrel::Utils::InternetConnectionSpeed;
using Nimbrel::Utils::InternetConnectionState;
using Nimbrel::Utils::UtilsHelper;

namespace
{
class UtilsHelperTest : public TestSupport::ClientFixture
{
protected:
    UtilsHelper& H() { return *Client().GetUtils()->GetHelper(); }
    void StoreClock(uint64_t stamp, uint64_t uptime)
    {
        platform.stored[UtilsHelper::kServerStampKey] = std::to_string(stamp);
        platform.stored[UtilsHelper::kLocalStampKey] = std::to_string(uptime);
    }
};

TEST_F(UtilsHelperTest, ConnectionListenersHearEachChangeOnce)
{
    std::vector<bool> heard;
    H().GetConnectionListeners().Add([&](bool connected) { heard.push_back(connected); }, false);
    EXPECT_EQ(H().GetState(), InternetConnectionState::Unknown);
    H().SetConnected();
    H().SetConnected();
    EXPECT_TRUE(H().IsConnected());
    H().SetDisconnected();
    H().SetDisconnected();
    EXPECT_FALSE(H().IsConnected());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(UtilsHelperTest, TheReachabilityFlagDecidesAtStartOnChangesAndOnPause)
{
    std::vector<bool> heard;
    H().GetConnectionListeners().Add([&](bool connected) { heard.push_back(connected); }, false);
    Nimbrel::Context::Server server("127.0.0.1", 8080, 3);
    ASSERT_TRUE(Client().Start(&server));
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    platform.SetReachable(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // Flags that changed unreported are read on pause and on resume.
    platform.reachability = Nimbrel::Platform::IPlatform::kReachable;
    Client().OnPause();
    platform.reachability = 0;
    Client().OnResume();
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
}

TEST_F(UtilsHelperTest, TheReachableFlagAloneDecides)
{
    const struct
    {
        uint32_t flags;
        InternetConnectionState state;
    } cases[] = {
        {~Nimbrel::Platform::IPlatform::kReachable, InternetConnectionState::Disconnected},
        {Nimbrel::Platform::IPlatform::kReachable, InternetConnectionState::Connected},
        {0, InternetConnectionState::Disconnected},
        {Nimbrel::Platform::IPlatform::kReachable | 1u | 4u, InternetConnectionState::Connected},
    };
    for (const auto& test : cases) {
        platform.reachability = test.flags;
        Client().GetUtils()->UpdateReachabilityFromFlags();
        EXPECT_EQ(H().GetState(), test.state) << test.flags;
    }
}

struct ClockCase
{
    const char* name;
    uint64_t storedStamp, storedUptime;
    uint64_t wallAtStart, uptimeAtStart;
    uint64_t uptimeLater, expectedLater;
};

TEST_F(UtilsHelperTest, TheServerClockSurvivesRestartsAndReboots)
{
    const ClockCase cases[] = {
        // A reboot more than an hour off: the wall clock takes over and runs on with the uptime.
        {"reboot", 1000000, 50000, 5000000, 10000, 12000, 5002000},
        // No reboot: the stored pair runs on, whatever the wall clock says.
        {"restart", 1000000, 50000, 5000000, 60000, 60000, 1010000},
        {"restart, far wall clock", 1000000, 50000, 1700000000000, 60000, 61000, 1011000},
        // A lower uptime within an hour of the stored time keeps the pair, held at its time.
        {"close reboot", 1000000, 50000, 1500000, 10000, 20000, 1000000},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClient();
        StoreClock(c.storedStamp, c.storedUptime);
        platform.wallClockMs = c.wallAtStart;
        platform.uptimeMs = c.uptimeAtStart;
        Client();
        platform.uptimeMs = c.uptimeLater;
        platform.wallClockMs = 42;
        EXPECT_EQ(H().GetServerTimestamp(), c.expectedLater);
        EXPECT_EQ(H().GetTimestamp(false), c.expectedLater);
        EXPECT_EQ(H().GetTimestamp(true), 42u);
    }
    ResetClient();
}

TEST_F(UtilsHelperTest, ServerTimesAreStoredAsDecimalTextAndReadBack)
{
    platform.wallClockMs = 777;
    EXPECT_EQ(H().GetServerTimestamp(), 0u);
    EXPECT_EQ(H().GetTimestamp(false), 777u);
    EXPECT_EQ(H().GetSyncServerTime(), 0u);
    platform.uptimeMs = 2000;
    H().SetServerTimestamp(1800000000000);
    EXPECT_EQ(platform.GetStoredString(UtilsHelper::kServerStampKey), "1800000000000");
    EXPECT_EQ(platform.GetStoredString(UtilsHelper::kLocalStampKey), "2000");
    platform.uptimeMs = 2500;
    EXPECT_EQ(H().GetServerTimestamp(), 1800000000500u);
    ResetClient();
    EXPECT_EQ(H().GetSyncServerTime(), 1800000000000u);
    EXPECT_EQ(H().GetServerTimestamp(), 1800000000500u);

    // Without an uptime the wall clock stands in for it.
    platform.uptimeMs = 0;
    platform.wallClockMs = 9000;
    EXPECT_EQ(H().GetUptime(), 9000u);
}

TEST_F(UtilsHelperTest, TheDeviceClockCheck)
{
    struct Case
    {
        const char* name;
        bool started, secure;
        uint64_t serverTime;
        uint64_t wall;
        int32_t result;
        int64_t offset;
    };
    const uint64_t day = 86400000;
    const Case cases[] = {
        {"no server", false, false, 5 * day, 5 * day, 3, 0},
        {"never synchronised", true, false, 0, 5 * day, 4, 0},
        {"https", true, true, 5 * day, 9 * day, 2, -4 * static_cast<int64_t>(day)},
        {"a day and a bit off", true, false, 5 * day, 6 * day + 1, 1, -static_cast<int64_t>(day) - 1},
        {"a day off", true, false, 6 * day, 5 * day, 0, static_cast<int64_t>(day)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetClient();
        Nimbrel::Context::Server server("127.0.0.1", 8080, 3);
        server.SetSecure(c.secure);
        if (c.started) {
            ASSERT_TRUE(Client().Start(&server));
        }
        if (c.serverTime != 0)
            H().SetServerTimestamp(c.serverTime);
        platform.wallClockMs = c.wall;
        EXPECT_EQ(H().CheckDeviceClock(), c.result);
        EXPECT_EQ(H().GetServerTimeOffset(), c.offset);
        ResetClient();
        platform.stored.clear();
    }
}

TEST_F(UtilsHelperTest, StoredNumbersFollowTheReadingRule)
{
    platform.stored = {
        {"three", "123abc"}, {"letters", "abc"}, {"blank", "  -42"}, {"empty", ""}, {"big", "5000000000"}};
    EXPECT_EQ(H().GetStoredNumber("three", 9), 123);
    EXPECT_EQ(H().GetStoredNumber("letters", 9), 0);
    EXPECT_EQ(H().GetStoredNumber("blank", 9), -42);
    EXPECT_EQ(H().GetStoredNumber("empty", 9), 9);
    EXPECT_EQ(H().GetStoredNumber("absent", 9), 9);
    EXPECT_EQ(H().GetStoredNumber("big", 9), 5000000000);
    EXPECT_EQ(H().GetStoredInt("three", 9), 123);
    EXPECT_EQ(H().GetStoredInt("absent", -1), -1);
}

TEST_F(UtilsHelperTest, TimeZoneOffsetInMinutes)
{
    const char* saved = std::getenv("TZ");
    const std::string before = saved != nullptr ? saved : "";
    struct Case
    {
        const char* zone;
        int32_t minutes;
    };
    const Case cases[] = {{"NST+3:30", -210}, {"IST-5:30", 330}, {"UTC0", 0}, {"PST+8", -480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        EXPECT_EQ(H().GetTimeZoneOffset(), c.minutes);
    }
    if (saved != nullptr)
        ::setenv("TZ", before.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    EXPECT_EQ(Nimbrel::Utils::ParseZoneOffset("-0330"), -210);
    EXPECT_EQ(Nimbrel::Utils::ParseZoneOffset("+1245"), 765);
    EXPECT_EQ(Nimbrel::Utils::ParseZoneOffset("0330"), 0);
    EXPECT_EQ(Nimbrel::Utils::ParseZoneOffset("-03:30"), 0);
}
// The network state's probes against a client started on the local peer, the peer itself being the
// server's probe target.
class UtilsHelperProbeTest : public TestSupport::PeerFixture
{
protected:
    // Each test's wall clock starts past every earlier one's, so that the prober's process-wide last
    // tick never holds a first tick back.
    UtilsHelperProbeTest()
    {
        static uint64_t base = platform.wallClockMs;
        base += 1000000000;
        platform.wallClockMs = base;
    }
    UtilsHelper& H() { return *Client().GetUtils()->GetHelper(); }
    // Public hosts that refuse, so that only the server's target can connect.
    void RefusingHosts()
    {
        Client().GetUtils()->SetProbeHosts({{"127.0.0.1", TestSupport::ClosedPort()},
                                            {"127.0.0.1", TestSupport::ClosedPort()},
                                            {"127.0.0.1", TestSupport::ClosedPort()}});
    }

    std::vector<std::pair<InternetConnectionState, InternetConnectionSpeed>> heard;
};

TEST_F(UtilsHelperProbeTest, WithoutAServerNothingStartsAndTheCallbackWaitsForTheNextCycle)
{
    Prepare();
    RefusingHosts();
    const auto record = [this](InternetConnectionState state, InternetConnectionSpeed speed) {
        heard.emplace_back(state, speed);
    };
    EXPECT_FALSE(H().ProbeConnection(record, 5000, 300, 800));
    EXPECT_EQ(H().GetProber()->GetWorkerCount(), 0u);
    EXPECT_TRUE(H().GetPingResults().empty());
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    EXPECT_TRUE(heard.empty());

    ASSERT_TRUE(H().ProbeConnection(nullptr, 5000, 300, 800));
    ASSERT_TRUE(ProbedUntil([&] { return !heard.empty(); }, 0.1f));
    const std::vector<std::pair<InternetConnectionState, InternetConnectionSpeed>> expected{
        {InternetConnectionState::Connected, InternetConnectionSpeed::Fast}};
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(H().IsConnected());
    // The server took the port of the public target with its host; the others refused.
    const std::vector<std::pair<std::string, int32_t>> results = H().GetPingResults();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_GT(results[0].second, 0);
    EXPECT_EQ(results[1].second, -1);
    EXPECT_EQ(results[2].second, -1);
    EXPECT_EQ(H().GetProber()->GetTargets().front(),
              (Nimbrel::Utils::ConnectionProber::Target("127.0.0.1", peer.Port())));

    // One-shot: the next cycle tells nobody.
    ASSERT_TRUE(H().ProbeConnection(nullptr, 5000, 300, 800));
    ASSERT_TRUE(ProbedUntil([&] { return !H().GetProber()->IsCycleInProgress(); }, 0.1f));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(UtilsHelperProbeTest, ACycleWithoutAConnectionDisconnectsAndGivesNoSpeed)
{
    std::vector<bool> changes;
    Prepare();
    RefusingHosts();
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    H().GetConnectionListeners().Add([&](bool connected) { changes.push_back(connected); }, false);
    // Without the server, every target refuses. The device is offline too: a request the client
    // sends meanwhile reads the reachability flags, which must not report the network back.
    peer.Stop();
    platform.reachability = 0;
    ASSERT_TRUE(
        H().ProbeConnection([this](InternetConnectionState state,
                                   InternetConnectionSpeed speed) { heard.emplace_back(state, speed); },
                            5000, 300, 800));
    ASSERT_TRUE(ProbedUntil([&] { return !heard.empty(); }, 0.1f));
    const std::vector<std::pair<InternetConnectionState, InternetConnectionSpeed>> expected{
        {InternetConnectionState::Disconnected, InternetConnectionSpeed::None}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_EQ(H().GetPingResults().size(), 3u);
}

TEST_F(UtilsHelperProbeTest, BackgroundUpdatesJudgeTheCycleToo)
{
    Prepare();
    RefusingHosts();
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(H().ProbeConnection(nullptr, 5000, 300, 800));
    const Nimbrel::Utils::ConnectionProber& prober = *H().GetProber();
    ASSERT_TRUE(
        TestSupport::WaitFor([&] { return prober.GetFinishedWorkerCount() == prober.GetWorkerCount(); }));
    platform.wallClockMs += 100;
    Client().GetBackgroundUpdateListeners().Fire(0.1f);
    EXPECT_FALSE(prober.IsCycleInProgress());
    EXPECT_EQ(prober.GetState(), InternetConnectionState::Connected);
}

TEST_F(UtilsHelperProbeTest, DestroyingTheClientMidProbeWaitsForNoConnect)
{
    TestSupport::HangingPort hanging;
    Prepare();
    // The server takes the first target's place; the hanging connect would last the whole time-out.
    Client().GetUtils()->SetProbeHosts({{"127.0.0.1", TestSupport::ClosedPort()},
                                        {"127.0.0.1", hanging.Port()},
                                        {"127.0.0.1", TestSupport::ClosedPort()}});
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    // Far beyond what the shutdown is allowed: one that waited for the hanging connect would fail.
    constexpr int kHangingTimeoutMs = static_cast<int>(TestSupport::kWaitLimit * 1000) * 4;
    bool told = false;
    ASSERT_TRUE(
        H().ProbeConnection([&told](InternetConnectionState, InternetConnectionSpeed) { told = true; },
                            kHangingTimeoutMs, 300, 800));
    const Nimbrel::Utils::ConnectionProber& prober = *H().GetProber();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return prober.GetFinishedWorkerCount() == 2; }));
    ASSERT_EQ(prober.GetWorkerCount(), 3u);
    TestSupport::ReturnsWithin([this] { ResetClient(); });
    EXPECT_FALSE(told);
}

TEST_F(UtilsHelperProbeTest, APingCycleEndsWithItsResultAndChangesNothingElse)
{
    const auto pingLines = [this] {
        const std::string log = platform.Log();
        size_t lines = 0;
        for (size_t at = log.find("PingDelegate::Did"); at != std::string::npos;
             at = log.find("PingDelegate::Did", at + 1))
            ++lines;
        return lines;
    };
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    ASSERT_TRUE(H().IsConnected());
    Client().GetUtils()->SetPingUrls({TestSupport::ClosedUrl(), TestSupport::ClosedUrl()});
    H().CheckInternetConnection();
    EXPECT_TRUE(H().IsPingCycleRunning());
    // A second check while the cycle runs starts no pings.
    H().CheckInternetConnection();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Client().GetUtils()->GetRunningPingCount() == 0; }));
    EXPECT_EQ(pingLines(), 2u);
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        Client().Update(0.0f);
        return !H().IsPingCycleRunning();
    }));
    // Every ping failed, and still the state stays.
    EXPECT_TRUE(H().IsConnected());
    EXPECT_EQ(H().GetProber(), nullptr);

    H().SetDisconnected();
    H().CheckInternetConnection();
    EXPECT_FALSE(H().IsPingCycleRunning());
    EXPECT_EQ(Client().GetUtils()->GetRunningPingCount(), 0u);
    EXPECT_EQ(pingLines(), 2u);
}
}

// The connectivity pings against the local peer and loopback ports that refuse or never answer: the
// first answer wins, every failure reports once, request ids count on across calls, cancelled or
// shut-down pings stay silent, and a ping that only the table holds ends without touching freed memory.
#include "Nimbrel/Utils/PingDelegate.h"
#include "Nimbrel/Utils/Utils.h"

#include "LoopbackPorts.h"
#include "support/PeerFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Utils::PingDelegate;

struct LoggedPing
{
    bool answered;
    int id;
};

class PingsTest : public TestSupport::PeerFixture
{
protected:
    Nimbrel::Utils::Utils& Services() { return *Client().GetUtils(); }
    void Ping(const std::vector<std::string>& urls)
    {
        Services().SetPingUrls(urls);
        Services().PingHosts([this](bool reachable) { heard.push_back(reachable); });
    }
    // The pings' lines in the platform log, in order.
    std::vector<LoggedPing> Logged()
    {
        static const std::string kPrefix = "PingDelegate::Did ";
        const std::string log = platform.Log();
        std::vector<LoggedPing> pings;
        for (size_t at = log.find(kPrefix); at != std::string::npos; at = log.find(kPrefix, at)) {
            at += kPrefix.size();
            const size_t colon = log.find(": ", at);
            if (colon == std::string::npos)
                break;
            const std::string kind = log.substr(at, colon - at);
            size_t digits = colon + 2;
            int id = 0;
            while (digits < log.size() && std::isdigit(static_cast<unsigned char>(log[digits])))
                id = id * 10 + (log[digits++] - '0');
            pings.push_back({kind == "Finish", id});
        }
        return pings;
    }
    [[nodiscard]] bool LoggedAtLeast(size_t count)
    {
        return TestSupport::WaitFor([&] { return Logged().size() >= count; });
    }
    // Runs updates as the pings end until the callback has been heard.
    [[nodiscard]] bool Heard()
    {
        return TestSupport::WaitFor([&] {
            Client().Update(0.0f);
            return !heard.empty();
        });
    }
    [[nodiscard]] bool PingsEnded()
    {
        return TestSupport::WaitFor([&] { return Services().GetRunningPingCount() == 0; });
    }
    std::string PeerUrl(const std::string& path) { return peer.Origin() + path; }

    std::vector<bool> heard;
};

TEST_F(PingsTest, TheFirstAnswerIsReportedOnceAndLaterAnswersAreOnlyLogged)
{
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    // A missing path is answered with 404, which counts as an answer too.
    Ping({PeerUrl("/"), TestSupport::ClosedUrl(), PeerUrl("/missing")});
    ASSERT_TRUE(LoggedAtLeast(3));
    ASSERT_TRUE(PingsEnded());
    Client().Update(0.0f);
    Client().Update(0.0f);
    EXPECT_EQ(heard, std::vector<bool>{true});
    const std::vector<LoggedPing> pings = Logged();
    EXPECT_EQ(std::count_if(pings.begin(), pings.end(), [](const LoggedPing& ping) { return ping.answered; }),
              2);
    EXPECT_GE(Journal().pings, 1);
}

TEST_F(PingsTest, AnAnswerIsReportedAtOnceWhileTheOtherPingsStillWait)
{
    TestSupport::LoopbackListener silent;
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    Ping({silent.Url(), PeerUrl("/missing"), silent.Url()});
    ASSERT_TRUE(Heard());
    EXPECT_EQ(heard, std::vector<bool>{true});
    // The answered ping reports before its request has let go; the silent two keep running.
    EXPECT_TRUE(TestSupport::WaitFor([&] { return Services().GetRunningPingCount() == 2u; }));
    // The shutdown cancels the two silent pings and joins their threads.
    TestSupport::ReturnsWithin([&] { ResetClient(); });
    EXPECT_EQ(PingDelegate::GetTableSize(), 0u);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(PingsTest, WhenEveryPingFailsFalseIsReportedOnceAfterTheLastOne)
{
    TestSupport::LoopbackListener silent;
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    // The silent host fails only by the time-out.
    Ping({TestSupport::ClosedUrl(), silent.Url(), TestSupport::ClosedUrl()});
    ASSERT_TRUE(LoggedAtLeast(2));
    Client().Update(0.0f);
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(Heard());
    EXPECT_EQ(heard, std::vector<bool>{false});
    const std::vector<LoggedPing> pings = Logged();
    ASSERT_EQ(pings.size(), 3u);
    EXPECT_TRUE(
        std::none_of(pings.begin(), pings.end(), [](const LoggedPing& ping) { return ping.answered; }));
    ASSERT_TRUE(PingsEnded());
    Client().Update(0.0f);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(PingsTest, RequestIdsCountOnAcrossCalls)
{
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    const std::vector<std::string> refused{TestSupport::ClosedUrl(), TestSupport::ClosedUrl(),
                                           TestSupport::ClosedUrl()};
    Ping(refused);
    ASSERT_TRUE(LoggedAtLeast(3));
    Ping(refused);
    ASSERT_TRUE(LoggedAtLeast(6));
    std::vector<int> first;
    std::vector<int> second;
    const std::vector<LoggedPing> pings = Logged();
    for (size_t i = 0; i < pings.size(); ++i)
        (i < 3 ? first : second).push_back(pings[i].id);
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    const int base = first.front();
    EXPECT_EQ(first, (std::vector<int>{base, base + 1, base + 2}));
    EXPECT_EQ(second, (std::vector<int>{base + 3, base + 4, base + 5}));
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        Client().Update(0.0f);
        return heard.size() == 2;
    }));
    EXPECT_EQ(heard, (std::vector<bool>{false, false}));
}

TEST_F(PingsTest, CancelledPingsNeverReport)
{
    TestSupport::LoopbackListener silent;
    StartClient();
    ASSERT_TRUE(PumpUntilOpened());
    Ping({silent.Url(), silent.Url(), silent.Url()});
    EXPECT_EQ(PingDelegate::GetTableSize(), 3u);
    Nimbrel::Utils::Utils::CancelPings();
    EXPECT_EQ(PingDelegate::GetTableSize(), 0u);
    // Long before their time-out.
    ASSERT_TRUE(PingsEnded());
    Client().Update(0.0f);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(PingsTest, AManagerThatIsNotStartedHearsNothing)
{
    Prepare();
    Ping({PeerUrl("/")});
    ASSERT_TRUE(LoggedAtLeast(1));
    ASSERT_TRUE(PingsEnded());
    EXPECT_TRUE(Logged().front().answered);
    Client().Update(0.0f);
    EXPECT_TRUE(heard.empty());
}

TEST_F(PingsTest, APingThatOnlyTheTableHoldsEndsWithoutTouchingFreedMemory)
{
    TestSupport::LoopbackListener dropping;
    auto reported = std::make_shared<TestSupport::Latch>();
    // An allocation of its own, freed with the ping although the test keeps a weak reference.
    std::shared_ptr<PingDelegate> ping(new PingDelegate(platform));
    ping->SetCallback([reported](bool answered) {
        EXPECT_FALSE(answered);
        reported->Open();
    });
    ping->Ping(dropping.Url());
    const std::weak_ptr<PingDelegate> alive = ping;
    ping.reset();
    ASSERT_FALSE(alive.expired());
    // The failure is delivered where the request runs, and the table lets go of the ping there while
    // the request still unwinds.
    ASSERT_TRUE(dropping.DropNextConnection());
    ASSERT_TRUE(reported->Wait());
    EXPECT_TRUE(TestSupport::WaitFor([&] { return alive.expired(); }));
    EXPECT_EQ(PingDelegate::GetTableSize(), 0u);
}
}

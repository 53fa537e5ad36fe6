// A session against the local peer over HTTP with the probe switch on: a failed request is reported
// only after a probe cycle, with its own failure code while the probe connects and as no internet
// connection when nothing does.
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Utils/ConnectionProber.h"
#include "Nimbrel/Utils/ResponseData.h"

#include "LoopbackPorts.h"
#include "support/PeerFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Nimbrel::Context::Error;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;

constexpr const char* kProbe = "x-probe";
constexpr int kProbeFrames = 400;

class SessionProbeTest : public TestSupport::PeerFixture
{
protected:
    struct Failure
    {
        int code;
        std::string message;
        // The prober's results when the failure was heard.
        size_t probed;
    };

    // Opens a session with the probe switch on and public probe hosts that refuse.
    void Open()
    {
        Nimbrel::Manager& client = Prepare();
        client.GetSettings()->SetCheckInternetConnection(true);
        client.GetUtils()->SetProbeHosts({{"127.0.0.1", TestSupport::ClosedPort()},
                                          {"127.0.0.1", TestSupport::ClosedPort()},
                                          {"127.0.0.1", TestSupport::ClosedPort()}});
        probe = std::make_unique<Nimbrel::Commands::BaseCommand>(&client, kProbe, 1, 0);
        probe->GetFailCallbacks().Add(
            [this](Nimbrel::Utils::ResponseData*, Error* error) {
                failures.push_back(
                    {error->GetCodeValue(), error->GetMessage(), Helper().GetPingResults().size()});
            },
            false);
        StartClient();
        ASSERT_TRUE(PumpUntilOpened());
        // The start-up's refresh goes first, so that the next request carries the probe command.
        ASSERT_TRUE(PumpUntil([&] {
            return Sender().GetState() == Nimbrel::Utils::RequestSender::Idle &&
                   !Session().HasQueuedResponses();
        }));
    }
    Nimbrel::Utils::UtilsHelper& Helper() { return *Client().GetUtils()->GetHelper(); }
    // The transfers are waited for before each frame, too.
    [[nodiscard]] bool ProbedUntil(const std::function<bool()>& done)
    {
        return PeerFixture::ProbedUntil(done, 0.016f, [&] { return TransfersEnded(); });
    }
    [[nodiscard]] bool TransfersEnded()
    {
        return TestSupport::WaitFor([&] { return Client().GetUtils()->GetRunningTransferCount() == 0; });
    }
    static bool HoldsProbe(const ServicesPeer::Journal& journal)
    {
        for (const ServicesPeer::RequestRecord& record : journal.requests) {
            for (const ServicesPeer::CommandRecord& command : record.commands) {
                if (command.name == kProbe)
                    return true;
            }
        }
        return false;
    }
    // Sends the probe command with a 503 scripted for it and waits until its transfer has ended,
    // which leaves the probe cycle to the next update.
    [[nodiscard]] bool SendRefused()
    {
        if (!peer.ScriptFault(Fault::OnCommand(kProbe, FaultKind::Status).WithStatus(503)))
            return false;
        probe->Send(true);
        // Frames go on until the peer has it: a refresh due meanwhile may go first. No frame runs
        // while a transfer is out, so that the probe cycle a failure starts waits for the test's next
        // update, whatever the test changes first.
        bool seen = false;
        for (int frame = 0; frame < kProbeFrames && !seen; ++frame) {
            Client().Update(0.5f);
            if (!TransfersEnded())
                return false;
            seen = HoldsProbe(Journal());
        }
        EXPECT_TRUE(seen) << "the peer did not get the probe command";
        return seen;
    }

    std::unique_ptr<Nimbrel::Commands::BaseCommand> probe;
    std::vector<Failure> failures;
};

TEST_F(SessionProbeTest, AFailedRequestIsReportedAfterTheProbeCycleWithItsOwnCode)
{
    Open();
    // No cycle has run yet: the start-up check found no server in the session.
    EXPECT_TRUE(Helper().GetPingResults().empty());
    ASSERT_TRUE(SendRefused());
    EXPECT_TRUE(failures.empty());
    ASSERT_TRUE(ProbedUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front().code, Error::CannotConnect);
    // Three targets: the server took the port of the public target with its host.
    EXPECT_EQ(failures.front().probed, 3u);
    EXPECT_EQ(Helper().GetProber()->GetState(), Nimbrel::Utils::InternetConnectionState::Connected);
    EXPECT_TRUE(Helper().IsConnected());
}

TEST_F(SessionProbeTest, AFailedRequestIsNoInternetConnectionWhenTheProbeFindsNone)
{
    Open();
    ASSERT_TRUE(SendRefused());
    // The server goes too, so that every target refuses.
    peer.Stop();
    ASSERT_TRUE(ProbedUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front().code, Error::NoInternetConnection);
    EXPECT_EQ(failures.front().message, Error::InternalMessage(Error::NoInternetConnection));
    EXPECT_EQ(failures.front().probed, 3u);
    EXPECT_FALSE(Helper().IsConnected());
}
}

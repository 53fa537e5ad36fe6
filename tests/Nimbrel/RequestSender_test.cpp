// The request sender against the local peer: retries and back-off, time-outs, dropped connections,
// the reply checks and the shutdown with a request in flight. The client's clocks and frame times are
// the test's, so no back-off or time-out is waited out.
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "support/PeerFixture.h"
#include "support/NullManagerListener.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Nimbrel::Context::Error;
using Nimbrel::Utils::RequestSender;
using ServicesPeer::BatchError;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;
using nlohmann::json;

namespace
{
constexpr const char* kProbe = "x-probe";
constexpr std::chrono::milliseconds kPeerLimit{20000};

// What the probe command's failure list was told once.
struct Heard
{
    int code = -1;
    std::string domain;
    std::string message;
    bool retry = false;
    float at = 0.0f;     // the test's frame clock
    float delay = -1.0f; // the front builder's, when one is queued
};

bool HoldsProbe(const std::vector<Nimbrel::Commands::BaseCommand*>& commands)
{
    return std::any_of(commands.begin(), commands.end(),
                       [](const Nimbrel::Commands::BaseCommand* command) { return command->GetName() == kProbe; });
}

// Told of every batch as the sender hands it to the transport, on the update thread.
class SendListener : public TestSupport::NullManagerListener
{
public:
    void OnRequestSent(Nimbrel::Utils::RequestData* request) override
    {
        if (HoldsProbe(request->GetCommands()))
            onProbe();
    }
    std::function<void()> onProbe;
};

class RequestSenderTest : public TestSupport::PeerFixture
{
protected:
    RequestSenderTest()
    {
        listener.onProbe = [this] { sentAt.push_back(clock); };
        UseListener(&listener);
    }

    // Opens the session and lets the start-up's refresh go, so that the sender is idle and the next
    // batch holds only what the test sends.
    void Open()
    {
        Nimbrel::Manager& client = Prepare();
        probe = std::make_unique<Nimbrel::Commands::BaseCommand>(&client, kProbe, 1, 0);
        probe->GetSuccessCallbacks().Add([this](Nimbrel::Utils::ResponseData*) { ++successes; }, false);
        probe->GetFailCallbacks().Add(
            [this](Nimbrel::Utils::ResponseData* response, Error* error) {
                Heard heard{error->GetCodeValue(), error->GetDomain(), error->GetMessage(),
                            response->IsRetryScheduled(), clock};
                const std::vector<Nimbrel::Utils::RequestBuilder*> queue = Sender().GetQueue();
                if (!queue.empty())
                    heard.delay = queue.front()->GetDelay();
                failures.push_back(heard);
            },
            false);
        StartClient();
        ASSERT_TRUE(PumpUntilOpened());
        ASSERT_TRUE(Settle());
        // After the sender's listener, so every read in a frame comes before its tick; from 0 here, so
        // that frames of a binary-exact length add up exactly.
        frameClock = client.GetUpdateListeners().AddWeak([this](float dt) { clock += dt; }, false);
    }

    [[nodiscard]] bool Settle()
    {
        return PumpUntil([&] { return Sender().GetState() == RequestSender::Idle && !Session().HasQueuedResponses(); });
    }

    // Runs frames without waiting until the probe's batch goes out.
    [[nodiscard]] bool Sent(float dt)
    {
        const size_t sends = sentAt.size();
        for (int frame = 0; frame < kPumpFrames && sentAt.size() == sends; ++frame)
            Client().Update(dt);
        if (sentAt.size() == sends) {
            ADD_FAILURE() << "the probe was not sent";
            return false;
        }
        return true;
    }

    // Sends the probe, then waits between frames until its reply is queued, so the sender's figures
    // are read before any frame counts them down, however the reply thread is scheduled.
    [[nodiscard]] bool SentAndAnswered(float dt)
    {
        return Sent(dt) && TestSupport::WaitFor([&] { return Session().HasQueuedResponses(); });
    }

    // Sends the probe, then waits until the peer has it.
    [[nodiscard]] bool SentAndSeen(float dt = 0.5f)
    {
        const size_t seen = Probes(Journal()).size();
        if (!Sent(dt))
            return false;
        const bool arrived = peer.WaitFor(
            [seen](const ServicesPeer::Journal& journal) { return Probes(journal).size() > seen; }, kPeerLimit);
        EXPECT_TRUE(arrived) << "the peer did not get the probe";
        return arrived;
    }

    static std::vector<ServicesPeer::RequestRecord> Probes(const ServicesPeer::Journal& journal)
    {
        std::vector<ServicesPeer::RequestRecord> probes;
        for (const ServicesPeer::RequestRecord& record : journal.requests) {
            if (std::any_of(record.commands.begin(), record.commands.end(),
                            [](const ServicesPeer::CommandRecord& command) { return command.name == kProbe; }))
                probes.push_back(record);
        }
        return probes;
    }
    static const ServicesPeer::CommandRecord& ProbeIn(const ServicesPeer::RequestRecord& record)
    {
        return *std::find_if(record.commands.begin(), record.commands.end(),
                             [](const ServicesPeer::CommandRecord& command) { return command.name == kProbe; });
    }
    size_t Opens() const
    {
        const ServicesPeer::Journal journal = Journal();
        return static_cast<size_t>(
            std::count_if(journal.requests.begin(), journal.requests.end(), [](const ServicesPeer::RequestRecord& r) {
                return !r.commands.empty() && r.commands.front().name == "open-session";
            }));
    }
    // A give-up clears the session and opens a new one.
    [[nodiscard]] bool PumpUntilReopened(size_t opens)
    {
        return PumpUntil(
            [&] {
                return Session().GetState() == Nimbrel::Context::SessionState::Opened && Opens() >= opens &&
                       Sender().GetState() == RequestSender::Idle;
            },
            0.25f);
    }

    std::unique_ptr<Nimbrel::Commands::BaseCommand> probe;
    int successes = 0;
    std::vector<Heard> failures;
    float clock = 0.0f; // moved by the update listener below only
    std::shared_ptr<void> frameClock;
    std::vector<float> sentAt; // the frame clock at each send of the probe
    SendListener listener;
};

TEST_F(RequestSenderTest, BackoffAndRetryDelayGrowWithEveryFailureUpToTheirCaps)
{
    constexpr int kFailures = 16;
    constexpr float kDt = 0.5f;
    Open();
    ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand(kProbe, FaultKind::Status).WithStatus(503).Times(kFailures)));
    probe->Send(true);
    ASSERT_TRUE(SentAndAnswered(kDt));
    for (int n = 1; n <= kFailures; ++n) {
        SCOPED_TRACE(n);
        const float backoff = std::min(2.0f * static_cast<float>(n), 30.0f);
        const float delay = std::min(5.0f * static_cast<float>(n), 20.0f);
        EXPECT_FLOAT_EQ(Sender().GetBackoff(), backoff);
        // The session hears the reply before the sender counts the back-off down, in one frame.
        Client().Update(kDt);
        ASSERT_EQ(failures.size(), static_cast<size_t>(n));
        const Heard& heard = failures.back();
        EXPECT_EQ(heard.code, Error::CannotConnect);
        EXPECT_EQ(heard.domain, "internal");
        EXPECT_EQ(heard.message, "Internal error: Cannot connect.");
        EXPECT_TRUE(heard.retry);
        EXPECT_FLOAT_EQ(heard.delay, delay);
        // The next attempt waits out the back-off, then the builder's own delay, to the frame.
        ASSERT_TRUE(SentAndAnswered(kDt));
        EXPECT_FLOAT_EQ(sentAt.back() - heard.at, backoff + delay);
    }
    Client().Update(kDt);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures.size(), static_cast<size_t>(kFailures));
    EXPECT_EQ(Sender().GetConsecutiveFailures(), 0);
    EXPECT_FLOAT_EQ(Sender().GetBackoff(), 0.0f);
    EXPECT_EQ(Sender().GetRetryCount(), 0);

    const std::vector<ServicesPeer::RequestRecord> probes = Probes(Journal());
    ASSERT_EQ(probes.size(), static_cast<size_t>(kFailures + 1));
    for (int n = 0; n < kFailures; ++n) {
        EXPECT_EQ(probes[n].status, 503) << n;
        EXPECT_FALSE(ProbeIn(probes[n]).applied) << n;
    }
    EXPECT_EQ(probes.back().status, 200);
    EXPECT_TRUE(ProbeIn(probes.back()).applied);
    EXPECT_FALSE(probes.back().repeat);
    EXPECT_EQ(Opens(), 1u);

    // The manager's update lets the ended transfer threads go.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return Client().GetUtils()->GetRunningTransferCount() == 0; }));
    Client().Update(0.0f);
    EXPECT_EQ(Client().GetUtils()->GetFinishedTransferCount(), 0u);
}

TEST_F(RequestSenderTest, TimeOutsAreRetriedUpToTheRetryCountThenGivenUpAndTheSessionReopens)
{
    Prepare().GetSettings()->SetRetryCount(2);
    Client().GetSettings()->SetRequestTimeout(1000);
    Open();
    ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand(kProbe, FaultKind::Hold).Times(3)));
    probe->Send(true);
    for (size_t attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(SentAndSeen());
        Client().Update(0.5f);
        EXPECT_TRUE(Sender().IsBusy()) << "timed out early";
        AdvanceClock(1001);
        ASSERT_TRUE(PumpUntil([&] { return failures.size() == attempt; }));
        EXPECT_EQ(failures.back().code, Error::Timeout);
        EXPECT_EQ(failures.back().message, "Internal error: Timeout.");
        EXPECT_EQ(failures.back().retry, attempt < 3);
    }
    EXPECT_EQ(Sender().GetRetryCount(), 0);
    ASSERT_TRUE(PumpUntilReopened(2));
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures.size(), 3u);
    EXPECT_EQ(Probes(Journal()).size(), 3u);
}

TEST_F(RequestSenderTest, ATimedOutRequestFailsAsATimeOutWithTheNetworkUpAndAsNoConnectionWithout)
{
    const struct
    {
        bool reachable;
        int code;
        const char* message;
        bool retry;
    } cases[] = {
        {true, Error::Timeout, "Internal error: Timeout.", true},
        {false, Error::NoInternetConnection, "Internal error: No internet connection.", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.reachable ? "reachable" : "unreachable");
        // A new device each time: the last run's retry would be restored and sent first.
        ResetClient();
        platform.stored.clear();
        failures.clear();
        platform.reachability = Nimbrel::Platform::IPlatform::kReachable;
        Prepare().GetSettings()->SetRequestTimeout(1000);
        Open();
        ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand(kProbe, FaultKind::Hold)));
        probe->Send(true);
        ASSERT_TRUE(SentAndSeen());
        if (!test.reachable)
            platform.reachability = 0;
        AdvanceClock(1001);
        ASSERT_TRUE(PumpUntil([&] { return !failures.empty(); }));
        EXPECT_EQ(failures.front().code, test.code);
        EXPECT_EQ(failures.front().message, test.message);
        EXPECT_EQ(failures.front().retry, test.retry);
        EXPECT_EQ(Client().GetUtils()->GetHelper()->IsConnected(), test.reachable);
    }
}

TEST_F(RequestSenderTest, DroppedRepliesAreSentAgainAndTheBatchIsAppliedOnce)
{
    // Past the sender's deadline, a stalled reply that has begun is no longer cancelled: the
    // transfer's own low-speed limit ends it, with the same code.
    const struct
    {
        FaultKind kind;
        int code;
        const char* message;
        bool pastDeadline;
    } cases[] = {
        {FaultKind::CloseWithoutReply, Error::Timeout, "Internal error: Timeout.", false},
        {FaultKind::ClosePartway, Error::NoRequestBuilder, "Internal error: Unknown.", false},
        {FaultKind::StallAfterHeaders, Error::Timeout, "Internal error: Timeout.", true},
    };
    Prepare().GetSettings()->SetLowSpeedTimeout(1000);
    Client().GetSettings()->SetRequestTimeout(1000);
    Open();
    for (const auto& test : cases) {
        SCOPED_TRACE(ServicesPeer::FaultName(test.kind));
        failures.clear();
        successes = 0;
        ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand(kProbe, test.kind)));
        const size_t before = Probes(Journal()).size();
        probe->Send(true);
        ASSERT_TRUE(SentAndSeen());
        if (test.pastDeadline)
            AdvanceClock(1001);
        ASSERT_TRUE(PumpUntil([&] { return successes == 1; }, 0.5f));
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].code, test.code);
        EXPECT_EQ(failures[0].message, test.message);
        EXPECT_TRUE(failures[0].retry);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(successes, 1);

        const std::vector<ServicesPeer::RequestRecord> probes = Probes(Journal());
        ASSERT_EQ(probes.size(), before + 2);
        const ServicesPeer::RequestRecord& dropped = probes[before];
        const ServicesPeer::RequestRecord& resent = probes[before + 1];
        EXPECT_EQ(dropped.fault, ServicesPeer::FaultName(test.kind));
        EXPECT_TRUE(ProbeIn(dropped).applied);
        EXPECT_TRUE(resent.repeat);
        EXPECT_FALSE(ProbeIn(resent).applied);
        EXPECT_EQ(resent.sid, dropped.sid);
        EXPECT_EQ(resent.ri, dropped.ri);
    }
    EXPECT_EQ(Opens(), 1u);
}

TEST_F(RequestSenderTest, AFailReplyGrowsTheBackoffAndItsChannelDataGoesAgain)
{
    Open();
    ASSERT_TRUE(peer.ScriptError(BatchError::OnCommand(kProbe, 77, "game").WithMessage("no").AsFail()));
    Sender().GetChannels().AddPlayerData("k", "v");
    probe->Send(true);
    ASSERT_TRUE(SentAndAnswered(0.016f));
    EXPECT_FLOAT_EQ(Sender().GetBackoff(), 2.0f);
    EXPECT_EQ(Sender().GetConsecutiveFailures(), 1);
    Client().Update(0.016f);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].code, 77);
    EXPECT_EQ(failures[0].domain, "game");
    EXPECT_FALSE(failures[0].retry);
    ASSERT_TRUE(Settle());

    // Processed as an answer: not sent again; the next batches carry the player data until an ok.
    probe->Send(true);
    ASSERT_TRUE(PumpUntil([&] { return successes == 1; }));
    EXPECT_EQ(Sender().GetConsecutiveFailures(), 0);
    probe->Send(true);
    ASSERT_TRUE(PumpUntil([&] { return successes == 2; }));
    const std::vector<ServicesPeer::RequestRecord> probes = Probes(Journal());
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_FALSE(ProbeIn(probes[0]).applied);
    EXPECT_EQ(json::parse(probes[0].playerData), json({{"k", "v"}}));
    EXPECT_EQ(json::parse(probes[1].playerData), json({{"k", "v"}}));
    EXPECT_NE(probes[1].ri, probes[0].ri);
    EXPECT_EQ(probes[2].playerData, "");
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(RequestSenderTest, RepliesThatFailTheChecksAreGivenUpWithTheirCode)
{
    // Hold: the bytes and hash are handed to the sender while the real reply is held, for what no
    // peer sends.
    const struct
    {
        const char* name;
        FaultKind kind;
        const char* envelope; // Envelope; with Hold, the body handed over
        int code;
        const char* message;
    } cases[] = {
        {"empty body", FaultKind::Hold, "", Error::NoValidationData, "Internal error: Validation data is null."},
        {"wrong hash", FaultKind::WrongHash, "", Error::ValidationFailed, "Internal error: Validation failed."},
        {"no hash", FaultKind::NoHash, "", Error::ValidationFailed, "Internal error: Validation failed."},
        // Checked before anything is decoded.
        {"bad hash of bad bytes", FaultKind::Hold, "not a zlib stream", Error::ValidationFailed,
         "Internal error: Validation failed."},
        {"no status", FaultKind::Envelope, R"({"data": {}})", Error::StatusNotDefined,
         "Internal error: Status not defined."},
        {"status not a text", FaultKind::Envelope, R"({"status": 1, "data": {}})", Error::StatusNotDefined,
         "Internal error: Status not defined."},
        {"not an object", FaultKind::Envelope, R"(["ok"])", Error::StatusNotDefined,
         "Internal error: Status not defined."},
        {"no data", FaultKind::Envelope, R"({"status": "ok"})", Error::DataNotDefined,
         "Internal error: Data not defined."},
        {"data an array", FaultKind::Envelope, R"({"status": "ok", "data": []})", Error::DataNotDefined,
         "Internal error: Data not defined."},
        {"unknown status", FaultKind::Envelope, R"({"status": "maybe", "data": {}})", Error::StatusNotRecognized,
         "Internal error: Status not recognized."},
        {"null", FaultKind::Envelope, "null", Error::JsonMalformed, "Internal error: JSON malformed."},
        {"not JSON", FaultKind::UndecodableBody, "", Error::JsonMalformed, "Internal error: JSON malformed."},
        {"not inflatable", FaultKind::UninflatableBody, "", Error::DecompressionFailed,
         "Internal error: Response decompression failed."},
    };
    std::string error;
    // Compressed JSON after the open, so that an uninflatable body is one.
    ASSERT_TRUE(peer.Configure(R"({"session": {"co": [1]}})", &error)) << error;
    // Retries without limit: none of these is retried whatever the count.
    Prepare().GetSettings()->SetRetryCount(-1);
    Open();
    ASSERT_TRUE(Client().GetSettings()->IsCompressionEnabled());
    size_t opens = Opens();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        failures.clear();
        const size_t before = Probes(Journal()).size();
        Fault fault = Fault::OnCommand(kProbe, test.kind);
        if (test.kind == FaultKind::Envelope)
            fault.WithEnvelope(test.envelope);
        ASSERT_TRUE(peer.ScriptFault(fault, &error)) << error;
        probe->Send(true);
        if (test.kind == FaultKind::Hold) {
            // Handed to the sender while the real reply is held: no peer sends such bytes.
            ASSERT_TRUE(SentAndSeen());
            const std::string body = test.envelope;
            Sender().OnRequestSuccess(body.empty() ? nullptr : body.data(), static_cast<uint32_t>(body.size()),
                                      std::string(40, '0'));
            EXPECT_FALSE(Sender().IsBusy());
            // Released, the real reply finds no request in flight and no batch hears of it.
            peer.Release();
            ASSERT_TRUE(
                TestSupport::WaitFor([&] { return Client().GetUtils()->GetRunningTransferCount() == 0; }));
        }
        ASSERT_TRUE(PumpUntil([&] { return !failures.empty(); }, 0.25f));
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].code, test.code);
        EXPECT_EQ(failures[0].domain, "internal");
        EXPECT_EQ(failures[0].message, test.message);
        EXPECT_FALSE(failures[0].retry);
        ASSERT_TRUE(PumpUntilReopened(++opens));
        EXPECT_EQ(Probes(Journal()).size(), before + 1) << "sent again";
        EXPECT_EQ(failures.size(), 1u);
    }
    EXPECT_EQ(successes, 0);
}

TEST_F(RequestSenderTest, DestroyingTheClientWithARequestInFlightEndsInBounds)
{
    for (FaultKind kind : {FaultKind::Hold, FaultKind::StallAfterHeaders}) {
        SCOPED_TRACE(ServicesPeer::FaultName(kind));
        ResetClient();
        Open();
        ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand(kProbe, kind)));
        probe->Send(true);
        ASSERT_TRUE(SentAndSeen());
        TestSupport::ReturnsWithin([this] { ResetClient(); });
    }
}
}

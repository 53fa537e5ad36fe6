// The session over its WebSocket against the local peer: the request frames as the peer reads them,
// replies matched by number, frames the client must ignore, lost connections and their waits, a
// handshake the server never answers, and the sender's time-out with the socket on. The client's
// clocks are the test's.
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Utils/Request.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "WebSocketFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Nimbrel::Context::Error;
using Nimbrel::Utils::RequestSender;
using Nimbrel::Utils::WebSocket;
using nlohmann::json;
using ServicesPeer::ConnectionEvent;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;

namespace
{
constexpr const char* kProbe = "x-probe";
// Bounds the peer's own waits for journal entries, where the client needs no pumping for the event
// to arrive.
constexpr std::chrono::milliseconds kPeerLimit{20000};
// A frame long enough that a retry's back-off and delay pass in a few frames.
constexpr float kRetryFrame = 0.5f;

// Writes the number as a frame carries it, padded with zeros to sixteen digits: 42 becomes
// "0000000000000042". The width is a minimum, not a cut, so sixteen nines still fit the field
// exactly, while a larger number would come out longer and shift what follows it in a frame.
std::string Sequence(uint64_t number)
{
    // A 64-bit number takes at most 20 digits and the terminator, so nothing is truncated here.
    char text[32];
    std::snprintf(text, sizeof(text), "%016llu", static_cast<unsigned long long>(number));
    return text;
}

size_t CountEvents(const ServicesPeer::Journal& journal, ConnectionEvent::Kind kind)
{
    return static_cast<size_t>(
        std::count_if(journal.connections.begin(), journal.connections.end(),
                      [kind](const ConnectionEvent& event) { return event.kind == kind; }));
}

// Picks the requests with at least one command of that name, in the journal's order, so index 0 is
// the first sending and index 1 the resend. A request that holds the command twice is still listed
// once. The records are copies and outlive the journal passed in.
std::vector<ServicesPeer::RequestRecord> Carrying(const ServicesPeer::Journal& journal,
                                                  const std::string& command)
{
    std::vector<ServicesPeer::RequestRecord> found;
    for (const ServicesPeer::RequestRecord& record : journal.requests) {
        if (std::any_of(record.commands.begin(), record.commands.end(),
                        [&](const ServicesPeer::CommandRecord& sent) { return sent.name == command; }))
            found.push_back(record);
    }
    return found;
}

// How often the records' copies of the command were applied.
int Applied(const std::vector<ServicesPeer::RequestRecord>& records, const std::string& name)
{
    int applied = 0;
    for (const ServicesPeer::RequestRecord& record : records) {
        // The comparison and the flag together make a bool that adds 0 or 1, so a command sent
        // twice but applied on one of the sendings sums to 1.
        for (const ServicesPeer::CommandRecord& command : record.commands)
            applied += command.name == name && command.applied;
    }
    return applied;
}

// TCP connections that carried neither a request nor a WebSocket: the connection checks' probes.
size_t Probes(const ServicesPeer::Journal& journal)
{
    // Connections are told apart by their number: the first two loops collect those that did
    // something, and the last counts the accepted ones left over.
    std::set<uint64_t> used;
    for (const ServicesPeer::RequestRecord& request : journal.requests)
        used.insert(request.connection);
    // Being accepted and being closed happen to a bare probe too, so they prove no use. Other
    // kinds, such as an opened or an unanswered WebSocket handshake, do.
    for (const ConnectionEvent& event : journal.connections) {
        if (event.kind != ConnectionEvent::Kind::Accepted && event.kind != ConnectionEvent::Kind::Closed)
            used.insert(event.connection);
    }
    size_t probes = 0;
    // Counting the accept alone keeps a probe with both an accept and a close from counting twice.
    // With connection 1 accepted and carrying a request, and connection 2 accepted and closed, the
    // result is 1.
    for (const ConnectionEvent& event : journal.connections)
        probes += event.kind == ConnectionEvent::Kind::Accepted && used.count(event.connection) == 0;
    return probes;
}

// One failure as the probe's callback saw it. The values are copied out during the callback, so
// tests can compare them later without touching the error or the response again.
struct Heard
{
    int code;
    std::string message;
    bool retry;
};

// Adds to the socket fixture a probe command whose outcomes are recorded, and ways to wait for a
// delivered frame or a background step. The tests drive the client by pumping it and then compare
// these records with what the peer's journal shows.
class SessionWebSocketTest : public TestSupport::WebSocketFixture
{
protected:
    void TearDown() override
    {
        // The probe was built with the client's address, so it is destroyed before the base
        // fixture tears down.
        m_Probe.reset();
        WebSocketFixture::TearDown();
    }

    // The test's command, with its outcomes recorded; made before Start.
    void MakeProbe()
    {
        // Needs the current client, so a test that resets the client has to call this again; the
        // new probe then replaces the old one. The counters are not reset here.
        m_Probe = std::make_unique<Nimbrel::Commands::BaseCommand>(&Client(), kProbe, 1, 0);
        m_Probe->GetSuccessCallbacks().Add([this](Nimbrel::Utils::ResponseData*) { ++successes; }, false);
        m_Probe->GetFailCallbacks().Add(
            [this](Nimbrel::Utils::ResponseData* response, Error* error) {
                // The retry flag is read while the failure is being reported, so it shows whether
                // a resend was already planned at that moment.
                failures.push_back(
                    {error->GetCodeValue(), error->GetMessage(), response->IsRetryScheduled()});
            },
            false);
    }
    Nimbrel::Commands::BaseCommand& Probe() { return *m_Probe; }

    [[nodiscard]] bool Settle()
    {
        // Both conditions are needed: a sender can be idle while a response it received is still
        // queued in the session.
        return PumpUntil(
            [&] { return Sender().GetState() == RequestSender::Idle && !Session().HasQueuedResponses(); });
    }

    // Opens a new client's session over the socket with the probe ready, the start-up's traffic done.
    [[nodiscard]] bool OpenWithProbe()
    {
        // The order matters: the probe takes the client that is prepared here and has to exist
        // before the start. Settling last keeps start-up requests out of the pending counts that
        // tests check afterwards.
        PrepareSocket();
        MakeProbe();
        return StartAndOpen() && Settle();
    }

    // The peer's frame, then a push the test listens for: once the push is here, so is the frame.
    [[nodiscard]] bool Deliver(const std::string& frame)
    {
        // The listener is added on the first call only. A second one would raise the counter twice
        // for a single mark.
        if (!m_Marking) {
            Socket().GetPushListeners("mark").Add([this](const json&) { ++m_Marks; }, false);
            m_Marking = true;
        }
        // Taken before anything is sent, so a mark from an earlier call cannot end this wait. The
        // proof rests on a WebSocket delivering its messages in order.
        const int marks = m_Marks;
        EXPECT_EQ(peer.SendWebSocketFrame(frame), 1);
        // The byte before the name equals the name's length, 4 for "mark". A hex escape takes in
        // as many hex digits as follow it, so a name starting with a digit or a letter from a to f
        // would need the literal split after the escape.
        EXPECT_EQ(peer.SendWebSocketFrame(std::string("push\x04mark{}")), 1);
        return PumpUntil([&] { return m_Marks > marks; });
    }

    // The background loop's steps while paused, each waiting for the socket, until done() holds.
    [[nodiscard]] bool StepInTheBackgroundUntil(const std::function<bool()>& done)
    {
        // The condition is tested after a step, so at least one step runs even if it already
        // holds. The loop is bounded by a number of steps, not by the test's clock, which does not
        // move here.
        for (int step = 0; step < kSocketWaits; ++step) {
            Client().GetBackgroundUpdateListeners().Fire(0.05f);
            if (done())
                return true;
            // Looked up anew each time, because the step just taken may have let the connection
            // go; there is then nothing to wait on.
            if (const SocketImpl::Client::connection_ptr connection = Inside(Socket()).connection)
                connection->Wait(kSocketWaitMs);
        }
        // This records a failure without leaving the test, so callers assert on the returned false
        // to stop there.
        ADD_FAILURE() << "the awaited client state did not come within " << kSocketWaits << " background steps";
        return false;
    }

    // Both records run on through a whole test, across client resets, so a test that loops over
    // cases clears them for each round.
    int successes = 0;
    std::vector<Heard> failures;

private:
    std::unique_ptr<Nimbrel::Commands::BaseCommand> m_Probe;
    int m_Marks = 0;
    bool m_Marking = false;
};

TEST_F(SessionWebSocketTest, RequestFramesCarryANewNumberTheHashTheOptionBitsAndTheBody)
{
    // Other tests of this process may have sent first: the numbers follow the counter as read here.
    const uint64_t before = std::stoull(WebSocket::NextSequenceNumber());
    ASSERT_TRUE(StartAndOpen());
    ASSERT_TRUE(PumpUntil([&] { return Sender().GetState() == RequestSender::Idle; }));

    // A second session of the same process goes on counting.
    ResetClient();
    // The peer keeps its journal across the client's reset, so the journal read below holds the
    // requests of both sessions in one list, with a single run of numbers.
    ASSERT_TRUE(StartAndOpen());
    ASSERT_TRUE(PumpUntil([&] { return Sender().GetState() == RequestSender::Idle; }));

    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    EXPECT_EQ(CountEvents(journal, ConnectionEvent::Kind::WebSocketOpened), 2u);
    ASSERT_GE(journal.requests.size(), 2u);
    // Read from the second client but compared with the requests of both, which holds as long as
    // the two start with the same settings.
    const int options = std::stoi(Client().GetSettings()->GetClientOptionsString());
    for (size_t i = 0; i < journal.requests.size(); ++i) {
        SCOPED_TRACE(i);
        const ServicesPeer::RequestRecord& request = journal.requests[i];
        EXPECT_EQ(request.transport, ServicesPeer::Transport::WebSocket);
        // Reading the counter used up one number. If it gave 7, the first request carries 8 and
        // the third, at index 2, carries 10; a gap or a repeat anywhere in the list fails here.
        EXPECT_EQ(request.sequence, Sequence(before + 1 + i));
        EXPECT_EQ(request.options, options);
        EXPECT_TRUE(request.fault.empty());
    }
    size_t opens = 0;
    for (const ServicesPeer::RequestRecord& request : journal.requests)
        opens += json::parse(request.body)["cmd"] == "open-session";
    EXPECT_EQ(opens, 2u);
    EXPECT_EQ(json::parse(journal.requests.front().body)["cmd"], "open-session");
    EXPECT_EQ(Socket().GetPendingCount(), 0u);
}

// A reply frame is the 4 letters "resp", a 16-digit number and a 40-character hash, then the body.
// That makes 60 bytes the shortest frame taken as a reply, one with an empty body.
TEST_F(SessionWebSocketTest, RepliesForOtherNumbersAndShortRepliesAreIgnoredAndA60ByteReplyIsAnEmptyBody)
{
    ASSERT_TRUE(OpenWithProbe());
    // Holding the real reply keeps the request pending, so the hand-made frames below are the only
    // answers the client gets.
    ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand(kProbe, FaultKind::Hold)));
    Probe().Send(true);
    ASSERT_TRUE(PumpUntil([&] { return Carrying(Journal(), kProbe).size() == 1; }));
    ASSERT_EQ(Socket().GetPendingCount(), 1u);
    const std::string number = Carrying(Journal(), kProbe).front().sequence;
    const std::string hash(40, 'a');

    // The largest number sixteen digits can show, far beyond the counter, so it matches no pending
    // request although the frame is well formed.
    ASSERT_TRUE(Deliver("resp" + Sequence(9999999999999999ull) + hash + "{}"));
    // The right number with one hash character missing: 4 + 16 + 39 is 59 bytes, one short of a
    // reply. The request has to stay pending, as the checks below show.
    ASSERT_TRUE(Deliver("resp" + number + hash.substr(0, 39)));
    EXPECT_EQ(Socket().GetPendingCount(), 1u);
    EXPECT_TRUE(failures.empty());

    // With the whole hash the frame is 60 bytes and does answer the request. The pending entry
    // goes at once, and the empty body is then reported as a failure for lack of validation data.
    ASSERT_TRUE(Deliver("resp" + number + hash));
    EXPECT_EQ(Socket().GetPendingCount(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front().code, Error::NoValidationData);

    // The held reply now answers a number that is no longer pending.
    peer.Release();
    // The test adds no listener for a push named "x". Delivering it, and the mark after it, must
    // leave the recorded outcomes as they were.
    ASSERT_TRUE(Deliver("push\x01x{}"));
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures.size(), 1u);
    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
}

TEST_F(SessionWebSocketTest, ADroppedConnectionFailsThePendingRequestWith13AndItsResendIsAppliedOnce)
{
    ASSERT_TRUE(OpenWithProbe());
    ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand(kProbe, FaultKind::DropWebSocket)));
    Probe().Send(true);
    // Long frames: the resend waits out the sender's back-off and the batch's delay.
    ASSERT_TRUE(PumpUntil([&] { return successes == 1; }, kRetryFrame));

    // The resend succeeded, yet the loss was still reported to the command, once, with its retry
    // already scheduled.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].code, Error::WebSocketClosed);
    EXPECT_EQ(failures[0].message, "Internal error: WebSocket closed unexpectedly");
    EXPECT_TRUE(failures[0].retry);
    EXPECT_EQ(Socket().GetUnexpectedCloseLocation(),
              WebSocket::EUnexpectedCloseLocation::CloseWithPendingRequests);

    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    EXPECT_EQ(CountEvents(journal, ConnectionEvent::Kind::WebSocketOpened), 2u);
    const std::vector<ServicesPeer::RequestRecord> probes = Carrying(journal, kProbe);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0].fault, "drop-websocket");
    EXPECT_FALSE(probes[0].repeat);
    EXPECT_TRUE(probes[1].repeat);
    // The resend is a new frame with a number of its own, so the frame number cannot be what shows
    // the peer a repeat. The repeat mark and the single application are checked separately.
    EXPECT_NE(probes[0].sequence, probes[1].sequence);
    EXPECT_EQ(Applied(probes, kProbe), 1);
}

TEST_F(SessionWebSocketTest, ABatchInFlightWhenTheConnectionGoesWhilePausedGoesOutAgainOnResumeAndIsAppliedOnce)
{
    constexpr const char* kSecond = "x-second";
    ASSERT_TRUE(OpenWithProbe());
    // A local of the test body, so it is destroyed before TearDown, while the client it points to
    // still exists.
    Nimbrel::Commands::BaseCommand second(&Client(), kSecond, 1, 0);
    int secondAnswered = 0;
    second.GetSuccessCallbacks().Add([&](Nimbrel::Utils::ResponseData*) { ++secondAnswered; }, false);
    ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand(kProbe, FaultKind::Hold)));
    // Both commands are expected to travel in one batch: the checks at the end pick requests by
    // the probe's name and look for the second command in the same records.
    Probe().Send(false);
    second.Send(true);
    ASSERT_TRUE(PumpUntil([&] { return Carrying(Journal(), kProbe).size() == 1; }));
    ASSERT_TRUE(Sender().IsBusy());

    // In the background the network goes, and the peer's end of the socket with it; the background
    // loop's step runs the stop path.
    Client().OnPause();
    Client().GetUtils()->GetHelper()->SetDisconnected();
    peer.DropWebSockets();
    // Only background steps run here, with no Update, so the connection has to be let go by what
    // the background listeners do.
    ASSERT_TRUE(StepInTheBackgroundUntil([&] { return !Inside(Socket()).connection; }));
    EXPECT_FALSE(Sender().IsBusy());
    // The queue holds batches, not commands: one entry stands for both commands.
    EXPECT_EQ(Sender().GetQueue().size(), 1u) << "the batch in flight was not kept";

    peer.Release();
    Client().GetUtils()->GetHelper()->SetConnected();
    Client().OnResume();
    ASSERT_TRUE(PumpUntil([&] { return successes == 1 && secondAnswered == 1; }, kRetryFrame));
    // Unlike a connection dropped in the foreground, this loss is not reported to the command at
    // all; the batch simply goes out again.
    EXPECT_TRUE(failures.empty());
    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    const std::vector<ServicesPeer::RequestRecord> batches = Carrying(journal, kProbe);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_TRUE(batches[1].repeat);
    EXPECT_EQ(Applied(batches, kProbe), 1);
    EXPECT_EQ(Applied(batches, kSecond), 1);
}

TEST_F(SessionWebSocketTest, TheFirstLookupOfALaunchConnectsAsSoonAsItAnswers)
{
    StartSocketClient();
    // Read before the first update, so that the equal reading at the end shows that no wait was
    // passed by moving the clock.
    const uint64_t started = Client().GetUtils()->GetMonotonicMs();
    Client().Update(0.016f);
    ASSERT_TRUE(LookupFinished(Socket()));
    // No clock moves: nothing waits out the empty list the lookup's start gave.
    ASSERT_TRUE(PumpUntilOpened());
    EXPECT_EQ(Client().GetUtils()->GetMonotonicMs(), started);
    EXPECT_EQ(LookupState().count, 1);
}

TEST_F(SessionWebSocketTest, ACloseWith1008WaitsAMinuteBeforeTheNextAttemptAndOtherClosesReconnectAtOnce)
{
    // The standard meanings are 1008 for a policy violation, 1011 for an internal server error and
    // 1000 for a normal close. Only the first is expected to hold back the next attempt.
    const struct
    {
        int code;
        bool waits;
    } cases[] = {{1008, true}, {1011, false}, {1000, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.code);
        ResetClient();
        // Emptied so that a round does not start from what the client before it stored.
        platform.stored.clear();
        ASSERT_TRUE(StartAndOpen());
        ASSERT_TRUE(PumpUntil([&] { return Sender().GetState() == RequestSender::Idle; }));
        // Lookups are compared with this reading, since the count may carry over from earlier
        // rounds.
        const int lookups = LookupState().count;
        peer.CloseWebSockets(test.code);
        ASSERT_TRUE(PumpUntil([&] { return !Inside(Socket()).connection; }));
        if (!test.waits) {
            ASSERT_TRUE(PumpUntil([&] { return Socket().IsConnected(); }));
            EXPECT_EQ(LookupState().count, lookups) << "the cached addresses serve the reconnect";
            continue;
        }
        // Frames alone do not move the monotonic clock, so these ten check that the wait is not
        // shortened by the number of updates.
        for (int frame = 0; frame < 10; ++frame)
            Client().Update(0.016f);
        // Stops one millisecond short of the wait, where no attempt may start. The single
        // millisecond added below lands exactly on the limit, which already counts as waited out.
        AdvanceClock(WebSocket::kPolicyWaitMs - 1);
        Client().Update(0.016f);
        EXPECT_FALSE(Inside(Socket()).connection);
        EXPECT_EQ(LookupState().count, lookups);
        // A minute on, the addresses are stale too: the attempt starts with a lookup.
        AdvanceClock(1);
        Client().Update(0.016f);
        ASSERT_TRUE(LookupFinished(Socket()));
        EXPECT_EQ(LookupState().count, lookups + 1);
        ASSERT_TRUE(ConnectAfterLookup());
    }
    const ServicesPeer::Journal journal = Journal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
}

TEST_F(SessionWebSocketTest, AHandshakeNeverAnsweredEndsByTheSendersConnectWaitAndDisconnect)
{
    // Longer than the first empty answer's wait, which the open waits through too.
    constexpr uint32_t kTimeoutMs = 10000;
    ASSERT_TRUE(peer.ScriptFault(Fault::Next(FaultKind::SilentHandshake)));
    // Set before the start, so the session's first request already runs under this time-out.
    PrepareSocket().GetSettings()->SetRequestTimeout(kTimeoutMs);
    std::vector<int> codes;
    // Attached through the session's listeners before the start, so that the failure of the very
    // first request is heard too.
    Client().GetSession()->GetRequestSenderListeners().Add(
        [&](RequestSender* sender) {
            sender->GetConnectionFailureListeners().Add(
                [&](Nimbrel::Utils::ResponseData*, Error* error) { codes.push_back(error->GetCodeValue()); },
                false);
        },
        true);
    StartSocketClient();
    Client().Update(0.016f);
    ASSERT_TRUE(LookupFinished(Socket()));
    AdvanceClock(WebSocket::kEmptyResolutionWaitMs);
    ASSERT_TRUE(
        PumpUntil([&] { return CountEvents(Journal(), ConnectionEvent::Kind::WebSocketUnanswered) == 1; }));
    // The unanswered handshake is taken to be the journal's last event. Its connection number is
    // kept to recognise the matching close at the end.
    const uint64_t connection = Journal().connections.back().connection;

    // No timer of the library ends the handshake; the open waits for the connection until the
    // request time-out, then goes out and fails.
    for (int frame = 0; frame < 10; ++frame)
        Client().Update(0.016f);
    EXPECT_TRUE(codes.empty());
    // The open is still held back for the connection and has not gone out, so the sender is not
    // busy.
    EXPECT_FALSE(Sender().IsBusy());
    // One millisecond past the time-out, counted on the test's clock, so the ten seconds take no
    // real time.
    AdvanceClock(kTimeoutMs + 1);
    ASSERT_TRUE(PumpUntil([&] { return !codes.empty(); }));
    EXPECT_EQ(codes.front(), Error::NoInternetConnection);
    EXPECT_EQ(Socket().GetPendingCount(), 0u);
    EXPECT_FALSE(Socket().IsConnected());
    ASSERT_TRUE(Inside(Socket()).connection) << "the handshake ended before the client let it go";

    // The failed request left the half-open connection in place; stopping the transport is what
    // closes it. The peer notices in its own time, hence the wait, and the event must not be
    // marked as the peer's own doing.
    Sender().StopTransport();
    EXPECT_TRUE(Socket().IsIdle());
    EXPECT_TRUE(peer.WaitFor(
        [connection](const ServicesPeer::Journal& journal) {
            return std::any_of(journal.connections.begin(), journal.connections.end(),
                               [&](const ConnectionEvent& event) {
                                   return event.kind == ConnectionEvent::Kind::Closed &&
                                          event.connection == connection && !event.byPeer;
                               });
        },
        kPeerLimit))
        << "the connection was not closed";
}

TEST_F(SessionWebSocketTest, TwoPendingRequestsLostInOneCloseFailWith13AndRecordTheClose)
{
    constexpr const char* kRaw = "x-raw";
    ASSERT_TRUE(StartAndOpen());
    ASSERT_TRUE(PumpUntil([&] { return Sender().GetState() == RequestSender::Idle; }));
    // The fault has to cover both requests, or the second would be answered and no longer be
    // pending at the drop.
    ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand(kRaw, FaultKind::Hold).Times(2)));
    const std::string body = std::string(R"({"v":"1","cmd":")") + kRaw + R"(","data":{}})";
    std::vector<std::unique_ptr<Nimbrel::Utils::Request>> requests;
    // One list per request, so a failure reported twice, or to the wrong request, shows in the
    // comparison below.
    std::vector<std::vector<int>> codes(2);
    for (size_t i = 0; i < 2; ++i) {
        requests.push_back(std::make_unique<Nimbrel::Utils::Request>(&Client(), Client().GetServer()));
        // SetBody takes over the buffer, so each request gets its own copy. The bytes carry no
        // terminating zero; the length passed along marks their end.
        std::unique_ptr<char[]> bytes(new char[body.size()]);
        std::memcpy(bytes.get(), body.data(), body.size());
        requests[i]->SetBody(std::move(bytes), static_cast<uint32_t>(body.size()));
        requests[i]->GetFailureListeners().Add(
            [&codes, i](const char*, uint32_t length, Error::Code code) {
                EXPECT_EQ(length, 0u);
                codes[i].push_back(code);
            },
            false);
        // Goes straight to the socket, past the sender, so no batching or retry takes part. The
        // socket gets a plain pointer while the vector keeps ownership, so the requests must live
        // on until they are cancelled.
        Socket().Send(requests[i].get());
    }
    EXPECT_EQ(Socket().GetPendingCount(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return Carrying(Journal(), kRaw).size() == 2; }));

    peer.DropWebSockets();
    ASSERT_TRUE(PumpUntil([&] { return Socket().GetPendingCount() == 0; }));
    EXPECT_EQ(codes, (std::vector<std::vector<int>>{{Error::WebSocketClosed}, {Error::WebSocketClosed}}));
    EXPECT_EQ(Socket().GetUnexpectedCloseLocation(),
              WebSocket::EUnexpectedCloseLocation::CloseWithPendingRequests);
    // Done before the vector destroys the requests, so the socket is told to drop each pointer
    // first.
    for (const auto& request : requests)
        Socket().Cancel(request.get());
}

TEST_F(SessionWebSocketTest, ATimeOutFailsAsForcedWithTheNetworkUpAndAsNoConnectionWithoutAfterOneCheck)
{
    // The first and third cases expect the same code and message; they differ in whether a
    // connection check has to come before the verdict.
    const struct
    {
        const char* name;
        bool check; // the settings' "cicp"
        bool reachable;
        int code;
        const char* message;
    } cases[] = {
        {"reachable", false, true, Error::Timeout, "Internal error: Forced timeout."},
        {"unreachable", false, false, Error::NoInternetConnection, "Internal error: No internet connection."},
        {"reachable after a check", true, true, Error::Timeout, "Internal error: Forced timeout."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ResetClient();
        platform.stored.clear();
        // Restored before the client starts, because the unreachable case leaves it at 0 and the
        // next session could not be counted on to open.
        platform.reachability = Nimbrel::Platform::IPlatform::kReachable;
        failures.clear();
        successes = 0;
        PrepareSocket().GetSettings()->SetCheckInternetConnection(test.check);
        MakeProbe();
        ASSERT_TRUE(StartAndOpen() && Settle());
        // Only now: the open waited through the first empty answer, which is longer.
        Client().GetSettings()->SetRequestTimeout(1000);
        ASSERT_TRUE(peer.ScriptFault(Fault::OnCommand(kProbe, FaultKind::Hold)));
        Probe().Send(true);
        const size_t seen = Carrying(Journal(), kProbe).size();
        // The peer's journal runs on through the cases, so requests and probes are both measured
        // against a count from this round.
        const size_t probesBefore = Probes(Journal());
        ASSERT_TRUE(PumpUntil([&] { return Carrying(Journal(), kProbe).size() == seen + 1; }));
        // The network goes only after the peer has the request, so what is tested is a time-out in
        // flight and not a refused send.
        if (!test.reachable)
            platform.reachability = 0;
        // One millisecond more than the time-out set above.
        AdvanceClock(1001);
        // With the check, the failure waits for a probe cycle to be judged.
        ASSERT_TRUE(ProbedUntil([&] { return !failures.empty(); }));
        EXPECT_EQ(failures.front().code, test.code);
        EXPECT_EQ(failures.front().message, test.message);
        EXPECT_EQ(Socket().GetPendingCount(), 0u) << "the timed-out request stayed pending";
        // With the network gone no retry is awaited, so only the reachable cases go on to a
        // success.
        if (test.reachable) {
            // The retry is answered, and the time-out was reported once.
            ASSERT_TRUE(PumpUntil([&] { return successes == 1; }, kRetryFrame));
            EXPECT_EQ(failures.size(), 1u);
        }
        // If 2 probes were seen before, the case with the check waits for a third and allows a
        // fourth, while the cases without it must stay at exactly 2.
        const size_t checks = probesBefore + (test.check ? 1 : 0);
        EXPECT_TRUE(
            peer.WaitFor([checks](const ServicesPeer::Journal& journal) { return Probes(journal) >= checks; },
                         kPeerLimit));
        if (test.check) {
            // The failure itself checks again, as every failed request does with the check on.
            EXPECT_LE(Probes(Journal()), checks + 1);
        } else {
            EXPECT_EQ(Probes(Journal()), checks);
        }
        // Lets go of the reply held in this round before the next one scripts its own hold.
        peer.Release();
    }
}
}

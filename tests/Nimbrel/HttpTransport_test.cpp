// The HTTP transport of the services session: its reply-header parser and status mapping on their
// own, and its POSTs against the local peer on loopback.
#include "support/ClientFixture.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/ReplyHeaders.h"
#include "Nimbrel/Utils/Request.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "services-peer/Peer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Nimbrel::Context::Error;
using Nimbrel::Context::Server;
using Nimbrel::Utils::Request;
using Nimbrel::Utils::Utils;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;
namespace Headers = Nimbrel::Utils;

constexpr const char* kKey = "abcdefghijkl";
constexpr const char* kBody = R"({"v":"1","cmd":"noop","data":{}})";
constexpr std::chrono::milliseconds kPeerLimit{20000};

TEST(HttpTransportHeaders, NextHeaderLineSkipsEmptyLinesAndEndsWithTheRest)
{
    const struct
    {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nCH: ab\r\n\r\n", {"HTTP/1.1 200 OK", "CH: ab"}},
        {"\n\r\na\rb\n\n\rc", {"a", "b", "c"}},
        {"  \r\nlast", {"  ", "last"}},
        {"one", {"one"}},
        {"\r\n\r\n", {}},
        {"", {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        const std::string text = test.text;
        size_t position = 0;
        std::vector<std::string> lines;
        for (std::string line = Headers::NextHeaderLine(text, position); !line.empty();
             line = Headers::NextHeaderLine(text, position))
            lines.push_back(line);
        EXPECT_EQ(lines, test.lines);
        EXPECT_EQ(position, text.size());
        EXPECT_EQ(Headers::NextHeaderLine(text, position), "");
    }
}

TEST(HttpTransportHeaders, TrimAndCaseBlindComparison)
{
    const struct
    {
        const char* text;
        const char* trimmed;
    } trims[] = {
        {" \t\v\r\nab c\r\n ", "ab c"}, {"\fab\f", "\fab\f"}, {" \t ", ""}, {"", ""}, {"x", "x"},
    };
    for (const auto& test : trims) {
        std::string text = test.text;
        Headers::TrimWhitespace(text);
        EXPECT_EQ(text, test.trimmed) << '"' << test.text << '"';
    }
    const struct
    {
        const char* a;
        const char* b;
        bool equal;
    } comparisons[] = {
        {"Content-Hash", "content-HASH", true},
        {"CH", "ch", true},
        {"", "", true},
        {"ch", "chx", false},
        {"a", "b", false},
        {"[", "{", false},
        {"@", "`", false},
    };
    for (const auto& test : comparisons)
        EXPECT_EQ(Headers::EqualsIgnoreCase(test.a, test.b), test.equal) << test.a << " / " << test.b;
}

TEST(HttpTransportHeaders, TheFirstContentHashOrChLineGivesTheHash)
{
    const struct
    {
        const char* headers;
        bool found;
        const char* value;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Hash:   abc  \r\n\r\n", true, "abc"},
        {"HTTP/1.1 200 OK\r\ncOnTeNt-hAsH:\tabc\r\n", true, "abc"},
        {"HTTP/1.1 200 OK\r\nCH: def\r\nContent-Hash: abc\r\n", true, "def"},
        {"Content-Hash: abc\r\nch: def\r\n", true, "abc"},
        {" ch : v1 \r\n", true, "v1"},
        {"CH: a:b\r\n", true, "a:b"},
        {"CH\r\n", true, ""},
        {"HTTP/1.1 200 OK\r\nX-CH: no\r\nCHx: no\r\nContent-Length: 3\r\n", false, "untouched"},
        {"", false, "untouched"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.headers);
        std::string value = "untouched";
        EXPECT_EQ(Headers::FindContentHash(test.headers, value), test.found);
        EXPECT_EQ(value, test.value);
    }
}

TEST(HttpTransportHeaders, HeaderValueOfTheFirstLineOfThatName)
{
    const std::string headers =
        "HTTP/1.1 206 Partial\r\ncontent-range: bytes 0-1/2\r\nCache-Control:\tmax-age=5 "
        "\r\nCONTENT-RANGE: second\r\nEmpty:\r\n";
    EXPECT_EQ(Headers::GetHeaderValue(headers, "Content-Range"), "bytes 0-1/2");
    EXPECT_EQ(Headers::GetHeaderValue(headers, "cache-control"), "max-age=5");
    EXPECT_EQ(Headers::GetHeaderValue(headers, "Empty"), "");
    EXPECT_EQ(Headers::GetHeaderValue(headers, "Age"), "");
    EXPECT_EQ(Headers::GetHeaderValue(headers, "Cache"), "");
}

TEST(HttpTransportHeaders, AppendersAddEveryByteAndCountThemWithinTheirBound)
{
    char data[] = "ab\0cd";
    std::vector<char> bytes{'x'};
    std::string text = "y";
    Headers::BoundedBytes byteSink{&bytes, 6};
    Headers::BoundedText textSink{&text, 8};
    EXPECT_EQ(Headers::AppendBytesWithin(data, 1, 5, &byteSink), 5u);
    EXPECT_EQ(Headers::AppendTextWithin(data, 5, 1, &textSink), 5u);
    EXPECT_EQ(Headers::AppendTextWithin(data, 2, 1, &textSink), 2u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("xab\0cd", 6));
    EXPECT_EQ(text, std::string("yab\0cdab", 8));
    // Full: a further byte is refused and nothing is appended.
    EXPECT_EQ(Headers::AppendBytesWithin(data, 1, 1, &byteSink), 0u);
    EXPECT_EQ(Headers::AppendTextWithin(data, 1, 1, &textSink), 0u);
    EXPECT_EQ(bytes.size(), 6u);
    EXPECT_EQ(text.size(), 8u);
}

TEST(HttpTransportStatus, TransferResultAndHttpStatusGiveOneStatus)
{
    const struct
    {
        int result;
        long httpCode;
        int32_t status;
    } cases[] = {
        {0, 200, 200}, {52, 0, 28},   {52, 200, 28}, {0, 503, 503}, {0, 404, 404},
        {7, 0, 7},     {23, 200, 23}, {42, 0, 42},   {28, 200, 28},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Utils::GetTransferStatus(test.result, test.httpCode), test.status)
            << test.result << " / " << test.httpCode;
}

TEST(HttpTransportStatus, StatusesMapToFailureCodes)
{
    const struct
    {
        int32_t status;
        bool started;
        int32_t code;
    } cases[] = {
        {5, true, Error::UnresolvedHost},
        {6, true, Error::UnresolvedHost},
        {7, true, Error::CannotConnect},
        {502, true, Error::CannotConnect},
        {503, true, Error::CannotConnect},
        {28, true, Error::Timeout},
        {52, true, Error::Timeout},
        {504, true, Error::Timeout},
        {522, true, Error::Timeout},
        {42, true, Error::Timeout},
        {42, false, Error::RequestCanceled},
        {89, true, Error::NoInternetConnection},
        {404, true, 0},
        {500, true, 0},
        {23, true, 0},
        {43, false, 0},
        {0, true, 0},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Utils::GetFailureCode(test.status, test.started), test.code)
            << test.status << (test.started ? " started" : " stopped");
    // A reply of nothing is reported as a time-out.
    EXPECT_EQ(Utils::GetFailureCode(Utils::GetTransferStatus(52, 0), true), Error::Timeout);
}

TEST(HttpTransportStatus, ContentHashIsSha1OfKeyAndBytes)
{
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    Nimbrel::Manager manager(&listener, platform);
    Utils& utils = *manager.GetUtils();
    EXPECT_EQ(utils.ComputeContentHash("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(utils.ComputeContentHash(nullptr, 0), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    manager.GetSettings()->SetKey("a");
    EXPECT_EQ(utils.ComputeContentHash("bc", 2), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(HttpTransportStatus, WaitMsFollowsTheMonotonicClock)
{
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    Nimbrel::Manager manager(&listener, platform);
    Utils& utils = *manager.GetUtils();
    EXPECT_EQ(utils.GetMonotonicMs(), 1000u);
    TestSupport::ReturnsWithin([&] { utils.WaitMs(0); });
    TestSupport::Latch started;
    TestSupport::Latch waited;
    std::thread waiter([&] {
        started.Open();
        utils.WaitMs(100);
        waited.Open();
    });
    ASSERT_TRUE(started.Wait());
    platform.AdvanceMonotonic(99);
    EXPECT_EQ(utils.GetMonotonicMs(), 1099u);
    EXPECT_TRUE(TestSupport::StaysFalseFor(0.2f, [&] { return waited.IsOpen(); }));
    // Enough even when the wait began only after the first step.
    platform.AdvanceMonotonic(101);
    EXPECT_TRUE(waited.Wait());
    waiter.join();
}

// What one request's listeners were told.
struct Outcome
{
    void Listen()
    {
        request->GetSuccessListeners().Add(
            [this](const char* bytes, uint32_t length, const std::string& contentHash) {
                Record(true, bytes, length, contentHash, -1);
            },
            false);
        request->GetFailureListeners().Add(
            [this](const char* bytes, uint32_t length, Error::Code failure) {
                Record(false, bytes, length, std::string(), failure);
            },
            false);
    }
    void Record(bool success, const char* bytes, uint32_t length, const std::string& contentHash, int failure)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            succeeded = success;
            body.assign(length != 0 ? bytes : "", length);
            hash = contentHash;
            code = failure;
        }
        done.Open();
    }
    int Calls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    std::mutex mutex;
    int calls = 0;
    bool succeeded = false;
    std::string body;
    std::string hash;
    int code = -1;
    TestSupport::Latch done;
    std::unique_ptr<Request> request;
};

class HttpTransportTest : public TestSupport::ClientFixture
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(peer.Configure(std::string(R"({"key":")") + kKey + "\"}", &error)) << error;
        ASSERT_TRUE(peer.Start(&error)) << error;
        server = std::make_unique<Server>("127.0.0.1", peer.Port(), 4);
        utils = Client().GetUtils();
        Client().GetSettings()->SetKey(kKey);
    }
    // The manager goes first: its shutdown ends every transfer while the requests and what their
    // listeners write to still live, since a worker may still be inside a listener list it called.
    void TearDown() override { ResetClient(); }

    std::unique_ptr<Request> NewRequest()
    {
        auto request = std::make_unique<Request>(&Client(), server.get());
        const size_t length = std::strlen(kBody);
        auto bytes = std::make_unique<char[]>(length);
        std::memcpy(bytes.get(), kBody, length);
        request->SetBody(std::move(bytes), static_cast<uint32_t>(length));
        return request;
    }
    Outcome& Sent()
    {
        Outcome& outcome = exchanges.emplace_back();
        outcome.request = NewRequest();
        outcome.Listen();
        utils->Send(outcome.request.get());
        return outcome;
    }
    bool PeerSaw(size_t requests)
    {
        return peer.WaitFor(
            [requests](const ServicesPeer::Journal& journal) { return journal.requests.size() >= requests; },
            kPeerLimit);
    }
    bool TransfersEnded()
    {
        return TestSupport::WaitFor([this] { return utils->GetRunningTransferCount() == 0; });
    }
    void Connect() { utils->GetHelper()->SetConnected(); }

    ServicesPeer::Peer peer;
    std::unique_ptr<Server> server;
    Utils* utils = nullptr;
    std::list<Outcome> exchanges;
};

TEST_F(HttpTransportTest, PostGetsTheReplyWithThePeersContentHash)
{
    for (const char* hashHeader : {"CH", "Content-Hash"}) {
        SCOPED_TRACE(hashHeader);
        std::string error;
        ASSERT_TRUE(peer.Configure(std::string(R"({"hashHeader":")") + hashHeader + "\"}", &error)) << error;
        Connect();
        Outcome& outcome = Sent();
        ASSERT_TRUE(outcome.done.Wait());
        ASSERT_TRUE(outcome.succeeded) << outcome.code;
        EXPECT_EQ(outcome.hash, utils->ComputeContentHash(outcome.body.data(), outcome.body.size()));
        EXPECT_EQ(outcome.hash, ServicesPeer::Peer::ContentHash(kKey, outcome.body));
        EXPECT_EQ(nlohmann::json::parse(outcome.body, nullptr, false).value("status", ""), "ok");
        ASSERT_TRUE(TransfersEnded());
        EXPECT_EQ(utils->GetFinishedTransferCount(), 1u);
        utils->SweepFinishedTransfers();
        EXPECT_EQ(utils->GetFinishedTransferCount(), 0u);
    }

    const ServicesPeer::Journal journal = peer.GetJournal();
    EXPECT_TRUE(journal.protocolFaults.empty()) << journal.DescribeProtocolFaults();
    ASSERT_EQ(journal.requests.size(), 2u);
    const ServicesPeer::RequestRecord& record = journal.requests.back();
    EXPECT_EQ(record.status, 200);
    EXPECT_EQ(record.options, 0);
    EXPECT_EQ(record.contentHash, ServicesPeer::Peer::ContentHash(kKey, kBody));
    std::vector<std::string> names;
    for (const auto& [name, value] : record.headers) {
        names.push_back(name);
        if (Headers::EqualsIgnoreCase(name, "Connection")) {
            EXPECT_EQ(value, "keep-alive");
        }
    }
    const auto at = [&names](const char* name) {
        return std::find_if(names.begin(), names.end(), [name](const std::string& each) {
            return Headers::EqualsIgnoreCase(each, name);
        });
    };
    for (const char* absent : {"Accept", "Content-Type", "Expect", "User-Agent", "Cookie"})
        EXPECT_EQ(at(absent), names.end()) << absent;
    ASSERT_NE(at("Connection"), names.end());
    EXPECT_LT(at("CO"), at("CH"));
    EXPECT_LT(at("CH"), at("Connection"));
}

TEST_F(HttpTransportTest, AReplyWithoutAHashHandsOnItsHeaderText)
{
    Connect();
    ASSERT_TRUE(peer.ScriptFault(Fault::Next(FaultKind::NoHash)));
    Outcome& outcome = Sent();
    ASSERT_TRUE(outcome.done.Wait());
    ASSERT_TRUE(outcome.succeeded);
    // The sender's validation rejects it, as the text never equals a hash.
    EXPECT_EQ(outcome.hash.rfind("HTTP/1.1 200", 0), 0u) << outcome.hash;
    EXPECT_NE(outcome.hash.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(Headers::GetHeaderValue(outcome.hash, "Content-Length"), std::to_string(outcome.body.size()));
}

TEST_F(HttpTransportTest, StatusFaultsGiveTheirFailureCodesWithTheReplyBody)
{
    const struct
    {
        int status;
        int code;
    } cases[] = {{503, Error::CannotConnect}, {504, Error::Timeout}, {404, 0}};
    Connect();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.status);
        ASSERT_TRUE(peer.ScriptFault(Fault::Next(FaultKind::Status).WithStatus(test.status)));
        Outcome& outcome = Sent();
        ASSERT_TRUE(outcome.done.Wait());
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.code, test.code);
        EXPECT_EQ(outcome.body, "peer status " + std::to_string(test.status));
        ASSERT_TRUE(TransfersEnded());
    }
}

TEST_F(HttpTransportTest, WithoutAConnectionEveryFailureIsNoInternetConnection)
{
    // Unknown first, as a new client has it, then Disconnected.
    for (bool disconnect : {false, true}) {
        SCOPED_TRACE(disconnect ? "disconnected" : "unknown");
        if (disconnect)
            utils->GetHelper()->SetDisconnected();
        ASSERT_TRUE(peer.ScriptFault(Fault::Next(FaultKind::Status).WithStatus(503)));
        Outcome& outcome = Sent();
        ASSERT_TRUE(outcome.done.Wait());
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.code, Error::NoInternetConnection);
        ASSERT_TRUE(TransfersEnded());
    }
}

TEST_F(HttpTransportTest, CancelOfAHeldReplyIsATimeOutWhileTheClientRuns)
{
    // Started without an update, so the session sends nothing of its own.
    ASSERT_TRUE(Client().Start(server.get()));
    Client().GetSettings()->SetKey(kKey);
    Connect();
    ASSERT_TRUE(peer.ScriptFault(Fault::Next(FaultKind::Hold)));
    Outcome& outcome = Sent();
    ASSERT_TRUE(PeerSaw(1));
    // Cancel returns once the worker has reported and ended.
    ASSERT_TRUE(outcome.request->Cancel());
    ASSERT_TRUE(outcome.done.IsOpen());
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.code, Error::Timeout);
    EXPECT_EQ(utils->GetRunningTransferCount(), 0u);
    utils->SweepFinishedTransfers();
    EXPECT_EQ(utils->GetFinishedTransferCount(), 0u);
}

TEST_F(HttpTransportTest, CancelsWhileTheBackgroundLoopSweepsLeaveEveryJoinToTheSweep)
{
    constexpr size_t kRounds = 20;
    ASSERT_TRUE(Client().Start(server.get()));
    Client().GetSettings()->SetKey(kKey);
    Connect();
    for (size_t round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(peer.ScriptFault(Fault::Next(FaultKind::Hold)));
        Outcome& outcome = Sent();
        ASSERT_TRUE(PeerSaw(round));
        // The background loop's sweep, as soon as the cancelled transfer is listed as finished.
        std::thread sweeper([this] {
            EXPECT_TRUE(TestSupport::WaitFor([this] { return utils->GetFinishedTransferCount() > 0; }));
            utils->SweepFinishedTransfers();
        });
        EXPECT_TRUE(outcome.request->Cancel());
        EXPECT_TRUE(outcome.done.IsOpen());
        sweeper.join();
        EXPECT_EQ(utils->GetFinishedTransferCount(), 0u);
        peer.Release();
    }
}

TEST_F(HttpTransportTest, AStallAfterTheHeadersEndsByTheLowSpeedTimeOut)
{
    Client().GetSettings()->SetLowSpeedTimeout(1000);
    Connect();
    ASSERT_TRUE(peer.ScriptFault(Fault::Next(FaultKind::StallAfterHeaders)));
    Outcome& outcome = Sent();
    ASSERT_TRUE(outcome.done.Wait());
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.code, Error::Timeout);
    // Reply bytes had arrived, so only the time-out could end it.
    EXPECT_FALSE(outcome.request->Cancel());
}

TEST_F(HttpTransportTest, AReplyOverItsBoundsFails)
{
    Connect();
    const struct
    {
        const char* name;
        uint32_t bodyBytes;
        uint32_t headerBytes;
    } cases[] = {{"body", 8, 1u << 16}, {"headers", 1u << 20, 40}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Client().GetSettings()->SetMaxReplyBytes(test.bodyBytes);
        Client().GetSettings()->SetMaxReplyHeaderBytes(test.headerBytes);
        Outcome& outcome = Sent();
        ASSERT_TRUE(outcome.done.Wait());
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_LE(outcome.body.size(), test.bodyBytes);
        ASSERT_TRUE(TransfersEnded());
    }
    const ServicesPeer::Journal journal = peer.GetJournal();
    ASSERT_EQ(journal.requests.size(), 2u);
    EXPECT_EQ(journal.requests[0].status, 200);
}

TEST_F(HttpTransportTest, OnlyTheRequestSentLastCallsBack)
{
    Connect();
    ASSERT_TRUE(peer.ScriptFault(Fault::OnRequest(1, FaultKind::Hold)));
    Outcome& first = Sent();
    ASSERT_TRUE(PeerSaw(1));
    Outcome& second = Sent();
    ASSERT_TRUE(second.done.Wait());
    EXPECT_TRUE(second.succeeded);
    peer.Release();
    ASSERT_TRUE(TransfersEnded());
    EXPECT_EQ(first.Calls(), 0);
    EXPECT_EQ(second.Calls(), 1);
    const ServicesPeer::Journal journal = peer.GetJournal();
    ASSERT_EQ(journal.requests.size(), 2u);
    EXPECT_EQ(journal.requests[0].status, 200);
    EXPECT_EQ(utils->GetFinishedTransferCount(), 2u);
    utils->SweepFinishedTransfers();
    EXPECT_EQ(utils->GetFinishedTransferCount(), 0u);
}

TEST_F(HttpTransportTest, AListenerThatThrowsIsLoggedAndTheWorkerStillEnds)
{
    Connect();
    const std::unique_ptr<Request> request = NewRequest();
    request->GetSuccessListeners().Add(
        [](const char*, uint32_t, const std::string&) { throw std::runtime_error("listener broke"); }, false);
    utils->Send(request.get());
    ASSERT_TRUE(TransfersEnded());
    EXPECT_NE(platform.Log().find("HTTP reply report failed: listener broke"), std::string::npos)
        << platform.Log();
    EXPECT_EQ(utils->GetFinishedTransferCount(), 1u);
}

TEST_F(HttpTransportTest, WaitForTransfersAbortsWhatRunsAndThenSendsAsUsual)
{
    TestSupport::ReturnsWithin([this] { utils->WaitForTransfers(); });
    Connect();
    ASSERT_TRUE(peer.ScriptFault(Fault::Next(FaultKind::Hold)));
    Outcome& held = Sent();
    ASSERT_TRUE(PeerSaw(1));
    TestSupport::ReturnsWithin([this] { utils->WaitForTransfers(); });
    EXPECT_EQ(utils->GetRunningTransferCount(), 0u);
    EXPECT_EQ(utils->GetFinishedTransferCount(), 0u);
    // Never started: the abort reads as a cancel.
    ASSERT_TRUE(held.done.IsOpen());
    EXPECT_EQ(held.code, Error::RequestCanceled);

    Outcome& next = Sent();
    ASSERT_TRUE(next.done.Wait());
    EXPECT_TRUE(next.succeeded);
}

TEST_F(HttpTransportTest, DestroyingTheClientMidTransferEndsTheWorkerFirst)
{
    // Held before any reply byte, and stalled after the headers, where a cancel no longer stops it.
    for (const FaultKind kind : {FaultKind::Hold, FaultKind::StallAfterHeaders}) {
        SCOPED_TRACE(ServicesPeer::FaultName(kind));
        utils = Client().GetUtils();
        Client().GetSettings()->SetKey(kKey);
        Connect();
        const size_t seen = peer.GetJournal().requests.size();
        ASSERT_TRUE(peer.ScriptFault(Fault::Next(kind)));
        Outcome& outcome = Sent();
        ASSERT_TRUE(PeerSaw(seen + 1));
        TestSupport::ReturnsWithin([this] { ResetClient(); });
        // Told once before the shutdown returned, and nothing of the transfer runs any more: the
        // request and what its listeners write to may go at once.
        EXPECT_TRUE(outcome.done.IsOpen());
        EXPECT_EQ(outcome.Calls(), 1);
        EXPECT_EQ(outcome.code, Error::RequestCanceled);
        outcome.request.reset();
        peer.Release();
    }
}
}

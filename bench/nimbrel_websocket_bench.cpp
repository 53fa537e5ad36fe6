// One request over the game-services client's WebSocket to the local peer on loopback: the request
// frame built and sent, the reply received by polling (the socket moves only when its tick runs; this
// one waits on the connection's socket between ticks) and handed to the request's success listeners.
// The transport under the WebSocket library is libcurl's. The baseline is a plain WebSocket++ client
// over asio sending the same frames to the same peer and running its I/O until the reply is there.
// Both keep the library's access log as the client sets it (every channel but frame payloads); the
// log goes nowhere during the run. Both sides run alternately in every iteration; the ratio of their
// times is the figure.
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Request.h"
#include "Nimbrel/Utils/WebSocket_private.h"
#include "Plinth/Thread.h"
#include "services-peer/Peer.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

namespace
{
using Nimbrel::Utils::WebSocket;
using Nimbrel::Utils::WebSocketInternals;

constexpr const char* kHashKey = "abcdefghijkl";
// A batch the peer answers without a handling of its own: the same work for both sides.
constexpr const char* kBody = R"({"v":"1","cmd":"x-bench","data":{"ccd":[{"n":1}]}})";
// Far beyond what one exchange needs; a wait that runs out has failed.
constexpr int kWaitMs = 5000;
constexpr int kMaxPolls = 10000;
constexpr float kWaitLimitSeconds = 30.0f;

using AsioClient = websocketpp::client<websocketpp::config::asio_client>;

struct World
{
    World() { ready = Open(&error); }
    ~World()
    {
        socket.reset();
        request.reset();
        Nimbrel::Utils::Resolver::SetLookup(nullptr);
    }
    bool Open(std::string* message);
    bool OpenSocket(std::string* message);
    bool OpenPlain(std::string* message);
    // One exchange of each side; false when the reply did not come.
    bool SendOverSocket();
    bool SendPlain();

    // Declared first, so that it outlives both clients.
    ServicesPeer::Peer peer;
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    std::unique_ptr<Nimbrel::Context::Server> server;
    std::unique_ptr<Nimbrel::Manager> manager;
    std::unique_ptr<WebSocket> socket;
    std::unique_ptr<Nimbrel::Utils::Request> request;
    size_t replies = 0;
    size_t failures = 0;

    AsioClient plain;
    websocketpp::connection_hdl plainHandle;
    bool plainOpen = false;
    size_t plainReplies = 0;
    uint64_t plainNumber = 0;
    std::string plainHash;

    bool ready = false;
    std::string error;
};

bool World::Open(std::string* message)
{
    if (!peer.Configure(std::string(R"({"key":")") + kHashKey + R"("})", message) || !peer.Start(message))
        return false;
    return OpenSocket(message) && OpenPlain(message);
}

bool World::OpenSocket(std::string* message)
{
    Nimbrel::Utils::Resolver::SetLookup(
        [](const std::string&) { return std::vector<std::string>{"127.0.0.1"}; });
    manager = std::make_unique<Nimbrel::Manager>(&listener, platform);
    manager->GetSettings()->SetKey(kHashKey);
    server = std::make_unique<Nimbrel::Context::Server>("127.0.0.1", peer.Port(), 3);
    // The session only names the server: its frames are never run, so nothing of it is sent.
    if (!manager->Start(server.get())) {
        *message = "the client did not start";
        return false;
    }
    socket = std::make_unique<WebSocket>(manager.get());
    request = std::make_unique<Nimbrel::Utils::Request>(manager.get(), server.get());
    const size_t length = std::strlen(kBody);
    std::unique_ptr<char[]> body(new char[length]);
    std::memcpy(body.get(), kBody, length);
    request->SetBody(std::move(body), static_cast<uint32_t>(length));
    request->GetSuccessListeners().Add(
        [this](const char*, uint32_t size, const std::string&) { replies += size > 0; }, false);
    request->GetFailureListeners().Add(
        [this](const char*, uint32_t, Nimbrel::Context::Error::Code) { ++failures; }, false);

    socket->Connect();
    // The first answer of a new resolver is empty; its lookup publishes, and the wait after it passes.
    socket->Tick();
    Nimbrel::Utils::Resolver* resolver = WebSocketInternals::Of(*socket).resolver.get();
    if (resolver == nullptr ||
        !Plinth::WaitUntil([resolver] { return resolver->HasFinishedThread(); }, kWaitLimitSeconds)) {
        *message = "the lookup did not finish";
        return false;
    }
    platform.AdvanceMonotonic(WebSocket::kEmptyResolutionWaitMs);
    for (int poll = 0; poll < kMaxPolls && !socket->IsConnected(); ++poll) {
        socket->Tick();
        const auto connection = WebSocketInternals::Of(*socket).connection;
        if (connection)
            connection->Wait(kWaitMs);
    }
    if (!socket->IsConnected()) {
        *message = "the client's socket did not open";
        return false;
    }
    if (!SendOverSocket()) {
        *message = "the peer did not answer the client's frame";
        return false;
    }
    return true;
}

bool World::OpenPlain(std::string* message)
{
    plainHash = ServicesPeer::Peer::ContentHash(kHashKey, kBody);
    plain.clear_access_channels(websocketpp::log::alevel::frame_payload);
    plain.init_asio();
    plain.set_open_handler([this](websocketpp::connection_hdl handle) {
        plainHandle = handle;
        plainOpen = true;
    });
    plain.set_message_handler([this](websocketpp::connection_hdl, AsioClient::message_ptr reply) {
        plainReplies += reply->get_payload().compare(0, 4, "resp") == 0;
    });
    websocketpp::lib::error_code ec;
    AsioClient::connection_ptr connection = plain.get_connection(peer.WebSocketUrl(), ec);
    if (ec) {
        *message = "the plain client cannot connect: " + ec.message();
        return false;
    }
    plain.connect(connection);
    for (int step = 0; step < kMaxPolls && !plainOpen; ++step)
        plain.run_one();
    if (!plainOpen || !SendPlain()) {
        *message = "the plain client got no answer";
        return false;
    }
    return true;
}

bool World::SendOverSocket()
{
    const size_t before = replies;
    socket->Send(request.get());
    for (int poll = 0; poll < kMaxPolls && replies == before && failures == 0; ++poll) {
        const auto connection = WebSocketInternals::Of(*socket).connection;
        if (!connection)
            return false;
        connection->Wait(kWaitMs);
        socket->Tick();
    }
    return replies != before && failures == 0;
}

bool World::SendPlain()
{
    char number[32];
    std::snprintf(number, sizeof(number), "%016llu", static_cast<unsigned long long>(++plainNumber));
    const std::string frame = std::string("req ") + number + plainHash + "0" + kBody;
    const size_t before = plainReplies;
    websocketpp::lib::error_code ec;
    plain.send(plainHandle, frame, websocketpp::frame::opcode::binary, ec);
    if (ec)
        return false;
    for (int step = 0; step < kMaxPolls && plainReplies == before; ++step)
        plain.run_one();
    return plainReplies != before;
}

World& TheWorld()
{
    static World world;
    return world;
}

void BM_WebSocketRequest(benchmark::State& state)
{
    World& world = TheWorld();
    if (!world.ready) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    size_t plainFailures = 0;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state, [&] { return world.SendOverSocket(); },
        [&] {
            if (!world.SendPlain())
                ++plainFailures;
        },
        [] {}, "the client's frame got no answer");
    if (plainFailures != 0) {
        state.SkipWithError("a plain frame got no answer");
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = 1e6 * totals.baselineSeconds / iterations;
    state.counters["client_us"] = 1e6 * totals.measuredSeconds / iterations;
}

// Swallows the library's access log and the socket's own lines while the benchmarks run.
class NullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};
}

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_WebSocketRequest", BM_WebSocketRequest)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    std::ostream report(std::cout.rdbuf());
    reporter.SetOutputStream(&report);
    reporter.SetErrorStream(&report);
    NullBuffer null;
    std::streambuf* const shown = std::cout.rdbuf(&null);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout.rdbuf(shown);
    std::printf("Ratio of one request over the client's WebSocket (libcurl transport, polled) to a plain\n"
                "WebSocket++ asio client sending the same frame to the same peer:\n");
    reporter.PrintPairedRatio("client WebSocket / plain asio WebSocket++", "BM_WebSocketRequest");
    benchmark::Shutdown();
    return 0;
}

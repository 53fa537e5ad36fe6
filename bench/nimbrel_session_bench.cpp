// One request of the game-services client to the local peer on loopback, from the command's send to
// its processed reply: the session's batch, the request sender's build, encode and content hash, the
// HTTP transport's POST on a thread of its own (one per request, by design), the reply checks and the
// response builder, pumped through Manager::Update the way a game's frames are, waiting on events
// while the request is in flight. The baseline is a plain libcurl easy POST of the same bytes, with the
// transport's headers ("CO", "CH" and the rest), to the same peer on the calling thread. Both sides run
// alternately in every iteration; the ratio of their times is the figure.
//
// Two more cases show where the time goes: the same plain POST on a new thread per request, the
// caller waiting on the engine's event as the client's frame loop does (the cost of the transport's
// design alone), and the client's request split into its steps.
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Thread.h"
#include "services-peer/Peer.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace
{
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* kHashKey = "abcdefghijkl";
constexpr float kFrameSeconds = 0.016f;
// Far beyond what one exchange needs; a pump that runs out has failed.
constexpr int kMaxFrames = 10000;
constexpr float kWaitLimitSeconds = 30.0f;
// The peer answers a repeated session id and request index from its record without applying the
// batch again; the plain POSTs take indexes of their own, far past the client's, so that the peer
// does the same work for both sides.
constexpr int64_t kPlainFirstIndex = 1000000000;
constexpr int64_t kUnthreadedFirstIndex = 2000000000;
constexpr int64_t kThreadedFirstIndex = 3000000000;

// Moments of the client's last request: all on the main thread.
struct Stamps
{
    Clock::time_point start;
    Clock::time_point built;   // the sender built the body, before encoding it
    Clock::time_point sending; // encoded, handed to the transport
    Clock::time_point woken;   // the frame loop woke up to the answer
    Clock::time_point done;    // the answer processed
};

class StampingListener : public TestSupport::NullManagerListener
{
public:
    void OnRequestSent(Nimbrel::Utils::RequestData*) override { stamps.built = Clock::now(); }
    Stamps stamps;
};

size_t AppendReply(char* data, size_t size, size_t count, void* sink)
{
    static_cast<std::string*>(sink)->append(data, size * count);
    return size * count;
}

struct World
{
    World() { open = Open(&openError); }
    bool Open(std::string* error);
    // Runs frames until done() holds; while a request is in flight each frame first waits for its
    // outcome.
    bool Pump(const std::function<bool()>& done);
    bool SendRefresh();

    // Declared first, so that it outlives the client.
    ServicesPeer::Peer peer;
    TestSupport::MemoryPlatform platform;
    StampingListener listener;
    std::unique_ptr<Nimbrel::Context::Server> server;
    std::unique_ptr<Nimbrel::Manager> manager;
    Nimbrel::Commands::Refresh* refresh = nullptr;
    size_t answered = 0;
    size_t failed = 0;
    size_t frames = 0;
    bool open = false;
    std::string openError;
};

bool World::Pump(const std::function<bool()>& done)
{
    Nimbrel::Context::Session& session = *manager->GetSession();
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        manager->Update(kFrameSeconds);
        ++frames;
        if (done())
            return true;
        Nimbrel::Utils::RequestSender* sender = session.GetRequestSender();
        if (sender != nullptr && sender->IsBusy()) {
            Plinth::WaitUntil([&] { return !sender->IsBusy() || session.HasQueuedResponses() || done(); },
                              kWaitLimitSeconds);
            listener.stamps.woken = Clock::now();
        }
    }
    return false;
}

bool World::Open(std::string* error)
{
    if (!peer.Configure(std::string(R"({"key":")") + kHashKey + R"("})", error) || !peer.Start(error))
        return false;
    manager = std::make_unique<Nimbrel::Manager>(&listener, platform);
    manager->GetSettings()->SetKey(kHashKey);
    manager->GetUtils()->GetHelper()->SetConnected();
    refresh = manager->GetCommand<Nimbrel::Commands::Refresh>();
    refresh->GetSuccessCallbacks().Add([this](Nimbrel::Utils::ResponseData*) { ++answered; }, false);
    refresh->GetFailCallbacks().Add(
        [this](Nimbrel::Utils::ResponseData*, Nimbrel::Context::Error*) { ++failed; }, false);
    server = std::make_unique<Nimbrel::Context::Server>("127.0.0.1", peer.Port(), 3);
    if (!manager->Start(server.get())) {
        *error = "the client did not start";
        return false;
    }
    Nimbrel::Context::Session& session = *manager->GetSession();
    // The open, then the attribution refresh that start-up sends after it: until that one is
    // answered, a request would end on its answer rather than on its own and stay a step behind.
    if (!Pump([&] { return session.GetState() == Nimbrel::Context::SessionState::Opened; }) || !Pump([&] {
            return answered != 0 &&
                   session.GetRequestSender()->GetState() == Nimbrel::Utils::RequestSender::Idle &&
                   !session.HasQueuedResponses() && session.GetSendTimer() <= 0.0f;
        }) ||
        failed != 0) {
        *error = "the session did not open against the peer";
        return false;
    }
    Stamps& stamps = listener.stamps;
    // Sending is set on the main thread only; the transport's thread reports the other states.
    session.GetRequestSender()->GetStateListeners().Add(
        [&stamps](uint32_t state) {
            if (state == Nimbrel::Utils::RequestSender::Sending)
                stamps.sending = Clock::now();
        },
        false);
    return true;
}

bool World::SendRefresh()
{
    const size_t before = answered;
    listener.stamps.start = Clock::now();
    refresh->Send(true);
    const bool done = Pump([&] { return answered != before || failed != 0; }) && failed == 0;
    listener.stamps.done = Clock::now();
    // An answer to an earlier request would leave this one still on its way.
    const Nimbrel::Utils::RequestSender& sender = *manager->GetSession()->GetRequestSender();
    return done && !sender.IsBusy() && !sender.HasQueuedRequests();
}

World& TheWorld()
{
    static World world;
    return world;
}

// What the transport puts on the wire, posted with a new easy handle as the transport does.
class PlainPost
{
public:
    // The client's request as the peer journaled it: its body, option bits and URL.
    PlainPost(std::string url, std::string options, json body, int64_t firstIndex)
        : m_Url(std::move(url)), m_Options(std::move(options)), m_Body(std::move(body)), m_Index(firstIndex)
    {
        Next();
    }

    // Untimed: the next request index, its body text and content hash.
    void Next()
    {
        m_Body["data"]["ri"] = m_Index++;
        m_Text = m_Body.dump();
        m_Hash = ServicesPeer::Peer::ContentHash(kHashKey, m_Text);
    }

    bool Post()
    {
        CURL* handle = curl_easy_init();
        if (handle == nullptr)
            return false;
        const std::string lines[] = {
            "Accept:",          "Content-type:", "Expect:",
            "CO: " + m_Options, "CH: " + m_Hash, "Connection: keep-alive",
        };
        curl_slist* headers = nullptr;
        for (const std::string& line : lines)
            headers = curl_slist_append(headers, line.c_str());
        m_Reply.clear();
        curl_easy_setopt(handle, CURLOPT_URL, m_Url.c_str());
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, m_Text.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_Text.size()));
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendReply);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &m_Reply);
        const CURLcode result = curl_easy_perform(handle);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(handle);
        curl_slist_free_all(headers);
        return result == CURLE_OK && status == 200 && !m_Reply.empty();
    }

    size_t BodySize() const { return m_Text.size(); }

private:
    std::string m_Url;
    std::string m_Options;
    json m_Body;
    std::string m_Text;
    std::string m_Hash;
    std::string m_Reply;
    int64_t m_Index;
};

std::string Header(const ServicesPeer::RequestRecord& record, const std::string& name)
{
    for (const auto& [key, value] : record.headers) {
        if (key == name)
            return value;
    }
    return std::string();
}

// A plain POST made from the client's last request, checked against the peer: the refresh it carries
// must be applied, without a protocol fault.
std::unique_ptr<PlainPost> MakePlain(World& world, int64_t firstIndex, std::string* error)
{
    if (!world.SendRefresh()) {
        *error = "the client's refresh got no answer of its own";
        return nullptr;
    }
    ServicesPeer::Journal journal = world.peer.GetJournal();
    const ServicesPeer::RequestRecord& sent = journal.requests.back();
    const json body = json::parse(sent.body, nullptr, false);
    if (sent.options != 0 || body.is_discarded() || sent.commands.size() != 1 ||
        sent.commands[0].name != "refresh") {
        *error = "the client's last request is not a plain JSON refresh";
        return nullptr;
    }
    auto plain = std::make_unique<PlainPost>(world.server->GetUrl(), Header(sent, "CO"), body, firstIndex);
    if (!plain->Post()) {
        *error = "the plain POST failed";
        return nullptr;
    }
    plain->Next();
    journal = world.peer.GetJournal();
    const ServicesPeer::RequestRecord& posted = journal.requests.back();
    if (!journal.protocolFaults.empty() || posted.repeat || posted.commands.size() != 1 ||
        !posted.commands[0].applied) {
        *error = "the peer did not apply the plain POST: " + journal.DescribeProtocolFaults();
        return nullptr;
    }
    return plain;
}

// The client's requests that the peer took for a resend of an answered one (same session id and
// request index) and so answered from its record without applying them.
size_t ClientRepeats(const World& world)
{
    size_t repeats = 0;
    for (const ServicesPeer::RequestRecord& record : world.peer.GetJournal().requests) {
        if (record.repeat && record.ri < kPlainFirstIndex)
            ++repeats;
    }
    return repeats;
}

// The world and a plain POST for one case; false, with the benchmark ended, when either is missing.
bool Ready(benchmark::State& state, World& world, const std::unique_ptr<PlainPost>& plain,
           const std::string& error)
{
    if (!world.open) {
        state.SkipWithError(world.openError.c_str());
        return false;
    }
    if (!plain) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

void BM_Request(benchmark::State& state)
{
    World& world = TheWorld();
    static std::string error;
    static const std::unique_ptr<PlainPost> plain =
        world.open ? MakePlain(world, kPlainFirstIndex, &error) : nullptr;
    if (!Ready(state, world, plain, error))
        return;
    size_t plainFailures = 0;
    const size_t framesBefore = world.frames;
    const size_t repeatsBefore = ClientRepeats(world);
    const Bench::AlternateTotals totals = Bench::Alternate(
        state, [&] { return world.SendRefresh(); },
        [&] {
            if (!plain->Post())
                ++plainFailures;
        },
        [&] { plain->Next(); }, "the client's refresh got no answer of its own");
    if (plainFailures != 0) {
        state.SkipWithError("a plain POST failed");
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = 1e6 * totals.baselineSeconds / iterations;
    state.counters["client_us"] = 1e6 * totals.measuredSeconds / iterations;
    state.counters["frames"] = static_cast<double>(world.frames - framesBefore) / iterations;
    state.counters["body_bytes"] = static_cast<double>(plain->BodySize());
    state.counters["repeats"] = static_cast<double>(ClientRepeats(world) - repeatsBefore) / iterations;
}

// The plain POST on a thread of its own, started per request, the caller waiting on the engine's
// event until it has posted; against the plain POST on the calling thread.
void BM_PlainOnThread(benchmark::State& state)
{
    World& world = TheWorld();
    static std::string error;
    static const std::unique_ptr<PlainPost> plain =
        world.open ? MakePlain(world, kUnthreadedFirstIndex, &error) : nullptr;
    static const std::unique_ptr<PlainPost> threaded =
        world.open ? MakePlain(world, kThreadedFirstIndex, &error) : nullptr;
    if (!Ready(state, world, plain, error) || !Ready(state, world, threaded, error))
        return;
    size_t failures = 0;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state,
        [&] {
            std::atomic<bool> finished{false};
            bool posted = false;
            std::thread worker([&] {
                posted = threaded->Post();
                finished = true;
                Plinth::WakeWaiters();
            });
            Plinth::WaitUntil([&] { return finished.load(); }, kWaitLimitSeconds);
            worker.join();
            return posted;
        },
        [&] {
            if (!plain->Post())
                ++failures;
        },
        [&] {
            plain->Next();
            threaded->Next();
        },
        "a POST on its own thread failed");
    if (failures != 0) {
        state.SkipWithError("a plain POST failed");
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = 1e6 * totals.baselineSeconds / iterations;
    state.counters["threaded_us"] = 1e6 * totals.measuredSeconds / iterations;
}

// The client's request in steps, each a mean in microseconds: the send through the session and the
// build; the encode; in flight, from the hand-over to the transport until the frame loop wakes to the
// answer (thread start, POST, reply checks and decode, response queued, wake-up); the processing.
void BM_RequestSteps(benchmark::State& state)
{
    World& world = TheWorld();
    if (!world.open) {
        state.SkipWithError(world.openError.c_str());
        return;
    }
    const Stamps& stamps = world.listener.stamps;
    constexpr int kSteps = 4;
    const char* const names[kSteps] = {"build_us", "encode_us", "in_flight_us", "process_us"};
    double totals[kSteps] = {0, 0, 0, 0};
    for (auto _ : state) {
        if (!world.SendRefresh()) {
            state.SkipWithError("the client's refresh got no answer of its own");
            return;
        }
        const Clock::time_point moments[kSteps + 1] = {stamps.start, stamps.built, stamps.sending,
                                                       stamps.woken, stamps.done};
        for (int i = 0; i < kSteps; ++i)
            totals[i] += std::chrono::duration<double, std::micro>(moments[i + 1] - moments[i]).count();
        state.SetIterationTime(std::chrono::duration<double>(stamps.done - stamps.start).count());
    }
    for (int i = 0; i < kSteps; ++i)
        state.counters[names[i]] = totals[i] / static_cast<double>(state.iterations());
}
}

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_Request", BM_Request)->UseManualTime();
    benchmark::RegisterBenchmark("BM_PlainOnThread", BM_PlainOnThread)->UseManualTime();
    benchmark::RegisterBenchmark("BM_RequestSteps", BM_RequestSteps)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratio of one request to a plain libcurl POST of the same bytes on the calling thread:\n");
    reporter.PrintPairedRatio("refresh through session and transport / plain POST", "BM_Request");
    std::printf("Where the time goes, against the same plain POST:\n");
    reporter.PrintPairedRatio("plain POST on a thread of its own / plain POST", "BM_PlainOnThread");
    benchmark::Shutdown();
    return 0;
}

// One send of the game-services client measured per command: a batch of 20 commands built (each payload
// round-trips through its text when added and again when validated), its body encoded with the JSON
// and MessagePack codecs, plain and zlib-compressed, and hashed, then the reply of 20 results decoded
// with the same codec and processed by a response builder. The baseline is plain nlohmann-json on the
// same documents: dump of the body and parse of the reply text (to_msgpack and from_msgpack for
// MessagePack). Both sides run alternately in every iteration; the ratio of their times is the figure.
#include "ClientPayload.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Utils/Codec.h"
#include "Nimbrel/Utils/Request.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "support/MemoryPlatform.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;

constexpr size_t kCommands = 20;

class NullListener : public Nimbrel::ManagerListener
{
public:
    void OnDataUpdate(Nimbrel::Commands::BaseCommand*, const json&, bool) override {}
    void OnSessionEnded() override {}
    void OnRequestSenderReady(Nimbrel::Utils::RequestSender*) override {}
    void OnRequestSent(Nimbrel::Utils::RequestData*) override {}
    void OnDLCParsed(Nimbrel::Context::DLC*, bool) override {}
    void OnRlChanged() override {}
};

struct Variant
{
    const char* name;
    bool messagePack;
    bool compressed;
};
const Variant kVariants[] = {
    {"json_plain", false, false},
    {"json_zlib", false, true},
    {"msgpack_plain", true, false},
    {"msgpack_zlib", true, true},
};

using Bench::ClientPayload;

json Reply()
{
    json results = json::array();
    for (size_t i = 0; i < kCommands; ++i)
        results.push_back({{"rank", i + 1}, {"value", ClientPayload(i)}});
    return {{"status", "ok"},
            {"data", {{"stamp", 1700000000000}, {"rl", "ranks-1"}, {"server", 3}, {"ccrd", results}}}};
}

struct World
{
    World() : manager(&listener, platform)
    {
        manager.GetSettings()->Load();
        for (size_t i = 0; i < kCommands; ++i)
            payloads.push_back(ClientPayload(i));
    }

    TestSupport::MemoryPlatform platform;
    NullListener listener;
    Nimbrel::Manager manager;
    Nimbrel::Context::Server server{"127.0.0.1", 8080, 3};
    std::vector<json> payloads;
};

World& TheWorld()
{
    static World world;
    return world;
}

// The client's side: build, validate, encode, hash; decode and process the reply.
bool Send(World& world, const std::string& replyBytes, size_t& work)
{
    Nimbrel::Utils::RequestBuilder builder(&world.manager, 0.0f);
    for (size_t i = 0; i < kCommands; ++i)
        builder.AddCommand(world.manager.GetCommands()[i], &world.payloads[i], nullptr);
    builder.GetRequestData().ValidatePayloads();
    Nimbrel::Utils::RequestData& request = builder.Build(nullptr);
    const Nimbrel::Utils::Codec* codec = world.manager.GetSettings()->GetCodec();
    uint32_t length = 0;
    std::unique_ptr<char[]> body = codec->Encode(request.GetBody(), &length, nullptr);
    if (!body)
        return false;
    Nimbrel::Utils::Request envelope(&world.manager, &world.server);
    envelope.SetBody(std::move(body), length);
    work += envelope.GetContentHash().size();
    int status = 0;
    const json reply = codec->Decode(replyBytes.data(), static_cast<uint32_t>(replyBytes.size()), &status);
    if (status != 0 || reply.is_discarded())
        return false;
    Nimbrel::Utils::ResponseBuilder response(&world.manager, nullptr);
    response.BuildFromReply(request, reply);
    response.Process();
    work += response.GetResponseData()->GetResultCount();
    return true;
}

// The same documents through plain nlohmann-json.
void Plain(const json& body, const std::string& replyBytes, bool messagePack, size_t& work)
{
    if (messagePack) {
        work += json::to_msgpack(body).size();
        work += json::from_msgpack(replyBytes, false, false).size();
    } else {
        work += body.dump().size();
        work += json::parse(replyBytes, nullptr, false, false).size();
    }
}

void BM_Send(benchmark::State& state, Variant variant)
{
    World& world = TheWorld();
    world.manager.GetSettings()->SetClientOptions(
        json::array({(variant.messagePack ? 4 : 0) | (variant.compressed ? 1 : 0)}));
    const Nimbrel::Utils::Codec* codec = world.manager.GetSettings()->GetCodec();
    const json reply = Reply();
    uint32_t replyLength = 0;
    std::unique_ptr<char[]> replyBody = codec->Encode(reply, &replyLength, nullptr);
    const std::string replyBytes(replyBody.get(), replyLength);
    const std::vector<uint8_t> packedReply = json::to_msgpack(reply);
    const std::string plainReply =
        variant.messagePack ? std::string(packedReply.begin(), packedReply.end()) : reply.dump();
    Nimbrel::Utils::RequestBuilder sample(&world.manager, 0.0f);
    for (size_t i = 0; i < kCommands; ++i)
        sample.AddCommand(world.manager.GetCommands()[i], &world.payloads[i], nullptr);
    const json body = sample.Build(nullptr).GetBody();

    size_t work = 0;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state, [&] { return Send(world, replyBytes, work); },
        [&] { Plain(body, plainReply, variant.messagePack, work); },
        // The "rl" notice waits in the dispatch queue.
        [&] { world.manager.Update(0.0f); }, "the send failed");
    benchmark::DoNotOptimize(work);
    const double commands = static_cast<double>(state.iterations()) * kCommands;
    state.counters["baseline_ns_per_command"] = 1e9 * totals.baselineSeconds / commands;
    state.counters["client_ns_per_command"] = 1e9 * totals.measuredSeconds / commands;
}

std::string Name(const Variant& variant)
{
    return std::string("BM_Send_") + variant.name;
}
}

int main(int argc, char** argv)
{
    for (const Variant& variant : kVariants)
        benchmark::RegisterBenchmark(Name(variant).c_str(), BM_Send, variant)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "Ratio of a send of 20 commands and its reply to plain nlohmann-json on the same documents:\n");
    for (const Variant& variant : kVariants) {
        const std::string label = std::string(variant.name) + " / plain dump and parse";
        reporter.PrintPairedRatio(label.c_str(), Name(variant));
    }
    benchmark::Shutdown();
    return 0;
}

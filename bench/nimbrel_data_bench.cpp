// The game-services client's server data, measured against plain libraries on the same bytes.
// Modules: a reply with 200 rewards and 100 messages, most of them unchanged since the reply before,
// through the reward and message modules' OnResponse (every entry is rebuilt, unchanged ones reported
// as updated), against a plain nlohmann-json parse of the reply's text. Blobs: Update and Uncompress
// of a 64 KiB compressing blob, against zlib's compress and uncompress and nettle's Base64 of the
// same bytes. Both sides run alternately in every iteration; the ratio of their times is the figure.
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Message.h"
#include "Nimbrel/Modules/Reward.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <nettle/base64.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;

constexpr int kRewards = 200;
constexpr int kMessages = 100;
constexpr size_t kBlobBytes = 64 * 1024;

struct World
{
    World() : manager(&listener, platform) {}
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    Nimbrel::Manager manager;
};

World& TheWorld()
{
    static World world;
    return world;
}

// The round's reply: every tenth entry changes from one round to the next, the rest stay as they were.
json Reply(int round)
{
    json rewards = json::array();
    for (int i = 0; i < kRewards; ++i) {
        const int version = i % 10 == 0 ? round : 0;
        rewards.push_back({{"rid", "reward-" + std::to_string(i)},
                           {"code", i % 4 == 0 ? 1 : 20},
                           {"tot", 7},
                           {"data", {{"item", "fuel-" + std::to_string(version)}, {"day", i % 7}}}});
    }
    json messages = json::array();
    for (int i = 0; i < kMessages; ++i) {
        const int version = i % 10 == 0 ? round : 0;
        messages.push_back({{"mid", "message-" + std::to_string(i)},
                            {"title", "News " + std::to_string(version)},
                            {"body", "A new tournament starts at the harbour this weekend."},
                            {"buttons", {{{"bid", 1}, {"name", "Play"}}, {{"bid", 2}, {"name", "Later"}}}}});
    }
    return {{"rewards", rewards}, {"messages", messages}, {"stamp", 1700000000000}};
}

// Alternates the two sides and reports their ratio and their times.
template <typename Client, typename Plain>
void Alternate(benchmark::State& state, Client&& client, Plain&& plain)
{
    const Bench::AlternateTotals totals = Bench::Alternate(
        state, client, plain, [] {}, "the client failed");
    state.counters["baseline_us"] = 1e6 * totals.baselineSeconds / static_cast<double>(state.iterations());
    state.counters["client_us"] = 1e6 * totals.measuredSeconds / static_cast<double>(state.iterations());
}

void BM_Modules(benchmark::State& state)
{
    World& world = TheWorld();
    auto& rewards = *world.manager.GetModule<Nimbrel::Modules::Reward>();
    auto& messages = *world.manager.GetModule<Nimbrel::Modules::Message>();
    const json replies[2] = {Reply(1), Reply(2)};
    const std::string texts[2] = {replies[0].dump(), replies[1].dump()};
    Nimbrel::Utils::RequestData request;
    int round = 0;
    size_t work = 0;
    Alternate(
        state,
        [&] {
            Nimbrel::Utils::ResponseData response(nullptr, "ok", replies[round % 2], request);
            rewards.OnResponse(&response);
            messages.OnResponse(&response);
            ++round;
            work += rewards.GetFactory()->items.size() + messages.GetFactory()->items.size();
            return rewards.GetFactory()->items.size() == kRewards &&
                   messages.GetFactory()->items.size() == kMessages;
        },
        [&] { work += json::parse(texts[round % 2]).size(); });
    benchmark::DoNotOptimize(work);
}

std::string BlobBytes()
{
    // Game data as it compresses in practice: text with numbers that vary.
    std::mt19937 engine(7);
    std::string bytes;
    while (bytes.size() < kBlobBytes)
        bytes +=
            "{\"part\":" + std::to_string(engine() % 1000) + ",\"lap\":" + std::to_string(engine()) + "},";
    bytes.resize(kBlobBytes);
    return bytes;
}

void BM_Blob(benchmark::State& state)
{
    World& world = TheWorld();
    const std::string bytes = BlobBytes();
    Nimbrel::Context::Blob blob(&world.manager, "bench", true, false);
    std::vector<uint8_t> packed(compressBound(kBlobBytes));
    std::vector<char> text(BASE64_ENCODE_LENGTH(packed.size()) + BASE64_ENCODE_FINAL_LENGTH);
    std::vector<uint8_t> decoded(packed.size());
    std::vector<uint8_t> inflated(kBlobBytes);
    size_t work = 0;
    Alternate(
        state,
        [&] {
            if (!blob.Update(bytes.data(), bytes.size()) || !blob.Uncompress(json(blob.GetDataText()), false))
                return false;
            work += blob.GetReceivedSize();
            return blob.GetReceivedSize() == kBlobBytes;
        },
        [&] {
            uLongf packedLength = packed.size();
            compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(bytes.data()),
                     bytes.size());
            base64_encode_ctx encoder;
            base64_encode_init(&encoder);
            size_t textLength = base64_encode_update(&encoder, text.data(), packedLength, packed.data());
            textLength += base64_encode_final(&encoder, text.data() + textLength);
            base64_decode_ctx decoder;
            base64_decode_init(&decoder);
            size_t decodedLength = decoded.size();
            base64_decode_update(&decoder, &decodedLength, decoded.data(), textLength, text.data());
            uLongf inflatedLength = inflated.size();
            uncompress(inflated.data(), &inflatedLength, decoded.data(), decodedLength);
            work += inflatedLength;
        });
    benchmark::DoNotOptimize(work);
}
}

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_Modules", BM_Modules)->UseManualTime();
    benchmark::RegisterBenchmark("BM_Blob", BM_Blob)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratio of the client to plain libraries on the same bytes:\n");
    reporter.PrintPairedRatio("200 rewards and 100 messages through the modules / nlohmann parse",
                              "BM_Modules");
    reporter.PrintPairedRatio("64 KiB blob Update and Uncompress / zlib and nettle Base64", "BM_Blob");
    benchmark::Shutdown();
    return 0;
}

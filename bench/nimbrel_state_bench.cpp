// The state save that the game-services client makes whenever a builder is queued, given up or
// answered: the request sender's state saver walking 20, 100 and 1,000 queued commands (in batches of
// 20, as the session fills them) into its document, Base64 of its compact JSON, stored in chunks of
// the settings' 20 saved commands. Half restorable: a save first writes back the restorable commands
// of the state before, so those are written twice. The baseline is a plain nlohmann-json dump and
// nettle's Base64 of the same document, whole. The queue is filled before any request goes out, so no
// network is needed. Both sides run alternately in every iteration; the ratio of their times is the
// figure.
//
// Two more cases show where the time goes, each against the same baseline: the saver's Clear alone
// (the first step of every save: erasing the stored keys and writing back the restorable commands of
// the state before), and a plain deep copy of the document, as the saver copies every payload into it.
#include "ClientPayload.h"
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/StateSaver.h"
#include "Nimbrel/Utils/TextFunctions.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <nettle/base64.h>
#include <nlohmann/json.hpp>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Utils::StateSaver;
using nlohmann::json;

constexpr size_t kBatchSize = 20;

struct Case
{
    const char* name;
    size_t commands;
    bool restorable; // every other command
};
const Case kCases[] = {
    {"20", 20, false},     {"20_restorable", 20, true},
    {"100", 100, false},   {"100_restorable", 100, true},
    {"1000", 1000, false}, {"1000_restorable", 1000, true},
};

using Bench::ClientPayload;

// A started client whose session has not opened, with a player id and the case's commands queued
// in its request sender. Never updated: nothing goes out.
struct World
{
    explicit World(const Case& which) : manager(&listener, platform)
    {
        started = manager.Start(&server);
        Nimbrel::Context::Session& session = *manager.GetSession();
        session.GetSessionConnection()->SetPlayerId("P-bench", true);
        Nimbrel::Utils::RequestSender& sender = *session.GetRequestSender();
        for (size_t i = 0; i < which.commands; ++i) {
            const bool restorable = which.restorable && i % 2 == 0;
            const std::string name = std::string(restorable ? "keep-" : "task-") + std::to_string(i);
            commands.push_back(std::make_unique<Nimbrel::Commands::BaseCommand>(&manager, name.c_str(), 1,
                                                                                restorable ? 1 : 0));
        }
        for (size_t begin = 0; begin < which.commands; begin += kBatchSize) {
            auto* builder = new Nimbrel::Utils::RequestBuilder(&session, 0.0f);
            for (size_t i = begin; i < begin + kBatchSize && i < which.commands; ++i) {
                const json payload = ClientPayload(i);
                builder->AddCommand(commands[i].get(), &payload, nullptr);
            }
            sender.AddRequestBuilder(builder);
        }
    }

    StateSaver& Saver() { return manager.GetSession()->GetRequestSender()->GetStateSaver(); }

    // The saved state as one document: the stored one, or its chunks joined again.
    json Document()
    {
        std::vector<std::string> keys = {StateSaver::kStateKey};
        for (int chunk = 0; !platform.GetStoredString(StateSaver::ChunkKey(chunk)).empty(); ++chunk)
            keys.push_back(StateSaver::ChunkKey(chunk));
        json whole;
        for (const std::string& key : keys) {
            const std::string text = platform.GetStoredString(key);
            std::string decoded;
            if (text.empty() || !Nimbrel::Utils::DecodeBase64(text, decoded))
                continue;
            json part = json::parse(decoded, nullptr, false);
            if (part.is_discarded())
                return json();
            if (whole.is_null()) {
                whole = part;
                continue;
            }
            whole["cmd"] = whole["cmd"].get<std::string>() + ":" + part["cmd"].get<std::string>();
            for (json& element : part["ccd"])
                whole["ccd"].push_back(std::move(element));
        }
        return whole;
    }

    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    // Nothing listens there, and nothing is sent.
    Nimbrel::Context::Server server{"127.0.0.1", 9, 3};
    Nimbrel::Manager manager;
    std::vector<std::unique_ptr<Nimbrel::Commands::BaseCommand>> commands;
    bool started = false;
};

World& TheWorld(const Case& which)
{
    static std::map<const Case*, std::unique_ptr<World>> worlds;
    std::unique_ptr<World>& world = worlds[&which];
    if (!world)
        world = std::make_unique<World>(which);
    return *world;
}

// nlohmann-json's dump, then nettle's Base64 with its padding.
size_t PlainSave(const json& document)
{
    const std::string text = document.dump();
    std::string encoded(BASE64_ENCODE_LENGTH(text.size()) + BASE64_ENCODE_FINAL_LENGTH, '\0');
    base64_encode_ctx encoder;
    base64_encode_init(&encoder);
    char* out = encoded.data();
    size_t length =
        base64_encode_update(&encoder, out, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    length += base64_encode_final(&encoder, out + length);
    encoded.resize(length);
    return encoded.size();
}

// The world of a case with one save made, and the saved state as one document; false, with the
// benchmark ended, when the saver did not write every queued command.
bool Prepare(benchmark::State& state, const Case& which, World*& world, json& document)
{
    world = &TheWorld(which);
    if (!world->started) {
        state.SkipWithError("the client did not start");
        return false;
    }
    world->Saver().Save();
    document = world->Document();
    const size_t names = document.is_object() && document["cmd"].is_string()
                             ? Nimbrel::Utils::Split(document["cmd"].get<std::string>(), ":").size()
                             : 0;
    if (names != which.commands || document["ccd"].size() != which.commands) {
        state.SkipWithError("the saved state does not hold the queued commands");
        return false;
    }
    return true;
}

template <typename Client>
void Compare(benchmark::State& state, const Case& which, const json& document, Client&& client,
             const std::function<void()>& between)
{
    size_t work = 0;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state,
        [&] {
            client();
            return true;
        },
        [&] { work += PlainSave(document); }, between, "the client failed");
    benchmark::DoNotOptimize(work);
    const double commands = static_cast<double>(state.iterations()) * static_cast<double>(which.commands);
    state.counters["baseline_ns_per_command"] = 1e9 * totals.baselineSeconds / commands;
    state.counters["client_ns_per_command"] = 1e9 * totals.measuredSeconds / commands;
}

void BM_Save(benchmark::State& state, const Case* which)
{
    World* world = nullptr;
    json document;
    if (!Prepare(state, *which, world, document))
        return;
    Compare(
        state, *which, document, [&] { world->Saver().Save(); }, [] {});
    state.counters["document_bytes"] = static_cast<double>(document.dump().size());
}

// Clear after a save, the save made again untimed after each.
void BM_Clear(benchmark::State& state, const Case* which)
{
    World* world = nullptr;
    json document;
    if (!Prepare(state, *which, world, document))
        return;
    Compare(
        state, *which, document, [&] { world->Saver().Clear(); }, [&] { world->Saver().Save(); });
}

void BM_Copy(benchmark::State& state, const Case* which)
{
    World* world = nullptr;
    json document;
    if (!Prepare(state, *which, world, document))
        return;
    size_t members = 0;
    Compare(
        state, *which, document,
        [&] {
            const json copy = document;
            members += copy["ccd"].size();
        },
        [] {});
    benchmark::DoNotOptimize(members);
}

std::string Name(const char* kind, const Case& which)
{
    return std::string(kind) + which.name;
}
}

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // Fixed thresholds: otherwise whichever case first makes and frees a document of 100 KiB and more
    // pays for glibc's moving mmap threshold and heap trimming in every iteration, five times the plain
    // dump's time, and the figures would depend on the order of the cases.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
    for (const Case& which : kCases)
        benchmark::RegisterBenchmark(Name("BM_Save_", which).c_str(), BM_Save, &which)->UseManualTime();
    for (const Case& which : kCases) {
        if (which.restorable)
            benchmark::RegisterBenchmark(Name("BM_Clear_", which).c_str(), BM_Clear, &which)->UseManualTime();
        else
            benchmark::RegisterBenchmark(Name("BM_Copy_", which).c_str(), BM_Copy, &which)->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratio of the state saver's save to a plain dump and Base64 of the same document:\n");
    for (const Case& which : kCases) {
        const std::string label = std::string(which.name) + " commands queued / plain";
        reporter.PrintPairedRatio(label.c_str(), Name("BM_Save_", which));
    }
    std::printf("Where the time goes, against the same plain dump and Base64:\n");
    for (const Case& which : kCases) {
        const std::string label =
            std::string(which.restorable ? "Clear alone, " : "plain deep copy, ") + which.name + " / plain";
        reporter.PrintPairedRatio(label.c_str(), Name(which.restorable ? "BM_Clear_" : "BM_Copy_", which));
    }
    benchmark::Shutdown();
    return 0;
}

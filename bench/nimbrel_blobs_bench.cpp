// The mirrored documents' save, which runs before every request: Blobs::Save over an "Events"
// document of 1 KiB, 64 KiB and 1 MiB (1,048,575 bytes, the longest text that still goes up),
// unchanged (read, serialise, checksum) and changed (the same, then the blob's compress and Base64),
// against a plain nlohmann dump and a zlib crc32 of the same document. Both sides run alternately in
// every iteration; the ratio of their times is the figure. No client manager: the blobs compress and
// encode, and queue nothing.
#include "Nimbrel/Context/Blob.h"
#include "Src/Network/sh_NimbrelHelper_Blobs.h"
#include "Src/Saves/sh_DataIniter.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::NimbrelHelper::Blobs;

constexpr const char* kDocument = "Events";
// Six digits: a change keeps the text's length.
constexpr const char* kCounterKey = "n";

struct Size
{
    const char* label;
    size_t length;
};
const Size kSizes[] = {{"1KiB", 1024}, {"64KiB", 64 * 1024}, {"1MiB", Blobs::Chunk::kMaxUploadLength}};

std::string Counter(int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%06d", value % 1000000);
    return text;
}

// Game-like entries (ids, stamps, short texts) up to a compact text of exactly `length` bytes.
json Document(size_t length)
{
    std::mt19937 engine(11);
    json document = {{"session", 42}, {kCounterKey, Counter(0)}};
    size_t current = document.dump().size();
    const size_t padFrame = std::string(R"(,"pad":"")").size();
    for (int i = 0;; ++i) {
        const std::string key = "e" + std::to_string(i);
        const json entry = {{"id", engine() % 100000},
                            {"at", 1700000000000ull + engine() % 100000000},
                            {"kind", i % 3 == 0 ? "offer-shown" : "level-end"}};
        const size_t add = 1 + key.size() + 2 + 1 + entry.dump().size();
        if (current + add + padFrame > length)
            break;
        document[key] = entry;
        current += add;
    }
    document["pad"] = std::string(length - current - padFrame, 'p');
    return document;
}

uint32_t PlainHash(const std::string& text)
{
    return static_cast<uint32_t>(
        crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

void BM_Save(benchmark::State& state, size_t length, bool changed)
{
    const json document = Document(length);
    const std::string text = document.dump();
    if (text.size() != length) {
        state.SkipWithError("the document has the wrong length");
        return;
    }
    Skyhaul::DataIniter::ParseBlob(kDocument, text.data(), text.size());
    const Nimbrel::Context::Blob* blob = Blobs::GetBlobs()[0];
    const std::string before = blob->GetDataText();
    int round = 0;
    // Every timed save sees a change: this one for the first, the untimed step after each for the next.
    const auto change = [&] {
        if (changed)
            Skyhaul::DataIniter::SetBlobValue(kCounterKey, kDocument, Counter(++round));
    };
    change();
    uint32_t work = 0;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state,
        [] {
            Blobs::Save();
            return true;
        },
        [&] { work += PlainHash(document.dump()); }, change, "");
    benchmark::DoNotOptimize(work);
    // A changed document must have gone through the blob, an unchanged one must not.
    if (changed == (blob->GetDataText() == before))
        state.SkipWithError(changed ? "the changed document was not encoded" : "an unchanged document was");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = 1e6 * totals.baselineSeconds / iterations;
    state.counters["save_us"] = 1e6 * totals.measuredSeconds / iterations;
    Skyhaul::DataIniter::RemoveBlob(kDocument);
    Blobs::Release();
}

std::string Name(const Size& size, bool changed)
{
    return std::string("BM_Save") + (changed ? "Changed/" : "Unchanged/") + size.label;
}
}

int main(int argc, char** argv)
{
    for (const Size& size : kSizes) {
        for (const bool changed : {false, true}) {
            const size_t length = size.length;
            benchmark::RegisterBenchmark(Name(size, changed).c_str(), [length,
                                                                       changed](benchmark::State& state) {
                BM_Save(state, length, changed);
            })->UseManualTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratios of Blobs::Save to a plain dump and crc32 of the same document:\n");
    for (const bool changed : {false, true}) {
        for (const Size& size : kSizes) {
            const std::string label = std::string(changed ? "changed " : "unchanged ") + size.label +
                                      (changed ? " (with compress)" : "");
            reporter.PrintPairedRatio(label.c_str(), Name(size, changed));
        }
    }
    benchmark::Shutdown();
    return 0;
}

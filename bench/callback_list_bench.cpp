// The client's callback list against a plain loop over a vector of std::function holding the same
// callables. Every frame and every reply goes through these lists, their two locks and the weak
// tokens; the figure is what that safety costs per Fire. Lists of 1, 8 and 64 entries, half weak.
#include "Nimbrel/Utils/CallbackList.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kSizes[] = {1, 8, 64};

struct Sink
{
    float total = 0;
};

std::function<void(float)> Callable(Sink& sink, int i)
{
    return [&sink, i](float dt) { sink.total += dt * static_cast<float>(i + 1); };
}

void Fire(benchmark::State& state, int size)
{
    Sink sink;
    Nimbrel::Utils::CallbackList<float> list;
    std::vector<std::shared_ptr<std::function<void(float)>>> tokens;
    for (int i = 0; i < size; ++i) {
        if (i % 2 == 1)
            tokens.push_back(list.AddWeak(Callable(sink, i), false));
        else
            list.Add(Callable(sink, i), false);
    }
    for (auto _ : state)
        list.Fire(0.016f);
    benchmark::DoNotOptimize(sink.total);
}

void VectorLoop(benchmark::State& state, int size)
{
    Sink sink;
    std::vector<std::function<void(float)>> callbacks;
    for (int i = 0; i < size; ++i)
        callbacks.push_back(Callable(sink, i));
    for (auto _ : state) {
        for (const auto& callback : callbacks)
            callback(0.016f);
    }
    benchmark::DoNotOptimize(sink.total);
}

std::string Name(const char* kind, int size)
{
    return std::string(kind) + "_" + std::to_string(size);
}
}

int main(int argc, char** argv)
{
    for (int size : kSizes) {
        benchmark::RegisterBenchmark(Name("BM_VectorLoop", size).c_str(), VectorLoop, size);
        benchmark::RegisterBenchmark(Name("BM_Fire", size).c_str(), Fire, size);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratio of time to a loop over std::vector<std::function>:\n");
    for (int size : kSizes) {
        const std::string label = "Fire of " + std::to_string(size) + " (half weak) / vector loop";
        reporter.PrintRatio(label.c_str(), Name("BM_Fire", size), Name("BM_VectorLoop", size));
    }
    benchmark::Shutdown();
    return 0;
}

// The level tasks' counting against the event bus alone: one "Serve" event of a coffee, sent through the
// game event bus to 30 tasks counted by the built-in rules (serves of coffee and of tea, groups over
// both, per-level counts; the player data stores each count), against the same send to 30 plain
// handlers that only compare the event's id. Besides the time ratio it prints the heap allocations per
// event. No game-services bridge is set, so the progress reports of the counted serves are not in it.
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Tasks/sh_Task.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/sh_GameData.h"

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/ovScriptModule.h"

#include "CountingNew.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using Bench::g_Allocations;

namespace
{
constexpr int kTasks = 30;
constexpr const char* kCounter = "allocations/event";

class IdCompare : public Skyhaul::EventHandler
{
public:
    IdCompare() : EventHandler("IdCompare") {}
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        if (static_cast<int32_t>(event.GetType()) == id)
            ++count;
        return 3;
    }
    int32_t id = -1;
    long count = 0;
};

Skyhaul::GameplayManager::TaskData TaskRecord(int number)
{
    Skyhaul::GameplayManager::TaskData data;
    data.TaskId = "loc01_task_" + std::to_string(number);
    data.Event = "Serve";
    const auto param = [&data](int32_t index, const char* name, const std::string& value) {
        data.paramsByIndex[index] = value;
        data.paramsByName[name] = {index, value};
    };
    // Name 0, Count 1, Type 4, Duration 5. Targets far away, so that no task completes and stops.
    switch (number % 4) {
    case 0:
        param(0, "Name", "Coffee");
        param(1, "Count", "100000000");
        break;
    case 1:
        param(0, "Name", "Tea");
        param(1, "Count", "100000000");
        break;
    case 2:
        param(0, "Name", "Tea|Juice|Coffee");
        param(4, "Type", "Group");
        break;
    default:
        param(0, "Name", "Milk|Coffee");
        param(1, "Count", "100000000");
        param(5, "Duration", "Level");
        break;
    }
    return data;
}

struct World
{
    World() { bus.Init(Skyhaul::EventHelper::kFirstGameId, &dispatcher); }

    // The script module makes the Lua state current; the bus lives in it.
    Orvane::CScriptModule scripts;
    Orvane::CEventDispatcher dispatcher;
    Skyhaul::EventHelper bus;
    Skyhaul::GameData data;
    long tasksCounted = 0;
    long comparesCounted = 0;
};

World* g_World = nullptr;

void SendServe()
{
    Skyhaul::EventHelper::SendEvent("Serve", "Name", "Coffee");
}

// Each run has the bus to its own 30 handlers, made before and removed after it.
void Measure(benchmark::State& run)
{
    SendServe();
    const long before = g_Allocations.load();
    long sends = 0;
    for (auto _ : run) {
        SendServe();
        ++sends;
    }
    run.counters[kCounter] = sends ? static_cast<double>(g_Allocations.load() - before) / sends : 0.0;
}

void BM_ServeToTasks(benchmark::State& run)
{
    std::vector<std::unique_ptr<Skyhaul::Task>> tasks;
    for (int i = 0; i < kTasks; ++i) {
        tasks.push_back(std::make_unique<Skyhaul::Task>(&g_World->bus));
        tasks.back()->Setup(TaskRecord(i + 1));
    }
    Measure(run);
    // Task 4 counts every coffee.
    g_World->tasksCounted += tasks[3]->GetTaskProgress();
    for (int i = 0; i < kTasks; ++i)
        g_World->data.SetTaskProgress(-1, i + 1, 0);
}
BENCHMARK(BM_ServeToTasks);

void BM_ServeToIdCompares(benchmark::State& run)
{
    std::vector<IdCompare> plain(kTasks);
    for (IdCompare& handler : plain) {
        handler.id = Skyhaul::EventHelper::GetEventId("Serve");
        handler.RegisterAsEventHandler();
        handler.SubscribeToEvent("Serve");
    }
    Measure(run);
    g_World->comparesCounted += plain[0].count;
    for (IdCompare& handler : plain)
        handler.UnregisterAsEventHandler();
}
BENCHMARK(BM_ServeToIdCompares);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        World world;
        g_World = &world;
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("Ratio of time per event to 30 handlers comparing its id:\n");
        reporter.PrintRatio("30 tasks / 30 id compares", "BM_ServeToTasks", "BM_ServeToIdCompares");
        std::printf("Heap allocations per event:\n");
        Bench::RatioReporter::Print("30 tasks", reporter.CounterMedian("BM_ServeToTasks", kCounter));
        Bench::RatioReporter::Print("30 id compares",
                                    reporter.CounterMedian("BM_ServeToIdCompares", kCounter));
        if (world.tasksCounted == 0 || world.comparesCounted == 0)
            std::printf("  (a handler counted nothing)\n");
        g_World = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

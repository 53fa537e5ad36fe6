// The cart's frame step on a 30-row plane (the galley, rows 0-14, the pantry, rows 15-29), the cart
// running from end to end with the event bus and a move listener attached, against a baseline that
// computes the same eased position and writes the same 30 row and 2 group volumes into plain arrays,
// with none of the links, events or catch-up. Besides the time ratio it prints the heap allocations per
// step, which should be none.
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/Sound/sh_AmbientMix.h"

#include "CountingNew.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using Bench::g_Allocations;

namespace
{
constexpr int kRows = 30;
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kCounter = "allocations/step";

struct World
{
    World()
    {
        bus.Init(Skyhaul::EventHelper::kFirstGameId, &dispatcher);
        float z = 0.0f;
        waypoints.AddBack(Skyhaul::CreateKitchenWaypoint(Vector3{0.0f, 0.0f, z, 0.0f}));
        for (int row = 0; row < kRows; ++row) {
            if (row == kRows / 2)
                waypoints.AddBack(
                    Skyhaul::CreatePantryWaypoint(Vector3{0.0f, 0.0f, z -= 1.0f, 0.0f}, "Pantry"));
            waypoints.AddBack(Skyhaul::CreateCabinWaypoint(Vector3{0.0f, 0.0f, z -= 1.0f, 0.0f}, row, z));
        }
        cart.SetupWaypoints(&waypoints);
        cart.AddMoveListener(
            [this](bool, int32_t rowNr, uint32_t, std::string_view) { rowsPassed += rowNr; });
    }

    // The script module makes the Lua state current; the bus lives in it.
    Orvane::CScriptModule scripts;
    Orvane::CEventDispatcher dispatcher;
    Skyhaul::EventHelper bus;
    Skyhaul::WaypointSet waypoints;
    Skyhaul::Cart cart;
    long rowsPassed = 0;
};

World* g_World = nullptr;
long g_SetupAllocations = 0;

// The cart turns at either end; the turn is part of the measured frame, as a player's tap would be.
void CartFrame()
{
    Skyhaul::Cart& cart = g_World->cart;
    if (!cart.IsMoving()) {
        const auto& all = g_World->waypoints.GetWaypoints();
        cart.MoveToWaypoint(cart.GetCurrentWaypoint() == all.front() ? all.back() : all.front(), false);
    }
    cart.Update(kFrame);
}

struct Baseline
{
    float start = 0.0f;
    float target = -31.0f;
    float clock = 0.0f;
    float z = 0.0f;
    std::array<float, kRows> rowZ{};
    std::array<float, kRows> rows{};
    std::array<float, 2> groups{};
};

Baseline g_Baseline;

void BaselineFrame()
{
    Baseline& b = g_Baseline;
    const float distance = std::fabs(b.target - b.start);
    const float speed = std::min(4.0f, std::max(1.0f, distance / 0.4f));
    b.clock += kFrame;
    const float rest = 1.0f - b.clock * speed / distance;
    const float eased = distance * (1.0f - rest * rest * rest * rest * rest);
    b.z = b.target < b.start ? b.start - eased : b.start + eased;
    for (int row = 0; row < kRows; ++row)
        b.rows[row] = std::min(1.0f, std::max(0.0f, (1.0f - std::fabs(b.rowZ[row] - b.z)) / 2.0f));
    b.groups[0] = std::min(1.0f, std::max(0.0f, b.z + 1.0f));
    b.groups[1] = std::min(1.0f, std::max(0.0f, 1.0f - std::fabs(b.z + 16.0f)));
    if (eased >= distance) {
        std::swap(b.start, b.target);
        b.clock = 0.0f;
    }
}

template <typename Frame> void Measure(benchmark::State& run, Frame frame)
{
    frame();
    const long before = g_Allocations.load();
    long steps = 0;
    for (auto _ : run) {
        frame();
        ++steps;
    }
    run.counters[kCounter] = steps ? static_cast<double>(g_Allocations.load() - before) / steps : 0.0;
}

void BM_CartStep(benchmark::State& run)
{
    Measure(run, CartFrame);
    benchmark::DoNotOptimize(g_World->rowsPassed);
}
BENCHMARK(BM_CartStep);

void BM_BaselineStep(benchmark::State& run)
{
    for (int row = 0; row < kRows; ++row)
        g_Baseline.rowZ[row] = -1.0f - row - (row >= kRows / 2 ? 1.0f : 0.0f);
    Measure(run, BaselineFrame);
    benchmark::DoNotOptimize(g_Baseline.rows);
}
BENCHMARK(BM_BaselineStep);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        World world;
        g_SetupAllocations = g_Allocations.load();
        g_World = &world;
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("Ratio of time to the plain eased step and mix:\n");
        reporter.PrintRatio("cart frame step / plain step", "BM_CartStep", "BM_BaselineStep");
        std::printf("Heap allocations per step:\n");
        Bench::RatioReporter::Print("cart frame step", reporter.CounterMedian("BM_CartStep", kCounter));
        Bench::RatioReporter::Print("plain step", reporter.CounterMedian("BM_BaselineStep", kCounter));
        // The set-up's own allocations show that the counter is live.
        std::printf("  (the plane's set-up made %ld)\n", g_SetupAllocations);
        if (world.rowsPassed == 0)
            std::printf("  (the cart passed no row)\n");
        g_World = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

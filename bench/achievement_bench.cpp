// The achievement manager on one "Serve" event of a drink, sent through the game event bus with 200
// achievements configured (every kind, goals out of reach, so that each serve raises the drinks
// counter and reports it to every achievement without unlocking one), against the same send to one
// handler that does nothing.
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/sh_GameData.h"

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/ovScriptModule.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace
{
constexpr int kAchievements = 200;
constexpr int kDrinksKind = 9;
constexpr int kGoalOutOfReach = 2000000000;

class DoNothing : public Skyhaul::EventHandler
{
public:
    DoNothing() : EventHandler("DoNothing") {}
    int32_t HandleEvent(const Orvane::CEvent&) override { return 1; }
};

struct World
{
    World()
    {
        bus.Init(Skyhaul::EventHelper::kFirstGameId, &dispatcher);
        nlohmann::json achievements = nlohmann::json::object();
        for (int id = 1; id <= kAchievements; ++id)
            achievements[std::to_string(id)] = {{"id", Skyhaul::AchievementManager::GetCounterName(
                                                           id % Skyhaul::AchievementManager::kKindCount)},
                                                {"count", kGoalOutOfReach}};
        nlohmann::json config = {{"achievements", std::move(achievements)}};
        Skyhaul::GameData::SetGameConfig(config);
    }

    // The script module makes the Lua state current; the bus lives in it.
    Orvane::CScriptModule scripts;
    Orvane::CEventDispatcher dispatcher;
    Skyhaul::EventHelper bus;
    Skyhaul::GameData data;
};

World* g_World = nullptr;

void SendServe()
{
    Skyhaul::EventHelper::SendEvent("Serve", "Type", 4.0f);
}

void BM_ServeToAchievements(benchmark::State& run)
{
    Skyhaul::AchievementManager manager;
    manager.Init();
    manager.LoadConfig();
    for (auto _ : run)
        SendServe();
    if (manager.GetAchievements().size() != kAchievements ||
        g_World->data.GetAchievementCounter(kDrinksKind) <= 0)
        run.SkipWithError("the achievements counted nothing");
}
BENCHMARK(BM_ServeToAchievements);

void BM_ServeToNothing(benchmark::State& run)
{
    DoNothing handler;
    handler.RegisterAsEventHandler();
    handler.SubscribeToEvent("Serve");
    for (auto _ : run)
        SendServe();
    handler.UnregisterAsEventHandler();
}
BENCHMARK(BM_ServeToNothing);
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
        std::printf("Ratio of time per \"Serve\" event to a handler that does nothing:\n");
        reporter.PrintRatio("200 achievements / nothing", "BM_ServeToAchievements", "BM_ServeToNothing");
        g_World = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

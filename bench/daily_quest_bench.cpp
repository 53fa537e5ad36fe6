// The daily quest manager on one "Serve" event of item 5, sent through the game event bus, the service
// clock a second on at every event, with ten active quests (three of them timed over 30, 60 and 90 s on
// that item, goals out of reach, so that every serve is recorded for each of them and none completes),
// against the same send to one handler that does nothing. Each run is 10,000 events; besides the ratio
// it prints the timed records the manager then keeps.
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Quests/sh_DailyQuestManager.h"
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
constexpr int kEvents = 10000;
constexpr int kQuests = 10;
constexpr int kGoalOutOfReach = 2000000000;
constexpr int kTimedSpans[] = {30, 60, 90};
constexpr int64_t kStartMs = 1781524800000;

class DoNothing : public Skyhaul::EventHandler
{
public:
    DoNothing() : EventHandler("DoNothing") {}
    int32_t HandleEvent(const Orvane::CEvent&) override { return 1; }
};

nlohmann::json QuestData()
{
    nlohmann::json today = nlohmann::json::object();
    for (int quest = 0; quest < kQuests; ++quest) {
        nlohmann::json progress = {{"event", "Serve"}, {"ItemID", quest < 3 ? 5 : quest}, {"value", 0}};
        if (quest < 3)
            progress["perTime"] = kTimedSpans[quest];
        today["quest_" + std::to_string(quest)] = {
            {"tier", quest}, {"goal", kGoalOutOfReach}, {"progress", std::move(progress)}};
    }
    return {{"today", std::move(today)}};
}

struct World
{
    World()
    {
        bus.Init(Skyhaul::EventHelper::kFirstGameId, &dispatcher);
        data.SetDailyQuestsActive(true);
    }

    // The script module makes the Lua state current; the bus lives in it.
    Orvane::CScriptModule scripts;
    Orvane::CEventDispatcher dispatcher;
    Skyhaul::EventHelper bus;
    Skyhaul::GameData data;
    size_t timedRecords = 0;
};

World* g_World = nullptr;

void SendServe(int64_t second)
{
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kStartMs + second * 1000);
    Skyhaul::EventHelper::SendEvent("Serve", "Categories", 1.0f, "ItemID", 5.0f);
}

void BM_ServeToDailyQuests(benchmark::State& run)
{
    Skyhaul::DailyQuestManager manager;
    manager.Init();
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(kStartMs);
    manager.ApplyQuestData(QuestData());
    int64_t second = 0;
    for (auto _ : run)
        SendServe(++second);
    g_World->timedRecords = manager.GetTimedRecordCount();
    if (manager.GetActiveQuests().size() != kQuests || g_World->timedRecords == 0)
        run.SkipWithError("the quests recorded nothing");
}
BENCHMARK(BM_ServeToDailyQuests)->Iterations(kEvents);

void BM_ServeToNothing(benchmark::State& run)
{
    DoNothing handler;
    handler.RegisterAsEventHandler();
    handler.SubscribeToEvent("Serve");
    int64_t second = 0;
    for (auto _ : run)
        SendServe(++second);
    handler.UnregisterAsEventHandler();
}
BENCHMARK(BM_ServeToNothing)->Iterations(kEvents);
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
        reporter.PrintRatio("10 daily quests, 3 timed / nothing", "BM_ServeToDailyQuests",
                            "BM_ServeToNothing");
        std::printf("Timed records kept after %d events: %zu\n", kEvents, world.timedRecords);
        g_World = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}

// A reply of 100 rewards and 100 complex events through the reward and event modules with the game's
// reward and event managers listening, the reward manager's copies then run from the main-thread task
// queue, against the same reply through the modules of a client nobody listens to. Each round's reply
// replaces the whole set of the one before, so that every entry is created and every old one removed.
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Event.h"
#include "Nimbrel/Modules/Reward.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Src/Quests/RewardRig.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/sh_GameData.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace
{
using nlohmann::json;

constexpr int kRewards = 100;
constexpr int kEvents = 100;
constexpr int kFinalRankCode = 10;
constexpr int kGiftCode = 5;

// Successive rounds alternate between the suffixes "-0" and "-1", so their identifiers have none
// in common: round 0 sends "reward-0-0", round 1 "reward-0-1", and round 2 the first set again.
json Reply(int round)
{
    const std::string suffix = "-" + std::to_string(round % 2);
    json rewards = json::array();
    for (int i = 0; i < kRewards; ++i)
        rewards.push_back({{"rid", "reward-" + std::to_string(i) + suffix},
                           {"code", kFinalRankCode},
                           {"data", {{"loc", 1 + i % 3}, {"rank", i + 1}, {"reward", {{"gems", 5}}}}}});
    json events = json::array();
    for (int i = 0; i < kEvents; ++i)
        events.push_back({{"eid", "event-" + std::to_string(i) + suffix},
                          {"code", kGiftCode},
                          {"action", 1},
                          {"flag", "coins"},
                          {"value", 100 + i},
                          {"typeName", "GIFT"}});
    return {{"rewards", rewards}, {"events", events}, {"stamp", 1700000000000}};
}

// The client nobody listens to.
struct Plain
{
    // The manager is constructed from the listener and the platform, so both are declared before
    // it and are destroyed after it.
    Plain() : manager(&listener, platform) {}
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    Nimbrel::Manager manager;
};

// Hands the reply straight to the two modules, without a request being sent, so no transport is in
// the time. Both modules read the same response object, rewards first.
void Respond(Nimbrel::Manager& client, const json& reply)
{
    Nimbrel::Utils::ResponseBuilder builder(nullptr, nullptr);
    Nimbrel::Utils::RequestData request;
    Nimbrel::Utils::ResponseData response(&builder, "ok", reply, request);
    client.GetModule<Nimbrel::Modules::Reward>()->OnResponse(&response);
    client.GetModule<Nimbrel::Modules::Event>()->OnResponse(&response);
}

void BM_ServiceReply(benchmark::State& state)
{
    // Static because the library may call this function several times; the game data, the managers
    // and the client are set up once and keep their state between calls. The initialiser of events
    // also makes sure that Init runs once.
    static Skyhaul::GameData data;
    static TestSupport::RewardRig rig;
    static Skyhaul::NimbrelEventManager* events = [] {
        auto* manager = Skyhaul::Manager::Get<Skyhaul::NimbrelEventManager>();
        manager->Init();
        return manager;
    }();
    static Plain plain;
    // Both replies are made in advance, so that composing the JSON is not measured.
    const json replies[2] = {Reply(0), Reply(1)};
    int round = 0;
    size_t work = 0;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state,
        [&] {
            Respond(rig.Client(), replies[round % 2]);
            // The queued tasks have to run before the lookups below, since the reward manager's
            // copies are made in them.
            rig.RunTasks();
            // Taken before round is advanced, because it has to name the reply just sent. Only
            // this side advances round.
            const std::string suffix = "-" + std::to_string(round % 2);
            ++round;
            // Adding the result to work keeps this lookup from being optimised away.
            work += rig.rewards->FindReward("reward-0" + suffix) != nullptr;
            // Finding the last reward and the last event, number 99 of 0 to 99, shows that both
            // managers took in the reply up to its end.
            return rig.rewards->FindReward("reward-99" + suffix) != nullptr &&
                   events->FindEvent("event-99" + suffix) != nullptr;
        },
        [&] {
            Respond(plain.manager, replies[round % 2]);
            work += plain.manager.GetModule<Nimbrel::Modules::Event>()->GetFactory()->items.size();
        },
        [] {}, "the managers did not keep the reply");
    // The totals are in seconds over the whole run, so this gives microseconds per iteration for
    // each side.
    state.counters["modules_us"] = 1e6 * totals.baselineSeconds / static_cast<double>(state.iterations());
    state.counters["managers_us"] = 1e6 * totals.measuredSeconds / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(work);
}
}

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_ServiceReply", BM_ServiceReply)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    // An unknown argument ends the program with code 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratio of the game's reward and event managers to the client's modules alone:\n");
    reporter.PrintPairedRatio("100 rewards and 100 events through the listeners and the task queue / the "
                              "modules' OnResponse",
                              "BM_ServiceReply");
    benchmark::Shutdown();
    return 0;
}

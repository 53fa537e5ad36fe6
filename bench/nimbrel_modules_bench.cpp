// The game-services client's data modules on one full reply, against a plain nlohmann-json parse of
// the reply's text. The reply carries every list at a size a player meets: 50 offers, 50 events, 20
// rewards, 10 leaderboards, 10 messages and 5 interstitials, and update data in each of 20 command
// results; every tenth entry changes from one reply to the next. It goes through every module's
// OnResponse, the offer and leaderboard modules storing their lists each time. Both sides run
// alternately in every iteration; the ratio of their times is the figure.
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/BaseModule.h"
#include "Nimbrel/Modules/Event.h"
#include "Nimbrel/Modules/Leaderboard.h"
#include "Nimbrel/Modules/Offer.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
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

constexpr int kOffers = 50;
constexpr int kEvents = 50;
constexpr int kRewards = 20;
constexpr int kBoards = 10;
constexpr int kMessages = 10;
constexpr int kInterstitials = 5;
// Used twice: as the number of command results in a reply and as the number of commands in the
// request, which have to correspond.
constexpr int kResults = 20;

struct World
{
    // The manager is declared last, so the platform and the listener it is given are built before
    // it and destroyed after it.
    World() : manager(&listener, platform) {}
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    Nimbrel::Manager manager;
};

std::string Id(const char* kind, int i)
{
    return std::string(kind) + "-" + std::to_string(i);
}

// Builds the same entries with the same ids for every round; only the versioned values, the
// command results' coins and the two list ids depend on it. Rounds 1 and 2 give texts of equal
// length, since each number that differs keeps its digit count.
json Reply(int round)
{
    // Entry 10 carries the round and entry 11 carries 0. Among 50 offers five change, among 10
    // messages just the first.
    auto version = [round](int i) { return i % 10 == 0 ? round : 0; };
    // An offer's data is a string that itself holds JSON, unlike a reward's, which is a nested
    // object; the plain parse leaves such a string unparsed.
    json offers = json::array();
    for (int i = 0; i < kOffers; ++i)
        offers.push_back({{"oid", Id("offer", i)},
                          {"code", i % 3},
                          {"start", 1700000000000 + i},
                          {"end", 1700600000000 + i},
                          {"data", R"({"sku":"bundle_)" + std::to_string(i) + R"(","price":4.99,"coins":)" +
                                       std::to_string(1000 + version(i)) + "}"}});
    json events = json::array();
    for (int i = 0; i < kEvents; ++i) {
        json event = {{"eid", Id("event", i)}, {"code", 10 + i % 5}};
        // Half of the events carry an action with a value. Every tenth index is even, so each
        // event that changes is one of these.
        if (i % 2 == 0)
            event.update({{"action", 3}, {"flag", "loot"}, {"value", {{"box", version(i)}, {"gems", 5}}}});
        events.push_back(event);
    }
    json rewards = json::array();
    for (int i = 0; i < kRewards; ++i)
        rewards.push_back({{"rid", Id("reward", i)},
                           {"code", i % 4 == 0 ? 1 : 20},
                           {"tot", 7},
                           {"data", {{"item", "fuel-" + std::to_string(version(i))}, {"day", i % 7}}}});
    json boards = json::array();
    for (int i = 0; i < kBoards; ++i) {
        json board = {{"lid", Id("board", i)},
                      {"name", "Harbour cup " + std::to_string(version(i))},
                      {"data", R"({"prize":"gold"})"},
                      {"start", 1700000000000},
                      {"end", 1700086400000}};
        // Boards 0, 3, 6 and 9 get a registration stamp; of these, 0 and 6 have exists set to true
        // and 3 and 9 to false.
        if (i % 3 == 0)
            board.update({{"reg", 1700000000000}, {"exists", i % 2 == 0}});
        boards.push_back(board);
    }
    json messages = json::array();
    // In nlohmann's initialiser lists, a list of pairs that each start with a string becomes an
    // object, and any other list an array. Each button is therefore an object and buttons an array
    // of two; one pair of braces fewer would change the shape.
    for (int i = 0; i < kMessages; ++i)
        messages.push_back({{"mid", Id("message", i)},
                            {"title", "News " + std::to_string(version(i))},
                            {"body", "A new tournament starts at the harbour this weekend."},
                            {"buttons", {{{"bid", 1}, {"name", "Play"}}, {{"bid", 2}, {"name", "Later"}}}}});
    // These have no versioned field, so they are identical in every reply.
    json interstitials = json::array();
    for (int i = 0; i < kInterstitials; ++i)
        interstitials.push_back({{"id", Id("page", i)},
                                 {"app_id", "com.example.app" + std::to_string(i)},
                                 {"scheme", "example" + std::to_string(i)},
                                 {"content_url", "https://pages.example/" + std::to_string(i)}});
    // The coins include the round for each result, so all 20 differ between replies: result 0 goes
    // from 1001 to 1002.
    json results = json::array();
    for (int i = 0; i < kResults; ++i)
        results.push_back(
            {{"ud", {{"coins", 1000 + i + round}, {"level", 12}, {"xp", {{"total", 5000 + i}}}}}});
    return {{"ccrd", results},
            {"offers", offers},
            {"ocid", "offers-" + std::to_string(round)},
            {"events", events},
            {"rewards", rewards},
            {"lboards", boards},
            {"lcid", "boards-" + std::to_string(round)},
            {"messages", messages},
            {"interstitials", interstitials},
            {"stamp", 1700000000000}};
}

void BM_Modules(benchmark::State& state)
{
    // The library may call this function several times while it settles the number of iterations;
    // the static world keeps the modules' entries across those calls.
    static World world;
    Nimbrel::Manager& manager = world.manager;
    // Both replies and their texts are made before the timing starts. They alternate, so each
    // reply differs from the one before it.
    const json replies[2] = {Reply(1), Reply(2)};
    const std::string texts[2] = {replies[0].dump(), replies[1].dump()};
    Nimbrel::Utils::RequestData request;
    // The request needs one command for each result in the reply. at() throws if the manager has
    // fewer than 20 commands.
    for (int i = 0; i < kResults; ++i)
        request.AddCommand(manager.GetCommands().at(static_cast<size_t>(i)), nullptr, nullptr);
    auto& offers = *manager.GetModule<Nimbrel::Modules::Offer>();
    auto& events = *manager.GetModule<Nimbrel::Modules::Event>();
    auto& boards = *manager.GetModule<Nimbrel::Modules::Leaderboard>();
    int round = 0;
    size_t work = 0;
    const Bench::AlternateTotals totals = Bench::Alternate(
        state,
        [&] {
            // The response is built from an already parsed reply, so the client's side measures
            // the modules' work and not a parse.
            Nimbrel::Utils::ResponseData response(nullptr, "ok", replies[round % 2], request);
            for (Nimbrel::Modules::BaseModule* module : manager.GetModules())
                module->OnResponse(&response);
            ++round;
            work += offers.GetFactory()->items.size() + events.GetFactory()->items.size();
            // Ids repeat from reply to reply, so the sizes must stay at 50, 50 and 10: a lost
            // entry or one added twice fails the run. The stored data must not be empty, which
            // shows that saving took place.
            return offers.GetFactory()->items.size() == kOffers &&
                   events.GetFactory()->items.size() == kEvents &&
                   boards.GetFactory()->items.size() == kBoards && !world.platform.stored.empty();
        },
        [&] { work += json::parse(texts[round % 2]).size(); }, [] {}, "the modules failed");
    // The totals cover all iterations and are in seconds: 0.05 s over 100 iterations gives 500
    // microseconds.
    state.counters["baseline_us"] = 1e6 * totals.baselineSeconds / static_cast<double>(state.iterations());
    state.counters["client_us"] = 1e6 * totals.measuredSeconds / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(work);
}
}

int main(int argc, char** argv)
{
    // The same name is passed to PrintPairedRatio below; the two have to change together.
    benchmark::RegisterBenchmark("BM_Modules", BM_Modules)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratio of the client to a plain library on the same bytes:\n");
    reporter.PrintPairedRatio("a full reply through the modules / nlohmann parse", "BM_Modules");
    benchmark::Shutdown();
    return 0;
}

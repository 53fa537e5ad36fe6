// The offer manager's frame with ten running offers that tick, against ten plain Lua calls of the same
// Tick functions; and the shop's reward question, which runs the offer's script chunk again each time,
// against reading inApp.reward.coins from the module the offer already built.
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/sh_ServerManager.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kOffers = 10;
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kScript = "Script:Offers.Bench";
// Tick does nothing but add one to a counter, so the frame benchmark weighs the cost of reaching
// and calling it, not work inside it. The reward table is what the baseline of the reward
// benchmark walks down to, ending at coins = 250.
constexpr const char* kModule = R"(
local M = {ticks = 0, inApp = {reward = {coins = 250, gems = 0}}}
function M.Created(data, manager) end
function M.Removed() end
function M.Tick(dt) M.ticks = M.ticks + 1 end
return M
)";

// The offers' script as a resource in a folder of the run's own, in front of the file system.
std::string ScriptFolder()
{
    // mkdtemp overwrites the six X characters in place, which is why it gets the string's own
    // writable buffer; afterwards folder holds the real name.
    std::string folder = (std::filesystem::temp_directory_path() / "skyhaul-offers-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        std::abort();
    // Both streams are temporaries, closed at the end of their statement, so the files are written
    // out before the folder is mounted.
    std::ofstream(folder + "/bench_offer.lua") << kModule;
    std::ofstream(folder + "/bench_offer.res")
        << R"(<Resources><Directory Path="" ExplicitDir="True"><Script Name=")" << kScript
        << R"(" FileName="bench_offer"/></Directory></Resources>)";
    return folder + "/";
}

struct Offers
{
    // Runs after all the members below are built. The volume has to be mounted before
    // LoadDescriptors, which asks for bench_offer.res by its bare name.
    Offers()
    {
        Plinth::VirtualFileSystem::Mount(&volume, Plinth::VirtualFileSystem::kMountFront);
        assets.SetContext(&context, &dispatcher);
        if (!assets.Init())
            std::abort();
        Skyhaul::ResourceHelper::SetResourceManager(assets.GetResourceManager());
        assets.GetResourceManager()->LoadDescriptors("bench_offer.res", nullptr);
        Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
        // Held by pointer so that it is built here, after the assets and the bridge are set up,
        // and not along with the other members.
        server = std::make_unique<Skyhaul::ServerManager>();
        manager.Init();
        // Ids run from 1 to 10 and serve again below as the integer keys of the Lua table Offers.
        for (int id = 1; id <= kOffers; ++id) {
            Skyhaul::Offers::OfferData offer;
            offer.id = id;
            offer.data = {{"script", kScript}, {"contentAvailable", "false"}};
            offer.script = kScript;
            offer.deletable = true;
            server->SetOffer(id, offer);
            server->CheckOfferDLC(id);
            manager.ProcessOffer(id);
            if (!manager.HasOffer(id))
                std::abort();
        }
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        lua_getglobal(l, "Offers");
        for (int id = 1; id <= kOffers; ++id) {
            lua_rawgeti(l, -1, id);
            lua_getfield(l, -1, "Tick");
            // luaL_ref takes the function off the stack, so the pop after it removes the offer's
            // module and leaves Offers on top for the next id. The reference lets the baseline
            // fetch the function without going through the tables.
            ticks.push_back(luaL_ref(l, LUA_REGISTRYINDEX));
            lua_pop(l, 1);
        }
        lua_rawgeti(l, -1, 1);
        module = luaL_ref(l, LUA_REGISTRYINDEX);
        lua_pop(l, 1);
    }

    // Members are built in this order: folder must stay ahead of volume, which is constructed from
    // its characters.
    TestSupport::GameDataRig rig;
    std::string folder = ScriptFolder();
    CVolumeDir_Ios volume{folder.c_str()};
    Orvane::CEventDispatcher dispatcher;
    Orvane::CAppContext context;
    Orvane::CAssetModule assets{""};
    Skyhaul::Nimbrel_Helper bridge;
    std::unique_ptr<Skyhaul::ServerManager> server;
    Skyhaul::OfferManager manager;
    std::vector<int> ticks;
    int module = LUA_NOREF;
};

Offers& Shared()
{
    // Built on the first call and shared by both benchmarks. It is never deleted, so the registry
    // references stay usable until the process ends.
    static Offers* offers = new Offers;
    return *offers;
}

void BM_OfferFrame(benchmark::State& state)
{
    // Comes before the Lua state is fetched, and outside the timed loop, because the first
    // benchmark to run does the whole setup here.
    Offers& offers = Shared();
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    Bench::Alternate(
        state,
        [&] {
            offers.manager.Update(kFrame);
            return offers.manager.HasOffer(kOffers);
        },
        [&] {
            for (int tick : offers.ticks) {
                lua_rawgeti(l, LUA_REGISTRYINDEX, tick);
                lua_pushnumber(l, kFrame);
                // One argument and no results: a successful call leaves the stack as it was before
                // the push.
                lua_pcall(l, 1, 0, 0);
            }
        },
        [] {}, "an offer stopped running");
}

void BM_RewardQuestion(benchmark::State& state)
{
    Offers& offers = Shared();
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    lua_Integer read = 0;
    Bench::Alternate(
        state, [&] { return offers.manager.OfferRewardHasCoins(1); },
        [&] {
            // Four values are pushed, the module, inApp, reward and coins, and the pop of four
            // clears them. Offer 1 is asked on both sides. Each pass adds 250 to read, so four
            // passes make 1000.
            lua_rawgeti(l, LUA_REGISTRYINDEX, offers.module);
            lua_getfield(l, -1, "inApp");
            lua_getfield(l, -1, "reward");
            lua_getfield(l, -1, "coins");
            read += lua_tointeger(l, -1);
            lua_pop(l, 4);
        },
        [] {}, "the offer's reward lost its coins");
    // Keeps the sum in use, so that the compiler cannot drop the reads that feed it.
    benchmark::DoNotOptimize(read);
}
}

int main(int argc, char** argv)
{
    // One iteration holds both sides, so the library's own clock would count them together; manual
    // time takes the figure set for the iteration instead.
    benchmark::RegisterBenchmark("BM_OfferFrame", BM_OfferFrame)->UseManualTime();
    benchmark::RegisterBenchmark("BM_RewardQuestion", BM_RewardQuestion)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratios of the offer manager to plain Lua:\n");
    reporter.PrintPairedRatio("OfferManager::Update with ten ticking offers / ten Lua calls of their Tick",
                              "BM_OfferFrame");
    reporter.PrintPairedRatio("OfferRewardHasCoins / reading inApp.reward.coins of the built module",
                              "BM_RewardQuestion");
    benchmark::Shutdown();
    return 0;
}

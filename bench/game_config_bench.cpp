// The content helper's handling of the game configuration, over a game-services client that is never
// started (its storage a fresh folder) and the game event bus.
//
// BM_ParseInstallGameConfig: a generated configuration of about 1 MB (50 locations of 50 levels with
// their thresholds and star rewards, tasks and upgrades, the start values and the locations' package
// lists) as the local "game-config.json", read, parsed and installed by ParseGameConfig with four
// "GameConfigLoaded" handlers reading the document, then ApplyStartValues and ParseLocationPackages.
// The baseline is a plain nlohmann-json parse of the same file, read the same way.
//
// BM_VerifyAllLocations: 20 MB of package files, two of 2.5 MB for each of four downloadable
// locations, listed in the content list with their MD5, checked by VerifyAllLocations. The baseline
// reads the same files in the same blocks of 4,096 bytes through the same MD5 code and compares the
// digests.
//
// Both sides run alternately in every iteration; the ratio of their times is the figure.
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Log.h"
#include "Plinth/MD5.h"
#include "Src/Content/GameConfigReader.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/sh_GameData.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/ovScriptModule.h"

#include "Alternate.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
namespace fs = std::filesystem;
using Skyhaul::DLC_Helper;

// Times two jobs of DLC_Helper against plain code that reads the same files. One World, made on
// first use, holds the event bus, the client and a temporary folder with the package files. Both
// benchmarks share it, and each writes its own configuration to the same path before it parses.
// The generators work from fixed formulas, so repeated runs see the same input. Each benchmark
// does its set-up untimed, hands its two sides to Bench::Alternate, then checks the counts
// gathered on the way, and main prints the ratios.
constexpr int kConfigLocations = 50;
constexpr int kConfigLevels = 50;
constexpr int kConfigTasks = 30;
constexpr int kConfigUpgrades = 36;
constexpr int kUpgradeSteps = 8;
constexpr int kPackageLocations = 4;
// 2.5 * 1024 * 1024 bytes, exactly 640 blocks of kHashBlock, so a package is read in full blocks
// with no short one at the end.
constexpr size_t kPackageSize = 2621440;
constexpr size_t kHashBlock = 4096;
constexpr const char* kPackageSuffixes[] = {".P00.zip", ".PK2.zip"};

// Drops the log text, so that writing it out does not enter the timed work.
void GameConfigBenchQuietLog(const char*, void*) {}

// Two lower-case digits a byte, the high half first: 0x3f gives "3f", and the 16 bytes of an MD5
// give 32 digits. The content list's hashes and the baseline's digests both come from here, so
// they compare as plain strings.
std::string GameConfigBenchHex(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// Location 3 with ".P00.zip" gives "DLC_LOC03.P00.zip". The configuration's package lists, the
// content list and the files on disk all take their names from here, which is what ties them
// together.
std::string PackageName(int location, const char* suffix)
{
    char name[32];
    std::snprintf(name, sizeof name, "DLC_LOC%02d%s", location, suffix);
    return name;
}

// The thresholds keep low < medium < high by being multiples of one base: location 2, level 3 has
// base 100 + 14 + 39 = 153, so 153, 306 and 459. Its fuel is 1 + 3 % 3 = 1 and its third star
// gives 1 + 3 % 2 = 2 gems.
json LevelEntry(int location, int level)
{
    const int base = 100 + 7 * location + 13 * level;
    return {{"low", base},
            {"medium", base * 2},
            {"high", base * 3},
            {"fuel", 1 + level % 3},
            {"levelStarReward",
             {{"1", {{"coins", 10 + level}}}, {"2", {{"fuel", 1}}}, {"3", {{"gems", 1 + level % 2}}}}}};
}

// One location in full size: 50 levels, 30 tasks and 36 upgrades of 8 steps. Levels and tasks are
// objects keyed by their number as text, counted from 1, not arrays.
json LocationEntry(int location)
{
    json levels = json::object();
    for (int level = 1; level <= kConfigLevels; ++level)
        levels[std::to_string(level)] = LevelEntry(location, level);
    json tasks = json::object();
    // Count and Coins are numbers written as strings, so a reader of tasks has to convert them,
    // unlike the numeric fields of the levels.
    for (int task = 1; task <= kConfigTasks; ++task)
        tasks[std::to_string(task)] = {
            {"TaskId", "loc" + std::to_string(location) + "_task_" + std::to_string(task)},
            {"Event", task % 2 ? "Serve" : "CollectStars"},
            {"Name", "Coffee"},
            {"Count", std::to_string(3 + task)},
            {"Coins", std::to_string(20 * task)}};
    json upgrades = json::object();
    for (int upgrade = 1; upgrade <= kConfigUpgrades; ++upgrade) {
        // The steps are an array, so step 1 is at index 0. The gem price is an integer division: 0
        // for steps 1 and 2, 1 for steps 3 to 5, 2 for steps 6 to 8.
        json steps = json::array();
        for (int step = 1; step <= kUpgradeSteps; ++step)
            steps.push_back({{"coins", 50 * step * upgrade}, {"gems", step / 3}, {"time", 60 * step}});
        upgrades["upgrade_" + std::to_string(upgrade)] = {{"levels", steps}, {"unlockLevel", upgrade}};
    }
    // The stars are multiplied before they are halved: 0 for location 1, 3 * 1 * 50 / 2 = 75 for
    // location 2, 3675 for location 50. Location 1 is the one that is not downloadable.
    return {{"stars", 3 * (location - 1) * kConfigLevels / 2},
            {"downloadable", location > 1},
            {"moneyToCoinsMultiplier", 0.5},
            {"levels", levels},
            {"alternativeLevels", {{"2", {{"tag", "alt_level_2"}}}}},
            {"tasks", tasks},
            {"upgrades", upgrades}};
}

json StartValues()
{
    return {{"coins", 120}, {"gems", 7}, {"fuel", 5}, {"smiles", 2}};
}

// The packages are named for all 50 locations, but no files are made for them here: the parse
// benchmark installs the lists without checking any package.
json LargeGameConfig()
{
    json locations = json::object();
    json packages = json::object();
    for (int location = 1; location <= kConfigLocations; ++location) {
        locations[std::to_string(location)] = LocationEntry(location);
        json names = json::array();
        for (const char* suffix : kPackageSuffixes)
            names.push_back(PackageName(location, suffix));
        packages[std::to_string(location)] = names;
    }
    return {{"startvalues", StartValues()},
            {"hbidRewardST", {{"level", 6}}},
            {"locations", locations},
            {"DLC", {{"location", packages}}}};
}

// The small configuration of the verify benchmark. Unlike in LargeGameConfig, location 1 is
// downloadable too, so that all four locations with files on disk take part in the check.
json PackageGameConfig()
{
    json locations = json::object();
    json packages = json::object();
    for (int location = 1; location <= kPackageLocations; ++location) {
        locations[std::to_string(location)] = {{"stars", 10 * location}, {"downloadable", true}};
        json names = json::array();
        for (const char* suffix : kPackageSuffixes)
            names.push_back(PackageName(location, suffix));
        packages[std::to_string(location)] = names;
    }
    return {{"startvalues", StartValues()}, {"locations", locations}, {"DLC", {{"location", packages}}}};
}

// Bytes that differ from file to file.
std::string PackageBytes(uint32_t seed)
{
    std::string bytes(kPackageSize, '\0');
    // Unsigned arithmetic wraps at 32 bits. The odd multiplier maps different seeds to different
    // starting states.
    uint32_t state = seed * 2654435761u + 12345u;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The baseline's digest: the same reads and the same MD5 the client's check does.
std::string PlainFileMd5(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    // A file that can't be opened gives an empty text, which equals no 32-digit hash, so the
    // caller's count of matches falls short and the benchmark reports it.
    if (!file)
        return std::string();
    Plinth::MD5 md5;
    md5.Init();
    uint8_t block[kHashBlock];
    size_t read = 0;
    while ((read = std::fread(block, 1, sizeof block, file)) != 0)
        md5.Update(block, static_cast<int32_t>(read));
    std::fclose(file);
    uint8_t digest[Plinth::MD5::kDigestSize];
    md5.Final(digest);
    return GameConfigBenchHex(digest, sizeof digest);
}

using ConfigReader = TestSupport::GameConfigReader;

// Everything both benchmarks need, built once. The client is given the listener and the platform
// by reference, so they are declared before it and outlive it.
struct World
{
    World() { open = Open(); }
    ~World()
    {
        // The client goes before its storage folder is deleted. The error code keeps a failed
        // removal from throwing out of the destructor.
        client.reset();
        std::error_code error;
        fs::remove_all(root, error);
    }
    bool Open();
    bool WriteGameConfig(const std::string& text) const;

    // The script module makes the Lua state current; the bus lives in it.
    Orvane::CScriptModule scripts;
    Orvane::CEventDispatcher dispatcher;
    Skyhaul::EventHelper bus;
    Skyhaul::GameData data;
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    std::unique_ptr<Nimbrel::Manager> client;
    std::string root;
    std::string configPath;
    std::string largeConfig;
    json contentList;
    // Entry i of packageHashes is the digest of the file at entry i of packagePaths; Open appends
    // to both together.
    std::vector<std::string> packagePaths;
    std::vector<std::string> packageHashes;
    bool open = false;
};

// False when the temporary folder can't be made or the first package has the wrong size. The
// result stays in the member open, which each benchmark checks before it uses the client.
bool World::Open()
{
    bus.Init(Skyhaul::EventHelper::kFirstGameId, &dispatcher);
    Plinth::SetLogSink(&GameConfigBenchQuietLog, nullptr);
    char pattern[] = "/tmp/skyhaul-game-config-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    // mkdtemp has replaced the X's in pattern with the real name. The closing slash is needed
    // because later paths are appended to root directly.
    root = std::string(pattern) + "/";
    fs::create_directories(root + "DLC");
    platform.documentsFolder = root;
    platform.cachesFolder = root + "caches/";
    client = std::make_unique<Nimbrel::Manager>(&listener, platform);
    // Empty lists leave the client no hosts to probe and no addresses to ping.
    client->GetUtils()->SetProbeHosts({});
    client->GetUtils()->SetPingUrls({});
    client->GetConsole()->SetLogCallback([](int, const std::string&) { return true; });
    configPath = client->GetDLC()->GetDLCPath() + DLC_Helper::kGameConfigFile;
    // Built once here, so generating and dumping the document stays out of the timings.
    largeConfig = LargeGameConfig().dump();

    json files = json::object();
    for (int location = 1; location <= kPackageLocations; ++location) {
        for (const char* suffix : kPackageSuffixes) {
            const std::string name = PackageName(location, suffix);
            // The paths' count before this file is added, plus one, gives the eight files the
            // seeds 1 to 8.
            const std::string bytes = PackageBytes(static_cast<uint32_t>(packagePaths.size() + 1));
            const std::string path = root + Nimbrel::Context::DLC::GetLocalPath(name);
            std::ofstream(path, std::ios::binary) << bytes;
            // The digest is taken from the bytes in memory, not read back, so a file damaged on
            // its way to the disk shows up as a mismatch.
            Plinth::MD5 md5;
            md5.Init();
            md5.Update(bytes.data(), static_cast<int32_t>(bytes.size()));
            uint8_t digest[Plinth::MD5::kDigestSize];
            md5.Final(digest);
            packagePaths.push_back(path);
            packageHashes.push_back(GameConfigBenchHex(digest, sizeof digest));
            files[name] = {{"p", "locations"}, {"h", packageHashes.back()}, {"s", bytes.size()}};
        }
    }
    contentList = {{"cid", "bench"}, {"href", json::array()}, {"files", files}};
    return fs::file_size(packagePaths.front()) == kPackageSize;
}

// Truncation matters when the small configuration follows the large one: no tail of the old text
// may remain. The flush brings a failed open or write to light before anything parses the file.
bool World::WriteGameConfig(const std::string& text) const
{
    std::ofstream file(configPath, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file.flush());
}

// Whichever benchmark runs first builds the world, outside its timed part; it is destroyed after
// main returns.
World& TheWorld()
{
    static World world;
    return world;
}

void BM_ParseInstallGameConfig(benchmark::State& state)
{
    World& world = TheWorld();
    if (!world.open || !world.WriteGameConfig(world.largeConfig)) {
        state.SkipWithError("the client's storage or the configuration could not be made");
        return;
    }
    DLC_Helper helper(world.client->GetDLC());
    // An install replaces the previous document and frees it: the first timed one must not find the
    // small document of the other benchmark there.
    if (!helper.ParseGameConfig()) {
        state.SkipWithError("the configuration was not installed");
        return;
    }
    // The handlers are made after the untimed installation above, so that their calls can be
    // compared with the iteration count exactly.
    ConfigReader readers[] = {ConfigReader("locations"), ConfigReader("startvalues"), ConfigReader("DLC"),
                              ConfigReader("hbidRewardST")};
    size_t plainLocations = 0;
    Bench::Alternate(
        state,
        [&] {
            if (!helper.ParseGameConfig())
                return false;
            DLC_Helper::ApplyStartValues();
            helper.ParseLocationPackages();
            // The last location's list is asked for, so a parse that stopped early is noticed.
            return helper.GetLocationPackages(kConfigLocations) != nullptr;
        },
        [&] {
            std::ifstream file(world.configPath, std::ios::binary);
            const json document = json::parse(file, nullptr, true, false);
            plainLocations += document["locations"].size();
        },
        [] {}, "the configuration was not installed");
    benchmark::DoNotOptimize(plainLocations);
    for (const ConfigReader& reader : readers) {
        benchmark::DoNotOptimize(reader.seen);
        // One installation an iteration must reach each handler once: 20 iterations, 20 calls.
        // Otherwise the timed side did less than the ratio claims.
        if (!state.error_occurred() && reader.calls != static_cast<long>(state.iterations())) {
            state.SkipWithError("a GameConfigLoaded handler missed an installation");
            break;
        }
    }
    state.counters["config KB"] = static_cast<double>(world.largeConfig.size()) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.largeConfig.size()));
}

void BM_VerifyAllLocations(benchmark::State& state)
{
    World& world = TheWorld();
    if (!world.open || !world.client->GetDLC()->ParseDLC(world.contentList, false) ||
        !world.WriteGameConfig(PackageGameConfig().dump())) {
        state.SkipWithError("the content list or the configuration could not be made");
        return;
    }
    // The list's notice to the game's listener waits in the client's queue.
    world.client->Update(0.0f);
    DLC_Helper helper(world.client->GetDLC());
    if (!helper.ParseGameConfig()) {
        state.SkipWithError("the configuration was not installed");
        return;
    }
    // Done once before the timing, so the iterations measure the check alone.
    helper.ParseLocationPackages();
    size_t plainMatches = 0;
    Bench::Alternate(
        state,
        [&] {
            helper.VerifyAllLocations();
            for (int location = 1; location <= kPackageLocations; ++location) {
                const std::vector<DLC_Helper::PackageRecord>* records = helper.GetLocationPackages(location);
                if (!records || records->size() != 2)
                    return false;
                // Both packages must be ready at full size; a check that gave up early would
                // otherwise look fast.
                for (const DLC_Helper::PackageRecord& record : *records) {
                    if (record.state != DLC_Helper::Ready ||
                        record.size != static_cast<int64_t>(kPackageSize))
                        return false;
                }
            }
            return true;
        },
        [&] {
            for (size_t i = 0; i < world.packagePaths.size(); ++i)
                plainMatches += PlainFileMd5(world.packagePaths[i]) == world.packageHashes[i] ? 1 : 0;
        },
        [] {}, "a package was not found intact");
    // Eight matches an iteration are expected, 80 after 10 iterations. Fewer mean the baseline did
    // not hash the same content.
    if (!state.error_occurred() &&
        plainMatches != static_cast<size_t>(state.iterations()) * world.packagePaths.size())
        state.SkipWithError("the plain MD5 disagreed with the content list");
    // 8 * 2,621,440 = 20,971,520 bytes an iteration, the amount one side reads, not both.
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * world.packagePaths.size() * kPackageSize));
}
}

int main(int argc, char** argv)
{
    // An iteration holds both sides, so its own wall time would mix them; manual time lets the
    // loop report the time that counts.
    benchmark::RegisterBenchmark("BM_ParseInstallGameConfig", BM_ParseInstallGameConfig)->UseManualTime();
    benchmark::RegisterBenchmark("BM_VerifyAllLocations", BM_VerifyAllLocations)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Ratios to a plain nlohmann-json parse of the same file, and to a plain read and MD5 of the "
                "same 20 MB:\n");
    // The names must be those registered above, as the results are looked up by them.
    reporter.PrintPairedRatio("parse, install and read / plain parse", "BM_ParseInstallGameConfig");
    reporter.PrintPairedRatio("verify all locations / plain read and MD5", "BM_VerifyAllLocations");
    benchmark::Shutdown();
    return 0;
}

// Writes the fuzzer's input as the local "game-config.json" of one content helper, on the content
// context of a client that is never started (a content list of three package entries, no package file
// on disk) with the game event bus and a "GameConfigLoaded" handler that reads the new document, and
// installs it with ParseGameConfig. An installed document then goes through the start values, the
// location package lists, the readiness checks without hashing of locations 0 to 100, their download
// state, a mount of a few, the player data's location questions and the checked level reader. A crash, a
// leak, an escaping exception, an install that disagrees with a strict, depth-bounded JSON parse of the
// bytes (an object) or is not announced exactly once, package records that are not the document's list of
// names, a download in progress, a mount of a downloadable location (no package file exists), or a level
// taken with a negative value, falling thresholds or no fuel price is a finding.
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "FuzzSupport.h"
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Log.h"
#include "Src/Content/GameConfigReader.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Content/sh_GameConfigValues.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/sh_GameData.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using FuzzSupport::Check;
using nlohmann::json;
using Skyhaul::DLC_Helper;
using Skyhaul::GameData;

constexpr int32_t kLastAskedLocation = 100;
constexpr int32_t kMountedLocations[] = {0, 1, 2, 3, 99};
constexpr int32_t kAskedLocations[] = {-1, 0, 1, 2, 3, 50, 99, 100, 2147483647};

void QuietLog(const char*, void*) {}

struct Rig
{
    std::string configPath;
    std::unique_ptr<Orvane::LuaState> lua;
    Orvane::CEventDispatcher dispatcher;
    std::unique_ptr<Skyhaul::EventHelper> bus;
    std::unique_ptr<TestSupport::GameConfigReader> reader;
    std::unique_ptr<GameData> data;
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    std::unique_ptr<Nimbrel::Manager> client;
    std::unique_ptr<DLC_Helper> helper;

    Rig()
    {
        const std::string storage = FuzzSupport::MountTempDir("game-config");
        std::filesystem::create_directories(storage + "DLC");
        lua = std::make_unique<Orvane::LuaState>(true);
        bus = std::make_unique<Skyhaul::EventHelper>();
        bus->Init(Skyhaul::EventHelper::kFirstGameId, &dispatcher);
        reader = std::make_unique<TestSupport::GameConfigReader>("locations");
        data = std::make_unique<GameData>();
        platform.documentsFolder = storage;
        platform.cachesFolder = storage + "caches/";
        client = std::make_unique<Nimbrel::Manager>(&listener, platform);
        client->GetUtils()->SetProbeHosts({});
        client->GetUtils()->SetPingUrls({});
        client->GetConsole()->SetLogCallback([](int, const std::string&) { return true; });
        const json files = {
            {"DLC_LOC02.P00.zip", {{"p", "loc"}, {"h", "0123456789abcdef0123456789abcdef"}, {"s", 100}}},
            {"DLC_LOC02.PK2.zip", {{"p", "loc"}, {"h", "fedcba9876543210fedcba9876543210"}, {"s", 200}}},
            {"DLC_LOC03.PK2.zip", {{"p", "loc"}, {"s", 300}}},
        };
        Check(
            client->GetDLC()->ParseDLC({{"cid", "fuzz"}, {"href", json::array()}, {"files", files}}, false));
        client->Update(0.0f);
        helper = std::make_unique<DLC_Helper>(client->GetDLC());
        DLC_Helper::SetInstance(helper.get());
        configPath = client->GetDLC()->GetDLCPath() + DLC_Helper::kGameConfigFile;
    }
};

bool IsListedEntry(const Nimbrel::Context::DLC& content, const json& name)
{
    return content.FindFile(name.get<std::string>().c_str()) != nullptr;
}

// The document's "DLC"."location" object, or null.
const json* LocationLists(const json& config)
{
    const auto dlc = config.is_object() ? config.find("DLC") : config.end();
    if (dlc == config.end() || !dlc->is_object())
        return nullptr;
    const auto lists = dlc->find("location");
    return lists != dlc->end() && lists->is_object() ? &*lists : nullptr;
}

// Every location of 1 to 99 the document lists gets the records of its names, in order, or none when
// the list is not one of texts; a fresh list is ready without hashing when the location is not
// downloadable, lists nothing or only names of the content list.
void CheckPackages(DLC_Helper& helper, const Nimbrel::Context::DLC& content, const json& config)
{
    const json* lists = LocationLists(config);
    for (int32_t location = 1; lists && location <= DLC_Helper::kLastPackageLocation; ++location) {
        const auto list = lists->find(std::to_string(location));
        if (list == lists->end())
            continue;
        const std::vector<DLC_Helper::PackageRecord>* records = helper.GetLocationPackages(location);
        const bool names = list->is_array() && std::all_of(list->begin(), list->end(),
                                                           [](const json& name) { return name.is_string(); });
        if (!names) {
            Check(!records);
            continue;
        }
        Check(records && records->size() == list->size());
        for (size_t i = 0; i < list->size(); ++i)
            Check((*records)[i].name == (*list)[i].get<std::string>());
        const bool known = std::all_of(list->begin(), list->end(),
                                       [&content](const json& name) { return IsListedEntry(content, name); });
        Check(helper.IsLocationReady(location, false) ==
              (!GameData::IsLocationDownloadable(location) || list->empty() || known));
    }
}

// Every playable level the checked reader takes has a fuel price and counts from 0 whose thresholds
// do not fall.
void CheckLevels(int32_t location)
{
    const Skyhaul::GameConfigValues::LevelTable& levels = Skyhaul::GameConfigValues::LocationLevels(location);
    Check(Skyhaul::GameConfigValues::HasPlayableLevels(location) == !levels.empty());
    for (const auto& [level, values] : levels) {
        Check(level >= 1 && values.count(Skyhaul::GameConfigValues::kFuel) == 1);
        int32_t before = 0;
        for (const auto& [key, value] : values) {
            Check(value >= 0);
            Check(key == Skyhaul::GameConfigValues::kFuel || value >= before);
            if (key != Skyhaul::GameConfigValues::kFuel)
                before = value;
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig* rig = [] {
        Plinth::SetLogSink(&QuietLog, nullptr);
        return new Rig();
    }();
    {
        std::ofstream file(rig->configPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Check(static_cast<bool>(file.flush()));
    }
    DLC_Helper& helper = *rig->helper;
    const char* const text = reinterpret_cast<const char*>(data);
    const json expected = Plinth::ParseJson(text, text + size, "the fuzzer's input");
    const long heard = rig->reader->calls;
    const bool installed = helper.ParseGameConfig();
    Check(installed == expected.is_object());
    Check(rig->reader->calls == heard + (installed ? 1 : 0));
    if (!installed) {
        Check(helper.IsGameConfigRetryRequested() && !helper.IsGameConfigLoaded());
        return 0;
    }
    const json& config = GameData::GetGameConfig();
    Check(config == expected);

    DLC_Helper::ApplyStartValues();
    rig->data->Reset();
    helper.ParseLocationPackages();
    CheckPackages(helper, *rig->client->GetDLC(), config);
    for (int32_t location = 0; location <= kLastAskedLocation; ++location) {
        const bool listed = helper.GetLocationPackages(location) != nullptr;
        const bool ready = helper.IsLocationReady(location, false);
        Check(listed || !ready);
        Check(!helper.IsLocationDownloading(location) && helper.GetDownloadPercent(location) == 0);
    }
    for (const int32_t location : kMountedLocations)
        Check(helper.MountLocation(location) == !GameData::IsLocationDownloadable(location));
    for (const int32_t location : kAskedLocations) {
        rig->data->GetLocationState(location);
        rig->data->GetLocationStarsRequirement(location);
        GameData::IsLocationDownloadable(location);
        CheckLevels(location);
    }
    return 0;
}

// The game-services client's settings Load over fuzzed stored texts: the input's lines become the
// stored values of the keys Load and the session figures read, in a fixed order. Nothing may throw,
// the report must stay serialisable, and no account token may stay in the plain store.
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const char* const kKeys[] = {
    "Nimbrel::SANDBOX",
    "Nimbrel::ID::FB",
    "Nimbrel::ID::DID",
    "Nimbrel::ID::GD",
    "Nimbrel::ID::AP",
    "Nimbrel::ID::HBIDT",
    "Nimbrel::NICK",
    "Nimbrel::CO",
    "Nimbrel::TOKEN",
    "Nimbrel::IDSTATE::FBID",
    "Nimbrel::IDSTATE::HBID",
    "nickChangePending",
    "Nimbrel::SESSION::ID",
    "Nimbrel::SESSION::PAUSES",
    "Nimbrel::SESSION::ACTIVE_TIME",
    "Nimbrel::SESSION::INDEX",
    "Nimbrel::LOGIN::EMAIL",
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TestSupport::MemoryPlatform platform;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> pieces = FuzzSupport::Lines(text, std::size(kKeys));
    for (size_t i = 0; i < pieces.size(); ++i)
        platform.stored[kKeys[i]] = pieces[i];
    TestSupport::NullManagerListener listener;
    Nimbrel::Manager manager(&listener, platform);
    Nimbrel::Context::Settings& settings = *manager.GetSettings();
    settings.Load();
    FuzzSupport::Check(platform.GetStoredString("Nimbrel::ID::HBIDT").empty());
    const nlohmann::json report = settings.ToJson();
    FuzzSupport::Check(report["hbidt"].is_boolean());
    report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string options = settings.GetClientOptionsString();
    FuzzSupport::Check(!options.empty() && options.size() <= 3);
    for (auto kind : {Nimbrel::Context::Settings::FBID, Nimbrel::Context::Settings::HBID})
        FuzzSupport::Check(settings.GetIdState(kind) <= Nimbrel::Context::Settings::Unknown);
    Nimbrel::Context::SessionData figures(&manager);
    figures.GetInfo().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    FuzzSupport::Check(figures.GetPauseCount() >= 0);
    return 0;
}

// The game bridge's callbacks on fuzzed replies: the first byte chooses the remote configuration
// (0: the bytes are the whole reply's data), the open-session result (1) or the deactivation result
// (2); the rest is JSON text. Nothing may throw or crash, and a reply whose shape the bridge does not
// expect changes nothing: the deactivation ends the identity only for an object without a text token.
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Src/Network/sh_Nimbrel_Helper.h"

#include "FuzzSupport.h"
#include "support/MemoryPlatform.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
Skyhaul::Nimbrel_Helper& Bridge()
{
    static TestSupport::MemoryPlatform platform;
    static Skyhaul::Nimbrel_Helper bridge(platform, Skyhaul::ServicesConfig{});
    return bridge;
}

bool EndsIdentity(const nlohmann::json& result)
{
    if (!result.is_object())
        return false;
    const auto token = result.find("token");
    return token == result.end() || !token->is_string();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json value;
    if (!FuzzSupport::ParseAfterFlags(data, size, value))
        return 0;
    Skyhaul::Nimbrel_Helper& bridge = Bridge();
    const int kind = data[0] % 3;
    const nlohmann::json root = kind == 0 ? value : nlohmann::json{{"ccrd", nlohmann::json::array({value})}};
    Nimbrel::Utils::ResponseBuilder builder(nullptr, nullptr);
    Nimbrel::Utils::RequestData request;
    Nimbrel::Utils::ResponseData response(&builder, "ok", root, request);
    if (kind == 0) {
        bridge.OnAdConfigSuccess(&response);
    } else if (kind == 1) {
        bridge.OnOpenSessionSuccess(&response);
    } else {
        Nimbrel::Context::Settings& settings = *Skyhaul::Nimbrel_Helper::GetManager()->GetSettings();
        settings.SetFacebookId("fb", false);
        bridge.OnDeactivateSuccess(&response);
        if (settings.GetFacebookId().empty() != EndsIdentity(value))
            std::abort();
    }
    return 0;
}

// The replies of the bridge's economy commands on fuzzed results: the first byte chooses the buy
// result (0) or the generated fuel (1); the rest is JSON text, the command's result. Nothing may throw
// or crash; the generated fuel never takes fuel away, and its waiting caller runs exactly once.
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_AddGeneratedFuelListener.h"
#include "Src/Network/sh_BuyInAppCommandListener.h"
#include "Src/Network/sh_Nimbrel_Helper.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json value;
    if (!FuzzSupport::ParseAfterFlags(data, size, value))
        return 0;
    static TestSupport::GameDataRig rig;
    static Skyhaul::Nimbrel_Helper bridge;
    rig.ClearJournals();
    const nlohmann::json root = {{"ccrd", nlohmann::json::array({value})}};
    Nimbrel::Utils::ResponseBuilder builder(nullptr, nullptr);
    Nimbrel::Utils::RequestData request;
    Nimbrel::Utils::ResponseData response(&builder, "ok", root, request);
    if (data[0] % 2 == 0) {
        Skyhaul::BuyInAppCommandListener(bridge).OnBuySucceeded(&response);
        return 0;
    }
    Skyhaul::GameData& game = rig.Data();
    game.SetFuel(5);
    int calls = 0;
    Skyhaul::AddGeneratedFuelListener listener;
    listener.SetCallback([&calls](const nlohmann::json&) { ++calls; });
    listener.OnReply(&response);
    listener.OnReply(&response);
    if (calls != 1 || game.GetFuel() < 5)
        std::abort();
    return 0;
}

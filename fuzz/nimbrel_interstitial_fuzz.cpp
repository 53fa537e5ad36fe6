// Fuzzed JSON text through the interstitial module: as an ok reply's data object, answered and
// applied over two manager updates, and as the stored list restored at Init with the installed apps
// under "apps" (or none). Nothing may throw or crash; afterwards no check is out and every record sits
// under the id its entry carries.
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Interstitial.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void CheckRecords(Nimbrel::Modules::Interstitial& module)
{
    FuzzSupport::Check(module.GetPendingChecks() == 0);
    for (const auto& [id, record] : module.GetFactory()->items) {
        FuzzSupport::Check(record != nullptr && record->GetId() == id);
        FuzzSupport::Check(record->GetJson().at("id") == id);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Nimbrel::Manager& manager = FuzzSupport::Client();
    auto& module = *manager.GetModule<Nimbrel::Modules::Interstitial>();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_discarded()) {
        Nimbrel::Utils::RequestData request;
        Nimbrel::Utils::ResponseData reply(nullptr, "ok", root, request);
        module.OnResponse(&reply);
        manager.Update(0.016f);
        manager.Update(0.016f);
        CheckRecords(module);
    }
    auto apps = root.is_object() ? root.find("apps") : root.end();
    const std::string stored =
        root.is_object() && root.contains("interstitials") ? root["interstitials"].dump() : text;
    manager.GetUtils()->SetStoredString(Nimbrel::Modules::Interstitial::kDataKey, stored);
    manager.GetUtils()->SetStoredString(Nimbrel::Modules::Interstitial::kAppsKey,
                                        root.is_object() && apps != root.end() ? apps->dump() : "[]");
    module.Init();
    manager.Update(0.016f);
    CheckRecords(module);
    return 0;
}

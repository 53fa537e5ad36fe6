// Content lists from fuzzed bytes through ParseDLC, as from a reply or the store: the first byte says
// which, the rest is JSON text (or, when it does not parse, a JSON string of it). Nothing may throw or
// crash; a refused list leaves the held one as it was; an accepted one holds only entries whose local
// paths stay inside the content folder, and is stored as given.
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/DLCFile.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Utils.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Nimbrel::Manager& manager = FuzzSupport::Client();
    Nimbrel::Context::DLC& content = *manager.GetDLC();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded())
        list = text;
    const std::string cid = content.GetCid();
    const size_t files = content.GetFiles().size();
    const std::string key =
        std::string(Nimbrel::Context::DLC::kStoreKey) + manager.GetSettings()->GetGameVersion();
    const std::string stored = manager.GetUtils()->GetStoredString(key);

    const bool accepted = content.ParseDLC(list, (data[0] & 1) != 0);
    if (!accepted) {
        FuzzSupport::Check(content.GetCid() == cid && content.GetFiles().size() == files &&
                           manager.GetUtils()->GetStoredString(key) == stored);
    } else {
        FuzzSupport::Check(content.GetCid() == list["cid"].get<std::string>());
        FuzzSupport::Check(content.GetFiles().size() <= list["files"].size());
        FuzzSupport::Check(manager.GetUtils()->GetStoredString(key) == list.dump());
        for (const auto& [name, entry] : content.GetFiles()) {
            FuzzSupport::Check(Nimbrel::Context::DLC::IsSafeName(name) && entry->GetName() == name);
            const std::string local = Nimbrel::Context::DLC::GetLocalPath(name);
            FuzzSupport::Check(local.compare(0, 4, "DLC/") == 0 && local.size() > 4 &&
                               local.find("/../") == std::string::npos);
            content.Check(name.c_str());
        }
    }
    // The parse notices wait in the dispatch queue; let them go.
    manager.Update(0.0f);
    return 0;
}

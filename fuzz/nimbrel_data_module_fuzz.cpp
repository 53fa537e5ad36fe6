// A reply's data object from fuzzed JSON text through the reward and message modules, as an ok
// reply and as a list the modules kept themselves. Nothing may throw or crash, and afterwards every
// record is stored under the id its entry carries.
#include "Nimbrel/Context/Message.h"
#include "Nimbrel/Context/Reward.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Message.h"
#include "Nimbrel/Modules/Reward.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseData.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

namespace
{
template <typename Module> void CheckIds(Module& module, const char* idKey)
{
    for (const auto& [id, record] : module.GetFactory()->items) {
        FuzzSupport::Check(record != nullptr);
        FuzzSupport::Check(record->GetJson().at(idKey) == id);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const nlohmann::json root = nlohmann::json::parse(data, data + size, nullptr, false);
    if (root.is_discarded())
        return 0;
    Nimbrel::Manager& manager = FuzzSupport::Client();
    auto& rewards = *manager.GetModule<Nimbrel::Modules::Reward>();
    auto& messages = *manager.GetModule<Nimbrel::Modules::Message>();
    Nimbrel::Utils::RequestData request;
    Nimbrel::Utils::ResponseData reply(nullptr, "ok", root, request);
    rewards.OnResponse(&reply);
    messages.OnResponse(&reply);
    CheckIds(rewards, "rid");
    CheckIds(messages, "mid");
    if (root.is_object()) {
        for (const char* key : {"rewards", "messages"}) {
            auto list = root.find(key);
            if (list != root.end()) {
                rewards.AddOrUpdate(*list);
                messages.AddOrUpdate(*list);
            }
        }
    }
    CheckIds(rewards, "rid");
    CheckIds(messages, "mid");
    return 0;
}

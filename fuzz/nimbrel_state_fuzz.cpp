// The state saver's Restore over fuzzed stored documents: the input's first byte says whether the
// rest is stored as it is or as its Base64 (so that the JSON reader sees it); the rest's lines become
// "Nimbrel::STATE" and the chunks 0, 1 and 2. Nothing may throw; every restored request must build
// and serialise; a Clear afterwards must leave only a state that reads back as a document.
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/SavedRequest.h"
#include "Nimbrel/Utils/StateSaver.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Utils::RequestBuilder;
using Nimbrel::Utils::StateSaver;

class Host : public StateSaver::Host
{
public:
    Snapshot TakeSnapshot() override { return {{}, {"s", 10, 1}}; }
    void Enqueue(RequestBuilder* builder) override { restored.emplace_back(builder); }
    std::string GetPlayerId() override { return "p"; }
    bool IsRestoring() override { return false; }

    std::vector<std::unique_ptr<RequestBuilder>> restored;
};

struct Client
{
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    Nimbrel::Manager manager{&listener, platform};
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Client* client = new Client;
    if (size == 0)
        return 0;
    client->platform.stored.clear();
    const bool encode = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> keys = {StateSaver::kStateKey, StateSaver::ChunkKey(0), StateSaver::ChunkKey(1),
                                     StateSaver::ChunkKey(2)};
    const std::vector<std::string> pieces = FuzzSupport::Lines(text, keys.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        client->platform.stored[keys[i]] = encode ? Nimbrel::Utils::EncodeBase64(pieces[i]) : pieces[i];

    Host host;
    Nimbrel::Utils::RequestBuildersHolder holder(&client->manager);
    StateSaver saver(&client->manager, holder, host);
    int done = 0;
    saver.Restore([&] { ++done; });
    for (int step = 0; step < 6 && done == 0; ++step) {
        auto continuation = saver.GetRestoreContinuation();
        FuzzSupport::Check(static_cast<bool>(continuation));
        continuation();
    }
    FuzzSupport::Check(done == 1);
    for (auto& builder : host.restored) {
        nlohmann::json& body = builder->Build(nullptr).GetBody();
        FuzzSupport::Check(body["cmd"].is_string());
        body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    saver.Clear();
    const std::string stored = client->platform.GetStoredString(StateSaver::kStateKey);
    if (!stored.empty()) {
        std::string decoded;
        FuzzSupport::Check(Nimbrel::Utils::DecodeBase64(stored, decoded));
        FuzzSupport::Check(nlohmann::json::parse(decoded, nullptr, false).is_object());
    }
    return 0;
}

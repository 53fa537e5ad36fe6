// The request channels' Load over fuzzed stored texts: the input's lines become the stored sent and
// pending texts of the three channels, then the error cache. Nothing may throw; each channel must load
// arrays, take a batch, attach it to a request and store texts that read back as arrays; the error
// cache must read back as an array of at most six entries.
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Plinth/JsonInput.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Utils::RequestChannel;
using Nimbrel::Utils::RequestChannels;

struct Client
{
    Client()
    {
        manager.GetSettings()->Load();
        manager.GetSettings()->SetEventsVersion(2);
    }
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    Nimbrel::Manager manager{&listener, platform};
};

bool ReadsAsArray(const std::string& text)
{
    return Plinth::ParseJson(text, "the fuzzer's input").is_array();
}

void CheckStored(Client& client, const RequestChannel& channel)
{
    FuzzSupport::Check(ReadsAsArray(client.platform.GetStoredString(channel.GetName())));
    FuzzSupport::Check(ReadsAsArray(client.platform.GetStoredString(channel.GetPendingKey())));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Client* client = new Client;
    client->platform.stored.clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> keys = {
        RequestChannels::kEventsName,      std::string(RequestChannels::kEventsName) + "::pending",
        RequestChannels::kPlayerDataName,  std::string(RequestChannels::kPlayerDataName) + "::pending",
        RequestChannels::kAttributionName, std::string(RequestChannels::kAttributionName) + "::pending",
        RequestChannels::kAttributionKey,  RequestChannels::kErrorCacheKey,
    };
    const std::vector<std::string> pieces = FuzzSupport::Lines(text, keys.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        client->platform.stored[keys[i]] = pieces[i];

    RequestChannels channels(&client->manager);
    for (RequestChannel* channel :
         {&channels.GetEvents(), &channels.GetPlayerData(), &channels.GetAttribution()}) {
        FuzzSupport::Check(channel->GetSent().is_array());
        FuzzSupport::Check(channel->GetPending().is_array());
    }
    Nimbrel::Utils::RequestData request;
    channels.AttachEvents(request);
    channels.AttachPlayerData(request);
    channels.AttachAttribution(request, std::string());
    request.GetBody().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    channels.LogEvent({{"fuzz", true}});
    channels.AddPlayerData("k", "v");
    channels.Confirm();
    for (RequestChannel* channel :
         {&channels.GetEvents(), &channels.GetPlayerData(), &channels.GetAttribution()})
        CheckStored(*client, *channel);

    channels.GetReportData(1);
    channels.RecordFailure(1, "fuzz");
    const nlohmann::json cache = nlohmann::json::parse(
        client->platform.GetStoredString(RequestChannels::kErrorCacheKey), nullptr, false);
    FuzzSupport::Check(cache.is_array() && !cache.empty() &&
                       cache.size() <= RequestChannels::kErrorCacheSize);
    return 0;
}

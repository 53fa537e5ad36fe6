// Server replies from fuzzed bytes, as the request sender hands them on: the first byte chooses the
// codec (bit 0: MessagePack) and whether compression is on (bit 1); the rest is the reply, decoded and,
// when it decodes to a value, built into a response builder over a batch of three commands and
// processed. Nothing may throw, crash or read outside the reply; every result a command reads is an
// object.
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Utils/Codec.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

namespace
{
class NullTargets : public Nimbrel::Utils::ReplyTargets
{
public:
    void SetServerEnvironment(int32_t environment) override
    {
        FuzzSupport::Check(environment >= 0 && environment <= 3);
    }
    void UpdateSubscriptions(const nlohmann::json&) override {}
    void SetRefresh(int64_t) override {}
    void SetDelay(int64_t) override {}
    Nimbrel::Utils::ResponseListener& GetSenderListener() override { return m_Sender; }
    Nimbrel::Utils::ResponseListener::FailList* FindErrorListeners(const std::string&, int32_t) override
    {
        return nullptr;
    }

private:
    Nimbrel::Utils::ResponseListener m_Sender;
};

Nimbrel::Manager& CheckedClient()
{
    Nimbrel::Manager& manager = FuzzSupport::Client();
    static bool loaded = false;
    if (!loaded) {
        manager.GetSettings()->Load();
        // Every command checks what it is given.
        for (size_t i = 0; i < 3; ++i) {
            Nimbrel::Commands::BaseCommand* command = manager.GetCommands()[i];
            auto check = [](Nimbrel::Utils::ResponseData* response) {
                FuzzSupport::Check(response->GetResult().is_object());
                FuzzSupport::Check(response->GetCommand() != nullptr);
            };
            command->GetSuccessCallbacks().Add(check, false);
            command->GetFailCallbacks().Add([check](Nimbrel::Utils::ResponseData* response,
                                                    Nimbrel::Context::Error*) { check(response); },
                                            false);
        }
        loaded = true;
    }
    return manager;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Nimbrel::Manager& manager = CheckedClient();
    Nimbrel::Context::Settings& settings = *manager.GetSettings();
    settings.SetClientOptions(
        nlohmann::json::array({((data[0] & 1) != 0 ? 4 : 0) | ((data[0] & 2) != 0 ? 1 : 0)}));
    const Nimbrel::Utils::Codec* codec = settings.GetCodec();
    int status = 0;
    const nlohmann::json reply =
        codec->Decode(reinterpret_cast<const char*>(data + 1), static_cast<uint32_t>(size - 1), &status);
    if (status != 0) {
        FuzzSupport::Check(reply == nlohmann::json::object());
        return 0;
    }
    if (reply.is_discarded() || reply.is_null())
        return 0;
    Nimbrel::Utils::RequestData request;
    for (size_t i = 0; i < 3; ++i)
        request.AddCommand(manager.GetCommands()[i], nullptr, nullptr);
    NullTargets targets;
    Nimbrel::Utils::ResponseBuilder builder(&manager, &targets);
    builder.SetApplyServerFields((data[0] & 4) == 0);
    builder.BuildFromReply(request, reply);
    builder.Process();
    // The "rl" notices wait in the dispatch queue.
    manager.Update(0.0f);
    return 0;
}

// Reply bytes and their content hash through the request sender's checks, with a batch of one command
// in flight on a transport that only records what it is handed. The first byte chooses the codec
// (bit 0: MessagePack), compression (bit 1), whether the hash is the body's own (bit 2) and, with it,
// whether its digits are upper case (bit 3); the rest is the reply body. Every reply ends the request:
// the command hears exactly once, and a reply the sender rejects fails with the check's own code and
// message in domain "internal". Nothing may throw, crash or read outside the bytes.
#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Codec.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/RequestTransport.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using Nimbrel::Context::Error;

class RecordingTransport : public Nimbrel::Utils::RequestTransport
{
public:
    void Send(Nimbrel::Utils::Request* request) override { sent = request; }
    void Cancel(Nimbrel::Utils::Request*) override {}
    bool IsConnected() override { return true; }

    Nimbrel::Utils::Request* sent = nullptr;
};

struct Heard
{
    int successes = 0;
    int failures = 0;
    int code = -1;
    std::string domain;
    std::string message;
};

// The sender's own verdict on a reply that passed the hash, -1 when it is an answer.
int ExpectedFailure(const nlohmann::json& reply, int status, uint32_t length, uint32_t limit)
{
    if (length > limit)
        return Error::JsonMalformed;
    if (status != 0)
        return Error::DecompressionFailed;
    if (reply.is_null() || reply.is_discarded())
        return Error::JsonMalformed;
    if (!reply.is_object() || !reply.contains("status") || !reply["status"].is_string())
        return Error::StatusNotDefined;
    if (!reply.contains("data") || !reply["data"].is_object())
        return Error::DataNotDefined;
    const std::string& text = reply["status"].get_ref<const std::string&>();
    return text == "ok" || text == "fail" ? -1 : Error::StatusNotRecognized;
}

// The client is never started: nothing else sends, and no failure is retried, as only an open
// session retries.
struct Harness
{
    Harness()
        : manager(FuzzSupport::Client()), server("127.0.0.1", 9, 3), probe(&manager, "x-probe", 1, 0),
          sender(manager.GetSession(), &server, &transport, manager.GetSession()->GetBuildersHolder())
    {
        manager.GetSettings()->Load();
        probe.GetSuccessCallbacks().Add([this](Nimbrel::Utils::ResponseData*) { ++heard.successes; }, false);
        probe.GetFailCallbacks().Add(
            [this](Nimbrel::Utils::ResponseData*, Error* error) {
                ++heard.failures;
                heard.code = error->GetCodeValue();
                heard.domain = error->GetDomain();
                heard.message = error->GetMessage();
            },
            false);
    }

    Nimbrel::Manager& manager;
    Nimbrel::Context::Server server;
    RecordingTransport transport;
    Nimbrel::Commands::BaseCommand probe;
    Nimbrel::Utils::RequestSender sender;
    Heard heard;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using FuzzSupport::Check;
    if (size == 0)
        return 0;
    static Harness harness;
    Nimbrel::Manager& manager = harness.manager;
    Nimbrel::Utils::RequestSender& sender = harness.sender;
    Nimbrel::Context::Settings& settings = *manager.GetSettings();
    settings.SetClientOptions(
        nlohmann::json::array({((data[0] & 1) != 0 ? 4 : 0) | ((data[0] & 2) != 0 ? 1 : 0)}));

    auto* builder = new Nimbrel::Utils::RequestBuilder(manager.GetSession(), 0.0f);
    builder->AddCommand(&harness.probe, nullptr, nullptr);
    sender.AddRequestBuilder(builder);
    harness.transport.sent = nullptr;
    // Long enough for any back-off that earlier inputs left.
    Check(sender.CheckPendingRequests(60.0f));
    Check(sender.IsBusy() && harness.transport.sent != nullptr);

    const char* body = reinterpret_cast<const char*>(data + 1);
    const uint32_t length = static_cast<uint32_t>(size - 1);
    const bool ownHash = (data[0] & 4) != 0;
    const bool upperCase = (data[0] & 8) != 0;
    std::string hash = ownHash ? manager.GetUtils()->ComputeContentHash(body, length) : std::string(40, '0');
    if (upperCase) {
        for (char& c : hash)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Compared byte for byte: upper-case digits are another hash.
    const bool hashMatches = ownHash && hash == manager.GetUtils()->ComputeContentHash(body, length);

    int expected = -1;
    if (length == 0) {
        expected = Error::NoValidationData;
    } else if (!hashMatches) {
        expected = Error::ValidationFailed;
    } else {
        int status = 0;
        const nlohmann::json reply = settings.GetCodec()->Decode(body, length, &status);
        expected = ExpectedFailure(reply, status, length, settings.GetMaxReplyBytes());
    }

    harness.heard = Heard();
    sender.OnRequestSuccess(body, length, hash);
    Check(!sender.IsBusy());
    // The session processes the response; the give-up's reopen runs and finds no started session.
    manager.Update(0.0f);
    const Heard& heard = harness.heard;
    Check(heard.successes + heard.failures == 1);
    if (expected >= 0) {
        Check(heard.failures == 1 && heard.code == expected);
        Check(heard.domain == Error::kInternalDomain && heard.message == Error::InternalMessage(expected));
    }
    Check(!sender.HasQueuedRequests());
    return 0;
}

// WebSocket message payloads through the socket's OnMessage, with one request pending under a known
// number and a listener list for the push name "sub-1". The first byte's bit 0 puts the pending number
// into a "resp" payload (bytes 4 to 19) so that replies also find their request; the rest is the
// payload. A "resp" of 60 bytes or more for the pending number reaches that request once with the
// bytes after 60 and the hash of bytes 20 to 59 and leaves the map; any other payload leaves it as it
// was. A "push" whose body parses as JSON reaches the list of its name, or the unhandled listeners,
// once with that value; nothing else is heard. Nothing may throw, crash or read outside the bytes.
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Request.h"
#include "Nimbrel/Utils/WebSocket_private.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
constexpr const char* kNumber = "0000000000000042";
constexpr const char* kListed = "sub-1";

struct Heard
{
    int replies = 0;
    std::string body;
    std::string hash;
    int listed = 0;
    int unhandled = 0;
    std::string name;
    nlohmann::json value;
};

struct Harness
{
    Harness() : manager(FuzzSupport::Client()), socket(&manager), request(&manager, nullptr)
    {
        request.GetSuccessListeners().Add(
            [this](const char* body, uint32_t length, const std::string& hash) {
                ++heard.replies;
                heard.body.assign(body, length);
                heard.hash = hash;
            },
            false);
        request.GetFailureListeners().Add(
            [](const char*, uint32_t, Nimbrel::Context::Error::Code) { FuzzSupport::Check(false); }, false);
        socket.GetPushListeners(kListed).Add(
            [this](const nlohmann::json& value) {
                ++heard.listed;
                heard.value = value;
            },
            false);
        socket.GetUnhandledPushListeners().Add(
            [this](const std::string& name, const nlohmann::json& value) {
                ++heard.unhandled;
                heard.name = name;
                heard.value = value;
            },
            false);
    }

    Nimbrel::Manager& manager;
    Nimbrel::Utils::WebSocket socket;
    Nimbrel::Utils::Request request;
    Heard heard;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using FuzzSupport::Check;
    if (size == 0)
        return 0;
    static Harness harness;
    std::string payload(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) != 0 && payload.size() >= 20 && payload.compare(0, 4, "resp") == 0)
        payload.replace(4, 16, kNumber);

    auto& pending = Nimbrel::Utils::WebSocketInternals::Pending(harness.socket);
    pending.clear();
    pending[kNumber] = &harness.request;
    harness.heard = Heard();
    harness.socket.OnMessage(payload.data(), payload.size());
    const Heard& heard = harness.heard;

    const bool reply =
        payload.size() >= 60 && payload.compare(0, 4, "resp") == 0 && payload.compare(4, 16, kNumber) == 0;
    Check(heard.replies == (reply ? 1 : 0));
    Check(pending.size() == (reply ? 0u : 1u));
    if (reply)
        Check(heard.body == payload.substr(60) && heard.hash == payload.substr(20, 40));

    bool pushed = false;
    std::string name;
    nlohmann::json value;
    if (payload.size() >= 5 && payload.compare(0, 4, "push") == 0) {
        const size_t length = static_cast<unsigned char>(payload[4]);
        if (payload.size() >= 5 + length) {
            name = payload.substr(5, length);
            const std::string body = payload.substr(5 + length);
            value = nlohmann::json::parse(body, nullptr, false);
            pushed =
                !value.is_discarded() && body.size() <= harness.manager.GetSettings()->GetMaxReplyBytes();
        }
    }
    Check(heard.listed + heard.unhandled == (pushed ? 1 : 0));
    if (pushed) {
        Check(name == kListed ? heard.listed == 1 : heard.unhandled == 1 && heard.name == name);
        // NaN-free JSON: a parsed value equals itself.
        Check(heard.value == value);
    }
    return 0;
}

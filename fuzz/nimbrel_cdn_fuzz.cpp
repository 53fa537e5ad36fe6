// CDN replies through HandleCDNResponse: the input is a reply's header text, an empty line, and its
// body; its first byte also picks one of a few ids, so that the cache fills, replaces and prunes.
// Each reply must call back once, with the parsed document or with the invalid-data text; the stored
// index must stay a bounded array of well-formed entries, and every stored body must parse. A crash or
// a wrong answer is a finding.
#include "Nimbrel/Utils/Utils.h"

#include "FuzzSupport.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

using nlohmann::json;

namespace
{
constexpr const char* kKey = "fuzz";
constexpr int kIds = 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using FuzzSupport::Check;
    Nimbrel::Manager& client = FuzzSupport::Client();
    Nimbrel::Utils::Utils& utils = *client.GetUtils();
    static const bool clock = [&] {
        utils.GetHelper()->SetServerTimestamp(1700000000000);
        return true;
    }();
    (void)clock;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\r\n\r\n");
    const std::string headers = split == std::string::npos ? input : input.substr(0, split + 4);
    const std::string body = split == std::string::npos ? std::string() : input.substr(split + 4);
    const std::string id = std::string(40, "0123456789abcdef"[size > 0 ? data[0] % kIds : 0]);

    int calls = 0;
    std::string error;
    json document;
    utils.HandleCDNResponse(
        nullptr,
        [&](const char* text, const json& value) {
            ++calls;
            error = text != nullptr ? text : "";
            document = value;
        },
        headers, body, kKey, id);
    client.Update(0.0f);
    Check(calls == 1);
    const json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded() || parsed.is_null()) {
        // The error is a C text: a body with a NUL reaches the callback up to it.
        Check(error == (std::string(Nimbrel::Utils::Utils::kCDNInvalidDataText) + body).c_str());
        Check(document.is_null());
    } else {
        Check(error.empty());
        Check(document == parsed);
    }

    const std::string indexKey = std::string(Nimbrel::Utils::Utils::kCDNCachePrefix) + "::" + kKey;
    const std::string stored = utils.GetStoredString(indexKey);
    if (stored.empty())
        return 0;
    const json index = json::parse(stored, nullptr, false);
    Check(index.is_object() && index.contains("r") && index["r"].is_array());
    Check(index["r"].size() <= static_cast<size_t>(client.GetSettings()->GetCdnCount(kKey)));
    for (const json& entry : index["r"]) {
        Check(entry.is_object() && entry["id"].is_string() && entry["s"].is_number());
        // The index is stored only by caching replies, so it may still list a body dropped since.
        const std::string cached = utils.GetStoredString(indexKey + "::" + entry["id"].get<std::string>());
        if (!cached.empty()) {
            const json copy = json::parse(cached, nullptr, false);
            Check(!copy.is_discarded() && !copy.is_null());
        }
    }
    return 0;
}

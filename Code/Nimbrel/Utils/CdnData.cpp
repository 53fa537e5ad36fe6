// CDN documents: one plain GET per fetch on a worker thread of its own, registered with the HTTP
// transport's threads, and the cache of their bodies in the stored strings. Stored strings:
//   "Nimbrel::CDNCACHE::<key>"        the index {"r": [{"id": SHA-1 of the URL, "s": fresh until, s}]},
//                                     oldest first, compact JSON;
//   "Nimbrel::CDNCACHE::<key>::<id>"  the body of that entry as it was received.
// Replies and stored copies are outside input: neither may make the index more than a list of
// well-formed entries, and nothing that does not parse is handed on.
#include "Nimbrel/Utils/Utils.h"

#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/ReplyHeaders.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Thread.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <utility>

namespace Nimbrel
{
namespace Utils
{
namespace
{
using json = nlohmann::json;

// A shutdown stops a fetch whatever it has received.
int OnProgress(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

std::string IndexKey(const std::string& key)
{
    return std::string(Utils::kCDNCachePrefix) + Utils::kCDNSeparator + key;
}

std::string BodyKey(const std::string& key, const std::string& id)
{
    return IndexKey(key) + Utils::kCDNSeparator + id;
}

// The seconds after "max-age=" in the value; 0 when there are none.
uint64_t MaxAge(const std::string& cacheControl)
{
    static const std::string marker = "max-age=";
    const size_t at = cacheControl.find(marker);
    if (at == std::string::npos)
        return 0;
    uint64_t seconds = 0;
    for (size_t i = at + marker.size();
         i < cacheControl.size() && std::isdigit(static_cast<unsigned char>(cacheControl[i])); ++i) {
        const uint64_t digit = static_cast<uint64_t>(cacheControl[i] - '0');
        // A lifetime beyond any clock is as good as the largest one.
        if (seconds > (UINT64_MAX - digit) / 10)
            return UINT64_MAX / 2;
        seconds = seconds * 10 + digit;
    }
    return std::min<uint64_t>(seconds, UINT64_MAX / 2);
}

bool IsEntry(const json& entry)
{
    return entry.is_object() && entry.contains("id") && entry["id"].is_string() && entry.contains("s") &&
           entry["s"].is_number();
}

// Whether an entry's "s" lies after now; a number of any kind is compared as it is.
bool IsFresh(const json& entry, uint64_t now)
{
    const json& stamp = entry["s"];
    if (stamp.is_number_unsigned())
        return stamp.get<uint64_t>() > now;
    if (stamp.is_number_integer())
        return stamp.get<int64_t>() > 0 && static_cast<uint64_t>(stamp.get<int64_t>()) > now;
    return stamp.get<double>() > static_cast<double>(now);
}

std::string BuildUrl(const std::string& base, const json& parameters)
{
    std::string url = base;
    if (!parameters.is_object())
        return url;
    bool first = base.find('?') == std::string::npos;
    for (const auto& item : parameters.items()) {
        url += first ? "?" : "&";
        first = false;
        url += item.key() + "=" +
               (item.value().is_string() ? item.value().get<std::string>() : item.value().dump());
    }
    return url;
}
}

void Utils::GetCDNData(const std::string& key, const nlohmann::json& parameters, CDNCallback callback)
{
    GetCDNData(key, parameters, false, std::move(callback));
}

void Utils::GetCDNData(const std::string& key, const nlohmann::json& parameters, bool forceNetwork,
                       CDNCallback callback)
{
    const Context::Settings* settings = GetSettings();
    const std::string base = settings != nullptr ? settings->GetCdnAddress(key) : std::string();
    if (!m_CDNCacheIndex || !m_CDNCacheIndex->is_object()) {
        json stored = Plinth::ParseJson(GetStoredString(IndexKey(key)), "the stored CDN index");
        if (stored.is_discarded() || !stored.is_object())
            stored = json{{"r", json::array()}};
        m_CDNCacheIndex = std::make_shared<json>(std::move(stored));
    }
    const std::string url = BuildUrl(base, parameters);
    const std::string id = GetSHA1(url.data(), url.size());
    const uint64_t now = m_Helper->GetServerTimestamp() / 1000;
    const json entries = m_CDNCacheIndex->contains("r") ? (*m_CDNCacheIndex)["r"] : json();
    PruneCDNCache(key, std::string());
    if (!forceNetwork && entries.is_array()) {
        for (const json& entry : entries) {
            if (!IsEntry(entry) || entry["id"].get<std::string>() != id || !IsFresh(entry, now))
                continue;
            const std::string bodyKey = BodyKey(key, id);
            const std::string body = GetStoredString(bodyKey);
            if (!body.empty()) {
                const json document = Plinth::ParseJson(body, "a stored CDN body");
                if (!document.is_discarded() && !document.is_null()) {
                    if (callback)
                        callback(nullptr, document);
                    return;
                }
            }
            RemoveStoredString(bodyKey);
        }
    }
    std::lock_guard<std::mutex> lock(m_TransferMutex);
    StartTransferLocked([this, key, url, callback = std::move(callback), id](Transfer* transfer) {
        RunCDNTransfer(transfer, key, url, callback, id);
    });
}

void Utils::RunCDNTransfer(Transfer* transfer, const std::string& key, const std::string& url,
                           const CDNCallback& callback, const std::string& id)
{
    // The thread must always reach its bookkeeping, or the shutdown would wait for it for ever.
    try {
        CURL* handle = curl_easy_init();
        if (handle == nullptr) {
            Dispatch([callback](Object*) {
                if (callback)
                    callback(kCDNFailedText, json());
            });
        } else {
            const Context::Settings* settings = GetSettings();
            std::string body;
            std::string headers;
            BoundedText bodySink{&body, settings != nullptr ? settings->GetMaxReplyBytes() : 0u};
            BoundedText headerSink{&headers, settings != nullptr ? settings->GetMaxReplyHeaderBytes() : 0u};
            const long lowSpeedSeconds = std::max<long>(
                1, static_cast<long>(
                       (uint64_t(settings != nullptr ? settings->GetLowSpeedTimeout() : 0u) + 999) / 1000));
            curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
            curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
            curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendTextWithin);
            curl_easy_setopt(handle, CURLOPT_WRITEDATA, &bodySink);
            curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &AppendTextWithin);
            curl_easy_setopt(handle, CURLOPT_HEADERDATA, &headerSink);
            curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kCDNConnectTimeoutSeconds);
            curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
            curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
            curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &m_AbortTransfers);
            const CURLcode result = curl_easy_perform(handle);
            long httpCode = 0;
            curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &httpCode);
            curl_easy_cleanup(handle);
            const char* error = nullptr;
            if (result != CURLE_OK)
                error = kCDNCurlErrorText;
            if (httpCode != 200)
                error = kCDNHttpErrorText;
            HandleCDNResponse(error, callback, headers, body, key, id);
        }
    } catch (...) {
    }
    FinishTransfer(transfer);
}

void Utils::HandleCDNResponse(const char* error, const CDNCallback& callback, const std::string& headers,
                              const std::string& body, const std::string& key, const std::string& id)
{
    if (error != nullptr) {
        const std::string text = error;
        Dispatch([callback, text](Object*) {
            if (callback)
                callback(text.c_str(), json());
        });
        return;
    }
    const uint64_t lifetime = MaxAge(GetHeaderValue(headers, "Cache-Control"));
    Dispatch([this, callback, body, lifetime, key, id](Object*) {
        const json document = Plinth::ParseJson(body, "a CDN reply");
        if (document.is_discarded() || document.is_null()) {
            if (callback)
                callback((kCDNInvalidDataText + body).c_str(), json());
            return;
        }
        PruneCDNCache(key, id);
        if (lifetime > 0) {
            (*m_CDNCacheIndex)["r"].push_back(
                {{"id", id}, {"s", m_Helper->GetServerTimestamp() / 1000 + lifetime}});
            SetStoredString(BodyKey(key, id), body);
            SetStoredString(IndexKey(key), m_CDNCacheIndex->dump());
        }
        if (callback)
            callback(nullptr, document);
    });
}

void Utils::PruneCDNCache(const std::string& key, const std::string& dropId)
{
    if (!m_CDNCacheIndex || !m_CDNCacheIndex->is_object())
        m_CDNCacheIndex = std::make_shared<json>(json{{"r", json::array()}});
    json& index = *m_CDNCacheIndex;
    if (!index.contains("r") || !index["r"].is_array()) {
        index["r"] = json::array();
        return;
    }
    const Context::Settings* settings = GetSettings();
    const int64_t limit = settings != nullptr ? settings->GetCdnCount(key) : Context::Settings::kCdnCount;
    const uint64_t now = m_Helper->GetServerTimestamp() / 1000;
    const json& entries = index["r"];
    const int64_t size = static_cast<int64_t>(entries.size());
    // The oldest entries make room for one new one.
    const int64_t dropCount = size >= limit ? size - limit + 1 : 0;
    json kept = json::array();
    for (int64_t i = 0; i < size; ++i) {
        const json& entry = entries[static_cast<size_t>(i)];
        const bool wellFormed = IsEntry(entry);
        if (i >= dropCount && wellFormed && IsFresh(entry, now) && entry["id"].get<std::string>() != dropId) {
            kept.push_back(entry);
            continue;
        }
        if (wellFormed)
            RemoveStoredString(BodyKey(key, entry["id"].get<std::string>()));
    }
    index["r"] = std::move(kept);
}
}
}

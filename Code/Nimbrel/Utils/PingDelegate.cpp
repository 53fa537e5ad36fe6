// A HEAD ping over libcurl's multi interface, whose wait a cancel can wake at once, and the ping table.
#include "Nimbrel/Utils/PingDelegate.h"

#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/WorkerPool.h"
#include "Plinth/Thread.h"

#include <curl/curl.h>

#include <map>
#include <utility>

namespace Nimbrel
{
namespace Utils
{
namespace
{
// The longest the transfer waits without looking at its progress again.
constexpr int kPollMs = 1000;

struct PingTable
{
    std::mutex mutex;
    std::map<int32_t, std::shared_ptr<PingDelegate>> pings;
    int32_t nextRequestId = 1;
};

PingTable& Table()
{
    static PingTable table;
    return table;
}

int OnPingProgress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}
}

PingDelegate::PingDelegate(Platform::IPlatform& platform) : m_Platform(platform) {}

PingDelegate::~PingDelegate() = default;

void PingDelegate::Ping(const std::string& url)
{
    {
        // Before the ping can be found in the table, where a cancel may wake it.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Multi = curl_multi_init();
    }
    std::shared_ptr<PingDelegate> self = shared_from_this();
    {
        PingTable& table = Table();
        std::lock_guard<std::mutex> lock(table.mutex);
        const int32_t id = table.nextRequestId++;
        m_RequestID.store(id);
        table.pings[id] = self;
    }
    try {
        WorkerPool::Get().Post([self, url] { self->Run(url); });
    } catch (...) {
        ReleaseMulti();
        m_Done.store(true);
        Finish(false);
    }
}

void PingDelegate::Run(const std::string& url)
{
    const int result = Perform(url);
    ReleaseMulti();
    if (!m_Cancelled.load()) {
        const bool answered = result == CURLE_OK;
        const char* line = answered ? "PingDelegate::Did Finish: " : "PingDelegate::Did Fail: ";
        m_Platform.PrintLog(line + std::to_string(m_RequestID.load()));
        Finish(answered);
    }
    m_Done.store(true);
    Plinth::WakeWaiters();
}

void PingDelegate::ReleaseMulti()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Multi != nullptr)
        curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
    m_Multi = nullptr;
}

int PingDelegate::Perform(const std::string& url)
{
    CURLM* multi = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        multi = static_cast<CURLM*>(m_Multi);
    }
    CURL* easy = curl_easy_init();
    if (multi == nullptr || easy == nullptr) {
        curl_easy_cleanup(easy);
        return CURLE_FAILED_INIT;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnPingProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &m_Cancelled);
    int result = CURLE_FAILED_INIT;
    if (curl_multi_add_handle(multi, easy) == CURLM_OK) {
        int running = 1;
        while (running != 0 && !m_Cancelled.load()) {
            if (curl_multi_perform(multi, &running) != CURLM_OK)
                break;
            if (running != 0 && curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK)
                break;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                result = message->data.result;
        }
        curl_multi_remove_handle(multi, easy);
    }
    curl_easy_cleanup(easy);
    return result;
}

void PingDelegate::Finish(bool result)
{
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        callback.swap(m_Callback);
    }
    if (!callback)
        return;
    Leave();
    callback(result);
}

void PingDelegate::Cancel()
{
    m_Cancelled.store(true);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Callback = nullptr;
    if (m_Multi != nullptr)
        curl_multi_wakeup(static_cast<CURLM*>(m_Multi));
}

void PingDelegate::Leave()
{
    PingTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto entry = table.pings.find(m_RequestID.load());
    if (entry != table.pings.end() && entry->second.get() == this)
        table.pings.erase(entry);
}

void PingDelegate::SetCallback(Callback callback)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Callback = std::move(callback);
}

bool PingDelegate::HasCallback() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<bool>(m_Callback);
}

void PingDelegate::CancelAll()
{
    std::map<int32_t, std::shared_ptr<PingDelegate>> pings;
    {
        PingTable& table = Table();
        std::lock_guard<std::mutex> lock(table.mutex);
        pings.swap(table.pings);
    }
    for (auto& entry : pings)
        entry.second->Cancel();
}

size_t PingDelegate::GetTableSize()
{
    PingTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.pings.size();
}
}
}

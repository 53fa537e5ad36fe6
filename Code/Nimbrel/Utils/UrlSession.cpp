// The resumable content downloads: the phone's URL session becomes one download thread of the
// process over libcurl's multi interface, which stands for the session's serial delegate queue. The
// response, data and completion steps of every download run on it, one at a time. Each download
// appends to a ".tmp" file, asks only for the bytes it lacks, and moves the file into place once the
// target size is reached. A resume the server cannot serve (416) starts the file again from byte 0,
// once; a second 416 fails the download.
//
// The thread runs while downloads are in its table and ends when the table is empty; the next
// download joins the ended thread and starts a new one, and CancelAllTransfers joins it; a download
// whose thread cannot start is refused at once. Its state lives for the rest of the process, so that
// a download still being let go never meets a destroyed lock.
#include "Nimbrel/Utils/Utils.h"

#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/DownloadListener.h"
#include "Nimbrel/Utils/ReplyHeaders.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
namespace
{
namespace fs = std::filesystem;

constexpr long kMaxConnectionsPerHost = 15;
constexpr int kPollLimitMs = 1000;

// The URL session's error kinds, from libcurl's results as the phone's URL errors would give them:
// no connection (-1009), timed out (-1001), cannot connect or connection lost (-1004, -1005), host
// not found (-1003, -1006); any other failure, a cancel among them, is Other.
DownloadListener::Error UrlErrorKind(CURLcode result)
{
    switch (result) {
    case CURLE_NO_CONNECTION_AVAILABLE:
        return DownloadListener::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
        return DownloadListener::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return DownloadListener::ConnectionFailed;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return DownloadListener::HostNotFound;
    default:
        return DownloadListener::Other;
    }
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// One download. Only the download thread touches it once it has been handed over.
struct DownloadRequest
{
    ~DownloadRequest()
    {
        if (stream != nullptr)
            std::fclose(stream);
        curl_slist_free_all(headers);
        if (handle != nullptr)
            curl_easy_cleanup(handle);
    }

    DownloadListenerI* dlcListener = nullptr;
    std::string path;
    int32_t identifier = 0;
    int64_t targetSize = 0;
    int64_t currentSize = 0;
    FILE* stream = nullptr;
    uint64_t taskIdentifier = 0;
    // Null once cancelled; the handle itself stays until the thread lets the request go.
    CURL* dataTask = nullptr;
    CURL* handle = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string finalPath;
    std::string tempPath;
    // Out of the table: later data and the completion find nothing.
    bool ended = false;
    bool startFailed = false;
    // The server refused the resume: the transfer is to be asked for again from byte 0.
    bool restartFromZero = false;
    bool restarted = false;
    std::string playerHeader;
    int64_t contentLength = -1;
};

class DownloadDelegate
{
public:
    static DownloadDelegate& Get()
    {
        // Never destroyed: the thread may still be letting go of its last request at exit.
        static DownloadDelegate* delegate = new DownloadDelegate();
        return *delegate;
    }

    // False when the thread it needs cannot start; the request is then dropped unreported.
    bool Add(std::unique_ptr<DownloadRequest> request)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        request->taskIdentifier = ++m_LastTask;
        if (m_Running) {
            m_Pending.push_back(std::move(request));
            curl_multi_wakeup(m_Multi);
            return true;
        }
        JoinEndedLocked();
        m_Multi = curl_multi_init();
        curl_multi_setopt(m_Multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
        m_Pending.push_back(std::move(request));
        // Running only once the thread exists: a cancel waits for the thread to say it has ended.
        try {
            m_Thread = StartThread([this] { Run(); });
        } catch (const std::system_error&) {
            m_Pending.clear();
            curl_multi_cleanup(m_Multi);
            m_Multi = nullptr;
            return false;
        }
        m_Running = true;
        return true;
    }

    void SetThreadStart(Utils::ThreadStart start)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_ThreadStart = std::move(start);
    }

    void CancelAll()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_Running) {
            m_CancelAll = true;
            curl_multi_wakeup(m_Multi);
            m_Idle.wait(lock, [this] { return !m_Running; });
        }
        JoinEndedLocked();
    }

private:
    std::thread StartThread(std::function<void()> run)
    {
        return m_ThreadStart ? m_ThreadStart(std::move(run)) : std::thread(std::move(run));
    }

    // Not running any more, the thread takes no lock after its last one: the join waits only for it
    // to return.
    void JoinEndedLocked()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Run()
    {
        CURLM* multi = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            multi = m_Multi;
        }
        for (;;) {
            bool cancel = false;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                for (std::unique_ptr<DownloadRequest>& request : m_Pending) {
                    if (request->startFailed) {
                        // A task that cannot run is reported as failed, on this thread like every report.
                        request->ended = true;
                        if (request->dlcListener != nullptr)
                            request->dlcListener->OnFail(request->identifier, DownloadListener::FileError);
                    } else {
                        curl_multi_add_handle(multi, request->handle);
                    }
                    m_Requests[request->taskIdentifier] = std::move(request);
                }
                m_Pending.clear();
                cancel = m_CancelAll;
                m_CancelAll = false;
            }
            if (cancel) {
                for (auto& [task, request] : m_Requests) {
                    if (!request->ended) {
                        request->dataTask = nullptr;
                        Complete(*request, CURLE_ABORTED_BY_CALLBACK);
                    }
                }
            }
            Sweep(multi);
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (m_Requests.empty() && m_Pending.empty()) {
                    curl_multi_cleanup(multi);
                    m_Multi = nullptr;
                    m_Running = false;
                    m_CancelAll = false;
                    m_Idle.notify_all();
                    return;
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                DownloadRequest* request = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
                if (request != nullptr && request->restartFromZero && !request->ended) {
                    Restart(multi, *request);
                    continue;
                }
                if (request != nullptr && !request->ended)
                    Complete(*request, message->data.result);
                if (request != nullptr)
                    request->ended = true;
            }
            Sweep(multi);
            curl_multi_poll(multi, nullptr, 0, kPollLimitMs, nullptr);
        }
    }

    // Out of the transfer's callbacks: the handle goes back to the multi asking for the whole file.
    static void Restart(CURLM* multi, DownloadRequest& request)
    {
        curl_multi_remove_handle(multi, request.handle);
        request.restartFromZero = false;
        request.restarted = true;
        request.contentLength = -1;
        curl_slist* headers = curl_slist_append(nullptr, "Range: bytes=0-");
        curl_slist* withPlayer =
            headers != nullptr ? curl_slist_append(headers, request.playerHeader.c_str()) : nullptr;
        if (withPlayer == nullptr) {
            curl_slist_free_all(headers);
            Complete(request, CURLE_OUT_OF_MEMORY);
            return;
        }
        curl_slist_free_all(request.headers);
        request.headers = withPlayer;
        curl_easy_setopt(request.handle, CURLOPT_HTTPHEADER, request.headers);
        curl_multi_add_handle(multi, request.handle);
    }

    // Lets go of the requests out of the table; never from inside a transfer's callback.
    void Sweep(CURLM* multi)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto it = m_Requests.begin(); it != m_Requests.end();) {
            if (it->second->ended) {
                if (!it->second->startFailed)
                    curl_multi_remove_handle(multi, it->second->handle);
                it = m_Requests.erase(it);
            } else {
                ++it;
            }
        }
    }

public:
    // The task ended; with an error, the listener hears of its kind. One that ended without an
    // error short of its size fails with Other and keeps its bytes for a resume.
    static void Complete(DownloadRequest& request, CURLcode result)
    {
        if (request.ended)
            return;
        // The bytes are on disk before anyone hears of the end: a resume reads the file's size.
        CloseStream(request);
        if (result != CURLE_OK) {
            request.ended = true;
            if (request.dlcListener != nullptr)
                request.dlcListener->OnFail(request.identifier, request.dataTask == nullptr
                                                                    ? DownloadListener::Other
                                                                    : UrlErrorKind(result));
            return;
        }
        if (request.targetSize > 0 && request.currentSize < request.targetSize) {
            request.ended = true;
            if (request.dlcListener != nullptr)
                request.dlcListener->OnFail(request.identifier, DownloadListener::Other);
            return;
        }
        FinishDownloading(request);
    }

    static void CloseStream(DownloadRequest& request)
    {
        if (request.stream != nullptr) {
            std::fclose(request.stream);
            request.stream = nullptr;
        }
    }

    static void FinishDownloading(DownloadRequest& request)
    {
        if (request.ended)
            return;
        request.ended = true;
        Utils* client = Utils::GetCurrent();
        if (request.dataTask == nullptr) {
            if (client != nullptr)
                client->PrintLog("HTTP didFinishDownloading task cancelled: " +
                                 std::to_string(request.taskIdentifier));
            return;
        }
        CloseStream(request);
        std::error_code error;
        fs::remove(request.finalPath, error);
        if (Exists(request.tempPath)) {
            fs::rename(request.tempPath, request.finalPath, error);
            if (request.dlcListener != nullptr) {
                if (!error)
                    request.dlcListener->OnFinish(request.identifier);
                else
                    request.dlcListener->OnFail(request.identifier, DownloadListener::FileError);
            }
            fs::remove(request.tempPath, error);
        } else if (client != nullptr && request.dlcListener != nullptr) {
            request.dlcListener->OnFail(request.identifier, DownloadListener::Other);
        }
    }

    // The response: a status other than 200, 206 and 304 ends the download and drops its bytes; a
    // full 200 to a ranged request starts the file again from byte 0.
    static bool OnResponse(DownloadRequest& request)
    {
        long status = 0;
        curl_easy_getinfo(request.handle, CURLINFO_RESPONSE_CODE, &status);
        if (status == 200 || status == 206 || status == 304) {
            if (status == 200 && request.currentSize != 0) {
                if (std::fflush(request.stream) != 0 || ::ftruncate(::fileno(request.stream), 0) != 0)
                    return false;
                request.currentSize = 0;
            }
            if (request.contentLength >= 0 &&
                request.contentLength + request.currentSize > request.targetSize)
                request.targetSize = request.contentLength + request.currentSize;
            return true;
        }
        if (status == Utils::kRangeNotSatisfiable && request.currentSize != 0 && !request.restarted) {
            if (std::fflush(request.stream) == 0 && ::ftruncate(::fileno(request.stream), 0) == 0) {
                request.currentSize = 0;
                request.restartFromZero = true;
                return false;
            }
        }
        if (Utils* client = Utils::GetCurrent())
            client->PrintLog("HTTP error occurred for " + request.url +
                             ". Status: " + std::to_string(status));
        std::error_code error;
        CloseStream(request);
        fs::remove(request.tempPath, error);
        FinishDownloading(request);
        return false;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* context)
    {
        DownloadRequest& request = *static_cast<DownloadRequest*>(context);
        const size_t bytes = size * count;
        if (request.ended)
            return 0;
        const std::string line(data, bytes);
        if (line.compare(0, 5, "HTTP/") == 0) {
            request.contentLength = -1;
            return bytes;
        }
        if (line == "\r\n" || line == "\n") {
            long status = 0;
            curl_easy_getinfo(request.handle, CURLINFO_RESPONSE_CODE, &status);
            if (status >= 100 && status < 200)
                return bytes;
            return OnResponse(request) ? bytes : 0;
        }
        const std::string value = GetHeaderValue(line, "Content-Length");
        if (!value.empty()) {
            char* end = nullptr;
            const long long length = std::strtoll(value.c_str(), &end, 10);
            if (end != value.c_str() && length >= 0)
                request.contentLength = length;
        }
        return bytes;
    }

    static size_t OnData(char* data, size_t size, size_t count, void* context)
    {
        DownloadRequest& request = *static_cast<DownloadRequest*>(context);
        const size_t bytes = size * count;
        // Whatever follows the end of a download is dropped.
        if (request.ended)
            return bytes;
        if (std::fwrite(data, 1, bytes, request.stream) != bytes) {
            request.ended = true;
            CloseStream(request);
            if (request.dlcListener != nullptr)
                request.dlcListener->OnFail(request.identifier, DownloadListener::Other);
            return 0;
        }
        request.currentSize += static_cast<int64_t>(bytes);
        if (Utils* client = Utils::GetCurrent()) {
            if (Context::DLC* dlc = client->GetDLC())
                dlc->SetProgress(request.identifier, static_cast<uint64_t>(request.currentSize),
                                 static_cast<uint64_t>(std::max<int64_t>(0, request.targetSize)));
        }
        if (request.targetSize > 0 && request.currentSize >= request.targetSize)
            FinishDownloading(request);
        return bytes;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Idle;
    std::vector<std::unique_ptr<DownloadRequest>> m_Pending;
    std::map<uint64_t, std::unique_ptr<DownloadRequest>> m_Requests;
    CURLM* m_Multi = nullptr;
    bool m_Running = false;
    bool m_CancelAll = false;
    uint64_t m_LastTask = 0;
    std::thread m_Thread;
    Utils::ThreadStart m_ThreadStart;
};
}

int32_t Utils::DownloadFile(DownloadListenerI* listener, const std::string& url,
                            const std::string& relativePath, uint64_t expectedSize)
{
    auto request = std::make_unique<DownloadRequest>();
    const std::string storagePath = GetStoragePath();
    const std::string relative =
        !relativePath.empty() && relativePath[0] == '/' ? relativePath.substr(1) : relativePath;
    request->finalPath = storagePath + relative;
    request->tempPath = request->finalPath + ".tmp";
    std::error_code error;
    // In 64 bits: a package may exceed 4 GiB.
    const uintmax_t onDisk = fs::file_size(request->tempPath, error);
    const int64_t currentSize = error ? 0 : static_cast<int64_t>(onDisk);
    fs::create_directories(fs::path(request->tempPath).parent_path(), error);

    const Context::Settings* settings = GetSettings();
    const long timeout = settings != nullptr ? std::max<long>(1, settings->GetDLCTimeout() / 1000) : 60;
    const std::string range = "Range: bytes=" + std::to_string(currentSize) + "-";
    const std::string player =
        "Player: " + (GetSession() != nullptr ? GetSession()->GetPlayerId(true) : std::string());
    request->identifier = ++m_DownloadCounter;
    request->dlcListener = listener;
    request->playerHeader = player;
    request->path = relativePath;
    request->url = url;
    request->targetSize = static_cast<int64_t>(std::min<uint64_t>(expectedSize, INT64_MAX));
    request->currentSize = currentSize;
    request->stream = OpenFile(request->tempPath, "ab");
    request->handle = curl_easy_init();
    request->dataTask = request->handle;
    curl_slist* headers = curl_slist_append(nullptr, range.c_str());
    if (headers != nullptr) {
        request->headers = headers;
        headers = curl_slist_append(headers, player.c_str());
        if (headers != nullptr)
            request->headers = headers;
    }
    const int32_t id = request->identifier;
    if (request->stream == nullptr || request->handle == nullptr || headers == nullptr) {
        request->startFailed = true;
    } else {
        CURL* handle = request->handle;
        DownloadRequest* raw = request.get();
        curl_easy_setopt(handle, CURLOPT_URL, request->url.c_str());
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, request->headers);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_PRIVATE, raw);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &DownloadDelegate::OnHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, raw);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &DownloadDelegate::OnData);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, raw);
        // The session's time-out is one of inactivity, not of the whole transfer.
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeout);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, timeout);
    }
    if (!DownloadDelegate::Get().Add(std::move(request))) {
        PrintLog("HTTP download not started: no thread for " + url);
        return -1;
    }
    return id;
}

void Utils::SetDownloadThreadStart(ThreadStart start)
{
    DownloadDelegate::Get().SetThreadStart(std::move(start));
}

void Utils::CancelAllTransfers()
{
    CancelPings();
    DownloadDelegate::Get().CancelAll();
}
}
}

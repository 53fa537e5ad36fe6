// Content downloads over libcurl's easy interface, one worker thread each among the HTTP transport's
// threads: the file is appended to, so a cut download resumes where the file ends (or starts again
// from byte 0, once, when the server cannot serve the resume), and progress is recorded in twentieths
// of the transfer.
#include "Nimbrel/Utils/Utils.h"

#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/DownloadListener.h"
#include "Plinth/Thread.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace Nimbrel
{
namespace Utils
{
struct Utils::CurlDownload
{
    int32_t id = 0;
    std::string fullPath;
    std::string folder;
    std::string url;
    std::string playerHeader;
    long timeoutSeconds = 0;
    uint64_t expectedSize = 0;
    DownloadListenerI* listener = nullptr;
};

namespace
{
// What the transfer's callbacks share.
struct DownloadContext
{
    int32_t id = 0;
    // The resume offset; 0 again once a full answer has replaced the partial file.
    uint64_t onDisk = 0;
    double step = 0.0;
    uint64_t lastStep = 0;
    Object* target = nullptr;
    FILE* file = nullptr;
    DownloadListenerI* listener = nullptr;
    CURL* handle = nullptr;
    const std::atomic<bool>* abort = nullptr;
};

DownloadListener::Error CurlErrorKind(CURLcode result)
{
    switch (result) {
    case CURLE_OUT_OF_MEMORY:
        return DownloadListener::FileError;
    case CURLE_NO_CONNECTION_AVAILABLE:
        return DownloadListener::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
        return DownloadListener::TimedOut;
    case CURLE_COULDNT_CONNECT:
        return DownloadListener::ConnectionFailed;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return DownloadListener::HostNotFound;
    default:
        return DownloadListener::Other;
    }
}

size_t WriteToFile(char* data, size_t size, size_t count, void* context)
{
    DownloadContext& download = *static_cast<DownloadContext*>(context);
    return std::fwrite(data, 1, size * count, download.file);
}

// A server that ignores the range answers the whole file with 200: the partial file goes, so that the
// answer is not appended behind it.
size_t OnHeader(char* data, size_t size, size_t count, void* context)
{
    DownloadContext& download = *static_cast<DownloadContext*>(context);
    const size_t bytes = size * count;
    const bool headersEnd =
        (bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n');
    if (headersEnd && download.onDisk != 0) {
        long code = 0;
        curl_easy_getinfo(download.handle, CURLINFO_RESPONSE_CODE, &code);
        if (code == 200) {
            if (std::fflush(download.file) != 0 || ::ftruncate(::fileno(download.file), 0) != 0)
                return 0;
            download.onDisk = 0;
        }
    }
    return bytes;
}

int OnDownloadProgress(void* context, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    if (context == nullptr)
        return 0;
    DownloadContext& download = *static_cast<DownloadContext*>(context);
    // The shutdown does not wait for a download to end by its time-out.
    if (download.abort->load())
        return 1;
    if (total <= 0 || download.listener == nullptr)
        return 0;
    if (download.step == 0.0)
        download.step = static_cast<double>(total) / 20.0;
    if (!(download.step > 0.0))
        return 0;
    const uint64_t n = static_cast<uint64_t>(static_cast<double>(now) / download.step);
    if (n == download.lastStep)
        return 0;
    if (Context::DLC* dlc = download.target->GetDLC())
        dlc->SetProgress(download.id, download.onDisk + static_cast<uint64_t>(now),
                         download.onDisk + static_cast<uint64_t>(total));
    download.lastStep = n;
    return 0;
}

uint64_t FileSize(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<uint64_t>(size);
}
}

int32_t Utils::DownloadFileCurl(DownloadListenerI* listener, const std::string& url,
                                const std::string& relativePath, uint64_t expectedSize)
{
    // Read at each start: a client made again (as tests do) may store elsewhere.
    const std::string storagePath = GetStoragePath();
    CurlDownload download;
    std::string relative = relativePath;
    if (!storagePath.empty() && (storagePath.back() == '/' || storagePath.back() == '\\') &&
        !relative.empty() && (relative[0] == '/' || relative[0] == '\\'))
        relative.erase(0, 1);
    download.fullPath = storagePath + relative;
    const size_t separator = download.fullPath.find_last_of("/\\");
    download.folder = separator == std::string::npos ? std::string() : download.fullPath.substr(0, separator);
    download.id = ++m_DownloadCounter;
    const Context::Settings* settings = GetSettings();
    download.timeoutSeconds = settings != nullptr ? std::max<long>(0, settings->GetDLCTimeout() / 1000) : 60;
    download.playerHeader =
        "Player: " + (GetSession() != nullptr ? GetSession()->GetPlayerId(true) : std::string());
    download.url = url;
    download.expectedSize = expectedSize;
    download.listener = listener;

    std::lock_guard<std::mutex> lock(m_TransferMutex);
    try {
        StartTransferLocked([this, download](Transfer* transfer) { RunCurlDownload(transfer, download); });
    } catch (...) {
        return -1;
    }
    return download.id;
}

void Utils::RunCurlDownload(Transfer* transfer, const CurlDownload& download)
{
    DownloadListenerI* listener = download.listener;
    const int32_t id = download.id;
    const auto report = [this, listener, id](bool finished, DownloadListener::Error error) {
        if (listener == nullptr)
            return;
        Dispatch([listener, id, finished, error](Object*) {
            if (finished)
                listener->OnFinish(id);
            else
                listener->OnFail(id, error);
        });
    };
    try {
        CreateDirectory(download.folder);
        FILE* file = nullptr;
        if (GetFreeDiskSpace() < download.expectedSize) {
            report(false, DownloadListener::FileError);
        } else if ((file = OpenFile(download.fullPath, "ab")) == nullptr) {
            report(false, DownloadListener::FileError);
        } else {
            DownloadContext context;
            context.id = id;
            // In 64 bits: a package may exceed 4 GiB.
            context.onDisk = FileSize(download.fullPath);
            context.target = this;
            context.file = file;
            context.listener = listener;
            context.abort = &m_AbortTransfers;
            CURLcode result = CURLE_OK;
            if (download.expectedSize == 0 || download.expectedSize > context.onDisk) {
                CURL* handle = curl_easy_init();
                curl_slist* headers = curl_slist_append(nullptr, download.playerHeader.c_str());
                context.handle = handle;
                if (handle == nullptr || headers == nullptr) {
                    result = CURLE_OUT_OF_MEMORY;
                } else {
                    const std::string range = std::to_string(context.onDisk) + "-";
                    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
                    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
                    if (context.onDisk != 0)
                        curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
                    curl_easy_setopt(handle, CURLOPT_URL, download.url.c_str());
                    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteToFile);
                    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &context);
                    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeader);
                    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &context);
                    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
                    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnDownloadProgress);
                    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &context);
                    curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
                    curl_easy_setopt(handle, CURLOPT_TIMEOUT, download.timeoutSeconds);
                    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
                    result = curl_easy_perform(handle);
                    // A resume the server cannot serve: the whole file again, once.
                    long code = 0;
                    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
                    if ((result == CURLE_HTTP_RETURNED_ERROR || result == CURLE_RANGE_ERROR) &&
                        code == Utils::kRangeNotSatisfiable && context.onDisk != 0 &&
                        std::fflush(file) == 0 && ::ftruncate(::fileno(file), 0) == 0) {
                        context.onDisk = 0;
                        context.step = 0.0;
                        context.lastStep = 0;
                        curl_easy_setopt(handle, CURLOPT_RANGE, nullptr);
                        result = curl_easy_perform(handle);
                    }
                }
                curl_slist_free_all(headers);
                if (handle != nullptr)
                    curl_easy_cleanup(handle);
            }
            std::fclose(file);
            const bool aborted = result == CURLE_ABORTED_BY_CALLBACK && m_AbortTransfers.load();
            if (listener != nullptr && !aborted) {
                if (result != CURLE_OK) {
                    RemoveFile(download.fullPath);
                    report(false, CurlErrorKind(result));
                } else {
                    report(true, DownloadListener::Other);
                }
            }
        }
    } catch (...) {
        // The thread must reach its bookkeeping whatever happened, or the shutdown would wait for it.
    }
    FinishTransfer(transfer);
}
}
}

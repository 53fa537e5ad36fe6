// The session's HTTP transport: one POST per request over libcurl's easy interface on a worker thread
// of its own, the bookkeeping of this object's worker threads, the content hash and the monotonic
// clock's waits.
#include "Nimbrel/Utils/Utils.h"

#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/ReplyHeaders.h"
#include "Nimbrel/Utils/Request.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Log.h"
#include "Plinth/Thread.h"

#include <curl/curl.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <utility>

namespace Nimbrel
{
namespace Utils
{
namespace
{
constexpr const char* kEmptyHeadersText = "Post(Nimbrel::Utils::Request) got empty headers, but httpCode=";
constexpr int32_t kStatusOk = 200;
constexpr uint64_t kNsPerMs = 1000000u;

struct ProgressContext
{
    Request* request;
    const std::atomic<bool>* abort;
};

// The shutdown stops a transfer whatever it has received; a cancel only one whose reply has not begun.
int OnProgress(void* context, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
               curl_off_t uploadNow)
{
    const ProgressContext& progress = *static_cast<const ProgressContext*>(context);
    if (progress.abort->load())
        return Request::kAbortedByCallback;
    try {
        return Request::OnTransferProgress(progress.request, downloadTotal, downloadNow, uploadTotal,
                                           uploadNow);
    } catch (...) {
        // Nothing may unwind through the library's frames.
        return Request::kAbortedByCallback;
    }
}

// Ends the transfer however PostRequest leaves: the request hears that it is over before the handle
// and the header list go.
struct EasyTransfer
{
    explicit EasyTransfer(Request& owner) : request(owner), handle(curl_easy_init()) {}
    ~EasyTransfer()
    {
        request.SetTransfer(nullptr);
        request.SetTransferRecord(nullptr);
        curl_slist_free_all(headers);
        curl_easy_cleanup(handle);
    }
    EasyTransfer(const EasyTransfer&) = delete;
    EasyTransfer& operator=(const EasyTransfer&) = delete;

    Request& request;
    CURL* handle;
    curl_slist* headers = nullptr;
};

// Called inside a catch block on a transfer's worker, where the exception must end.
void LogHandledException(Utils& utils, const char* what) noexcept
{
    try {
        std::string reason;
        try {
            throw;
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
            reason = "an exception of unknown type";
        }
        utils.PrintLog(what + reason);
    } catch (...) {
        // The log itself failed: there is nowhere left to tell it.
    }
}
}

uint64_t Utils::GetMonotonicMs() const
{
    return m_Platform.GetMonotonicNs() / kNsPerMs;
}

void Utils::WaitMs(uint64_t ms) const
{
    const uint64_t now = m_Platform.GetMonotonicNs();
    const uint64_t span = ms > std::numeric_limits<uint64_t>::max() / kNsPerMs
                              ? std::numeric_limits<uint64_t>::max()
                              : ms * kNsPerMs;
    const uint64_t due =
        span > std::numeric_limits<uint64_t>::max() - now ? std::numeric_limits<uint64_t>::max() : now + span;
    const auto reached = [this, due] { return m_Platform.GetMonotonicNs() >= due; };
    // A clock set by hand wakes the waits when it moves; a real one is looked at again when due.
    while (!reached())
        Plinth::WaitUntil(reached, m_Platform.SecondsUntilMonotonic(due));
}

void Utils::Send(Request* request)
{
    if (request == nullptr)
        return;
    const std::weak_ptr<Request*> token = request->GetToken();
    std::lock_guard<std::mutex> lock(m_TransferMutex);
    m_CurrentRequest = token;
    Transfer* transfer =
        StartTransferLocked([this, request, token](Transfer* self) { RunTransfer(self, request, token); });
    request->SetWorker(transfer->worker);
}

Utils::Transfer* Utils::StartTransferLocked(std::function<void(Transfer*)> work)
{
    m_RunningTransfers.push_back(std::make_unique<Transfer>());
    Transfer* transfer = m_RunningTransfers.back().get();
    transfer->worker = std::make_shared<TransferWorker>();
    try {
        transfer->thread = std::thread([transfer, work = std::move(work)] {
            transfer->worker->thread = std::this_thread::get_id();
            work(transfer);
        });
    } catch (...) {
        m_RunningTransfers.pop_back();
        throw;
    }
    return transfer;
}

void Utils::Cancel(Request*) {}

TransferRecord Utils::PostRequest(Request& request)
{
    TransferRecord record;
    const Context::Settings* settings = GetSettings();
    int result = CURLE_BAD_FUNCTION_ARGUMENT;
    long httpCode = 0;
    {
        EasyTransfer transfer(request);
        if (transfer.handle != nullptr && settings != nullptr) {
            request.SetTransfer(transfer.handle);
            request.SetTransferRecord(&record);
            const char* body = request.GetBody() != nullptr ? request.GetBody() : "";
            const uint32_t length = request.GetBodyLength();
            // Empty values remove the library's own Accept, form content type and 100-continue wait.
            const std::string lines[] = {
                "Accept:",
                "Content-type:",
                "Expect:",
                "CO: " + settings->GetClientOptionsString(),
                "CH: " + ComputeContentHash(body, length),
                "Connection: keep-alive",
            };
            result = CURLE_OK;
            for (const std::string& line : lines) {
                curl_slist* appended = curl_slist_append(transfer.headers, line.c_str());
                if (appended == nullptr) {
                    result = CURLE_OUT_OF_MEMORY;
                    break;
                }
                transfer.headers = appended;
            }
            BoundedBytes bodySink{&record.body, settings->GetMaxReplyBytes()};
            BoundedBytes headerSink{&record.headers, settings->GetMaxReplyHeaderBytes()};
            ProgressContext progress{&request, &m_AbortTransfers};
            // Only a stalled reply ends by time here; a slow one is the sender's to cancel.
            const long lowSpeedSeconds =
                std::max<long>(1, static_cast<long>((uint64_t(settings->GetLowSpeedTimeout()) + 999) / 1000));
            const std::string url = request.GetUrl();
            CURL* handle = transfer.handle;
            if (result == CURLE_OK) {
                curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
                curl_easy_setopt(handle, CURLOPT_HTTPHEADER, transfer.headers);
                curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
                curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
                curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &progress);
                curl_easy_setopt(handle, CURLOPT_POST, 1L);
                curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body);
                curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
                curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBytesWithin);
                curl_easy_setopt(handle, CURLOPT_WRITEDATA, &bodySink);
                curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &AppendBytesWithin);
                curl_easy_setopt(handle, CURLOPT_HEADERDATA, &headerSink);
                curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
                curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
                result = curl_easy_perform(handle);
                curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &httpCode);
            }
        }
    }
    record.status = GetTransferStatus(result, httpCode);
    const std::string headers(record.headers.begin(), record.headers.end());
    if (headers.empty() && httpCode == 200)
        Plinth::Print("%s%ld; curlCode=%d\n", kEmptyHeadersText, httpCode, result);
    if (!FindContentHash(headers, record.contentHash))
        record.contentHash = headers;
    return record;
}

int32_t Utils::GetTransferStatus(int result, long httpCode)
{
    if (result == CURLE_OK && httpCode == 200)
        return kStatusOk;
    if (result == CURLE_GOT_NOTHING)
        return CURLE_OPERATION_TIMEDOUT;
    if (result != CURLE_OK)
        return result;
    return static_cast<int32_t>(std::clamp<long>(httpCode, 0, std::numeric_limits<int32_t>::max()));
}

int32_t Utils::GetFailureCode(int32_t status, bool managerStarted)
{
    using Context::Error;
    switch (status) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return Error::UnresolvedHost;
    case CURLE_COULDNT_CONNECT:
    case 502:
    case 503:
        return Error::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case 504:
    case 522:
        return Error::Timeout;
    case CURLE_ABORTED_BY_CALLBACK:
        return managerStarted ? Error::Timeout : Error::RequestCanceled;
    case CURLE_NO_CONNECTION_AVAILABLE:
        return Error::NoInternetConnection;
    default:
        return 0;
    }
}

std::string Utils::ComputeContentHash(const void* bytes, size_t length) const
{
    const std::string key = GetSettings() != nullptr ? GetSettings()->GetKey() : std::string();
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
    if (length != 0)
        sha1_update(&context, length, static_cast<const uint8_t*>(bytes));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&context, sizeof digest, digest);
    return LowerHex(digest, sizeof digest);
}

void Utils::RunTransfer(Transfer* transfer, Request* request, const std::weak_ptr<Request*>& token)
{
    // Nothing a reply or a listener does may end the process from here, and the thread must always
    // reach its bookkeeping, or the shutdown would wait for it for ever.
    TransferRecord record;
    try {
        record = PostRequest(*request);
    } catch (...) {
        LogHandledException(*this, "HTTP post failed: ");
        record = TransferRecord();
    }
    try {
        ReportTransfer(request, token, record);
    } catch (...) {
        LogHandledException(*this, "HTTP reply report failed: ");
    }
    FinishTransfer(transfer);
}

void Utils::ReportTransfer(Request* request, const std::weak_ptr<Request*>& token, TransferRecord& record)
{
    if (record.status == kStatusOk) {
        if (IsCurrentRequest(request, token))
            request->GetSuccessListeners().Fire(record.body.data(), static_cast<uint32_t>(record.body.size()),
                                                record.contentHash);
        return;
    }
    Manager* manager = GetManager();
    const int32_t code = GetFailureCode(record.status, manager != nullptr && manager->IsStarted());
    if (!m_Helper->IsConnected()) {
        ReportFailure(request, token, record, Context::Error::NoInternetConnection);
        return;
    }
    const Context::Settings* settings = GetSettings();
    // No probe cycle runs any more once the client shuts down.
    if (settings == nullptr || !settings->IsCheckInternetConnection() || manager == nullptr ||
        m_AbortTransfers.load()) {
        ReportFailure(request, token, record, code);
        return;
    }
    // The network state is the main thread's: the probe starts at the next update, and its callback
    // keeps its own copy of the reply.
    auto reply = std::make_shared<TransferRecord>(std::move(record));
    Dispatch([this, request, token, reply, code](Object*) {
        m_Helper->ProbeConnection(
            [this, request, token, reply, code](InternetConnectionState state, InternetConnectionSpeed) {
                ReportFailure(request, token, *reply,
                              state == InternetConnectionState::Connected
                                  ? code
                                  : Context::Error::NoInternetConnection);
            },
            UtilsHelper::kProbeTimeout, UtilsHelper::kProbeFast, UtilsHelper::kProbeMedium);
    });
}

void Utils::ReportFailure(Request* request, const std::weak_ptr<Request*>& token,
                          const TransferRecord& record, int32_t code)
{
    if (IsCurrentRequest(request, token))
        request->GetFailureListeners().Fire(record.body.data(), static_cast<uint32_t>(record.body.size()),
                                            static_cast<Context::Error::Code>(code));
}

bool Utils::IsCurrentRequest(Request* request, const std::weak_ptr<Request*>& token)
{
    std::lock_guard<std::mutex> lock(m_TransferMutex);
    const Request::Token current = m_CurrentRequest.lock();
    // The token's identity, not only the address: a new request may live where a destroyed one did.
    return current != nullptr && current == token.lock() && *current == request;
}

void Utils::FinishTransfer(Transfer* transfer)
{
    {
        std::lock_guard<std::mutex> lock(m_TransferMutex);
        const auto entry = std::find_if(
            m_RunningTransfers.begin(), m_RunningTransfers.end(),
            [transfer](const std::unique_ptr<Transfer>& running) { return running.get() == transfer; });
        if (entry != m_RunningTransfers.end())
            m_FinishedTransfers.splice(m_FinishedTransfers.end(), m_RunningTransfers, entry);
        transfer->worker->ended = true;
    }
    Plinth::WakeWaiters();
}

void Utils::SweepFinishedTransfers()
{
    std::lock_guard<std::mutex> lock(m_TransferMutex);
    while (!m_FinishedTransfers.empty()) {
        std::thread& thread = m_FinishedTransfers.front()->thread;
        // Its last step listed it here, and it takes no lock of this object after that: the join only
        // waits for it to return. Only this sweep joins a transfer's thread.
        if (thread.joinable())
            thread.join();
        m_FinishedTransfers.pop_front();
    }
}

void Utils::WaitForTransfers()
{
    m_AbortTransfers = true;
    Plinth::WaitUntil([this] {
        std::lock_guard<std::mutex> lock(m_TransferMutex);
        return m_RunningTransfers.empty();
    });
    // Sends after the wait run as usual.
    m_AbortTransfers = false;
    SweepFinishedTransfers();
}

size_t Utils::GetRunningTransferCount() const
{
    std::lock_guard<std::mutex> lock(m_TransferMutex);
    return m_RunningTransfers.size();
}

size_t Utils::GetFinishedTransferCount() const
{
    std::lock_guard<std::mutex> lock(m_TransferMutex);
    return m_FinishedTransfers.size();
}
}
}

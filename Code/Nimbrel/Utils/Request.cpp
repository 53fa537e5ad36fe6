// The request envelope and the transfer state that cancelling reads.
#include "Nimbrel/Utils/Request.h"

#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Thread.h"

#include <curl/curl.h>

#include <type_traits>

namespace Nimbrel
{
namespace Utils
{
// The progress callback is handed to the transfer library as its own callback type.
static_assert(std::is_same<curl_off_t, int64_t>::value, "progress counts are the library's offsets");
static_assert(Request::kAbortedByCallback == CURLE_ABORTED_BY_CALLBACK, "the library's abort code");

Request::Request(const Object* owner, Context::Server* server)
    : Object(owner), m_Server(server), m_Token(std::make_shared<Request*>(this))
{}

Request::~Request() = default;

void Request::SetBody(std::unique_ptr<char[]> body, uint32_t length)
{
    m_Body = std::move(body);
    m_BodyLength = m_Body ? length : 0;
}

std::string Request::GetUrl() const
{
    return m_Server != nullptr ? m_Server->GetUrl() : std::string();
}

std::string Request::GetContentHash() const
{
    if (GetUtils() != nullptr)
        return GetUtils()->ComputeContentHash(m_Body.get(), m_BodyLength);
    return Utils::GetSHA1(m_Body.get(), m_BodyLength);
}

void Request::SetTransfer(void* handle)
{
    std::lock_guard<std::mutex> lock(m_TransferMutex);
    m_Transfer = handle;
    if (handle != nullptr) {
        m_StopRequested = false;
        m_Received = 0;
        m_Record = nullptr;
    }
}

void Request::SetTransferRecord(TransferRecord* record)
{
    std::lock_guard<std::mutex> lock(m_TransferMutex);
    m_Record = record;
}

void Request::SetWorker(std::shared_ptr<const TransferWorker> worker)
{
    std::lock_guard<std::mutex> lock(m_TransferMutex);
    m_Worker = std::move(worker);
}

int Request::OnTransferProgress(void* request, int64_t, int64_t, int64_t, int64_t)
{
    return static_cast<Request*>(request)->Progress();
}

int Request::Progress()
{
    std::lock_guard<std::mutex> lock(m_TransferMutex);
    if (m_Record != nullptr)
        m_Received = static_cast<int64_t>(m_Record->headers.size() + m_Record->body.size());
    return m_StopRequested && m_Received == 0 ? kAbortedByCallback : 0;
}

bool Request::Cancel()
{
    std::shared_ptr<const TransferWorker> worker;
    {
        std::lock_guard<std::mutex> lock(m_TransferMutex);
        if (m_Transfer == nullptr || m_Received != 0 || m_StopRequested)
            return false;
        m_StopRequested = true;
        worker = m_Worker;
    }
    // A transfer that waits for something to happen looks at the stop flag again.
    Plinth::WakeWaiters();
    // Waited for, not joined: the transport joins its threads, and a sweep may do so at any time.
    // The worker must not wait for itself.
    if (worker != nullptr && worker->thread.load() != std::this_thread::get_id())
        Plinth::WaitUntil([&worker] { return worker->ended.load(); });
    return true;
}
}
}

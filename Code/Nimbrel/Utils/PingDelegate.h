// One connectivity ping: a HEAD request with a 5 s time-out on a thread of the process's worker pool.
// Any answer, whatever its HTTP status, counts as reachable; a transport failure or the time-out does
// not. The process-wide ping table keeps every ping under its request id until its result is
// delivered; the running request keeps its ping alive as well, so that the table may let go of the
// ping from inside the request.
//
// Threads: Ping runs on the thread that owns the ping (the platform-services object's); the callback
// runs on the pool's thread; Cancel, CancelAll and the accessors may be called from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Nimbrel
{
namespace Platform
{
class IPlatform;
}
namespace Utils
{
class PingDelegate : public std::enable_shared_from_this<PingDelegate>
{
public:
    using Callback = std::function<void(bool)>;

    // The log lines go to the platform, which must outlive the ping's request (IsDone).
    explicit PingDelegate(Platform::IPlatform& platform);
    ~PingDelegate();
    PingDelegate(const PingDelegate&) = delete;
    PingDelegate& operator=(const PingDelegate&) = delete;

    // Takes the next request id of the process, enters the ping in the table under it and starts the
    // HEAD request for the URL. A request that no thread can take fails the ping at once. The ping
    // must be held by a shared pointer.
    void Ping(const std::string& url);
    // With a callback set: the ping leaves the table and the callback gets the result, once.
    void Finish(bool result);
    // The ping stops and never reports; its request ends soon after.
    void Cancel();
    // Leaves the table without reporting, as the owner's shutdown does.
    void Leave();
    // The request has ended and touches nothing of the ping's owner any more; the engine's waiters
    // are woken when it is set.
    bool IsDone() const { return m_Done.load(); }

    void SetCallback(Callback callback);
    bool HasCallback() const;
    int32_t GetRequestID() const { return m_RequestID.load(); }
    void SetRequestID(int32_t id) { m_RequestID.store(id); }

    // Cancels every ping in the table and empties it.
    static void CancelAll();
    static size_t GetTableSize();

    static constexpr long kTimeoutMs = 5000;

private:
    void Run(const std::string& url);
    void ReleaseMulti();
    // CURLE_OK for an answer; the transport's failure code otherwise.
    int Perform(const std::string& url);

    Platform::IPlatform& m_Platform;
    mutable std::mutex m_Mutex;
    Callback m_Callback;
    std::atomic<int32_t> m_RequestID{0};
    std::atomic<bool> m_Cancelled{false};
    std::atomic<bool> m_Done{false};
    // The transfer's multi handle, made before the request starts and freed by the request as it
    // ends (never at the ping's destruction, which may come after the client let go of the library);
    // guarded by m_Mutex, so that Cancel can wake the request's wait from any thread.
    void* m_Multi = nullptr;
};
}
}

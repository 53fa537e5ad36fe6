// The session's socket transport: each request goes out as one binary "req " frame and stays pending
// until the "resp" frame with its sequence number comes back; the server's "push" frames reach the
// listeners kept under their name. It resolves the server's host, connects to the server URL followed
// by "/ws", reconnects after a loss (60 s after a close with 1008, 3 s after an empty address list,
// giving up after the fourth; attempts that never open back off, see ReconnectWaitMs) and fails the
// pending requests when the connection goes. All socket work
// runs in Tick, from the manager's update and background-update lists; the socket has no thread.
//
// Threads: Tick runs on the main thread in the foreground and on the background loop while paused;
// the busy flag lets one run at a time. Send, Cancel, Connect and Disconnect are called from the
// thread that drives the client at the time. GetPushListeners may be called from any thread. A request
// must be cancelled before it is destroyed.
#pragma once

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/CallbackList.h"
#include "Nimbrel/Utils/RequestTransport.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Nimbrel
{
namespace Utils
{
class Request;

class WebSocket : public Object, public RequestTransport
{
public:
    enum class EUnexpectedCloseLocation : int32_t
    {
        None = 0,
        SendWithoutConnection = 1,
        CloseWithPendingRequests = 2,
        FailWithPendingRequests = 3,
    };
    using EventListeners = CallbackList<>;
    using PushListeners = CallbackList<const nlohmann::json&>;
    using UnhandledPushListeners = CallbackList<const std::string&, const nlohmann::json&>;

    explicit WebSocket(const Object* owner);
    ~WebSocket() override;

    // RequestTransport
    void Send(Request* request) override;
    void Cancel(Request* request) override;
    void Connect() override;
    bool Disconnect() override;
    bool IsIdle() override;
    bool IsConnected() override;

    EventListeners& GetConnectedListeners() { return m_ConnectedListeners; }
    EventListeners& GetDisconnectedListeners() { return m_DisconnectedListeners; }
    UnhandledPushListeners& GetUnhandledPushListeners() { return m_UnhandledPushListeners; }
    // The list for pushes of that name (a subscription instance id), made empty on first use.
    PushListeners& GetPushListeners(const std::string& name);

    EUnexpectedCloseLocation GetUnexpectedCloseLocation() const { return m_CloseLocation; }
    int32_t GetLastUnderlyingError() const;
    size_t GetPendingCount() const;

    // The connection routine; both task lists call it with their frame time.
    void Tick(float dt = 0.0f);
    // One received payload: "resp" and "push" frames; anything else is ignored. Public for the fuzz
    // harness.
    void OnMessage(const char* payload, size_t size);

    // "%016zu" of the next process-wide sequence number: the first request of the process carries
    // "0000000000000001".
    static std::string NextSequenceNumber();

    static constexpr int kPolicyViolation = 1008;
    static constexpr int kGoingAway = 1001;
    static constexpr uint64_t kPolicyWaitMs = 60000;
    static constexpr uint64_t kEmptyResolutionWaitMs = 3000;
    static constexpr int32_t kEmptyResolutionLimit = 4;
    static constexpr uint64_t kResolverTimeToLive = 60;
    // Attempts in a row that never opened back off as the request sender does; an open connection
    // starts the count again.
    static uint64_t ReconnectWaitMs(int32_t failedAttempts);

private:
    struct Impl;
    friend struct Impl;
    // Tests, the fuzz harness and the benchmark reach the library side through it (WebSocket_private.h).
    friend struct WebSocketInternals;

    void OnOpen();
    // Close and failure share their steps; fail tells them apart.
    void OnEnded(bool fail);
    void FailPending(int32_t code, bool recordLocation, EUnexpectedCloseLocation location);
    void ReleaseTasks();
    // Counts an attempt that never opened and puts the next one off by its wait.
    void BackOff();
    // Lets go of a connection the library has not ended, closing its socket.
    void ReleaseConnection();

    EventListeners m_ConnectedListeners;
    EventListeners m_DisconnectedListeners;
    UnhandledPushListeners m_UnhandledPushListeners;
    std::unique_ptr<Impl> m_Impl;
    std::map<std::string, Request*> m_Pending;
    std::mutex m_PushMutex;
    std::map<std::string, std::unique_ptr<PushListeners>> m_PushListeners;
    std::shared_ptr<std::function<void(float)>> m_TaskToken;
    std::shared_ptr<std::function<void(float)>> m_BackgroundTaskToken;
    bool m_Started = false;
    bool m_Open = false;
    std::atomic<bool> m_Busy{false};
    EUnexpectedCloseLocation m_CloseLocation = EUnexpectedCloseLocation::None;
    int32_t m_LastUnderlyingError = 0;
    uint64_t m_NextAttemptMs = 0;
    int32_t m_EmptyResolutions = 0;
    int32_t m_FailedAttempts = 0;
};
}
}

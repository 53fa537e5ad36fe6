// Moves the session's batches to the server one at a time and their results back: the queue of
// request builders, the one envelope that carries every encoded request, the time-out of the request
// in flight, the checks of every reply (empty body, content hash before any decoding, inflation,
// parse, "status", "data"), the back-off and the retries, the give-up that keeps only restorable
// commands, the channels whose data rides along, and the state saver that keeps the queue across
// launches. Every reply or failure becomes a response builder queued on the session.
//
// Threads: Update, CheckPendingRequests, AddRequestBuilder and CancelQueuedRequests run on the main
// thread; BackgroundUpdate, StopTransport and FinishInBackground on a background loop while the client
// is paused; OnRequestSuccess, OnRequestFailed, Success and Failed on the transport's thread, Failed
// also on the main thread (time-outs). The queue mutex guards the queue and the current builder on
// every path; it is never held while a transport or the session's lists are called back.
#pragma once

#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/Backoff.h"
#include "Nimbrel/Utils/CallbackList.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseListener.h"
#include "Nimbrel/Utils/StateSaver.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Nimbrel
{
namespace Context
{
class Server;
}
namespace Utils
{
class Codec;
class Request;
class RequestBuilder;
class RequestBuildersHolder;
class RequestChannels;
class RequestTransport;

class RequestSender : public Object,
                      public ResponseListener,
                      public ReplyTargets,
                      private StateSaver::Host
{
public:
    enum State : uint32_t
    {
        Idle = 0,    // nothing queued, nothing in flight
        Waiting = 1, // builders queued, nothing in flight
        Sending = 2, // a request in flight
    };
    using StateListeners = CallbackList<uint32_t>;

    // The owner is the session. Server, transport and holder are not owned and must outlive the
    // sender.
    RequestSender(const Object* owner, Context::Server* server, RequestTransport* transport,
                  RequestBuildersHolder& holder);
    ~RequestSender() override;

    // Queues a builder (once), which the sender then owns, and saves the state at once.
    bool AddRequestBuilder(RequestBuilder* builder);
    uint32_t GetState() const { return m_State.load(); }
    // A request is in flight.
    bool IsBusy() const;
    bool HasQueuedRequests() const;
    // A copy of the queue, front first.
    std::vector<RequestBuilder*> GetQueue() const;
    StateSaver& GetStateSaver() { return *m_StateSaver; }
    RequestChannels& GetChannels() { return *m_Channels; }
    // Fails every queued builder with 12 "Request canceled" and deletes it; a reply to one of them
    // that is still in flight is ignored.
    void CancelQueuedRequests();
    // Fails one builder that never went out with 12 "Request canceled" and deletes it.
    void CancelBuilder(RequestBuilder* builder);
    // The list for one error; created empty on first use and owned by the sender.
    ResponseListener::FailList& GetErrorListeners(int32_t code, const std::string& domain);
    // Told of the internal failures 0, 8, 9, 10 and 11.
    ResponseListener::FailList& GetConnectionFailureListeners() { return m_ConnectionFailureListeners; }
    StateListeners& GetStateListeners() { return m_StateListeners; }

    // The manager's update listener: the send loop, then the state saver's pending save.
    void Update(float dt);
    // The manager's background update listener: Update, then the finished transfer threads go.
    void BackgroundUpdate(float dt);
    // True when it sent a request.
    bool CheckPendingRequests(float dt);
    // Closes a connected transport and runs the background lists until it is idle, about 1 s at most.
    void StopTransport();
    // HTTP only: cancels the request in flight and runs one background step.
    void FinishInBackground();
    void CancelTransfer();

    // The transport's reports.
    void OnRequestSuccess(const char* body, uint32_t length, const std::string& hash);
    void OnRequestFailed(const char* body, uint32_t length, Context::Error::Code code);
    void Failed(int32_t code, const std::string& message);
    void Success(const nlohmann::json& reply);
    void OnConnectionStateChanged(bool connected);

    // Running mean of the durations of answered requests, ms.
    int64_t GetAverageDuration() const { return m_AverageDuration.load(); }
    int32_t GetConsecutiveFailures() const { return m_ConsecutiveFailures.load(); }
    // Seconds left before the next send may go out.
    float GetBackoff() const;
    int32_t GetRetryCount() const { return m_RetryCount.load(); }
    // {"state", "queue": the number of queued builders, "busy", "fails", "backoff", "retries",
    // "avgrd"}.
    nlohmann::json ToJson() const;

    // ReplyTargets: the session's environment and subscriptions, the session connection's refresh
    // interval and delay, and this sender's lists.
    void SetServerEnvironment(int32_t environment) override;
    void UpdateSubscriptions(const nlohmann::json& subscriptions) override;
    void SetRefresh(int64_t ms) override;
    void SetDelay(int64_t delay) override;
    ResponseListener& GetSenderListener() override { return *this; }
    ResponseListener::FailList* FindErrorListeners(const std::string& domain, int32_t code) override;

    static constexpr float kMaxBackoff = Backoff::kMax;
    static constexpr float kBackoffStep = Backoff::kStep;
    static constexpr float kRetryDelayStep = 5.0f;
    static constexpr float kMaxRetryDelay = 20.0f;
    static constexpr float kRestoreRetryDelay = 120.0f;
    static constexpr uint64_t kStopTransportLimitMs = 1000;

private:
    // StateSaver::Host
    Snapshot TakeSnapshot() override;
    void Enqueue(RequestBuilder* builder) override;
    std::string GetPlayerId() override;
    bool IsRestoring() override;
    // Saves at once on the main thread; from a transport thread at the next update, before the next
    // send, so that a save reads the builders on the thread that changes them.
    void SaveState();
    // The restore failure handler: a restored request that a later attempt may get through is
    // queued again with the delays of any retry; one the server refuses for good is dropped.
    int RetryRestored(RequestBuilder& builder, int32_t code);
    // The commands of given-up batches that were kept go out once the next session is open, as a
    // batch of their own for the player they were made for.
    void QueueGivenUp();

    void CreateRequest();
    // Main thread: the network state refreshes at once; elsewhere its listeners hear on the main
    // thread, and IsNetworkUp reads the reachability flags themselves.
    void RefreshNetworkState(bool force);
    bool IsNetworkUp(bool force) const;
    void SetState(uint32_t state);
    void SetStateByQueue();
    // Needs the queue mutex.
    void GrowBackoffLocked();
    uint64_t Now() const;
    // The request sent last, to be cancelled on the transport; null when none.
    void CancelEnvelope();
    void RunBackgroundStep();
    ResponseBuilder* NewResponse();
    void QueueResponse(ResponseBuilder* response);
    // Removes the builder from the queue when it is listed. Needs the queue mutex.
    void RemoveFromQueueLocked(RequestBuilder* builder);
    bool IsQueuedLocked(const RequestBuilder* builder) const;

    std::unique_ptr<RequestChannels> m_Channels;
    std::deque<RequestBuilder*> m_Queue;
    StateListeners m_StateListeners;
    ResponseListener::FailList m_ConnectionFailureListeners;
    std::map<std::string, std::map<int32_t, std::unique_ptr<ResponseListener::FailList>>> m_ErrorListeners;
    std::mutex m_ErrorListenersMutex;
    RequestBuilder* m_CurrentBuilder = nullptr;
    std::unique_ptr<StateSaver> m_StateSaver;
    std::atomic<uint32_t> m_State{Idle};
    mutable std::mutex m_QueueMutex;
    std::unique_ptr<Request> m_Request;
    Request* m_SentRequest = nullptr;
    Codec* m_SentCodec = nullptr;
    Context::Server* m_Server;
    RequestTransport* m_Transport;
    std::atomic<int32_t> m_ConsecutiveFailures{0};
    float m_Backoff = 0.0f; // guarded by the queue mutex
    std::atomic<int32_t> m_RetryCount{0};
    std::atomic<uint64_t> m_PauseStamp{0};
    std::atomic<bool> m_Updating{false};
    std::atomic<bool> m_Stopped{false};
    std::atomic<int64_t> m_AverageDuration{0};
    int64_t m_ReplyCount = 0; // guarded by the queue mutex
    uint64_t m_ConnectWaitStart = 0;
    // A timed-out request over the WebSocket with "cicp" on waits for one connection check.
    std::atomic<bool> m_CheckingTimeout{false};
    // Given-up builders, cut to their restorable commands, waiting for the next open session; owned
    // and guarded by the queue mutex.
    std::vector<RequestBuilder*> m_GivenUp;
    // Retries of the restored request in flight; guarded by the queue mutex.
    int32_t m_RestoreRetries = 0;
    std::thread::id m_MainThread;
    std::vector<std::shared_ptr<void>> m_Registrations;
};
}
}

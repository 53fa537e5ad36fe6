// The request sender: the send loop, the reply checks, retries, back-off and give-ups.
#include "Nimbrel/Utils/RequestSender.h"

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/Codec.h"
#include "Nimbrel/Utils/Request.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/RequestTransport.h"
#include "Nimbrel/Utils/SavedRequest.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Thread.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Nimbrel
{
namespace Utils
{
namespace
{
using Context::Error;

constexpr const char* kCanceledMessage = "Request canceled";
constexpr const char* kForcedTimeoutMessage = "Internal error: Forced timeout.";
constexpr const char* kUnknownMessage = "Internal error: Unknown.";

// The failures whose own list the connection-failure listeners hear, in registration order.
constexpr int32_t kConnectionFailureCodes[] = {Error::Timeout, Error::NoInternetConnection, Error::CannotConnect,
                                               Error::UnresolvedHost, Error::NoRequestBuilder};

bool HoldsCommand(const RequestData& data, const Commands::BaseCommand* command)
{
    const std::vector<Commands::BaseCommand*>& commands = data.GetCommands();
    auto it = std::find(commands.begin(), commands.end(), command);
    return command != nullptr && it != commands.end() &&
           static_cast<size_t>(it - commands.begin()) < data.GetPayloads().size();
}
}

RequestSender::RequestSender(const Object* owner, Context::Server* server, RequestTransport* transport,
                             RequestBuildersHolder& holder)
    : Object(owner), m_Channels(std::make_unique<RequestChannels>(this)), m_Server(server),
      m_Transport(transport), m_MainThread(std::this_thread::get_id())
{
    CreateRequest();
    for (int32_t code : kConnectionFailureCodes) {
        m_Registrations.push_back(GetErrorListeners(code, Error::kInternalDomain)
                                      .AddWeak(
                                          [this](ResponseData* response, Error* error) {
                                              m_ConnectionFailureListeners.Fire(response, error);
                                          },
                                          false));
    }
    Manager* manager = GetManager();
    m_Registrations.push_back(manager->GetUpdateListeners().AddWeak([this](float dt) { Update(dt); }, false));
    m_Registrations.push_back(
        manager->GetBackgroundUpdateListeners().AddWeak([this](float dt) { BackgroundUpdate(dt); }, false));
    StateSaver::Host& host = *this;
    m_StateSaver = std::make_unique<StateSaver>(this, holder, host);
    m_StateSaver->SetRestoreFailureHandler(
        [this](RequestBuilder* builder, int32_t code, const std::string&) { return RetryRestored(*builder, code); });
    m_Registrations.push_back(GetSession()->GetStateListeners().AddWeak(
        [this](Context::SessionState state) {
            if (state == Context::SessionState::Opened)
                QueueGivenUp();
        },
        false));
    m_Registrations.push_back(manager->GetPauseListeners().AddWeak([this] { m_PauseStamp = Now(); }, false));
    m_Registrations.push_back(GetUtils()->GetHelper()->GetConnectionListeners().AddWeak(
        [this](bool connected) { OnConnectionStateChanged(connected); }, false));
    m_Registrations.push_back(manager->GetResumeListeners().AddWeak([this] { m_Stopped = false; }, false));
}

RequestSender::~RequestSender()
{
    m_Registrations.clear();
    // What a reply thread asked to keep is written before the builders go.
    m_StateSaver->OnUpdate();
    m_StateSaver.reset();
    // The WebSocket keeps a plain pointer to a request it has sent until the reply comes.
    CancelEnvelope();
    m_Request.reset();
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    for (RequestBuilder* builder : m_Queue)
        delete builder;
    if (m_CurrentBuilder != nullptr && !IsQueuedLocked(m_CurrentBuilder))
        delete m_CurrentBuilder;
    for (RequestBuilder* builder : m_GivenUp)
        delete builder;
    m_GivenUp.clear();
    m_Queue.clear();
    m_CurrentBuilder = nullptr;
}

void RequestSender::CreateRequest()
{
    if (m_Request)
        return;
    m_Request = std::make_unique<Request>(this, m_Server);
    m_Request->GetSuccessListeners().Add(
        [this](const char* body, uint32_t length, const std::string& hash) { OnRequestSuccess(body, length, hash); },
        false);
    m_Request->GetFailureListeners().Add(
        [this](const char* body, uint32_t length, Error::Code code) { OnRequestFailed(body, length, code); }, false);
}

uint64_t RequestSender::Now() const
{
    return GetUtils()->GetHelper()->GetTimestamp(false);
}

bool RequestSender::AddRequestBuilder(RequestBuilder* builder)
{
    builder->SetPlayerId(GetSession()->GetPlayerId(false));
    builder->GetRequestData().ValidatePayloads();
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        if (!IsQueuedLocked(builder))
            m_Queue.push_back(builder);
    }
    m_StateSaver->RequestSave(0);
    SetState(IsBusy() ? Sending : Waiting);
    return true;
}

bool RequestSender::IsBusy() const
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return m_CurrentBuilder != nullptr;
}

bool RequestSender::HasQueuedRequests() const
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return !m_Queue.empty();
}

std::vector<RequestBuilder*> RequestSender::GetQueue() const
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return std::vector<RequestBuilder*>(m_Queue.begin(), m_Queue.end());
}

float RequestSender::GetBackoff() const
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return m_Backoff;
}

bool RequestSender::IsQueuedLocked(const RequestBuilder* builder) const
{
    return std::find(m_Queue.begin(), m_Queue.end(), builder) != m_Queue.end();
}

void RequestSender::RemoveFromQueueLocked(RequestBuilder* builder)
{
    auto it = std::find(m_Queue.begin(), m_Queue.end(), builder);
    if (it != m_Queue.end())
        m_Queue.erase(it);
}

void RequestSender::CancelBuilder(RequestBuilder* builder)
{
    ResponseBuilder* response =
        NewResponse()->BuildFailure(builder->GetRequestData(), Error::RequestCanceled, kCanceledMessage);
    // The server never saw it: its listeners hear, but the session must not take it for a failed
    // exchange (a processed cancel would close the session being reopened).
    response->SetApplyServerFields(false);
    QueueResponse(response);
    delete builder;
}

void RequestSender::CancelQueuedRequests()
{
    std::deque<RequestBuilder*> queue;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        queue.swap(m_Queue);
        // A builder whose last attempt failed with 9 is in flight while still queued: its reply must
        // find no current builder.
        if (m_CurrentBuilder != nullptr && std::find(queue.begin(), queue.end(), m_CurrentBuilder) != queue.end())
            m_CurrentBuilder = nullptr;
    }
    for (RequestBuilder* builder : queue)
        CancelBuilder(builder);
}

ResponseListener::FailList& RequestSender::GetErrorListeners(int32_t code, const std::string& domain)
{
    std::lock_guard<std::mutex> lock(m_ErrorListenersMutex);
    std::unique_ptr<ResponseListener::FailList>& list = m_ErrorListeners[domain][code];
    if (!list)
        list = std::make_unique<ResponseListener::FailList>();
    return *list;
}

ResponseListener::FailList* RequestSender::FindErrorListeners(const std::string& domain, int32_t code)
{
    std::lock_guard<std::mutex> lock(m_ErrorListenersMutex);
    auto byDomain = m_ErrorListeners.find(domain);
    if (byDomain == m_ErrorListeners.end())
        return nullptr;
    auto byCode = byDomain->second.find(code);
    return byCode != byDomain->second.end() ? byCode->second.get() : nullptr;
}

void RequestSender::SetState(uint32_t state)
{
    m_State = state;
    m_StateListeners.Fire(state);
    Plinth::WakeWaiters();
}

void RequestSender::SetStateByQueue()
{
    uint32_t state = Idle;
    {
        // Under the lock: the main thread may have sent the next request meanwhile, which an idle
        // set from a stale look at the queue would hide.
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        state = m_CurrentBuilder != nullptr ? Sending : m_Queue.empty() ? Idle : Waiting;
        m_State = state;
    }
    m_StateListeners.Fire(state);
    Plinth::WakeWaiters();
}

void RequestSender::GrowBackoffLocked()
{
    const int32_t failures = ++m_ConsecutiveFailures;
    m_Backoff = Backoff::Seconds(failures);
}

void RequestSender::RefreshNetworkState(bool force)
{
    Utils* utils = GetUtils();
    if (std::this_thread::get_id() == m_MainThread) {
        utils->CheckInternetConnection(force);
        return;
    }
    // The network state tells its listeners on the main thread.
    Dispatch([utils, force](Object*) { utils->CheckInternetConnection(force); });
}

bool RequestSender::IsNetworkUp(bool force) const
{
    const Context::Settings* settings = GetSettings();
    if (std::this_thread::get_id() != m_MainThread && (force || !settings->IsCheckInternetConnection()))
        return (GetUtils()->GetPlatform().GetReachabilityFlags() & Platform::IPlatform::kReachable) != 0;
    return GetUtils()->GetHelper()->IsConnected();
}

ResponseBuilder* RequestSender::NewResponse()
{
    return new ResponseBuilder(this, this);
}

void RequestSender::QueueResponse(ResponseBuilder* response)
{
    GetSession()->QueueResponse(response);
}

void RequestSender::Update(float dt)
{
    if (m_Updating.exchange(true))
        return;
    CheckPendingRequests(dt);
    m_StateSaver->OnUpdate();
    m_Updating = false;
}

void RequestSender::BackgroundUpdate(float dt)
{
    Update(dt);
    GetUtils()->SweepFinishedTransfers();
}

void RequestSender::CancelEnvelope()
{
    if (m_Request && m_Transport != nullptr)
        m_Transport->Cancel(m_Request.get());
}

bool RequestSender::CheckPendingRequests(float dt)
{
    const Context::Settings* settings = GetSettings();
    Context::Session* session = GetSession();
    const bool ws = settings->IsWebSocketEnabled();
    if (ws && m_Stopped) {
        if (m_Request) {
            CancelEnvelope();
            m_Request.reset();
            CreateRequest();
        }
        bool requeued = false;
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            if (m_CurrentBuilder != nullptr) {
                // Its commands go out first once the connection is back, under the same index: a
                // batch the server applied before the loss is answered as a repeat.
                if (!IsQueuedLocked(m_CurrentBuilder))
                    m_Queue.push_front(m_CurrentBuilder);
                m_CurrentBuilder = nullptr;
                requeued = true;
            }
        }
        if (requeued) {
            SaveState();
            SetStateByQueue();
        }
        return false;
    }

    std::unique_lock<std::mutex> lock(m_QueueMutex);
    if (m_Backoff > 0.0f) {
        m_Backoff -= dt;
        if (m_Backoff >= 0.0f)
            return false;
        m_Backoff = 0.0f;
    }
    if (m_CurrentBuilder != nullptr) {
        const uint64_t now = Now();
        const uint64_t pause = m_PauseStamp.exchange(0);
        RequestData& data = m_CurrentBuilder->GetRequestData();
        // The time spent paused moves the deadline for good, not for one look.
        if (pause != 0 && now > pause)
            data.SetSendTime(data.GetSendTime() + (now - pause));
        const uint64_t deadline = data.GetSendTime() + settings->GetRequestTimeout();
        lock.unlock();
        if (deadline >= now || session->IsSuspended())
            return false;
        if (ws) {
            CancelEnvelope();
            RefreshNetworkState(true);
            if (!GetUtils()->GetHelper()->IsConnected()) {
                Failed(Error::NoInternetConnection, Error::InternalMessage(Error::NoInternetConnection));
            } else if (!settings->IsCheckInternetConnection()) {
                Failed(Error::Timeout, kForcedTimeoutMessage);
            } else if (!m_CheckingTimeout.exchange(true)) {
                // One check per timed-out request: each of its answers would fail the request again.
                GetUtils()->GetHelper()->ProbeConnection(
                    [this](InternetConnectionState state, InternetConnectionSpeed) {
                        m_CheckingTimeout = false;
                        if (state == InternetConnectionState::Connected)
                            Failed(Error::Timeout, kForcedTimeoutMessage);
                        else
                            Failed(Error::NoInternetConnection, Error::InternalMessage(Error::NoInternetConnection));
                    },
                    UtilsHelper::kProbeTimeout, UtilsHelper::kProbeFast, UtilsHelper::kProbeMedium);
            }
            return false;
        }
        // Cancel returns only once the transport has reported, and the report reads the network
        // state: the flags are read first, so that a time-out without a network fails as one.
        RefreshNetworkState(true);
        if (m_Request)
            m_Request->Cancel();
        return false;
    }
    lock.unlock();

    if (!HasQueuedRequests() || session->GetState() == Context::SessionState::Clearing ||
        session->HasQueuedResponses())
        return false;
    RequestBuilder* head = nullptr;
    {
        std::lock_guard<std::mutex> headLock(m_QueueMutex);
        if (m_Queue.empty())
            return false;
        head = m_Queue.front();
    }
    bool ready = head->IsReady();
    if (head->GetLastFailureCode() == Error::NoInternetConnection)
        ready = ready || GetUtils()->GetHelper()->IsConnected();
    const bool connected = m_Transport->IsConnected();
    bool waited = false;
    if (ws && !connected) {
        RefreshNetworkState(true);
        if (GetUtils()->GetHelper()->IsConnected())
            m_Transport->Connect();
        const uint64_t now = Now();
        if (m_ConnectWaitStart == 0) {
            m_ConnectWaitStart = now;
            RefreshNetworkState(false);
        }
        waited = now - m_ConnectWaitStart > settings->GetRequestTimeout();
    }
    if (!ready || !(connected || waited)) {
        head->Update(dt);
        return false;
    }

    m_ConnectWaitStart = 0;
    RequestData& data = head->Build(this);
    data.SetSendTime(Now());
    m_Channels->AttachEvents(data);
    if (HoldsCommand(data, GetManager()->GetCommand<Commands::OpenSession>()) &&
        !m_Channels->GetPlayerData().TakeBatch().empty())
        m_Channels->GetPlayerData().Clear();
    m_Channels->AttachPlayerData(data);
    m_Channels->AttachAttribution(data);
    if (GetListener() != nullptr)
        GetListener()->OnRequestSent(&data);
    if (GetConsole() != nullptr)
        GetConsole()->OnLogHook(&data);
    if (!settings->IsCheckInternetConnection())
        RefreshNetworkState(true);

    Codec* codec = settings->GetCodec();
    uint32_t length = 0;
    std::string error;
    std::unique_ptr<char[]> body = codec->Encode(data.GetBody(), &length, &error);
    {
        std::lock_guard<std::mutex> sendLock(m_QueueMutex);
        m_CurrentBuilder = head;
        // Out of the queue before the transport starts: its reply may arrive at once. A builder whose
        // last attempt failed with 9 stays at the front while in flight.
        if (head->GetLastFailureCode() != Error::NoInternetConnection)
            RemoveFromQueueLocked(head);
        m_SentRequest = m_Request.get();
        m_SentCodec = codec;
    }
    if (!body) {
        // The same body would fail again: given up at once, keeping what is restorable.
        GetConsole()->Log(BaseConsole::Error, "RequestSender::CheckPendingRequests('<red>%s</>')", error.c_str());
        Failed(Error::JsonMalformed, Error::InternalMessage(Error::JsonMalformed));
        return false;
    }
    m_Request->SetCodec(codec);
    m_Request->SetBody(std::move(body), length);
    SetState(Sending);
    // Stored with the session and index it goes out with before the server can see it: stored as
    // waiting, with the batches behind it, it would go out again under this index after a kill, and
    // the server would answer all of them as this request's repeat. This save also lands one that a
    // reply thread asked for, before the index it stored can be reused.
    m_StateSaver->RequestSave(0);
    m_Transport->Send(m_Request.get());
    return true;
}

void RequestSender::OnRequestSuccess(const char* body, uint32_t length, const std::string& hash)
{
    if (body == nullptr || length == 0) {
        Failed(Error::NoValidationData, Error::InternalMessage(Error::NoValidationData));
        return;
    }
    if (GetUtils()->ComputeContentHash(body, length) != hash) {
        Failed(Error::ValidationFailed, Error::InternalMessage(Error::ValidationFailed));
        return;
    }
    Codec* codec = nullptr;
    uint64_t sendTime = 0;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        if (m_CurrentBuilder == nullptr) {
            codec = nullptr;
        } else {
            if (m_Request.get() != m_SentRequest)
                return;
            codec = m_SentCodec;
            sendTime = m_CurrentBuilder->GetRequestData().GetSendTime();
        }
    }
    if (codec == nullptr) {
        Failed(Error::NoRequestBuilder, Error::InternalMessage(Error::NoRequestBuilder));
        return;
    }
    if (length > GetSettings()->GetMaxReplyBytes()) {
        Failed(Error::JsonMalformed, Error::InternalMessage(Error::JsonMalformed));
        return;
    }
    int status = 0;
    const nlohmann::json reply = codec->Decode(body, length, &status);
    if (status != 0) {
        if (GetConsole() != nullptr)
            GetConsole()->Log(BaseConsole::Error, "RequestSender::OnRequestSuccess. Decompression failed with code %d",
                              status);
        Failed(Error::DecompressionFailed, Error::InternalMessage(Error::DecompressionFailed));
        return;
    }
    if (reply.is_null() || reply.is_discarded()) {
        Failed(Error::JsonMalformed, Error::InternalMessage(Error::JsonMalformed));
        return;
    }
    const auto statusMember = reply.is_object() ? reply.find("status") : reply.end();
    if (!reply.is_object() || statusMember == reply.end() || !statusMember->is_string()) {
        Failed(Error::StatusNotDefined, Error::InternalMessage(Error::StatusNotDefined));
        return;
    }
    const auto dataMember = reply.find("data");
    if (dataMember == reply.end() || !dataMember->is_object()) {
        Failed(Error::DataNotDefined, Error::InternalMessage(Error::DataNotDefined));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        if (m_CurrentBuilder != nullptr) {
            ++m_ReplyCount;
            const int64_t average = m_AverageDuration.load();
            const int64_t duration = static_cast<int64_t>(Now() - sendTime);
            m_AverageDuration = average + (duration - average) / m_ReplyCount;
        } else if (GetConsole() != nullptr) {
            GetConsole()->Log(BaseConsole::Warning,
                              "RequestSender::OnRequestSuccess('<yellow>Request duration cannot be determined</>')");
        }
    }
    const std::string& text = statusMember->get_ref<const std::string&>();
    if (text == "ok") {
        m_Channels->Confirm();
        Success(reply);
    } else if (text == "fail") {
        Success(reply);
    } else {
        Failed(Error::StatusNotRecognized, Error::InternalMessage(Error::StatusNotRecognized));
    }
}

void RequestSender::Success(const nlohmann::json& reply)
{
    const bool restoring = IsRestoring();
    RequestBuilder* current = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        current = m_CurrentBuilder;
        // A builder retried after a 9 is still listed.
        if (current != nullptr)
            RemoveFromQueueLocked(current);
    }
    // Made outside the lock: a response locks itself. Out of the queue, the builder is no one
    // else's to delete.
    ResponseBuilder* response = nullptr;
    if (current != nullptr && !restoring)
        response = NewResponse()->BuildFromReply(current->GetRequestData(), reply);
    bool answered = false;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        // With the reply's outcome, so that no send-loop pass sees the one without the other.
        const auto status = reply.find("status");
        if (status != reply.end() && *status == "ok") {
            m_ConsecutiveFailures = 0;
            m_Backoff = 0.0f;
        } else {
            GrowBackoffLocked();
        }
        if (current == nullptr || m_CurrentBuilder != current) {
            delete response;
            response = nullptr;
        } else {
            // Counted before the answered request leaves the stored state: a kill in between
            // leaves it stored under its own index, which the server answers as a repeat, and the
            // next request gets a new one. While restoring, the stored index stays with the
            // stored documents, so that a later run sends each with the same index again.
            GetSession()->GetSessionData()->NextRequestIndex(!restoring);
            if (restoring) {
                m_RestoreRetries = 0;
                StateSaver* saver = m_StateSaver.get();
                Dispatch([saver](Object*) {
                    if (std::function<void()> next = saver->GetRestoreContinuation())
                        next();
                });
            } else {
                m_RetryCount = 0;
                QueueResponse(response);
            }
            delete current;
            m_CurrentBuilder = nullptr;
            answered = true;
        }
    }
    if (answered && !restoring)
        SaveState();
    SetStateByQueue();
}

void RequestSender::OnRequestFailed(const char*, uint32_t, Error::Code code)
{
    bool inFlight = false;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        inFlight = m_CurrentBuilder != nullptr;
    }
    if (!inFlight) {
        Failed(Error::NoRequestBuilder, Error::InternalMessage(Error::NoRequestBuilder));
        return;
    }
    RefreshNetworkState(false);
    const bool known = code >= Error::Timeout && code <= Error::WebSocketClosed;
    Failed(code, known ? Error::InternalMessage(code) : kUnknownMessage);
}

void RequestSender::Failed(int32_t code, const std::string& message)
{
    if (m_Stopped)
        return;
    if (GetSettings()->IsErrorLogEnabled())
        m_Channels->RecordFailure(code, message);
    const bool restoring = IsRestoring();
    // Decided before the lock: refreshing may take the network state's own locks.
    bool retry = false;
    if (!restoring) {
        RefreshNetworkState(false);
        const Error error(this, Error::kInternalDomain, code, message, std::string());
        retry = error.IsRetryable() && !GetManager()->IsPaused() && IsNetworkUp(false);
    }
    RequestBuilder* current = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        current = m_CurrentBuilder;
        // Out of the queue, the builder is no one else's to delete while its response is made. The
        // back-off grows with the outcome, so that no send-loop pass sees the one without the other.
        if (current != nullptr)
            RemoveFromQueueLocked(current);
        else
            GrowBackoffLocked();
    }
    if (current == nullptr) {
        SetStateByQueue();
        return;
    }
    // Made outside the queue lock: a response locks itself, and the saver's lock comes before the
    // queue's (a save walks the queue).
    ResponseBuilder* response =
        restoring ? nullptr : NewResponse()->BuildFailure(current->GetRequestData(), code, message);
    const StateSaver::RestoreFailureHandler handler =
        restoring ? m_StateSaver->GetRestoreFailureHandler() : StateSaver::RestoreFailureHandler();
    bool giveUp = false;
    {
        std::unique_lock<std::mutex> lock(m_QueueMutex);
        GrowBackoffLocked();
        if (m_CurrentBuilder != current) {
            lock.unlock();
            delete response;
            SetStateByQueue();
            return;
        }
        if (restoring) {
            current->SetDelay(kRestoreRetryDelay);
            const int result = handler ? handler(current, code, Error::kInternalDomain) : 0;
            if (result == 1) {
                // Nothing is in flight from now on; the builder goes back to the queue on the main
                // thread.
                m_CurrentBuilder = nullptr;
                Dispatch([this, current](Object*) { AddRequestBuilder(current); });
                return;
            }
            if (result == 0) {
                m_RestoreRetries = 0;
                StateSaver* saver = m_StateSaver.get();
                Context::SessionData* data = GetSession()->GetSessionData();
                Dispatch([saver, data](Object*) {
                    data->NextRequestIndex(false);
                    if (std::function<void()> next = saver->GetRestoreContinuation())
                        next();
                });
            }
            giveUp = true;
        } else {
            const int32_t limit = GetSettings()->GetRetryCount();
            if (retry && (limit < 0 || m_RetryCount < limit)) {
                ++m_RetryCount;
                if (!IsQueuedLocked(current))
                    m_Queue.push_front(current);
                current->SetDelay(GetManager()->IsPaused() ? 0.0f
                                                           : std::min(current->GetDelay() + kRetryDelayStep,
                                                                      kMaxRetryDelay));
                current->SetLastFailure(code);
                response->SetRetryScheduled(true);
                m_CurrentBuilder = nullptr;
            } else {
                m_RetryCount = 0;
                giveUp = true;
            }
            QueueResponse(response);
        }
        if (giveUp) {
            RequestData& data = current->GetRequestData();
            RemoveFromQueueLocked(current);
            // The restorable commands wait for the next session; the server never confirmed them.
            if (data.HasRestorableCommands()) {
                data.RemoveNonRestorableCommands();
                m_GivenUp.push_back(current);
            } else {
                delete current;
            }
            m_CurrentBuilder = nullptr;
        }
    }
    if (giveUp && !restoring) {
        // The session changes state on the main thread only.
        Dispatch([](Object* manager) { manager->GetSession()->Reopen(true); });
    }
    if (giveUp)
        SaveState();
    SetStateByQueue();
}

void RequestSender::SaveState()
{
    m_StateSaver->RequestSave(std::this_thread::get_id() == m_MainThread ? 0 : 1);
}

int RequestSender::RetryRestored(RequestBuilder& builder, int32_t code)
{
    // Called with the queue mutex held.
    if (Error::IsRetryableCode(code)) {
        ++m_RestoreRetries;
        builder.SetDelay(GetManager()->IsPaused()
                             ? 0.0f
                             : std::min(kRetryDelayStep * static_cast<float>(m_RestoreRetries), kMaxRetryDelay));
        builder.SetLastFailure(code);
        return 1;
    }
    m_RestoreRetries = 0;
    if (GetConsole() != nullptr)
        GetConsole()->Log(BaseConsole::Error,
                          "RequestSender::Failed('<red>Restored request refused with code %d; dropped</>')", code);
    return 0;
}

void RequestSender::QueueGivenUp()
{
    std::vector<RequestBuilder*> givenUp;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        givenUp.swap(m_GivenUp);
    }
    const std::string playerId = GetSession()->GetPlayerId(false);
    for (RequestBuilder* old : givenUp) {
        if (!old->GetPlayerId().empty() && old->GetPlayerId() != playerId) {
            if (GetConsole() != nullptr)
                GetConsole()->Log(BaseConsole::Warning,
                                  "RequestSender::QueueGivenUp('<yellow>Commands of another player dropped</>')");
            delete old;
            continue;
        }
        // A new request: its last send, failure and delay were the given-up batch's.
        auto* batch = new RequestBuilder(this, 0.0f);
        RequestData& data = old->GetRequestData();
        const std::vector<void*> userData = data.GetUserData();
        for (size_t i = 0; i < data.GetCommands().size() && i < data.GetPayloads().size(); ++i)
            batch->AddCommand(data.GetCommands()[i], &data.GetPayloads()[i], i < userData.size() ? userData[i] : nullptr);
        for (const auto& [blob, text] : old->GetBlobTable())
            batch->AddBlob(blob, -1);
        delete old;
        AddRequestBuilder(batch);
    }
}

void RequestSender::OnConnectionStateChanged(bool connected)
{
    if (!connected && GetManager()->IsPaused() && GetSettings()->IsWebSocketEnabled())
        m_Stopped = true;
}

void RequestSender::RunBackgroundStep()
{
    Manager* manager = GetManager();
    manager->GetBackgroundUpdateListeners().Fire(Context::SessionConnection::kBackgroundStep);
    manager->GetBackgroundDispatchQueue().Fire(this);
}

void RequestSender::StopTransport()
{
    if (m_Transport == nullptr || !m_Transport->Disconnect())
        return;
    Utils* utils = GetUtils();
    const uint64_t start = utils->GetMonotonicMs();
    if (m_Transport->IsIdle())
        return;
    while (GetManager()->IsPaused()) {
        RunBackgroundStep();
        utils->WaitMs(Context::SessionConnection::kBackgroundStepMs);
        if (utils->GetMonotonicMs() - start > kStopTransportLimitMs) {
            if (GetConsole() != nullptr)
                GetConsole()->Log(BaseConsole::Warning,
                                  "RequestSender::StopTransport. Execute. Too many iterations. Interrupting.");
            return;
        }
        if (m_Transport->IsIdle())
            return;
    }
}

void RequestSender::FinishInBackground()
{
    if (GetSettings()->IsWebSocketEnabled() || !IsBusy())
        return;
    if (m_Request)
        m_Request->Cancel();
    RunBackgroundStep();
}

void RequestSender::CancelTransfer()
{
    if (IsBusy() && m_Request)
        m_Request->Cancel();
}

nlohmann::json RequestSender::ToJson() const
{
    nlohmann::json report = nlohmann::json::object();
    report["state"] = GetState();
    report["queue"] = GetQueue().size();
    report["busy"] = IsBusy();
    report["fails"] = GetConsecutiveFailures();
    report["backoff"] = GetBackoff();
    report["retries"] = GetRetryCount();
    report["avgrd"] = GetAverageDuration();
    return report;
}

void RequestSender::SetServerEnvironment(int32_t environment)
{
    GetSession()->SetEnvironment(environment);
}

void RequestSender::UpdateSubscriptions(const nlohmann::json& subscriptions)
{
    GetSession()->SetPlayerSubscriptions(subscriptions, false);
}

void RequestSender::SetRefresh(int64_t ms)
{
    if (ms >= 0)
        GetSession()->GetSessionConnection()->SetRefreshInterval(static_cast<uint64_t>(ms));
}

void RequestSender::SetDelay(int64_t delay)
{
    if (delay >= 0)
        GetSession()->GetSessionConnection()->SetRequestDelay(static_cast<uint64_t>(delay));
}

StateSaver::Host::Snapshot RequestSender::TakeSnapshot()
{
    Snapshot snapshot;
    // A reply moves the index on and takes its request out of flight under this lock.
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    const Context::SessionData* data = GetSession()->GetSessionData();
    if (data != nullptr) {
        snapshot.figures.sid = data->GetSid();
        snapshot.figures.pauses = data->GetPauseCount();
        snapshot.figures.index = data->GetRequestIndex();
    }
    snapshot.figures.opening = GetSession()->GetState() == Context::SessionState::Connecting;
    std::vector<SavedRequest>& requests = snapshot.requests;
    if (m_CurrentBuilder != nullptr)
        requests.push_back(SavedRequest::From(*m_CurrentBuilder, true));
    for (RequestBuilder* builder : m_Queue) {
        if (builder != m_CurrentBuilder)
            requests.push_back(SavedRequest::From(*builder, builder->GetRequestData().GetSendTime() != 0));
    }
    for (RequestBuilder* builder : m_GivenUp)
        requests.push_back(SavedRequest::From(*builder, false));
    return snapshot;
}

void RequestSender::Enqueue(RequestBuilder* builder)
{
    // Called by the saver under its own lock: no save from here.
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        if (!IsQueuedLocked(builder))
            m_Queue.push_back(builder);
    }
    m_State = Waiting;
}

std::string RequestSender::GetPlayerId()
{
    return GetSession()->GetPlayerId(false);
}

bool RequestSender::IsRestoring()
{
    return GetSession()->GetState() == Context::SessionState::Restoring;
}
}
}

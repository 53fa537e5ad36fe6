// The session: start and restore, the batches, reopening and clearing, and the response queue.
#include "Nimbrel/Context/Session.h"

#include "Nimbrel/Commands/GetSubscriptions.h"
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/SessionConnection.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Context/Subscription.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BackgroundTask.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/JsonText.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Nimbrel/Utils/WebSocket.h"
#include "Plinth/JsonInput.h"
#include "Plinth/Thread.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Nimbrel
{
namespace Context
{
namespace
{
// Names a state for Reopen's log line. Its caller passes only Restoring or Connecting, so
// everything that is not Restoring can read as Connecting.
const char* StateName(SessionState state)
{
    return state == SessionState::Restoring ? "Restoring" : "Connecting";
}
}

// m_Alive holds a pointer to this session. Callbacks that may run later keep a weak copy and lock
// it first, so once the destructor has dropped it they find nothing and return.
Session::Session(const Object* owner, Utils::RequestBuildersHolder* managerHolder)
    : Object(owner), m_Holder(std::make_unique<Utils::RequestBuildersHolder>(owner)),
      m_WebSocket(std::make_unique<Utils::WebSocket>(owner)), m_Alive(std::make_shared<Session*>(this))
{
    if (managerHolder != nullptr)
        m_Holder->AddHolder(managerHolder);
}

Session::~Session()
{
    if (m_BackgroundTask && GetUtils() != nullptr)
        GetUtils()->EndBackgroundTask(m_BackgroundTask.get(), true);
    // The task goes before the connection, which is its listener. Dropping the update token and
    // m_Alive next keeps frame updates and dispatched tasks from entering a session that is half
    // torn down.
    m_BackgroundTask.reset();
    m_UpdateToken.reset();
    m_Alive.reset();
    // The sender goes first: its state saver walks the holder, and its queue owns what it lists.
    m_RequestSender.reset();
    // The current batch is the holder's while registered there, else the session's own.
    std::vector<Utils::RequestBuilder*> registered = m_Holder->GetBuilders(false);
    if (m_CurrentBuilder != nullptr &&
        std::find(registered.begin(), registered.end(), m_CurrentBuilder) == registered.end())
        delete m_CurrentBuilder;
    m_CurrentBuilder = nullptr;
    m_Holder.reset();
    {
        std::lock_guard<std::mutex> lock(m_ResponsesMutex);
        // Replies still waiting here are deleted without being processed.
        for (Utils::ResponseBuilder* response : m_Responses)
            delete response;
        m_Responses.clear();
    }
    m_Connection.reset();
    m_SessionData.reset();
    m_WebSocket.reset();
}

void Session::Setup(const Object* source)
{
    Object::Setup(source);
    m_Holder->Setup(source);
    m_WebSocket->Setup(source);
    m_SessionData = std::make_unique<SessionData>(this);
    m_Connection = std::make_unique<SessionConnection>(this);
    m_BackgroundTask = std::make_unique<Utils::BackgroundTask>(this);
    m_BackgroundTask->SetTaskListener(m_Connection.get());
    SessionData* data = m_SessionData.get();
    // The listener holds a raw pointer, so the session data must outlive the last state change
    // that is fired.
    m_StateListeners.Add([data](SessionState state) { data->OnSessionStateChanged(state); }, false);
    if (GetManager() != nullptr)
        m_UpdateToken = GetManager()->GetUpdateListeners().AddWeak([this](float dt) { Update(dt); }, false);
}

bool Session::Start(Server* server)
{
    // The sender doubles as the "started" mark: it is made once, below, and stays until the
    // destructor.
    if (m_RequestSender) {
        GetConsole()->Log(Utils::BaseConsole::Warning, "Session::Start('<red>already started</>')");
        return false;
    }
    m_Server = server;
    // The transport is chosen once, here. Changing the setting later has no effect on a running
    // session.
    if (GetSettings()->IsWebSocketEnabled()) {
        m_WebSocket->Connect();
        m_Transport = m_WebSocket.get();
    } else {
        m_Transport = GetUtils();
    }
    m_RequestSender = std::make_unique<Utils::RequestSender>(this, server, m_Transport, *m_Holder);
    // Set before Restore, because OnRestored moves the state on to Connecting; setting it
    // afterwards could put an already opening session back to Restoring.
    SetState(SessionState::Restoring);
    std::weak_ptr<Session*> alive = m_Alive;
    m_RequestSender->GetStateSaver().Restore([alive] {
        if (std::shared_ptr<Session*> session = alive.lock())
            (*session)->OnRestored();
    });
    return true;
}

void Session::OnRestored()
{
    // Every stored request was answered or refused for good: what stays stored is written before the
    // open resets the request index, which the stored requests would otherwise go out with again.
    m_RequestSender->GetStateSaver().Save();
    StartOpen();
    m_RequestSenderListeners.Fire(m_RequestSender.get());
    const std::string stored = GetUtils()->GetStoredString(kSubscriptionsKey);
    if (!stored.empty()) {
        const nlohmann::json subscriptions = Plinth::ParseJson(stored, "the stored subscriptions");
        // The stored copy serves until a reply brings a newer one. Listeners can tell the two
        // apart by the fromStorage flag, true here.
        if (subscriptions.is_object())
            SetPlayerSubscriptions(subscriptions, true);
    }
}

void Session::StartOpen()
{
    // Held over the whole sequence so that no other thread can slip a command into the batch
    // between its clearing and its hand-over. GetRequestBuilder and SendNow lock the same mutex
    // again, which is why it is recursive.
    std::lock_guard<std::recursive_mutex> lock(m_BatchMutex);
    Utils::RequestBuilder* batch = GetRequestBuilder();
    m_SessionData->ResetRequestIndex();
    // Drops whatever the current batch had collected, so the open travels alone in it. Callers
    // that want those commands delivered must send them first, as DispatchReopen does.
    batch->Clear();
    batch->AddCommand(GetManager()->GetCommand<Commands::OpenSession>(), nullptr, nullptr);
    SetState(SessionState::Connecting);
    // Send would refuse here, since the state is Connecting and not Opened; SendNow has no such
    // check.
    SendNow(true);
    // The open goes out without the previous player's id; the sender only builds it in its update.
    batch->SetPlayerId(std::string());
}

bool Session::Reopen(bool clear)
{
    if (m_ReopenPending) {
        GetConsole()->Log(Utils::BaseConsole::Warning,
                          "Session::Reopen('<red>Cannot reopen, already pending..')");
        return false;
    }
    if (!m_RequestSender) {
        GetConsole()->Log(Utils::BaseConsole::Warning, "Session::Reopen('<green>session not started</>')");
        return false;
    }
    // Set before the state check, so that a postponed reopen also counts as pending and further
    // calls are refused until its task has run.
    m_ReopenPending = true;
    const SessionState state = GetState();
    if (state == SessionState::Restoring || state == SessionState::Connecting) {
        GetConsole()->Log(Utils::BaseConsole::Warning, "Session::Reopen('<red>Cannot reopen right now.. %s')",
                          StateName(state));
        // The false returned here means postponed, not dropped: the reopen is tried again after
        // the next state change.
        ScheduleReopenAfterStateChange(clear);
        return false;
    }
    // Clear hands its work to Dispatch before DispatchReopen does the same, and both return
    // without waiting for it. So true means the reopen was accepted, not that the session is open.
    if (clear)
        Clear();
    DispatchReopen(clear);
    return true;
}

void Session::ScheduleReopenAfterStateChange(bool clear)
{
    std::weak_ptr<Session*> alive = m_Alive;
    m_StateListeners.Add(
        [alive, clear](SessionState) {
            std::shared_ptr<Session*> session = alive.lock();
            if (!session || !(*session)->m_ReopenPending)
                return;
            (*session)->Dispatch([alive, clear](Object*) {
                std::shared_ptr<Session*> again = alive.lock();
                if (!again || !(*again)->m_ReopenPending)
                    return;
                Session& self = **again;
                // Reset first, or Reopen would refuse its own retry as already pending. If the
                // first attempt came during Restoring, the change to Connecting brings it here,
                // Reopen postpones it once more, and it goes through after the state leaves
                // Connecting.
                self.m_ReopenPending = false;
                self.GetConsole()->Log(Utils::BaseConsole::Warning,
                                       "Session::Reopen('<red>Try reopen again..</>')");
                self.Reopen(clear);
            });
        },
        true);
}

void Session::DispatchReopen(bool clear)
{
    std::weak_ptr<Session*> alive = m_Alive;
    Dispatch([alive, clear](Object*) {
        std::shared_ptr<Session*> session = alive.lock();
        if (!session || !(*session)->m_ReopenPending)
            return;
        Session& self = **session;
        self.m_ReopenPending = false;
        // Without a clear, collected commands are handed over first, because StartOpen empties the
        // current batch and they would be lost. With one, Clear's own task deals with them.
        if (!clear)
            self.SendNow(true);
        self.StartOpen();
    });
}

void Session::Clear()
{
    if (GetState() == SessionState::Clearing) {
        GetConsole()->Log(Utils::BaseConsole::Warning, "Session::Clear('<red>Clear already pending</>')");
        return;
    }
    // Set at once, ahead of the dispatched task, so that Send refuses new work in the meantime and
    // a second Clear returns above.
    SetState(SessionState::Clearing);
    std::weak_ptr<Session*> alive = m_Alive;
    Dispatch([alive](Object*) {
        std::shared_ptr<Session*> session = alive.lock();
        if (!session)
            return;
        Session& self = **session;
        // Handing the batches over empties the holder, and the cancel that follows then covers
        // them along with what the sender already had queued.
        self.SendNow(true);
        if (self.m_RequestSender)
            self.m_RequestSender->CancelQueuedRequests();
        // Replies that already arrived are still processed, but with their server fields switched
        // off, and before the player id is emptied.
        self.ProcessResponses(false);
        self.m_Connection->SetPlayerId(std::string(), true);
        self.SetState(SessionState::PlayerChanged);
    });
}

bool Session::Send(uint64_t delayMs)
{
    return Send(delayMs, delayMs == 0);
}

bool Session::Send(uint64_t delayMs, bool forced)
{
    if (GetState() != SessionState::Opened) {
        GetConsole()->Log(Utils::BaseConsole::Warning, "Session::Send('<red>Cannot send. Not connected</>')");
        return false;
    }
    if (IsSuspended()) {
        GetConsole()->Log(Utils::BaseConsole::Warning,
                          "Session::Send('<red>Cannot send. Session suspended</>')");
        return false;
    }
    if (delayMs == 0)
        return SendNow(forced);
    const float seconds = static_cast<float>(delayMs) / 1000.0f;
    // Delays do not add up. With 2 s left, a call with 500 ms shortens the wait to 0.5 s; with 0.3
    // s left, the same call leaves 0.3 s. 0 means no send is waiting.
    m_SendTimer = m_SendTimer > 0.0f ? std::min(m_SendTimer, seconds) : seconds;
    return true;
}

bool Session::SendNow(bool forced)
{
    std::lock_guard<std::recursive_mutex> lock(m_BatchMutex);
    // Runs before the batches are taken, so that a refresh command it adds can leave with them.
    CheckSubscriptions();
    // Before Start the batches are not taken and stay registered in the holder.
    if (!m_RequestSender)
        return false;
    // Forcing needs all three: the caller's wish, a sandbox build of the settings and refresh time
    // left on the connection. Otherwise the batches go out unmarked.
    const bool force = forced && GetSettings()->IsSandbox() && m_Connection->GetRefreshLeft() > 0.0f;
    bool sent = false;
    for (Utils::RequestBuilder* batch : m_Holder->TakeBuilders(false)) {
        if (batch->GetCommandCount() == 0) {
            // The current batch stays the session's until it is registered again.
            if (batch != m_CurrentBuilder)
                delete batch;
            continue;
        }
        if (force)
            batch->SetForce();
        // The sender takes the batch over, so the session lets go of it and the next
        // GetRequestBuilder makes a new one.
        if (batch == m_CurrentBuilder)
            m_CurrentBuilder = nullptr;
        m_RequestSender->AddRequestBuilder(batch);
        sent = true;
    }
    return sent;
}

Utils::RequestBuilder* Session::GetRequestBuilder()
{
    std::lock_guard<std::recursive_mutex> lock(m_BatchMutex);
    const int32_t limit = GetSettings()->GetMaxCommandsPerBatch();
    // A limit of 0 means no limit. With a limit of 20, the call that finds 20 commands starts a
    // new batch; the full one stays registered and leaves with the next SendNow.
    if (m_CurrentBuilder == nullptr ||
        (limit != 0 && m_CurrentBuilder->GetCommandCount() >= static_cast<size_t>(limit))) {
        const float delay = static_cast<float>(m_Connection->GetRequestDelay()) / 1000.0f;
        m_CurrentBuilder = new Utils::RequestBuilder(this, delay);
    }
    // Also done for a batch that is reused: SendNow takes an empty current batch out of the holder
    // but keeps it, and unregistered it would be missed by the next send.
    m_Holder->AddBuilder(m_CurrentBuilder);
    return m_CurrentBuilder;
}

void Session::Update(float dt)
{
    // Comes before the suspension check, so replies are handled even while suspended. The send
    // timer stands still then and resumes with the time it had left.
    ProcessResponses(true);
    if (IsSuspended())
        return;
    if (m_SendTimer > 0.0f) {
        m_SendTimer -= dt;
        if (m_SendTimer <= 0.0f) {
            // Zeroed before the attempt. If Send refuses because the session is not open, the
            // timer does not retry; the batches wait in the holder for a later send.
            m_SendTimer = 0.0f;
            Send(0, true);
        }
    }
}

void Session::ProcessResponses(bool applyServerFields)
{
    std::vector<Utils::ResponseBuilder*> responses;
    {
        std::lock_guard<std::mutex> lock(m_ResponsesMutex);
        // Only the swap is locked. The mutex is not recursive, so processing under it would
        // deadlock if a handler queued or looked for responses. What arrives meanwhile waits for
        // the next call.
        responses.swap(m_Responses);
    }
    for (Utils::ResponseBuilder* response : responses) {
        if (!applyServerFields)
            response->SetApplyServerFields(false);
        response->Process();
        delete response;
    }
}

void Session::QueueResponse(Utils::ResponseBuilder* response)
{
    {
        std::lock_guard<std::mutex> lock(m_ResponsesMutex);
        m_Responses.push_back(response);
    }
    // The main thread may wait for a reply.
    Plinth::WakeWaiters();
}

bool Session::HasQueuedResponses() const
{
    std::lock_guard<std::mutex> lock(m_ResponsesMutex);
    // Reads false while ProcessResponses works through the list it swapped out, unless newer
    // replies have come in.
    return !m_Responses.empty();
}

bool Session::SetState(SessionState state)
{
    // The exchange reads the old state and stores the new one in a single step. Setting the same
    // state again fires nothing, so waiting listeners need a real change.
    if (m_State.exchange(state) == state)
        return false;
    m_StateListeners.Fire(state);
    return true;
}

void Session::SetEnvironment(int32_t environment)
{
    if (environment == m_Environment && m_Environment != kEnvironmentUnknown)
        return;
    const int32_t previous = m_Environment;
    m_Environment = environment;
    // The first known value is taken silently: 5 to 2 fires nothing, while a later 2 to 0 fires
    // with (2, 0).
    if (previous != kEnvironmentUnknown && previous != environment)
        m_EnvironmentListeners.Fire(previous, environment);
}

void Session::SetPlayerSubscriptions(const nlohmann::json& subscriptions, bool fromStorage)
{
    GetUtils()->SetStoredString(kSubscriptionsKey, Utils::CompactText(subscriptions));
    if (!subscriptions.is_object()) {
        GetConsole()->Log(Utils::BaseConsole::Warning,
                          "Session::SetPlayerSubscriptions('<red>not an object</>', '%s')",
                          subscriptions.type_name());
    }
    // Parsed before anyone hears of the change, so that a record left out counts as gone.
    PlayerSubscriptions next;
    if (subscriptions.is_object()) {
        for (const auto& [name, record] : subscriptions.items()) {
            try {
                // The right side is evaluated before next[name] makes its slot, so a record that
                // throws leaves no null entry behind.
                next[name] = std::make_unique<Subscription>(this, name, record);
            } catch (const nlohmann::json::exception& failure) {
                GetConsole()->Log(Utils::BaseConsole::Warning,
                                  "Session::SetPlayerSubscriptions('<red>%s</>', '%s')", name.c_str(),
                                  failure.what());
            }
        }
    }
    // Runs before the swap, so the subscription passed to the listeners still exists. Going from
    // {a, b} to {b, c}, only a is announced as removed, then b and c as added.
    for (const auto& [name, subscription] : m_PlayerSubscriptions) {
        if (next.count(name) == 0)
            m_SubscriptionRemovedListeners.Fire(subscription.get());
    }
    m_PlayerSubscriptions.swap(next);
    // Destroys the old objects, including those of names that were kept. Pointers to subscriptions
    // from before this call must not be used after it.
    next.clear();
    for (const auto& [name, subscription] : m_PlayerSubscriptions)
        m_SubscriptionAddedListeners.Fire(subscription.get(), fromStorage);
}

void Session::CheckSubscriptions()
{
    Utils::UtilsHelper* clock = GetUtils() != nullptr ? GetUtils()->GetHelper() : nullptr;
    if (clock == nullptr)
        return;
    const uint64_t now = clock->GetTimestamp(false);
    // With a last check at 1,000,000, calls return here until the clock reaches 1,060,000. 0 means
    // no check was made yet.
    if (m_LastSubscriptionCheck != 0 && now < m_LastSubscriptionCheck + kSubscriptionCheckIntervalMs)
        return;
    // Stored even when nothing has expired, and before the command is sent, so that a nested
    // SendNow would return above instead of asking twice.
    m_LastSubscriptionCheck = now;
    const bool expired =
        std::any_of(m_PlayerSubscriptions.begin(), m_PlayerSubscriptions.end(),
                    [](const PlayerSubscriptions::value_type& entry) { return !entry.second->IsValid(); });
    if (!expired || GetManager() == nullptr)
        return;
    // Without now: it joins the batch about to be handed over, or waits for the session to open.
    if (auto* command = GetManager()->GetCommand<Commands::GetSubscriptions>())
        command->Send(false);
}

std::string Session::GetPlayerId(bool fromStorage) const
{
    // The connection does not exist before Setup, and the id then counts as empty.
    std::string id = m_Connection ? m_Connection->GetPlayerId() : std::string();
    if (id.empty() && fromStorage && GetUtils() != nullptr)
        id = GetUtils()->GetStoredString(kStoredPlayerIdKey);
    return id;
}

// Can be called before Setup too: the connection and data parts are then empty objects. The state
// is reported as its number.
nlohmann::json Session::ToJson() const
{
    nlohmann::json report = nlohmann::json::object();
    report["susp"] = IsSuspended();
    report["state"] = static_cast<int>(GetState());
    report["reopen"] = m_ReopenPending;
    report["respBlds"] = HasQueuedResponses();
    report["connInfo"] = m_Connection ? m_Connection->GetInfo() : nlohmann::json::object();
    report["data"] = m_SessionData ? m_SessionData->GetInfo() : nlohmann::json::object();
    return report;
}

// Lets an object ask for the state without checking for a session itself; having none reads as
// None.
SessionState GetSessionState(const Object& object)
{
    const Session* session = object.GetSession();
    return session != nullptr ? session->GetState() : SessionState::None;
}
}
}

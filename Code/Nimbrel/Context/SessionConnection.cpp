// The session connection: the open-session answer, the refresh and reopen timers, failed requests and
// the background run.
#include "Nimbrel/Context/SessionConnection.h"

#include "Nimbrel/Commands/CloseSession.h"
#include "Nimbrel/Commands/GetPrices.h"
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Nimbrel
{
namespace Context
{
namespace
{
// Only errors of this domain have their code compared with the numbers below; an error of another
// domain is recorded as 0 in m_LastError.
constexpr const char* kBasicDomain = "basic";
// Handled apart from the other codes: OnBasicError closes the session at once and keeps the player
// ids, and Update then passes true to Reopen.
constexpr int32_t kSessionEnded = 1011;
// Like 1011, it keeps a returning network from reopening the session.
constexpr int32_t kHoldsReopen = 1009;
// In seconds, while the clock values it is compared with are in milliseconds.
constexpr float kMaxGrace = 5.0f;

// The member when the value is an object that has it with a value other than null.
const nlohmann::json* Present(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it != object.end() && !it->is_null() ? &*it : nullptr;
}

// The pointer leads into the JSON value itself, so it holds only while the reply that owns the
// value lives. A number or an object under the key gives null, just like a missing key.
const std::string* Text(const nlohmann::json& object, const char* key)
{
    const nlohmann::json* value = Present(object, key);
    return value != nullptr && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

// A non-negative number of milliseconds; false for anything else, so that a bad value changes nothing.
bool ReadMs(const nlohmann::json& value, uint64_t& ms)
{
    // Unsigned is tested first because is_number_integer is also true for unsigned values, and
    // reading one above the int64 maximum as signed would turn it negative.
    if (value.is_number_unsigned()) {
        ms = value.get<uint64_t>();
        return true;
    }
    if (value.is_number_integer()) {
        const int64_t signedMs = value.get<int64_t>();
        if (signedMs < 0)
            return false;
        ms = static_cast<uint64_t>(signedMs);
        return true;
    }
    if (value.is_number_float()) {
        const double floatMs = value.get<double>();
        // Converting a double outside the uint64 range is undefined, so NaN, infinity and anything
        // from 1.8e19 up, a little below 2^64, are refused before the cast. A fraction is cut:
        // 1500.7 gives 1500.
        if (!std::isfinite(floatMs) || floatMs < 0.0 || floatMs >= 1.8e19)
            return false;
        ms = static_cast<uint64_t>(floatMs);
        return true;
    }
    return false;
}

float Seconds(uint64_t ms)
{
    // The division is done in double, so 1500 ms gives 1.5 and not the 1 of an integer division.
    return static_cast<float>(static_cast<double>(ms) / 1000.0);
}

// Codes after which the countdown is set to zero, so that the next update in the Closed state
// reopens. After other failures that close the session the reopen delay applies.
bool ReopensAtOnce(int32_t code)
{
    return code == 1000 || code == 1003 || code == 1012 || code == 1013;
}
}

SessionConnection::SessionConnection(const Object* owner) : Object(owner)
{
    // The first entry outlives nothing but this object: dispatched tasks check it before they run.
    m_Registrations.push_back(std::make_shared<int>(0));
    if (GetUtils() != nullptr) {
        // Loaded before any answer arrives, so that the first player id of this launch can be told
        // apart as the same, a changed or a new one.
        m_OldPlayerId = GetUtils()->GetStoredString(kOldPlayerIdKey);
        const std::string features = GetUtils()->GetStoredString(kFeaturesKey);
        if (!features.empty())
            SetFeatures(features);
        m_Registrations.push_back(GetUtils()->GetHelper()->GetConnectionListeners().AddWeak(
            [this](bool connected) { OnNetworkStateChanged(connected); }, false));
    }
    if (Session* session = GetSession()) {
        // The sender's reply lists are joined through this callback, once a sender has been
        // created.
        m_Registrations.push_back(session->GetRequestSenderListeners().AddWeak(
            [this](Utils::RequestSender* sender) { OnRequestSenderCreated(sender); }, false));
    }
    if (Manager* manager = GetManager()) {
        m_Registrations.push_back(
            manager->GetUpdateListeners().AddWeak([this](float dt) { Update(dt); }, false));
        m_Registrations.push_back(manager->GetPauseListeners().AddWeak([this] { OnPause(); }, false));
        m_Registrations.push_back(manager->GetResumeListeners().AddWeak([this] { OnResume(); }, false));
        if (auto* open = manager->GetCommand<Commands::OpenSession>()) {
            m_Registrations.push_back(open->GetSuccessCallbacks().AddWeak(
                [this](Utils::ResponseData* reply) { OnOpenSession(reply); }, false));
        }
    }
}

SessionConnection::~SessionConnection()
{
    // Dropping the tokens ends the listening and expires the first entry, so a task still queued
    // by ExecuteDefaultOnFail returns without touching this object.
    m_Registrations.clear();
}

void SessionConnection::OnRequestSenderCreated(Utils::RequestSender* sender)
{
    if (sender == nullptr)
        return;
    m_Registrations.push_back(sender->GetSuccessCallbacks().AddWeak(
        [this](Utils::ResponseData* reply) { OnResponse(reply); }, false));
    m_Registrations.push_back(sender->GetFailCallbacks().AddWeak(
        [this](Utils::ResponseData* reply, Error* error) { OnFailure(reply, error); }, false));
}

// Applies the settings first, then the player and session ids, then features and prices. Each
// field is checked by itself, so one of a wrong type is skipped and the rest still count.
void SessionConnection::OnOpenSession(Utils::ResponseData* reply)
{
    Session* session = GetSession();
    Settings* settings = GetSettings();
    if (reply == nullptr || session == nullptr || settings == nullptr || !reply->AppliesServerFields())
        return;
    // The presence of the key decides, not its value: "sandbox": false also switches it on.
    settings->SetSandbox(reply->GetRoot().is_object() && reply->GetRoot().contains("sandbox"), false);

    const nlohmann::json& result = reply->GetResult(0);
    if (const nlohmann::json* options = Present(result, "co")) {
        if (options->is_array())
            settings->SetClientOptions(*options);
    }
    // A missing or null nick takes the else branch. A nick of another type takes neither path and
    // leaves the settings as they are.
    if (const nlohmann::json* nick = Present(result, "nick")) {
        if (nick->is_string())
            settings->OnServerNick(nick->get<std::string>());
    } else {
        settings->OnServerNickMissing();
    }
    if (const nlohmann::json* cdns = Present(result, "cdns")) {
        if (cdns->is_object()) {
            for (auto it = cdns->begin(); it != cdns->end(); ++it) {
                if (it->is_string())
                    settings->SetCdn(it.key(), it->get<std::string>());
            }
        }
    }
    // An id whose state is No is not replaced by the server's; the same holds for the two ids
    // below.
    if (settings->GetIdState(Settings::FBID) != Settings::No) {
        if (const std::string* id = Text(result, "fbid"))
            settings->SetFacebookId(*id, false);
    }
    if (settings->GetIdState(Settings::AID) != Settings::No) {
        if (const std::string* id = Text(result, "aid"))
            settings->SetGameCenterId(*id, false);
    }
    if (settings->GetIdState(Settings::APID) != Settings::No) {
        if (const std::string* id = Text(result, "apid"))
            settings->SetAppleId(*id, false);
    }

    const std::string* playerId = Text(result, "pid");
    // A session id without a readable player id cannot be used: the open counts as failed.
    if (Present(result, "sid") == nullptr || playerId == nullptr) {
        session->SetState(SessionState::Closed);
        m_ReopenCountdown = Seconds(m_ReopenDelay);
    } else {
        // Passing false leaves m_SessionPlayerId at the player of the previous open, which the
        // next comparison needs. With "A" there and "B" in the reply, PlayerChanged is set before
        // Opened; with it empty, as on a first open or after ExecuteDefaultOnFail, no change is
        // reported.
        SetPlayerId(*playerId, false);
        if (!m_SessionPlayerId.empty() && m_SessionPlayerId != m_PlayerId)
            session->SetState(SessionState::PlayerChanged);
        if (session->IsSuspended())
            session->Resume();
        // This must follow PlayerChanged, on which SessionData clears its figures: the other way
        // round the new session id would be wiped. It precedes Opened, so play time is counted
        // only once the figures belong to the new session.
        if (SessionData* data = session->GetSessionData())
            data->OnSessionOpened(reply);
        session->SetState(SessionState::Opened);
        m_SessionPlayerId = m_PlayerId;
    }

    if (const std::string* features = Text(result, "feat")) {
        // Stored as well as applied, because the constructor applies the stored text at the next
        // launch before the server has answered.
        GetUtils()->SetStoredString(kFeaturesKey, *features);
        SetFeatures(*features);
    }
    // Last: with the session open, a price query goes out with the next batch.
    uint64_t priceTime = 0;
    if (const nlohmann::json* prut = Present(result, "prut"); prut != nullptr && ReadMs(*prut, priceTime)) {
        if (auto* prices =
                GetManager() != nullptr ? GetManager()->GetCommand<Commands::GetPrices>() : nullptr)
            prices->UpdatePrices(priceTime);
    }
}

// An empty id only clears the members: the stored keys and m_OldPlayerId stay, so the next
// successful open can still tell whether the player is the same.
void SessionConnection::SetPlayerId(const std::string& id, bool alsoSession)
{
    // A copy: the caller may pass one of the ids this object is about to overwrite.
    const std::string playerId = id;
    m_PlayerId = playerId;
    if (alsoSession)
        m_SessionPlayerId = playerId;
    if (playerId.empty())
        return;
    GetUtils()->SetStoredString(kPlayerIdKey, playerId);
    Session::PlayerIdentifierState kind = Session::PlayerIdentifierState::New;
    // Judged against the previous id: with "A" remembered, "A" is Same and "B" is Changed, while
    // with nothing remembered any id is New. m_OldPlayerId moves on only after the listeners ran,
    // so during the call GetOldPlayerId still returns the previous player.
    if (m_OldPlayerId == playerId)
        kind = Session::PlayerIdentifierState::Same;
    else if (!m_OldPlayerId.empty())
        kind = Session::PlayerIdentifierState::Changed;
    if (Session* session = GetSession())
        session->GetPlayerIdentifierListeners().Fire(kind, playerId);
    m_OldPlayerId = playerId;
    GetUtils()->SetStoredString(kOldPlayerIdKey, playerId);
}

void SessionConnection::ClearPlayerIds()
{
    m_PlayerId.clear();
    m_OldPlayerId.clear();
    GetUtils()->RemoveStoredString(kPlayerIdKey);
    GetUtils()->RemoveStoredString(kOldPlayerIdKey);
}

nlohmann::json SessionConnection::GetInfo() const
{
    nlohmann::json info = nlohmann::json::object();
    // "delay" and "refr" are milliseconds, but "refrLeft" is seconds and negative while no refresh
    // is being counted down.
    info["delay"] = m_Delay;
    info["refr"] = m_RefreshInterval;
    info["refrLeft"] = m_RefreshLeft.load();
    info["pid"] = m_PlayerId;
    info["opid"] = m_OldPlayerId;
    info["lerrc"] = m_LastError;
    return info;
}

void SessionConnection::OnResponse(Utils::ResponseData* reply)
{
    if (reply == nullptr || !reply->AppliesServerFields())
        return;
    // Every applied reply restarts the full interval, so with the default 120000 ms a refresh is
    // sent only after 120 seconds without one.
    m_RefreshLeft = Seconds(m_RefreshInterval);
    m_LastResponseTime = Now();
}

void SessionConnection::Update(float dt)
{
    Session* session = GetSession();
    if (session == nullptr)
        return;
    switch (session->GetState()) {
    case SessionState::Opened:
        // SendRefresh leaves the timer at -1, so the countdown below is skipped in this update and
        // no second refresh follows.
        if (session->IsSuspended()) {
            session->Resume();
            SendRefresh();
        }
        // A negative value means the timer is off. With 0.01 left and a step of 0.016 the result
        // is -0.006 and the refresh goes out; a timer set to 0 fires on the next update with a
        // positive step.
        if (m_RefreshLeft.load() >= 0.0f) {
            const float left = m_RefreshLeft.load() - dt;
            m_RefreshLeft = left;
            if (left < 0.0f)
                SendRefresh();
        }
        break;
    case SessionState::Closed:
        // The countdown runs only in the Closed state. The update that takes it to zero or below
        // does not reopen yet; the following one does.
        if (m_ReopenCountdown > 0.0f)
            m_ReopenCountdown -= dt;
        else
            session->Reopen(m_LastError == kSessionEnded);
        break;
    default:
        break;
    }
}

void SessionConnection::SendRefresh()
{
    // Switches the timer off until a reply restarts it in OnResponse; otherwise Update would go on
    // counting while the request is under way.
    m_RefreshLeft = -1.0f;
    Session* session = GetSession();
    // Sent before the sender is examined, so that commands already waiting can stand in for the
    // refresh: any reply to them restarts the timer, and a refresh command is added only when the
    // sender is idle with an empty queue.
    session->Send(0);
    Utils::RequestSender* sender = session->GetRequestSender();
    if (sender != nullptr && (sender->IsBusy() || sender->HasQueuedRequests()))
        return;
    if (auto* refresh = GetManager()->GetCommand<Commands::Refresh>())
        refresh->Send(true);
}

void SessionConnection::OnNetworkStateChanged(bool connected)
{
    Session* session = GetSession();
    if (!connected || session == nullptr)
        return;
    const SessionState state = session->GetState();
    // An open session is not reopened but probed: zero makes the next update send a refresh.
    if (state == SessionState::Opened)
        m_RefreshLeft = 0.0f;
    else if (state == SessionState::Closed && m_LastError != kHoldsReopen && m_LastError != kSessionEnded)
        session->Reopen(true);
}

void SessionConnection::OnFailure(Utils::ResponseData* reply, Error* error)
{
    // A failure with a retry scheduled is not final yet, so it neither closes the session nor
    // counts as a response.
    if (reply == nullptr || error == nullptr || !reply->AppliesServerFields() || reply->IsRetryScheduled())
        return;
    m_LastResponseTime = Now();
    if (error->GetDomain() == kBasicDomain)
        OnBasicError(*error);
    else
        ExecuteDefaultOnFail(*error);
}

void SessionConnection::OnBasicError(Error& error)
{
    const int32_t code = error.GetCodeValue();
    if (code == kSessionEnded) {
        m_LastError = kSessionEnded;
        GetSession()->SetState(SessionState::Closed);
        // The server may name the wait: 30000 gives a countdown of 30 seconds. A missing or
        // unreadable value leaves the countdown as it stands.
        uint64_t endsIn = 0;
        if (const nlohmann::json* value = Present(error.GetJson(), "sessEndsIn")) {
            if (ReadMs(*value, endsIn))
                m_ReopenCountdown = Seconds(endsIn);
        }
        if (ManagerListener* listener = GetListener())
            listener->OnSessionEnded();
        return;
    }
    // Recorded here because the default handling returns before storing the code when the session
    // is open and the error is not a session error.
    if (code == kHoldsReopen)
        m_LastError = kHoldsReopen;
    ExecuteDefaultOnFail(error);
}

// An open session survives errors that are not session errors; in any other state each failure
// that gets here closes it. The player id is dropped from memory, and the reopen delay is set
// unless the code allows reopening at once.
void SessionConnection::ExecuteDefaultOnFail(Error& error)
{
    Session* session = GetSession();
    const bool opened = session->GetState() == SessionState::Opened;
    if (opened && !error.IsSessionError())
        return;
    if (opened)
        session->Clear();
    const bool basic = error.GetDomain() == kBasicDomain;
    const int32_t code = error.GetCodeValue();
    m_LastError = basic ? code : 0;
    SetPlayerId(std::string(), true);
    m_ReopenCountdown = Seconds(m_ReopenDelay);
    const bool atOnce = basic && ReopensAtOnce(code);
    // Held weakly, so the queued task does not keep the token alive and can see that this object
    // is gone. Until the task runs, the session keeps its earlier state.
    std::weak_ptr<void> alive = m_Registrations.front();
    Dispatch([this, alive, atOnce](Object*) {
        if (alive.expired())
            return;
        GetSession()->SetState(SessionState::Closed);
        if (atOnce)
            m_ReopenCountdown = 0.0f;
    });
}

uint64_t SessionConnection::Now() const
{
    return GetUtils()->GetHelper()->GetTimestamp(false);
}

float SessionConnection::BackgroundGrace() const
{
    // Both times become double before the subtraction, since unsigned values would wrap if the
    // clock went back. A response 2000 ms ago leaves 3 seconds, one 7000 ms ago leaves 0, and one
    // in the future is held to 5.
    const double elapsed = static_cast<double>(Now()) - static_cast<double>(m_LastResponseTime.load());
    const double grace = static_cast<double>(kMaxGrace) - elapsed / 1000.0;
    return static_cast<float>(std::clamp(grace, 0.0, static_cast<double>(kMaxGrace)));
}

void SessionConnection::OnPause()
{
    Session* session = GetSession();
    if (session == nullptr || session->GetState() != SessionState::Opened)
        return;
    float grace = BackgroundGrace();
    Utils::RequestBuilder* builder = session->GetCurrentRequestBuilder();
    Utils::RequestSender* sender = session->GetRequestSender();
    const bool waiting = (builder != nullptr && builder->GetCommandCount() > 0) ||
                         (sender != nullptr && sender->HasQueuedRequests());
    const bool busy = sender != nullptr && sender->IsBusy();
    // Something waits to go and nothing is on the way: there is no reason to wait before sending.
    if (waiting && !busy)
        grace = 0.0f;
    if (Utils::BackgroundTask* task = session->GetBackgroundTask()) {
        // Seconds to milliseconds: a grace of 3.0 gives a delay of 3000. It is set before the task
        // is started.
        task->SetDelay(static_cast<int64_t>(grace * 1000.0f));
        GetUtils()->ExecuteBackgroundTask(task);
    }
}

void SessionConnection::OnResume()
{
    Session* session = GetSession();
    if (session == nullptr)
        return;
    const SessionState state = session->GetState();
    if (state == SessionState::Opened) {
        if (Utils::BackgroundTask* task = session->GetBackgroundTask())
            GetUtils()->EndBackgroundTask(task, false);
    } else if (state == SessionState::Closed) {
        if (m_LastError == kHoldsReopen || m_LastError == kSessionEnded) {
            m_ReopenCountdown = std::trunc(BackgroundGrace());
        } else {
            // Back in the foreground the player should not wait the long delay.
            const float wholeMs = std::trunc(m_ReopenCountdown) * 1000.0f;
            // Caps the wait at 5 seconds and drops the fraction: 119.6 becomes 5, 3.7 becomes 3,
            // and anything under 1 becomes 0, so the next update reopens.
            m_ReopenCountdown = std::min(wholeMs, 5000.0f) / 1000.0f;
        }
    }
}

// There is no early return: whatever is missing or closed, control reaches the completion at the
// end.
void SessionConnection::OnExecute(std::function<void()> completion)
{
    Session* session = GetSession();
    Manager* manager = GetManager();
    Utils::Utils* utils = GetUtils();
    Utils::RequestSender* sender = session != nullptr ? session->GetRequestSender() : nullptr;
    if (sender != nullptr && manager != nullptr && utils != nullptr && utils->GetHelper()->IsConnected() &&
        session->GetState() == SessionState::Opened && !session->IsReopenPending()) {
        // Nothing in this loop counts the timer down; if the session is still open after the
        // return to the foreground, the first update sends a refresh.
        m_RefreshLeft = 0.0f;
        if (auto* close = manager->GetCommand<Commands::CloseSession>())
            close->Send(true);
        const bool webSocket = GetSettings()->IsWebSocketEnabled();
        const uint64_t limit = webSocket ? kWebSocketBackgroundLimitMs : kHttpBackgroundLimitMs;
        const uint64_t start = utils->GetMonotonicMs();
        bool stopSeen = false;
        while (manager->IsPaused()) {
            if (session->IsSuspended())
                break;
            // Fetched anew on each pass. Work can sit in the batch being built, in the sender's
            // queue or on the way, and the loop ends early only when all three are empty.
            Utils::RequestBuilder* builder = session->GetCurrentRequestBuilder();
            const bool batchWaits = builder != nullptr && builder->GetCommandCount() > 0;
            if (!batchWaits && !sender->HasQueuedRequests() && !sender->IsBusy())
                break;
            // Done once per run, when the manager is found stopped; the loop still goes on until
            // the work is gone or the limit is reached.
            if (!stopSeen && !manager->IsStarted()) {
                stopSeen = true;
                if (webSocket)
                    sender->StopTransport();
                else
                    sender->CancelTransfer();
            }
            // Both lists are driven from here, one step of 0.05 seconds for each wait of 50 ms.
            manager->GetBackgroundUpdateListeners().Fire(kBackgroundStep);
            manager->GetBackgroundDispatchQueue().Fire(sender);
            utils->WaitMs(kBackgroundStepMs);
            // Measured by the clock and not by counting passes, so time spent in the listeners
            // counts too. The check follows the wait, so a run can exceed its limit by about one
            // pass.
            if (utils->GetMonotonicMs() - start > limit) {
                if (Utils::BaseConsole* console = GetConsole())
                    console->Log(Utils::BaseConsole::Warning,
                                 "SessionConnection::OnExecute. Too many iterations. Interrupting.");
                break;
            }
        }
    }
    // Asked again after the loop, because the manager may have resumed meanwhile and then the
    // transport has to stay up. It also applies when the session was not open and the loop never
    // ran.
    if (sender != nullptr && manager != nullptr && manager->IsStarted() && manager->IsPaused()) {
        sender->FinishInBackground();
        sender->StopTransport();
    }
    if (completion)
        completion();
}
}
}

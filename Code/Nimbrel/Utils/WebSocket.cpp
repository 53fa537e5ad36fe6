// The session's socket transport: request frames out, "resp" and "push" frames in, and the connection
// routine that resolves, connects and reconnects from the manager's task lists.
#include "Nimbrel/Utils/WebSocket.h"

#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Backoff.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/Request.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/WebSocket_private.h"
#include "Plinth/JsonInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

namespace Nimbrel
{
namespace Utils
{
namespace
{
using Context::Error;

// Shared by every socket of the process, so two sessions never repeat a number.
std::atomic<uint64_t> s_Sequence{0};

// Lengths in bytes. A reply starts with the tag (bytes 0 to 3), the sequence number (4 to 19) and
// the hash (20 to 59), so its body starts at byte 60.
constexpr size_t kTagLength = 4;
constexpr size_t kSequenceLength = 16;
constexpr size_t kHashLength = 40;
constexpr size_t kReplyHeaderLength = kTagLength + kSequenceLength + kHashLength;
// The tag and one length byte. The push's name follows, so a name has at most 255 bytes.
constexpr size_t kPushHeaderLength = kTagLength + 1;
// Room for the server URL, "/ws" and the ending zero: a URL of 252 characters still fits, one of
// 253 is refused in Tick.
constexpr size_t kUrlSize = 256;
// Compared with the library's own message text in Send, so it has to match that text letter for
// letter.
constexpr const char* kBadConnection = "Bad Connection";

constexpr const char* kLogTag = "WebSocket:";

// The socket's own messages go to the console beside the library's lines: the connection's steps as
// traces, what was lost or refused as errors.
void Say(const Object& socket, int level, const std::string& line)
{
    if (BaseConsole* console = socket.GetConsole())
        console->Log(level, "%s %s", kLogTag, line.c_str());
}
}

// Maps a library log channel to a console level. The tests run from the least severe channel up,
// so a value with several bits set takes the mildest level; what no test matches is an error.
int WebSocketLogLevel(bool access, websocketpp::log::level channel)
{
    using websocketpp::log::elevel;
    if (access || (channel & (elevel::devel | elevel::library)) != 0)
        return BaseConsole::Trace;
    if ((channel & elevel::info) != 0)
        return BaseConsole::Info;
    if ((channel & elevel::warn) != 0)
        return BaseConsole::Warning;
    return BaseConsole::Error;
}

// The owner is null once the socket's destructor has cleared it. A connection that lives on then
// logs nothing instead of reaching a destroyed socket.
void WriteWebSocketLog(const Object* owner, int level, const char* channel, const char* message)
{
    BaseConsole* console = owner != nullptr ? owner->GetConsole() : nullptr;
    if (console != nullptr)
        console->Log(level, "%s [%s] %s", kLogTag, channel, message);
}

// The handlers capture this, so the socket must outlive any run of them; the destructor abandons a
// connection that is still there.
WebSocket::WebSocket(const Object* owner) : Object(owner), m_Impl(std::make_unique<Impl>())
{
    Impl::Client& endpoint = m_Impl->endpoint;
    endpoint.get_alog().SetOwner(this);
    endpoint.get_elog().SetOwner(this);
    endpoint.set_message_handler([this](websocketpp::connection_hdl, Impl::Client::message_ptr message) {
        const std::string& payload = message->get_payload();
        OnMessage(payload.data(), payload.size());
    });
    endpoint.set_open_handler([this](websocketpp::connection_hdl handle) {
        // Stored before OnOpen, whose listeners may send at once and need the handle for it.
        m_Impl->handle = handle;
        OnOpen();
    });
    endpoint.set_close_handler([this](websocketpp::connection_hdl) { OnEnded(false); });
    endpoint.set_fail_handler([this](websocketpp::connection_hdl) { OnEnded(true); });
}

WebSocket::~WebSocket()
{
    // Starts the close with the going-away code if the socket was started; when the close throws
    // on an open connection, the disconnected listeners fire from here.
    Disconnect();
    // A close still under way is not waited for.
    ReleaseConnection();
    m_Impl->resolver.reset();
    // An abandoned connection shares the logs and may outlive us.
    m_Impl->endpoint.get_alog().SetOwner(nullptr);
    m_Impl->endpoint.get_elog().SetOwner(nullptr);
}

void WebSocket::ReleaseConnection()
{
    Impl& impl = *m_Impl;
    impl.handle.reset();
    if (!impl.connection)
        return;
    // The library's pending handlers hold the connection: without this it would outlive us, socket
    // and all.
    impl.connection->Abandon();
    impl.connection.reset();
}

std::string WebSocket::NextSequenceNumber()
{
    char text[32];
    // The increment is atomic and gives back the new value, so two threads cannot get the same
    // number. Zero padding gives the 16 characters that OnMessage cuts out of a reply as its key.
    std::snprintf(text, sizeof(text), "%016zu", static_cast<size_t>(++s_Sequence));
    return text;
}

// The returned reference stays valid while other names are added, because the map holds pointers
// and no entry is removed during the socket's life.
WebSocket::PushListeners& WebSocket::GetPushListeners(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_PushMutex);
    std::unique_ptr<PushListeners>& list = m_PushListeners[name];
    if (!list)
        list = std::make_unique<PushListeners>();
    return *list;
}

int32_t WebSocket::GetLastUnderlyingError() const
{
    // A live connection answers with its own current code; afterwards the value OnEnded saved from
    // it counts, until the next attempt sets it to 0.
    if (m_Impl->connection)
        return m_Impl->connection->get_ec().value();
    return m_LastUnderlyingError;
}

size_t WebSocket::GetPendingCount() const
{
    return m_Pending.size();
}

// Either leaves the request pending or fires its failure listeners before returning. The pointer
// is kept but not owned.
void WebSocket::Send(Request* request)
{
    Impl& impl = *m_Impl;
    if (!impl.connection) {
        request->GetFailureListeners().Fire("", 0, Error::NoInternetConnection);
        return;
    }
    const std::string sequence = NextSequenceNumber();
    const std::string hash = request->GetContentHash();
    const std::string options = GetSettings()->GetClientOptionsString();
    std::string frame;
    frame.reserve(kTagLength + sequence.size() + hash.size() + options.size() + request->GetBodyLength());
    // Order on the wire: tag, sequence number, content hash, client options, body. No lengths are
    // written between the parts.
    frame.append("req ", kTagLength).append(sequence).append(hash).append(options);
    if (request->GetBody() != nullptr)
        frame.append(request->GetBody(), request->GetBodyLength());
    websocketpp::lib::error_code ec;
    // This overload reports through ec instead of throwing. Between the start of a connect and
    // OnOpen the handle is still empty, so a send then ends in the error branch.
    impl.endpoint.send(impl.handle, frame, websocketpp::frame::opcode::binary, ec);
    if (!ec) {
        // Entered only after the send was accepted, so a refused frame leaves no entry that would
        // be failed a second time when the connection ends.
        m_Pending[sequence] = request;
        return;
    }
    const std::string message = ec.message();
    Say(*this, BaseConsole::Error, "could not send message because: " + message);
    request->GetFailureListeners().Fire(
        "", 0, message == kBadConnection ? Error::NoInternetConnection : Error::NoRequestBuilder);
}

void WebSocket::Cancel(Request* request)
{
    // Searches by value because the key is the sequence number, and goes on after a match since a
    // request sent twice has two entries. A reply that comes later finds no entry and is dropped.
    for (auto it = m_Pending.begin(); it != m_Pending.end();) {
        if (it->second == request)
            it = m_Pending.erase(it);
        else
            ++it;
    }
}

// Opens nothing itself: it registers Tick, which connects on a later update. A wait already set in
// m_NextAttemptMs still applies.
void WebSocket::Connect()
{
    if (m_Started)
        return;
    m_Started = true;
    m_EmptyResolutions = 0;
    Manager* manager = GetManager();
    if (manager != nullptr) {
        // The lists hold the callbacks weakly, so Tick is called only while these tokens are kept.
        m_TaskToken = manager->GetUpdateListeners().AddWeak([this](float dt) { Tick(dt); }, false);
        m_BackgroundTaskToken =
            manager->GetBackgroundUpdateListeners().AddWeak([this](float dt) { Tick(dt); }, false);
    }
    if (m_Impl->resolver)
        m_Impl->resolver->ResetLastAttempt();
}

// Returns whether the socket was started. With an open connection this only begins the close: Tick
// must go on polling until OnEnded drops the connection and the tasks.
bool WebSocket::Disconnect()
{
    if (!m_Started)
        return false;
    // Cleared before the close, because OnEnded reads it to choose between reconnecting and
    // releasing the tasks.
    m_Started = false;
    m_EmptyResolutions = 0;
    Impl& impl = *m_Impl;
    if (!impl.connection)
        return true;
    try {
        impl.endpoint.close(impl.handle, static_cast<websocketpp::close::status::value>(kGoingAway), "");
    } catch (const std::exception& e) {
        // Before the handshake has ended there is no handle to close: the connection is let go, which
        // also ends a handshake the server never answers.
        Say(*this, BaseConsole::Trace, std::string("failed to close connection: ") + e.what());
        ReleaseConnection();
        ReleaseTasks();
        if (m_Open) {
            m_Open = false;
            m_DisconnectedListeners.Fire();
        }
    }
    return true;
}

bool WebSocket::IsIdle()
{
    // A connection that is still closing counts as not idle, even though Disconnect has already
    // returned.
    return !m_Started && !m_Impl->connection;
}

bool WebSocket::IsConnected()
{
    return m_Impl->connection && m_Impl->connection->get_state() == websocketpp::session::state::open;
}

void WebSocket::Tick(float)
{
    // Also turns away a Tick called from a listener inside a running Tick. Every return below this
    // point must store false again, or no later Tick would do any work.
    if (m_Busy.exchange(true, std::memory_order_acquire))
        return;
    Impl& impl = *m_Impl;
    if (impl.resolver && impl.resolver->HasFinishedThread()) {
        impl.resolver->DetachThread();
        // A lookup that answered while the wait after its empty list runs (the first one of every
        // launch) connects now instead.
        if (!impl.connection && m_EmptyResolutions > 0 && impl.resolver->HasAddresses())
            m_NextAttemptMs = 0;
    }
    // While a connection exists a tick only polls it; lookups and new attempts wait for a tick
    // without one. The local copy keeps the object alive until Poll returns.
    if (impl.connection) {
        // The close and fail handlers release the connection from inside Poll.
        const Impl::Client::connection_ptr connection = impl.connection;
        connection->Poll();
        m_Busy.store(false, std::memory_order_release);
        return;
    }
    const Context::Session* session = GetSession();
    const Context::Server* server = session != nullptr ? session->GetServer() : nullptr;
    if (!m_Started || server == nullptr || GetUtils()->GetMonotonicMs() < m_NextAttemptMs) {
        m_Busy.store(false, std::memory_order_release);
        return;
    }
    const std::string url = server->GetUrl();
    const std::string host = websocketpp::uri(url).get_host();
    // The session's server can change between attempts, and a resolver serves one host only, so
    // another host gets a new one.
    if (!impl.resolver || impl.resolver->GetHost() != host)
        impl.resolver = std::make_unique<Resolver>(this, host, kResolverTimeToLive);
    std::vector<std::string> addresses;
    try {
        addresses = impl.resolver->GetAddresses();
    } catch (const std::system_error& e) {
        // Counted as an empty answer, so a lookup that can never start ends in the give-up below.
        Say(*this, BaseConsole::Error, std::string("could not resolve the host because: ") + e.what());
    }
    if (addresses.empty()) {
        // Compares the count before the increment: empty answers one to three see 0, 1 and 2 and
        // each wait 3 s, the fourth sees 3 and gives up.
        if (m_EmptyResolutions++ >= kEmptyResolutionLimit - 1) {
            Disconnect();
            // Before the listeners fire, so that the tokens of a Connect called by one of them are
            // not dropped here.
            ReleaseTasks();
            m_DisconnectedListeners.Fire();
            FailPending(Error::NoInternetConnection, false, EUnexpectedCloseLocation::None);
        } else {
            m_NextAttemptMs = GetUtils()->GetMonotonicMs() + kEmptyResolutionWaitMs;
        }
        m_Busy.store(false, std::memory_order_release);
        return;
    }
    m_EmptyResolutions = 0;
    char location[kUrlSize];
    // snprintf returns the length the whole text needs, even when it cuts it, which is what the
    // check below relies on.
    const int length = std::snprintf(location, sizeof(location), "%s/ws", url.c_str());
    m_LastUnderlyingError = 0;
    websocketpp::lib::error_code ec;
    Impl::Client::connection_ptr connection;
    if (length < 0 || static_cast<size_t>(length) >= sizeof(location)) {
        // Cut short, the address would name another resource.
        ec = websocketpp::error::make_error_code(websocketpp::error::invalid_uri);
    } else {
        // Set before get_connection, since the library hands the limit to a connection when it
        // creates it.
        impl.endpoint.set_max_message_size(GetSettings()->GetMaxReplyBytes());
        connection = impl.endpoint.get_connection(location, ec);
    }
    if (ec) {
        Say(*this, BaseConsole::Error, "could not create connection because: " + ec.message());
        // No connection was started, so no fail handler will count this attempt.
        BackOff();
    } else {
        connection->SetResolvedAddresses(addresses);
        // Kept before the start: a connect that fails at once reaches the fail handler from inside.
        impl.connection = connection;
        impl.endpoint.connect(connection);
    }
    m_Busy.store(false, std::memory_order_release);
}

void WebSocket::OnMessage(const char* payload, size_t size)
{
    if (size < kTagLength)
        return;
    if (std::memcmp(payload, "resp", kTagLength) == 0) {
        if (size < kReplyHeaderLength)
            return;
        const std::string key(payload + kTagLength, kSequenceLength);
        auto it = m_Pending.find(key);
        // The number is unknown when the request was cancelled or has already been failed; such a
        // reply is ignored.
        if (it == m_Pending.end())
            return;
        Request* request = it->second;
        const std::string hash(payload + kTagLength + kSequenceLength, kHashLength);
        request->GetSuccessListeners().Fire(payload + kReplyHeaderLength,
                                            static_cast<uint32_t>(size - kReplyHeaderLength), hash);
        // By key: a listener may already have sent the same request again under a new number.
        m_Pending.erase(key);
        return;
    }
    if (std::memcmp(payload, "push", kTagLength) != 0 || size < kPushHeaderLength)
        return;
    // Through unsigned char, because a plain char may be signed and a length of 200 would turn
    // into a huge size_t. Example: "push", the byte 3, "abc" and "{}" make 10 bytes; the name ends
    // at byte 8 and 2 bytes of body remain.
    const size_t nameLength = static_cast<unsigned char>(payload[kTagLength]);
    if (size < kPushHeaderLength + nameLength)
        return;
    const std::string name(payload + kPushHeaderLength, nameLength);
    const char* body = payload + kPushHeaderLength + nameLength;
    const size_t bodyLength = size - kPushHeaderLength - nameLength;
    const Context::Settings* settings = GetSettings();
    if (settings != nullptr && bodyLength > settings->GetMaxReplyBytes()) {
        Say(*this, BaseConsole::Error,
            "push dropped: its body of " + std::to_string(bodyLength) + " bytes is too large");
        return;
    }
    const nlohmann::json value = Plinth::ParseJson(body, body + bodyLength, "a server push");
    if (value.is_discarded()) {
        Say(*this, BaseConsole::Error, "push dropped: its body is not JSON text");
        return;
    }
    // The lock covers only the lookup. A listener may call GetPushListeners, which takes the same
    // mutex and would block if it were still held during Fire.
    PushListeners* list = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_PushMutex);
        auto found = m_PushListeners.find(name);
        if (found != m_PushListeners.end())
            list = found->second.get();
    }
    // A list that was once asked for takes the push even when it is empty; only a name without a
    // list goes to the unhandled listeners.
    if (list != nullptr)
        list->Fire(value);
    else
        m_UnhandledPushListeners.Fire(name, value);
}

void WebSocket::OnOpen()
{
    Say(*this, BaseConsole::Trace, "connected");
    m_FailedAttempts = 0;
    const bool wasOpen = m_Open;
    // Set before the listeners fire; wasOpen keeps them to one call for each change from closed to
    // open.
    m_Open = true;
    if (!wasOpen)
        m_ConnectedListeners.Fire();
}

void WebSocket::OnEnded(bool fail)
{
    Impl& impl = *m_Impl;
    // The error and the close code are read first, as the connection is let go right after. It is
    // gone before any listener runs, so a Send from one fails at once instead of joining the
    // requests failed below.
    if (impl.connection) {
        m_LastUnderlyingError = impl.connection->get_ec().value();
        if (impl.connection->get_remote_close_code() == kPolicyViolation)
            m_NextAttemptMs = GetUtils()->GetMonotonicMs() + kPolicyWaitMs;
    }
    impl.handle.reset();
    impl.connection.reset();
    if (!m_Started)
        ReleaseTasks();
    Say(*this, BaseConsole::Trace, fail ? "connection failed" : "connection closed");
    // A connection that was open reconnects at once; one that never opened waits.
    if (!m_Open && m_Started)
        BackOff();
    // Must come after the back-off test above, which needs the old value to know whether this
    // connection ever opened.
    if (m_Open) {
        m_Open = false;
        m_DisconnectedListeners.Fire();
    }
    FailPending(Error::WebSocketClosed, true,
                fail ? EUnexpectedCloseLocation::FailWithPendingRequests
                     : EUnexpectedCloseLocation::CloseWithPendingRequests);
}

void WebSocket::FailPending(int32_t code, bool recordLocation, EUnexpectedCloseLocation location)
{
    // Emptied first: a failure listener may send again on this socket.
    std::map<std::string, Request*> pending;
    pending.swap(m_Pending);
    // The zero-padded keys sort as numbers, so requests fail in the order they were sent. The
    // location is recorded only when at least one was pending.
    for (auto& entry : pending) {
        if (recordLocation)
            m_CloseLocation = location;
        entry.second->GetFailureListeners().Fire("", 0, static_cast<Error::Code>(code));
    }
}

uint64_t WebSocket::ReconnectWaitMs(int32_t failedAttempts)
{
    return static_cast<uint64_t>(Backoff::Seconds(failedAttempts) * 1000.0f);
}

void WebSocket::BackOff()
{
    // The count stops growing once its wait has reached the maximum, so it cannot overflow however
    // long the server stays away.
    if (Backoff::Seconds(m_FailedAttempts) < Backoff::kMax)
        ++m_FailedAttempts;
    const uint64_t wait = ReconnectWaitMs(m_FailedAttempts);
    // A longer wait already set (a close with 1008) stands.
    m_NextAttemptMs = std::max(m_NextAttemptMs, GetUtils()->GetMonotonicMs() + wait);
    Say(*this, BaseConsole::Trace, "next attempt in " + std::to_string(wait) + " ms");
}

void WebSocket::ReleaseTasks()
{
    m_TaskToken.reset();
    m_BackgroundTaskToken.reset();
}
}
}

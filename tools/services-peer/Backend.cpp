// The peer's game-services logic: decoding and checking requests, sessions, default command handling,
// server lists as complete sets, scripted errors and faults, downloads, CDN documents and the journal.
#include "services-peer/Backend.h"

#include "services-peer/HttpParser.h"
#include "services-peer/Wire.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ServicesPeer
{
using nlohmann::json;

namespace
{
// The lists AddLists copies whole into a reply, each under its own name. A kind that m_Lists does
// not hold leaves its key out of the reply.
const char* const kListKinds[] = {"rewards", "events", "messages", "interstitials"};

// Which exchanges a fault can act on.
enum class Exchange
{
    // A batch of commands, over HTTP or a WebSocket.
    Services,
    Download,
    Cdn,
    Handshake,
};

// Tells whether a fault kind makes sense for an exchange. The Take functions pass over an entry
// that does not apply without using it up, so a DropWebSocket fault stays queued through HTTP
// batches until a batch arrives over a WebSocket.
bool Applies(FaultKind kind, Exchange exchange, Transport transport)
{
    const bool services = exchange == Exchange::Services;
    const bool get = exchange == Exchange::Download || exchange == Exchange::Cdn;
    const bool http = transport == Transport::Http;
    switch (kind) {
    case FaultKind::Hold:
    case FaultKind::CloseWithoutReply:
    case FaultKind::ClosePartway:
        return services || get;
    case FaultKind::StallAfterHeaders:
    case FaultKind::Status:
        // A status line and response headers exist only in HTTP, so these two kinds do not match a
        // batch sent over a WebSocket.
        return (services && http) || get;
    case FaultKind::WrongHash:
    case FaultKind::NoHash:
    case FaultKind::UndecodableBody:
    case FaultKind::UninflatableBody:
    case FaultKind::Envelope:
        return services;
    case FaultKind::DropWebSocket:
    case FaultKind::CloseWebSocket:
        return services && !http;
    case FaultKind::IgnoreRange:
        return exchange == Exchange::Download;
    case FaultKind::RefuseWebSocket:
    case FaultKind::SilentHandshake:
        return exchange == Exchange::Handshake;
    }
    // The switch has no default, so that a compiler can warn about a kind missing from it. Such a
    // kind would end here and match no exchange.
    return false;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Takes one use of a script entry; false when it is used up and leaves the script.
template <typename Entry> bool Consume(Entry& entry)
{
    // A positive count goes down and a negative one stays as it is, so the entry lasts for good: 2
    // becomes 1 and gives true, 1 becomes 0 and gives false, -1 gives true each time. Callers
    // erase the entry on false, which ends their use of its iterator.
    if (entry.times > 0)
        --entry.times;
    return entry.times != 0;
}

// Splits at ':' and keeps empty names, so that ReadBatch can refuse them: "a::b" gives "a", "" and
// "b". An empty text is a batch of no commands, not one empty name.
std::vector<std::string> SplitCommands(const std::string& text)
{
    std::vector<std::string> names;
    if (text.empty())
        return names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        // For the last name colon is npos; the count is then larger than what is left, and substr
        // stops at the end of the text.
        names.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos)
            return names;
        start = colon + 1;
    }
}

// A relative content path that stays inside the content folder: no empty, "." or ".." segment.
bool SafeRelativePath(const std::string& path)
{
    // A backslash separates folders on Windows, and a NUL byte would cut the name short in calls
    // that take C strings.
    if (path.empty() || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string segment = path.substr(start, slash - start);
        // A leading, doubled or trailing slash shows up as an empty segment, so "/a", "a//b" and
        // "a/" are refused just as "a/../b" is.
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

// N of "bytes=N-"; -1 for anything else.
std::int64_t RangeStart(const std::string& value)
{
    const std::string prefix = "bytes=";
    // The size test asks for at least one digit and the dash after the prefix. "bytes=5-" passes;
    // "bytes=-" is too short, and "bytes=0-99" and "bytes=-5" do not end in a dash. ServeContent
    // answers a -1 with the whole file.
    if (value.compare(0, prefix.size(), prefix) != 0 || value.size() < prefix.size() + 2 ||
        value.back() != '-')
        return -1;
    std::int64_t start = 0;
    for (std::size_t i = prefix.size(); i + 1 < value.size(); ++i) {
        // Keeping start at or below (INT64_MAX - 9) / 10 before each step means that start * 10 +
        // 9 still fits.
        if (value[i] < '0' || value[i] > '9' || start > (INT64_MAX - 9) / 10)
            return -1;
        start = start * 10 + (value[i] - '0');
    }
    return start;
}

std::string StatusText(int status)
{
    return "peer status " + std::to_string(status);
}

// The "code" of a level report for a level played to its end, won or lost.
constexpr int kLevelFinished = 2;
// The "locScore" of a level that is open and not played yet.
constexpr std::int64_t kLevelOpen = -1;

// Level numbers are used as text keys in the player data, so other forms must not get through: in
// parsed JSON 3 is unsigned and passes, while -3, 3.0 and "3" do not.
bool IsLevelNumber(const json& value)
{
    return value.is_number_unsigned() && value.get<std::uint64_t>() >= 1 &&
           value.get<std::uint64_t>() <= INT32_MAX;
}

// As the game counts them: the highest star whose score is reached; a score of 0 is never reached.
std::int64_t StarsFor(const json& thresholds, std::int64_t score)
{
    // Goes from the highest star down. With thresholds 100, 200, 300 and a score of 250, index 2
    // fails and index 1 is reached, which gives 2 stars. The decrement inside the condition lets
    // the unsigned index stop at 0 without wrapping.
    for (std::size_t star = thresholds.size(); star-- > 0;) {
        const std::int64_t needed = thresholds[star].get<std::int64_t>();
        if (needed != 0 && score >= needed)
            return static_cast<std::int64_t>(star) + 1;
    }
    return 0;
}

// The member as an object, made one when it is absent or something else.
json& ObjectMember(json& parent, const std::string& key)
{
    // [] adds a missing key as null, which the check then turns into an object; a value of another
    // type is lost. The parent must be an object or null, or [] throws. The returned reference
    // outlives the adding of other keys, because nlohmann::json keeps members in a std::map.
    json& member = parent[key];
    if (!member.is_object())
        member = json::object();
    return member;
}

std::int64_t IntegerOr(const json& object, const std::string& key, std::int64_t fallback)
{
    const auto it = object.find(key);
    // Signed and unsigned integers both count as integers here; 2.0 or "2" gives the fallback.
    return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

// Maps the kinds that change how an answer is sent. The others change its content or status, which
// the handlers do themselves, so they are delivered normally.
Delivery DeliveryOf(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Hold:
        return Delivery::Hold;
    case FaultKind::CloseWithoutReply:
        return Delivery::CloseWithoutReply;
    case FaultKind::ClosePartway:
        return Delivery::ClosePartway;
    case FaultKind::StallAfterHeaders:
        return Delivery::StallAfterHeaders;
    case FaultKind::DropWebSocket:
        return Delivery::DropWebSocket;
    case FaultKind::CloseWebSocket:
        return Delivery::CloseWebSocket;
    default:
        return Delivery::Normal;
    }
}
}

// The methods called from outside take m_Mutex for as long as they touch shared state, and the
// helpers they call rely on it being held. std::mutex is not recursive, so code that runs under
// the lock has to use NowLocked and not Now, which would lock again and hang.
Backend::Backend() = default;

// Wakes WaitFor so that it tests its condition again. Call it after a change to the journal, with
// the lock held; without the call a waiter could sleep until its time limit although its condition
// is met.
void Backend::Changed()
{
    m_Changed.notify_all();
}

std::uint64_t Backend::NowLocked() const
{
    // A scripted clock stands still between calls, so time stamps in replies can be foretold
    // exactly.
    if (m_Clock)
        return *m_Clock;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

std::string Backend::ServicesPath() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Path;
}

bool Backend::Configure(const json& scenario, std::string* error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const bool applied = ApplyScenario(scenario, error);
    Changed();
    return applied;
}

bool Backend::ScriptFault(const Fault& fault, std::string* error)
{
    if (!CheckFault(fault, error))
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The Take functions use the first entry that fits, so an older fault without conditions goes
    // before a newer one aimed at a certain request.
    m_Faults.push_back(fault);
    return true;
}

bool Backend::ScriptError(const BatchError& error, std::string* message)
{
    if (!CheckError(error, message))
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Errors.push_back(error);
    return true;
}

void Backend::ScriptResult(const std::string& command, const json& result, int times)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The result waits for a command of this name. BuildReply still runs the command and then puts
    // this result in place of its own.
    m_Results.push_back({command, result, times});
}

void Backend::SetClock(std::uint64_t ms)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Clock = ms;
}

void Backend::AdvanceClock(std::uint64_t ms)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Without a scripted clock this starts from the system time and also freezes it: after an
    // advance of 5000 the clock reads five seconds past the moment of the call and no longer runs
    // by itself.
    m_Clock = NowLocked() + ms;
}

std::uint64_t Backend::Now() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return NowLocked();
}

std::string Backend::GetPlayerData(const std::string& pid) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto it = m_PlayerData.find(pid);
    // An empty text means that nothing is kept for the player, which differs from kept but empty
    // data, "{}".
    return it != m_PlayerData.end() ? Dump(it->second) : std::string();
}

std::vector<std::string> Backend::GetKeptPlayers() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> players;
    for (const auto& [pid, data] : m_PlayerData)
        players.push_back(pid);
    return players;
}

Journal Backend::GetJournal() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Returns a copy, which the caller can read without the lock while new requests go on changing
    // the original.
    return m_Journal;
}

bool Backend::WaitFor(const std::function<bool(const Journal&)>& condition,
                      std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition runs with m_Mutex held, so it must look only at the journal it is given and
    // call no method here that locks. The wait itself releases the mutex, which lets requests come
    // in. The result is false when the condition still fails at the limit.
    return m_Changed.wait_for(lock, limit, [&] { return condition(m_Journal); });
}

void Backend::RecordConnection(const ConnectionEvent& event)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // m_OpenSockets decides where pushes can go: PushLocked and PrepareRawFrame use only
    // connections in this set. Closing leaves m_SessionSockets as it is, so an entry there may
    // name a socket that is gone and has to be looked up here first. For a plain HTTP connection
    // the erase finds nothing.
    if (event.kind == ConnectionEvent::Kind::WebSocketOpened)
        m_OpenSockets.insert(event.connection);
    else if (event.kind == ConnectionEvent::Kind::Closed)
        m_OpenSockets.erase(event.connection);
    m_Journal.connections.push_back(event);
    Changed();
}

void Backend::RecordMalformedFrame(std::uint64_t, const std::string& detail)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The 0 stands where a request number would be, because the frame is not counted as a request.
    m_Journal.protocolFaults.push_back({ProtocolFaultKind::MalformedBody, Transport::WebSocket, 0, detail});
    Changed();
}

Backend::Handshake Backend::AcceptWebSocket(std::uint64_t connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Avoids "//ws" when the services path is the root.
    const std::string socketPath = m_Path == "/" ? "/ws" : m_Path + "/ws";
    for (auto it = m_Faults.begin(); it != m_Faults.end(); ++it) {
        // A handshake has no request number and no commands yet, so a fault that names either
        // cannot match it and is passed over.
        if (!Applies(it->kind, Exchange::Handshake, Transport::WebSocket) || it->request != 0 ||
            !it->command.empty() || (!it->path.empty() && it->path != socketPath))
            continue;
        // Read before Consume, since erasing the entry makes the iterator invalid.
        const bool silent = it->kind == FaultKind::SilentHandshake;
        if (!Consume(*it))
            m_Faults.erase(it);
        ConnectionEvent event;
        event.kind =
            silent ? ConnectionEvent::Kind::WebSocketUnanswered : ConnectionEvent::Kind::WebSocketRefused;
        event.transport = Transport::WebSocket;
        event.connection = connection;
        m_Journal.connections.push_back(event);
        Changed();
        return silent ? Handshake::Ignore : Handshake::Refuse;
    }
    return Handshake::Accept;
}

std::optional<Fault> Backend::TakeServicesFault(int request, const std::vector<std::string>& commands,
                                                const std::string& path, Transport transport)
{
    for (auto it = m_Faults.begin(); it != m_Faults.end(); ++it) {
        if (!Applies(it->kind, Exchange::Services, transport))
            continue;
        // A request of 0, an empty command and an empty path each mean "whichever"; those that are
        // set must all match. A command matches when it stands anywhere in the batch.
        if ((it->request != 0 && it->request != request) ||
            (!it->command.empty() && !Contains(commands, it->command)) ||
            (!it->path.empty() && it->path != path))
            continue;
        // Copied before Consume, because the entry may be erased before the caller uses it.
        Fault fault = *it;
        if (!Consume(*it))
            m_Faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

std::optional<Fault> Backend::TakeGetFault(const std::string& path, bool download)
{
    const Exchange exchange = download ? Exchange::Download : Exchange::Cdn;
    for (auto it = m_Faults.begin(); it != m_Faults.end(); ++it) {
        if (!Applies(it->kind, exchange, Transport::Http))
            continue;
        // A GET carries no request number and no commands, so a fault that sets either is meant
        // for a batch and is left for it.
        if (it->request != 0 || !it->command.empty() || (!it->path.empty() && it->path != path))
            continue;
        Fault fault = *it;
        if (!Consume(*it))
            m_Faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

std::optional<BatchError> Backend::TakeError(int request, const std::vector<std::string>& commands)
{
    for (auto it = m_Errors.begin(); it != m_Errors.end(); ++it) {
        if ((it->request != 0 && it->request != request) ||
            (!it->command.empty() && !Contains(commands, it->command)))
            continue;
        // An error aimed at a position waits for a batch long enough to have it: element 2 needs
        // at least three commands. This also keeps the index that BuildReply derives within the
        // batch.
        if (it->inCommand && it->command.empty() && static_cast<std::size_t>(it->element) >= commands.size())
            continue;
        BatchError error = *it;
        if (!Consume(*it))
            m_Errors.erase(it);
        return error;
    }
    return std::nullopt;
}

json Backend::ErrorObject(const BatchError& error)
{
    json object = {
        {"code", error.code}, {"domain", error.domain}, {"msg", error.msg}, {"stack", error.stack}};
    // A negative value leaves the member out of the error, while 0 is sent.
    if (error.sessEndsIn >= 0)
        object["sessEndsIn"] = error.sessEndsIn;
    return object;
}

// The shared end of each refusal in HandleServices: it journals the fault and the request, wakes
// waiters and builds the answer. The refusals all come before a scripted fault is taken or a
// command is run, so a refused request uses up no script entry and changes no player data.
ServicesAnswer Backend::RejectLocked(RequestRecord& record, ProtocolFaultKind kind, const std::string& detail,
                                     int options)
{
    record.protocolFault = true;
    m_Journal.protocolFaults.push_back({kind, record.transport, record.number, detail});
    ServicesAnswer answer;
    answer.request = record.number;
    answer.status = 400;
    answer.hashHeader = m_HashHeader;
    if (record.transport == Transport::Http) {
        answer.bytes = detail;
    } else {
        // A WebSocket has no status line: the client learns of its fault from a failed batch.
        const json reply = {{"status", "fail"},
                            {"data", {{"error", {{"code", 400}, {"domain", "peer"}, {"msg", detail}}}}}};
        // Options below 0 could not be read, so the reply falls back to 0, which has neither the
        // MessagePack nor the compression bit set.
        answer.bytes = EncodeBody(reply, options < 0 ? 0 : options);
        answer.hash = ContentHash(m_Key, answer.bytes);
        record.reply = Dump(reply);
    }
    // A status of 0 in the journal marks a batch that came over a WebSocket.
    record.status = record.transport == Transport::Http ? answer.status : 0;
    m_Journal.requests.push_back(record);
    Changed();
    return answer;
}

// Unpacks the optional parts of "data" into the record as JSON text. A missing key is fine; one
// that is present but malformed refuses the whole batch. Parts decoded before the bad one stay in
// the record that is journaled.
bool Backend::DecodeChannels(const json& data, RequestRecord& record, std::string* error)
{
    if (data.contains("evnt")) {
        const json& events = data["evnt"];
        std::string packed;
        std::string text;
        if (!events.is_string() || !DecodeBase64(events.get<std::string>(), &packed) ||
            !Inflate(packed, &text)) {
            *error = "\"evnt\" is not Base64 of a zlib stream";
            return false;
        }
        // With exceptions switched off, parse returns a discarded value for bad text. That value
        // is not an array, so the one test covers both broken JSON and JSON of another type.
        const json parsed = json::parse(text, nullptr, false);
        if (!parsed.is_array()) {
            *error = "\"evnt\" does not hold a JSON array";
            return false;
        }
        record.events = Dump(parsed);
    }
    if (data.contains("upd")) {
        if (!data["upd"].is_object()) {
            *error = "\"upd\" is not an object";
            return false;
        }
        record.playerData = Dump(data["upd"]);
    }
    if (data.contains("adjust")) {
        if (!data["adjust"].is_object()) {
            *error = "\"adjust\" is not an object";
            return false;
        }
        record.attribution = Dump(data["adjust"]);
    }
    return true;
}

// Checks the shape of the envelope, fills the batch and copies it into the record. The commands
// are recorded last, so the journal entry of a batch refused here lists none, though its body is
// already recorded.
bool Backend::ReadBatch(const json& body, RequestRecord& record, Batch* batch, std::string* error)
{
    if (!body.is_object()) {
        *error = "the body is not an object";
        return false;
    }
    if (!body.contains("v") || !body["v"].is_string()) {
        *error = "\"v\" is not a text";
        return false;
    }
    if (!body.contains("cmd") || !body["cmd"].is_string()) {
        *error = "\"cmd\" is not a text";
        return false;
    }
    if (!body.contains("data") || !body["data"].is_object()) {
        *error = "\"data\" is not an object";
        return false;
    }
    batch->commands = SplitCommands(body["cmd"].get<std::string>());
    for (const std::string& name : batch->commands) {
        if (name.empty()) {
            *error = "\"cmd\" holds an empty command name";
            return false;
        }
    }
    batch->data = body["data"];
    const json& data = batch->data;
    // Payloads belong to commands by position, so the counts must agree: "a:b" needs two elements.
    // Without "ccd" each command gets an empty object, and BuildReply can index both lists alike.
    if (data.contains("ccd")) {
        if (!data["ccd"].is_array() || data["ccd"].size() != batch->commands.size()) {
            *error = "\"ccd\" is not an array of one element per command";
            return false;
        }
        batch->payloads = data["ccd"];
    } else {
        batch->payloads = json::array();
        for (std::size_t i = 0; i < batch->commands.size(); ++i)
            batch->payloads.push_back(json::object());
    }
    // A session id or "ri" that is missing or of the wrong type is no fault; the batch keeps its
    // initial value.
    if (data.contains("sess") && data["sess"].is_object() && data["sess"].contains("sid") &&
        data["sess"]["sid"].is_string())
        batch->sid = data["sess"]["sid"].get<std::string>();
    if (data.contains("ri") && data["ri"].is_number_unsigned())
        batch->ri = static_cast<std::int64_t>(data["ri"].get<std::uint64_t>());
    if (!DecodeChannels(data, record, error))
        return false;
    record.sid = batch->sid;
    record.ri = batch->ri;
    for (std::size_t i = 0; i < batch->commands.size(); ++i) {
        CommandRecord command;
        command.name = batch->commands[i];
        command.payload = Dump(batch->payloads[i]);
        record.commands.push_back(command);
    }
    return true;
}

// Handles one batch from raw bytes to encoded answer: check and decode, take a fault, replay or
// build the reply, encode it, then spoil it if the fault says so. The lock is held throughout, so
// batches run one at a time and the journal lists them in the order of their numbers.
ServicesAnswer Backend::HandleServices(const ServicesRequest& request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    RequestRecord record;
    // Refused requests are counted too, so a fault or error scripted for a request number has to
    // include them in its count.
    record.number = ++m_RequestCount;
    record.transport = request.transport;
    record.connection = request.connection;
    record.headers = request.headers;
    record.contentHash = request.hash.value_or("");
    record.sequence = request.sequence;

    int options = -1;
    // At most three digits keeps stoi from overflowing, and the check below drops 256 to 999. The
    // -1 stands for options that are missing or unreadable; the refusal comes further down, after
    // the hash checks.
    if (request.options && !request.options->empty() && request.options->size() <= 3 &&
        std::all_of(request.options->begin(), request.options->end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
        options = std::stoi(*request.options);
    if (options > 255)
        options = -1;
    record.options = options;

    json body;
    DecodeFailure decoded = DecodeFailure::NotDecodable;
    // Decoded before the hash is checked so that the journal can show the body of a request
    // refused for its hash. The outcome of decoding is judged only after the hash and the options
    // have passed.
    if (options >= 0) {
        decoded = DecodeBody(request.body, options, &body);
        if (decoded == DecodeFailure::None)
            record.body = Dump(body);
    }
    if (!request.hash)
        return RejectLocked(record, ProtocolFaultKind::ContentHash, "no content hash", options);
    // The hash covers the body as it was sent, still packed, not the decoded JSON.
    if (*request.hash != ContentHash(m_Key, request.body))
        return RejectLocked(record, ProtocolFaultKind::ContentHash,
                            "the content hash does not match the body", options);
    if (options < 0)
        return RejectLocked(record, ProtocolFaultKind::Options,
                            "the option bits are not a decimal number from 0 to 255", options);
    if (decoded == DecodeFailure::NotInflatable)
        return RejectLocked(record, ProtocolFaultKind::Options,
                            "the options say compressed, but the body is not a zlib stream", options);
    if (decoded == DecodeFailure::NotDecodable)
        return RejectLocked(record, ProtocolFaultKind::Options,
                            (options & kOptionMessagePack) ? "the body is not one MessagePack value"
                                                           : "the body is not one JSON value",
                            options);
    Batch batch;
    std::string malformed;
    if (!ReadBatch(body, record, &batch, &malformed))
        return RejectLocked(record, ProtocolFaultKind::MalformedBody, malformed, options);

    // The newest socket on which a session sends a batch becomes the one for its pushes, so a
    // client that reconnects gets them without subscribing again.
    if (request.transport == Transport::WebSocket && !batch.sid.empty())
        m_SessionSockets[batch.sid] = request.connection;

    ServicesAnswer answer;
    answer.request = record.number;
    answer.hashHeader = m_HashHeader;
    const std::optional<Fault> fault =
        TakeServicesFault(record.number, batch.commands, request.path, request.transport);
    if (fault)
        record.fault = FaultName(fault->kind);
    // This returns before BuildReply: no command is applied and nothing is stored in m_Answered,
    // so a retry with the same "ri" is carried out as if it were new.
    if (fault && fault->kind == FaultKind::Status) {
        // A gateway's answer: the request never reached the backend.
        answer.status = fault->status;
        answer.bytes = StatusText(fault->status);
        record.status = answer.status;
        m_Journal.requests.push_back(record);
        Changed();
        return answer;
    }

    json reply;
    const auto key = std::make_pair(batch.sid, batch.ri);
    // A batch with the same session id and "ri" as an earlier one gets the stored reply and its
    // commands are not run again, so a retried "lvl-end" or "claim-reward" has no second effect. A
    // batch without a session id, such as a first "open-session", or without "ri" cannot be
    // recognised and runs each time.
    const auto answered = batch.sid.empty() || batch.ri < 0 ? m_Answered.end() : m_Answered.find(key);
    if (answered != m_Answered.end()) {
        reply = answered->second;
        record.repeat = true;
        const json& results = reply["data"]["ccrd"];
        // Bounded by both lists, since a repeat is matched by its key alone and may carry a
        // different number of commands than the batch first answered.
        for (std::size_t i = 0; i < record.commands.size() && i < results.size(); ++i)
            record.commands[i].result = Dump(results[i]);
    } else {
        // "subscribe" fills this list while BuildReply runs. It is emptied before, so that nothing
        // left over joins this answer, and again after the move, which leaves a vector in an
        // unspecified state.
        m_PushesAfterReply.clear();
        reply = BuildReply(batch, record, request.connection, request.transport);
        answer.pushes = std::move(m_PushesAfterReply);
        m_PushesAfterReply.clear();
        // Stored before a fault touches the answer. A client that lost its reply to
        // CloseWithoutReply and retries therefore gets the intact reply, and finds its commands
        // applied once.
        if (!batch.sid.empty() && batch.ri >= 0)
            m_Answered[key] = reply;
    }
    record.reply = Dump(reply);

    // Encoded anew for each request, so a repeat is answered in the options of the retry, whatever
    // the first request used.
    answer.bytes = EncodeBody(reply, options);
    answer.hash = ContentHash(m_Key, answer.bytes);
    // From here on a fault alters only the bytes, the hash or the delivery. The commands have
    // taken effect, and record.reply holds the reply as it was before the fault.
    if (fault) {
        answer.delivery = DeliveryOf(fault->kind);
        answer.holdMs = fault->holdMs;
        answer.closeCode = fault->closeCode;
        switch (fault->kind) {
        case FaultKind::WrongHash:
            // The hash of slightly different bytes looks like a real one but does not match the
            // body.
            answer.hash = ContentHash(m_Key, answer.bytes + "!");
            break;
        case FaultKind::NoHash:
            answer.hash.reset();
            break;
        case FaultKind::UndecodableBody: {
            // MessagePack leaves the byte 0xC1 unused, and the JSON text breaks off after a key,
            // so neither can be decoded. The broken text is still deflated when the options ask
            // for it, and the hash is made over the result, so that the client gets past hash and
            // inflation and fails at decoding.
            const std::string broken =
                (options & kOptionMessagePack) ? std::string("\xc1", 1) : "{\"status\":";
            answer.bytes = (options & kOptionCompressed) ? Deflate(broken) : broken;
            answer.hash = ContentHash(m_Key, answer.bytes);
            break;
        }
        case FaultKind::UninflatableBody:
            answer.bytes = "not a zlib stream";
            // The hash fits the replaced bytes, so that the client fails on the body and not on
            // the hash.
            answer.hash = ContentHash(m_Key, answer.bytes);
            break;
        case FaultKind::Envelope:
            // The scripted JSON takes the place of the whole reply, status and data included,
            // encoded in the options of the request.
            answer.bytes = EncodeBody(json::parse(fault->envelope, nullptr, false), options);
            answer.hash = ContentHash(m_Key, answer.bytes);
            break;
        default:
            break;
        }
    }
    record.status = request.transport == Transport::Http ? answer.status : 0;
    m_Journal.requests.push_back(record);
    Changed();
    return answer;
}

// Runs the commands in order and gathers one result for each, at the same index as the command. A
// top-level error runs none of them and leaves their results empty; an error inside a command
// skips that one and runs the rest.
json Backend::BuildReply(const Batch& batch, RequestRecord& record, std::uint64_t connection,
                         Transport transport)
{
    const std::optional<BatchError> error = TakeError(record.number, batch.commands);
    const bool topError = error && !error->inCommand;
    // The number of commands serves as "no index", since the loop below does not reach it.
    std::size_t errorIndex = batch.commands.size();
    if (error && error->inCommand) {
        // A named command that occurs twice gets the error at its first place: in
        // "buy:refresh:buy" that is index 0. TakeError has made sure that the name or the position
        // exists in this batch.
        errorIndex = error->command.empty()
                         ? static_cast<std::size_t>(error->element)
                         : static_cast<std::size_t>(
                               std::find(batch.commands.begin(), batch.commands.end(), error->command) -
                               batch.commands.begin());
    }

    json data = json::object();
    json results = json::array();
    bool sandbox = false;
    for (std::size_t i = 0; i < batch.commands.size(); ++i) {
        CommandRecord& command = record.commands[i];
        const std::string& name = batch.commands[i];
        json result = json::object();
        if (i == errorIndex) {
            result["error"] = ErrorObject(*error);
        } else if (!topError) {
            // The command runs even when a scripted result follows, so its effects on sessions,
            // lists and player data stay; only what the client is told is replaced.
            result = HandleCommand(name, batch.payloads[i], batch, connection, transport, command, &sandbox);
            command.applied = true;
            for (auto it = m_Results.begin(); it != m_Results.end(); ++it) {
                if (it->command != name)
                    continue;
                // Copied before Consume, because the entry may be erased right after. The first
                // script for the name is used and the search ends.
                result = it->result;
                if (!Consume(*it))
                    m_Results.erase(it);
                break;
            }
        }
        command.result = Dump(result);
        results.push_back(result);
    }
    if (topError)
        data["error"] = ErrorObject(*error);
    data["ccrd"] = results;
    data["stamp"] = NowLocked();
    // These fields come after "ccrd" and "stamp" and can replace them. "sandbox" and the lists are
    // added later, and so win over a field of the same name.
    for (const auto& [key, value] : m_ReplyFields.items())
        data[key] = value;
    if (sandbox)
        data["sandbox"] = true;
    // An error alone does not make a batch fail: with fail unset, the reply says "ok", carries the
    // error and still gets the lists.
    const bool fail = error && error->fail;
    if (!fail)
        AddLists(batch.data, data);
    return {{"status", fail ? "fail" : "ok"}, {"data", data}};
}

std::string Backend::PlayerFor(const std::string& did)
{
    auto it = m_Players.find(did);
    // The id is derived from the did, so a device gets the same player again, also after the peer
    // restarts. Requests without a did share the player of the empty text.
    if (it == m_Players.end())
        it = m_Players.emplace(did, "p" + ContentHash("player", did).substr(0, 15)).first;
    return it->second;
}

json Backend::HandleCommand(const std::string& name, const json& payload, const Batch& batch,
                            std::uint64_t connection, Transport transport, CommandRecord& command,
                            bool* openedSandbox)
{
    // Assumed known until the last branch says otherwise. A new command needs its own branch or a
    // place in the list of names before that one, or it is journaled as unknown.
    command.known = true;
    // A member that is absent or not a text reads as empty, so the branches below need no checks
    // of their own.
    const auto text = [&payload](const char* key) {
        return payload.is_object() && payload.contains(key) && payload[key].is_string()
                   ? payload[key].get<std::string>()
                   : std::string();
    };
    json result = json::object();
    if (name == "open-session") {
        const std::string sid = "session-" + std::to_string(++m_SessionCount);
        // A player id set in the scenario goes before the one derived from the device.
        const std::string pid = m_Session.contains("pid") && m_Session["pid"].is_string()
                                    ? m_Session["pid"].get<std::string>()
                                    : PlayerFor(text("did"));
        // The scenario's fields are copied first and the ids set after them, so a "sid" among them
        // cannot replace the new session's own.
        for (const auto& [key, value] : m_Session.items()) {
            if (key != "pid" && key != "sandbox")
                result[key] = value;
        }
        // Kept data goes before the "ud" of the scenario, which only starts off a player who has
        // none. Stars and scores gained in one session are thus sent back when the next one opens.
        const auto kept = m_PlayerData.find(pid);
        if (kept != m_PlayerData.end())
            result["ud"] = kept->second;
        else if (m_Session.contains("ud"))
            m_PlayerData[pid] = m_Session["ud"];
        result["sid"] = sid;
        result["pid"] = pid;
        m_Sessions[sid] = {pid, true};
        // The batch that opens a session does not carry the new id yet, so HandleServices could
        // not tie it to its socket; it is done here.
        if (transport == Transport::WebSocket)
            m_SessionSockets[sid] = connection;
        *openedSandbox = m_Session.value("sandbox", false) == true;
    } else if (name == "close-session") {
        // The session is marked closed but not removed, so KeptPlayerData still finds its player
        // for a batch that arrives afterwards.
        const auto it = m_Sessions.find(batch.sid);
        if (it != m_Sessions.end())
            it->second.open = false;
    } else if (name == "get-subscriptions") {
        const auto it = m_Lists.find("subscriptions");
        result["subscriptions"] = it != m_Lists.end() ? it->second : json::object();
    } else if (name == "subscribe") {
        if (!text("id").empty()) {
            // Subscribing again under the same id replaces the earlier entry. A connection of 0
            // means that the subscription came over HTTP; its pushes then depend on the session
            // having a socket.
            const Subscription& subscription = m_Subscriptions[text("id")] = {
                text("channel"), batch.sid, transport == Transport::WebSocket ? connection : 0};
            // A push scripted for the channel is handed over with this answer, kept apart from the
            // reply, in the list HandleServices passes on. Each "subscribe" uses at most one
            // entry, the first for its channel.
            for (auto it = m_ChannelPushes.begin(); it != m_ChannelPushes.end(); ++it) {
                if (it->channel != subscription.channel)
                    continue;
                for (PushFrame& frame : PushLocked(text("id"), subscription, it->json))
                    m_PushesAfterReply.push_back(std::move(frame));
                if (!Consume(*it))
                    m_ChannelPushes.erase(it);
                break;
            }
        }
    } else if (name == "unsubscribe") {
        m_Subscriptions.erase(text("id"));
    } else if (name == "claim-reward" || name == "handle-event") {
        // The two payloads differ in shape: rewards come as objects, events as bare ids. {"id":
        // "r1"} under "rewards" removes the entries whose "rid" is "r1", and "e1" under "events"
        // those whose "eid" is "e1".
        const bool claim = name == "claim-reward";
        const char* const listKey = claim ? "rewards" : "events";
        const char* const idKey = claim ? "rid" : "eid";
        auto list = m_Lists.find(listKey);
        if (list != m_Lists.end() && payload.is_object() && payload.contains(listKey) &&
            payload[listKey].is_array()) {
            for (const json& item : payload[listKey]) {
                const json id = claim ? (item.is_object() ? item.value("id", json()) : json()) : item;
                json& entries = list->second;
                // The iterator moves on by itself only when nothing was erased, as erase already
                // returns the next entry. All entries with the id go, and since AddLists runs
                // after the commands, the same reply already shows the shorter list.
                for (auto entry = entries.begin(); entry != entries.end();) {
                    if (entry->is_object() && entry->contains(idKey) && (*entry)[idKey] == id)
                        entry = entries.erase(entry);
                    else
                        ++entry;
                }
            }
        }
    } else if (name == "lvl-end") {
        ApplyLevelEnd(payload, batch, transport);
    } else if (name == "compl-tutorial") {
        ApplyTutorialCompleted(payload, batch, transport);
    } else if (name == "reg-lboard") {
        if (payload.is_object() && payload.contains("lid"))
            result["lid"] = payload["lid"];
    } else if (name == "get-lboard") {
        if (m_Leaderboards.is_object() && payload.is_object() && payload.contains("lid")) {
            for (const json& entry : m_Leaderboards["list"]) {
                if (entry.is_object() && entry.contains("lid") && entry["lid"] == payload["lid"])
                    result = entry;
            }
        }
    } else if (name == "get-prices") {
        json rows = json::array();
        const json products = payload.is_object() ? payload.value("products", json::array()) : json::array();
        const json info = payload.is_object() ? payload.value("info", json::array()) : json::array();
        for (const json& product : products) {
            // A product without a price is left out, so rows must be told apart by their
            // "product_id" column and not by their position in the request.
            if (!product.is_string() || !m_Prices.contains(product.get<std::string>()))
                continue;
            const json& price = m_Prices[product.get<std::string>()];
            json row = json::array();
            // The columns follow the order of "info". An unknown field gives null and is not
            // skipped, which keeps the later columns in place.
            for (const json& field : info) {
                if (field == "product_id")
                    row.push_back(product);
                else if (field.is_string() && price.contains(field.get<std::string>()))
                    row.push_back(price[field.get<std::string>()]);
                else
                    row.push_back(nullptr);
            }
            rows.push_back(row);
        }
        result["prices"] = rows;
    } else if (name == "report-logs") {
        if (payload.is_object() && payload.contains("nimbrel")) {
            std::string packed;
            std::string inflated;
            json parsed;
            // Each step needs the one before it: Base64, then zlib, then JSON. A log that fails is
            // journaled as a fault, but the command still succeeds with an empty result.
            if (payload["nimbrel"].is_string() &&
                DecodeBase64(payload["nimbrel"].get<std::string>(), &packed) && Inflate(packed, &inflated) &&
                !(parsed = json::parse(inflated, nullptr, false)).is_discarded()) {
                command.decoded = Dump(parsed);
            } else {
                m_Journal.protocolFaults.push_back(
                    {ProtocolFaultKind::MalformedBody, transport, m_RequestCount,
                     "\"report-logs\" \"nimbrel\" is not Base64 of a zlib stream "
                     "of JSON"});
            }
        }
    } else if (name == "deactivate") {
        // A new token is made only for a client that sent none.
        if (text("token").empty())
            result["token"] = "token-" + std::to_string(++m_TokenCount);
    } else if (name != "refresh" && name != "report-crash" && name != "reset" &&
               name != "sync-firebase-config" && name != "update-dlc" && name != "buy" &&
               name != "handle-msg") {
        // The names in the condition above are accepted and have no effect here. An unknown
        // command gets the same empty result and differs only in the journal.
        command.known = false;
    }
    return result;
}

// A finished level keeps its best score; a won one, its stars, their gain in the star total, and the
// next level open. Only the game's report of a finished level counts: it is won when its score earns
// a star.
void Backend::ApplyLevelEnd(const json& payload, const Batch& batch, Transport transport)
{
    // Reports with another code are ignored without a fault; the checks below apply only to
    // finished levels.
    if (!payload.is_object() || !payload.contains("code") || payload["code"] != kLevelFinished)
        return;
    if (!payload.contains("loc") || !IsLevelNumber(payload["loc"]) || !payload.contains("lvl") ||
        !IsLevelNumber(payload["lvl"]) || !payload.contains("score") ||
        !payload["score"].is_number_integer()) {
        m_Journal.protocolFaults.push_back(
            {ProtocolFaultKind::MalformedBody, transport, m_RequestCount,
             "\"lvl-end\" of a finished level needs \"loc\" and \"lvl\" from 1 "
             "and a whole \"score\""});
        return;
    }
    // Without a known session or kept data there is nowhere to store the result, and the report is
    // dropped silently.
    json* const kept = KeptPlayerData(batch.sid);
    if (!kept)
        return;
    json& data = *kept;
    const std::string location = std::to_string(payload["loc"].get<std::uint64_t>());
    const std::uint64_t levelNumber = payload["lvl"].get<std::uint64_t>();
    const std::string level = std::to_string(levelNumber);
    const std::int64_t score = payload["score"].get<std::int64_t>();

    json& scores = ObjectMember(ObjectMember(data, "locScore"), location);
    // The best score stays: 500 kept and 300 reported leaves 500. An unplayed level counts as -1,
    // so even a first score of 0 is stored and marks the level as played.
    scores[level] = std::max(IntegerOr(scores, level, kLevelOpen), score);

    const auto thresholds = m_LevelStars.find(location);
    // Stars are worked out from the reported score, not the best one. A level without thresholds
    // in m_LevelStars earns 0, so it counts as lost and does not open the next level.
    const std::int64_t stars = thresholds != m_LevelStars.end() && thresholds->contains(level)
                                   ? StarsFor(thresholds->at(level), score)
                                   : 0;
    if (stars == 0)
        return;
    const std::string next = std::to_string(levelNumber + 1);
    // An existing entry is left alone, since the next level may already have a score from an
    // earlier win.
    if (!scores.contains(next))
        scores[next] = kLevelOpen;
    json& starred = ObjectMember(ObjectMember(data, "locStars"), location);
    // A negative stored count is treated as 0, so that the gain below does not come out too large.
    const std::int64_t before = std::max<std::int64_t>(IntegerOr(starred, level, 0), 0);
    if (stars > before) {
        starred[level] = stars;
        // Adds only the gain: going from 1 star to 3 raises the total by 2, and winning again with
        // 3 adds nothing.
        data["stars"] = IntegerOr(data, "stars", 0) + stars - before;
    }
}

// A completed tutorial stays done for the session's player: "tutorialState"[id] is true.
void Backend::ApplyTutorialCompleted(const json& payload, const Batch& batch, Transport transport)
{
    if (!payload.is_object() || !payload.contains("id") || !payload["id"].is_number_integer()) {
        m_Journal.protocolFaults.push_back({ProtocolFaultKind::MalformedBody, transport, m_RequestCount,
                                            "\"compl-tutorial\" needs a whole \"id\""});
        return;
    }
    json* const kept = KeptPlayerData(batch.sid);
    if (kept)
        ObjectMember(*kept, "tutorialState")[std::to_string(payload["id"].get<std::int64_t>())] = true;
}

// Follows session id to player id to data, and gives null when either step finds nothing. The
// pointer leads into m_PlayerData itself, so changes made through it are what the next
// "open-session" returns as "ud". Use it only while the lock is held.
json* Backend::KeptPlayerData(const std::string& sid)
{
    const auto session = m_Sessions.find(sid);
    const auto kept = session != m_Sessions.end() ? m_PlayerData.find(session->second.pid) : m_PlayerData.end();
    return kept != m_PlayerData.end() ? &kept->second : nullptr;
}

void Backend::AddLists(const json& requestData, json& data) const
{
    for (const char* kind : kListKinds) {
        const auto it = m_Lists.find(kind);
        if (it != m_Lists.end())
            data[kind] = it->second;
    }
    const auto subscriptions = m_Lists.find("subscriptions");
    if (subscriptions != m_Lists.end())
        data["subscriptions"] = subscriptions->second;
    // An id the client did not send reads as null, which differs from a real id, so such a client
    // gets the full list.
    const auto held = [&requestData](const char* key) {
        return requestData.contains(key) ? requestData[key] : json();
    };
    if (m_ContentList.is_object()) {
        // The id goes out in each reply and the list only when the client holds another one: a
        // request with the current "cid" gets no "dlc". On a const object [] cannot add a missing
        // member, so a set list must contain its id.
        data["cid"] = m_ContentList["cid"];
        if (held("cid") != m_ContentList["cid"])
            data["dlc"] = m_ContentList;
    }
    if (m_Offers.is_object()) {
        data["ocid"] = m_Offers["ocid"];
        if (held("ocid") != m_Offers["ocid"])
            data["offers"] = m_Offers["list"];
    }
    if (m_Leaderboards.is_object()) {
        data["lcid"] = m_Leaderboards["lcid"];
        if (held("lcid") != m_Leaderboards["lcid"])
            data["lboards"] = m_Leaderboards["list"];
    }
}

HttpAnswer Backend::ServeContent(const std::string& relative, const Headers& headers)
{
    HttpAnswer answer;
    std::string bytes;
    bool found = false;
    const std::string file = m_ContentFolder + "/" + relative;
    std::error_code ec;
    // A folder opens as a stream too, and fails only when read.
    if (!m_ContentFolder.empty() && SafeRelativePath(relative) &&
        std::filesystem::is_regular_file(file, ec)) {
        std::ifstream stream(file, std::ios::binary);
        std::ostringstream content;
        content << stream.rdbuf();
        bytes = content.str();
        // An empty file counts as found: inserting no characters marks content as failed, not
        // stream. A file that could not be opened leaves stream failed and ends in the 404.
        found = stream.good() || stream.eof();
    }
    if (!found) {
        answer.status = 404;
        answer.body = StatusText(404);
        return answer;
    }
    const std::int64_t start = RangeStart(FindHeader(headers, "Range"));
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    if (start > 0 && start >= size) {
        answer.status = 416;
        answer.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        return answer;
    }
    if (start > 0) {
        answer.status = 206;
        answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(start) + "-" +
                                                         std::to_string(size - 1) + "/" +
                                                         std::to_string(size));
        answer.body = bytes.substr(static_cast<std::size_t>(start));
    } else {
        answer.body = std::move(bytes);
    }
    return answer;
}

HttpAnswer Backend::HandleGet(const std::string& path, const std::string& query, const Headers& headers)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const std::string prefix = m_ContentPath + "/";
    // The content path is looked at first, so a CDN document stored under it would be treated as a
    // download.
    const bool download = path.compare(0, prefix.size(), prefix) == 0;
    const auto cdn = m_Cdn.find(path);
    // An unknown path is answered before a fault is taken, so it uses up no scripted entry.
    if (!download && cdn == m_Cdn.end()) {
        m_Journal.unknown.push_back("GET " + path);
        Changed();
        HttpAnswer answer;
        answer.status = 404;
        answer.body = StatusText(404);
        return answer;
    }
    const std::optional<Fault> fault = TakeGetFault(path, download);
    HttpAnswer answer;
    if (fault && fault->kind == FaultKind::Status) {
        answer.status = fault->status;
        answer.body = StatusText(fault->status);
    } else if (download) {
        Headers effective = headers;
        // Emptied in a copy, so ServeContent sees no range and sends the whole file, while the
        // record below still shows the range the client asked for.
        if (fault && fault->kind == FaultKind::IgnoreRange)
            effective.clear();
        answer = ServeContent(path.substr(prefix.size()), effective);
    } else {
        answer.body = cdn->second.body;
        answer.headers.emplace_back("Content-Type", "application/json");
        if (!cdn->second.cacheControl.empty())
            answer.headers.emplace_back("Cache-Control", cdn->second.cacheControl);
    }
    if (fault) {
        // A fault that acts through the status or the range is delivered normally; the others now
        // decide how this finished answer is sent.
        answer.delivery = DeliveryOf(fault->kind);
        answer.holdMs = fault->holdMs;
    }
    const std::string faultName = fault ? FaultName(fault->kind) : "";
    if (download) {
        DownloadRecord record;
        record.path = path;
        record.player = FindHeader(headers, "Player");
        record.rangeStart = RangeStart(FindHeader(headers, "Range"));
        record.status = answer.status;
        // The size of the answer as built, even when the delivery then breaks off partway.
        record.bytes = answer.body.size();
        record.fault = faultName;
        m_Journal.downloads.push_back(record);
    } else {
        m_Journal.cdn.push_back({path, query, answer.status, faultName});
    }
    Changed();
    return answer;
}

HttpAnswer Backend::HandleHead(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    HttpAnswer answer;
    if (path == "/") {
        // A HEAD of "/" is only counted; another path is journaled as unknown.
        ++m_Journal.pings;
    } else {
        answer.status = 404;
        m_Journal.unknown.push_back("HEAD " + path);
    }
    Changed();
    return answer;
}

HttpAnswer Backend::HandleUnknown(const std::string& method, const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Journal.unknown.push_back(method + " " + path);
    Changed();
    HttpAnswer answer;
    answer.status = 404;
    answer.body = StatusText(404);
    return answer;
}

// Builds the frame for one subscription and journals the push whether or not a socket is open. It
// does not wake waiters, so the caller has to call Changed afterwards. Sending is also left to the
// caller.
std::vector<PushFrame> Backend::PushLocked(const std::string& instanceId, const Subscription& subscription,
                                           const std::string& json)
{
    PushRecord record{instanceId, subscription.channel, json, false};
    std::vector<PushFrame> frames;
    std::uint64_t socket = 0;
    const auto session = m_SessionSockets.find(subscription.sid);
    // The session's latest socket goes before the one that subscribed, so pushes follow a client
    // that reconnected. Either must still be open; 0 means that there is none.
    if (!subscription.sid.empty() && session != m_SessionSockets.end() &&
        m_OpenSockets.count(session->second))
        socket = session->second;
    else if (subscription.connection != 0 && m_OpenSockets.count(subscription.connection))
        socket = subscription.connection;
    // The id's length has to fit the single byte in front of it. For the id "s1" the frame is
    // "push", the byte 2, "s1" and then the JSON text.
    if (socket != 0 && instanceId.size() <= 255) {
        std::string frame = "push";
        frame.push_back(static_cast<char>(instanceId.size()));
        frame += instanceId;
        frame += json;
        frames.push_back({socket, std::move(frame)});
        record.delivered = true;
    }
    m_Journal.pushes.push_back(record);
    return frames;
}

std::vector<PushFrame> Backend::PreparePush(const std::string& instanceId, const std::string& json)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto it = m_Subscriptions.find(instanceId);
    std::vector<PushFrame> frames =
        it != m_Subscriptions.end() ? PushLocked(instanceId, it->second, json) : std::vector<PushFrame>();
    // A push to an id nobody subscribed is journaled too, with an empty channel and as not
    // delivered.
    if (it == m_Subscriptions.end())
        m_Journal.pushes.push_back({instanceId, "", json, false});
    Changed();
    return frames;
}

std::vector<PushFrame> Backend::PreparePushToChannel(const std::string& channel, const std::string& json)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<PushFrame> frames;
    for (const auto& [id, subscription] : m_Subscriptions) {
        if (subscription.channel != channel)
            continue;
        // Two subscriptions to the same channel each get a frame of their own, under their own id,
        // even on one socket.
        for (PushFrame& frame : PushLocked(id, subscription, json))
            frames.push_back(std::move(frame));
    }
    Changed();
    return frames;
}

std::vector<PushFrame> Backend::PrepareRawFrame(const std::string& payload) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<PushFrame> frames;
    // The payload goes to each open socket as it is, without the push header and without a journal
    // entry, so malformed frames can be sent too.
    for (const std::uint64_t connection : m_OpenSockets)
        frames.push_back({connection, payload});
    return frames;
}
}

// The game-services side of the peer without its sockets: the scenario, sessions, server lists,
// subscriptions, the script of faults and errors, and the journal. The server hands it each exchange
// and carries out the answer it gets back. Every operation locks; private to the peer.
#pragma once

#include "services-peer/Journal.h"
#include "services-peer/Script.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ServicesPeer
{
using Headers = std::vector<std::pair<std::string, std::string>>;

// How an answer reaches the client, after the bytes are made.
enum class Delivery
{
    Normal,
    Hold,              // until Release, or holdMs when that is above 0
    CloseWithoutReply, // WebSocket: the connection is dropped
    ClosePartway,
    StallAfterHeaders,
    DropWebSocket,
    CloseWebSocket,
};

struct ServicesRequest
{
    Transport transport = Transport::Http;
    std::uint64_t connection = 0;
    std::string path;
    Headers headers;
    std::optional<std::string> options; // "CO" text or the frame's option digits
    std::optional<std::string> hash;    // "CH" text or the frame's hash field
    std::string sequence;               // WebSocket: the frame's sequence digits
    std::string body;
};

struct ServicesAnswer
{
    int status = 200;  // HTTP status; 400 for a protocol fault
    std::string bytes; // the body as sent
    std::optional<std::string> hash;
    std::string hashHeader; // "CH" or "Content-Hash"
    Delivery delivery = Delivery::Normal;
    int holdMs = 0;
    int closeCode = 0;
    int request = 0; // the journal's request number
    // Scripted pushes to the instances the request subscribed, sent after its answer.
    std::vector<struct PushFrame> pushes;
};

struct HttpAnswer
{
    int status = 200;
    Headers headers;
    std::string body;
    Delivery delivery = Delivery::Normal;
    int holdMs = 0;
};

struct PushFrame
{
    std::uint64_t connection = 0;
    std::string frame;
};

// Checks of script entries from a test or a scenario; false with the reason.
bool CheckFault(const Fault& fault, std::string* error);
bool CheckError(const BatchError& error, std::string* message);

class Backend
{
public:
    Backend();

    bool Configure(const nlohmann::json& scenario, std::string* error);
    std::string ServicesPath() const;

    ServicesAnswer HandleServices(const ServicesRequest& request);
    HttpAnswer HandleGet(const std::string& path, const std::string& query, const Headers& headers);
    HttpAnswer HandleHead(const std::string& path);
    HttpAnswer HandleUnknown(const std::string& method, const std::string& path);
    enum class Handshake
    {
        Accept,
        Refuse, // answered 503
        Ignore, // read and never answered
    };
    // What a scripted fault makes of the handshake; journaled unless accepted.
    Handshake AcceptWebSocket(std::uint64_t connection);
    void RecordConnection(const ConnectionEvent& event);
    // A WebSocket frame that is not a request the peer can answer.
    void RecordMalformedFrame(std::uint64_t connection, const std::string& detail);

    bool ScriptFault(const Fault& fault, std::string* error);
    bool ScriptError(const BatchError& error, std::string* message);
    void ScriptResult(const std::string& command, const nlohmann::json& result, int times);

    void SetClock(std::uint64_t ms);
    void AdvanceClock(std::uint64_t ms);
    std::uint64_t Now() const;

    // Frames for the open WebSockets; every push is journaled, delivered or not.
    std::vector<PushFrame> PreparePush(const std::string& instanceId, const std::string& json);
    std::vector<PushFrame> PreparePushToChannel(const std::string& channel, const std::string& json);
    // The payload as it is, for every open WebSocket; not journaled.
    std::vector<PushFrame> PrepareRawFrame(const std::string& payload) const;

    // The player data kept for the player as compact JSON text; empty when none is kept.
    std::string GetPlayerData(const std::string& pid) const;
    std::vector<std::string> GetKeptPlayers() const;

    Journal GetJournal() const;
    bool WaitFor(const std::function<bool(const Journal&)>& condition, std::chrono::milliseconds limit) const;

private:
    struct ScriptedResult
    {
        std::string command;
        nlohmann::json result;
        int times = -1;
    };
    struct Session
    {
        std::string pid;
        bool open = true;
    };
    struct Subscription
    {
        std::string channel;
        std::string sid;
        std::uint64_t connection = 0; // WebSocket it came on; 0 for HTTP
    };
    struct CdnDocument
    {
        std::string body;
        std::string cacheControl;
    };
    // What the peer made of one decoded batch.
    struct Batch
    {
        std::vector<std::string> commands;
        nlohmann::json payloads; // one element per command
        nlohmann::json data;
        std::string sid;
        std::int64_t ri = -1;
    };

    void Changed();
    std::uint64_t NowLocked() const;
    bool ApplyScenario(const nlohmann::json& scenario, std::string* error);
    ServicesAnswer RejectLocked(RequestRecord& record, ProtocolFaultKind kind, const std::string& detail,
                                int options);
    bool ReadBatch(const nlohmann::json& body, RequestRecord& record, Batch* batch, std::string* error);
    bool DecodeChannels(const nlohmann::json& data, RequestRecord& record, std::string* error);
    std::optional<Fault> TakeServicesFault(int request, const std::vector<std::string>& commands,
                                           const std::string& path, Transport transport);
    std::optional<Fault> TakeGetFault(const std::string& path, bool download);
    std::optional<BatchError> TakeError(int request, const std::vector<std::string>& commands);
    nlohmann::json BuildReply(const Batch& batch, RequestRecord& record, std::uint64_t connection,
                              Transport transport);
    nlohmann::json HandleCommand(const std::string& name, const nlohmann::json& payload, const Batch& batch,
                                 std::uint64_t connection, Transport transport, CommandRecord& command,
                                 bool* openedSandbox);
    std::string PlayerFor(const std::string& did);
    void ApplyLevelEnd(const nlohmann::json& payload, const Batch& batch, Transport transport);
    void ApplyTutorialCompleted(const nlohmann::json& payload, const Batch& batch, Transport transport);
    // The data kept for the session's player, or null.
    nlohmann::json* KeptPlayerData(const std::string& sid);
    void AddLists(const nlohmann::json& requestData, nlohmann::json& data) const;
    static nlohmann::json ErrorObject(const BatchError& error);
    HttpAnswer ServeContent(const std::string& relative, const Headers& headers);
    std::vector<PushFrame> PushLocked(const std::string& instanceId, const Subscription& subscription,
                                      const std::string& json);

    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Changed;

    // Scenario.
    std::string m_Key;
    std::string m_Path = "/";
    std::string m_HashHeader = "CH";
    std::optional<std::uint64_t> m_Clock;
    nlohmann::json m_Session = nlohmann::json::object();
    nlohmann::json m_ReplyFields = nlohmann::json::object();
    std::map<std::string, nlohmann::json> m_Lists; // rewards, events, messages, interstitials, subscriptions
    nlohmann::json m_Offers;                       // {"ocid", "list"} or null
    nlohmann::json m_Leaderboards;                 // {"lcid", "list"} or null
    nlohmann::json m_ContentList;                  // the "dlc" object or null
    nlohmann::json m_Prices = nlohmann::json::object();
    std::string m_ContentPath = "/content";
    std::string m_ContentFolder;
    std::map<std::string, CdnDocument> m_Cdn;
    nlohmann::json m_LevelStars = nlohmann::json::object(); // location -> level -> the score of each star

    // Script.
    std::vector<Fault> m_Faults;
    std::vector<BatchError> m_Errors;
    std::vector<ScriptedResult> m_Results;
    struct ScriptedPush
    {
        std::string channel;
        std::string json;
        int times = 1;
    };
    std::vector<ScriptedPush> m_ChannelPushes;
    // The scripted pushes of the request being answered.
    std::vector<PushFrame> m_PushesAfterReply;

    // Run-time state.
    int m_RequestCount = 0;
    int m_SessionCount = 0;
    int m_TokenCount = 0;
    std::map<std::string, std::string> m_Players;          // did -> pid
    std::map<std::string, nlohmann::json> m_PlayerData;    // pid -> the "ud" kept since its first session
    std::map<std::string, Session> m_Sessions;             // sid -> session
    std::map<std::string, std::uint64_t> m_SessionSockets; // sid -> its latest WebSocket
    std::map<std::pair<std::string, std::int64_t>, nlohmann::json> m_Answered;
    std::map<std::string, Subscription> m_Subscriptions; // instance id -> subscription
    std::set<std::uint64_t> m_OpenSockets;
    Journal m_Journal;
};
}

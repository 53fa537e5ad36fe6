// The local game-services peer: the backend's side of the client's protocol over loopback. It answers
// services requests over HTTP (one POST at the services path) and over the WebSocket at that path
// followed by "/ws", keeps sessions, server lists and subscriptions, serves content downloads and CDN
// documents from what the scenario names, answers pings, makes faults on demand and journals all of
// it. It listens on 127.0.0.1 only, on a port the system picks, and contacts nothing.
//
// Every operation is thread-safe. One I/O thread per started peer serves every connection; Stop (and
// the destructor) closes every socket and joins it, leaving no thread or socket behind.
#pragma once

#include "services-peer/Journal.h"
#include "services-peer/Script.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ServicesPeer
{
class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Merges a scenario (JSON text, format in README.md): each top-level member given replaces the one
    // held, and its "faults", "errors" and "results" are appended to the script; a "session" also drops
    // the player data kept so far. On text that is not a scenario it returns false with the reason in
    // *error and changes nothing.
    bool Configure(const std::string& scenario, std::string* error);
    bool ConfigureFromFile(const std::string& path, std::string* error);

    // Binds 127.0.0.1 on a port the system picks and starts serving. A peer starts once.
    bool Start(std::string* error);
    // Closes every connection (held replies are dropped) and joins the I/O thread. Safe to repeat.
    void Stop();

    std::uint16_t Port() const;       // 0 until started
    std::string Origin() const;       // "http://127.0.0.1:<port>"
    std::string ServerUrl() const;    // the origin followed by the services path
    std::string WebSocketUrl() const; // "ws://127.0.0.1:<port>" + services path + "/ws"

    // Script entries take effect from the next exchange on. False, with the reason when error is given,
    // for an entry that cannot work (a status fault without a status, an envelope that is not JSON).
    bool ScriptFault(const Fault& fault, std::string* error = nullptr);
    bool ScriptError(const BatchError& batchError, std::string* error = nullptr);
    // The "ccrd" element of the command's next `times` occurrences (-1: all) is this JSON text.
    bool ScriptResult(const std::string& command, const std::string& result, int times = -1,
                      std::string* error = nullptr);
    // Sends every reply held by a Hold fault.
    void Release();

    // The clock that stamps replies, in ms since 1970: the system clock until set.
    void SetClock(std::uint64_t ms);
    void AdvanceClock(std::uint64_t ms);
    std::uint64_t Now() const;

    // A push frame named after the subscription instance id, with the JSON text as its body, to the
    // WebSocket of the session that subscribed it. The result is the number of frames handed to an
    // open WebSocket: 0 or 1 for an instance, one per delivered instance for a channel.
    int Push(const std::string& instanceId, const std::string& json);
    int PushToChannel(const std::string& channel, const std::string& json);
    // Closes every open WebSocket with the status, or drops them without a close frame.
    void CloseWebSockets(int code);
    void DropWebSockets();
    // The payload as one binary frame to every open WebSocket, unchecked and not journaled: replies
    // for numbers never sent, frames of odd lengths. The result is the number of WebSockets it went to.
    int SendWebSocketFrame(const std::string& payload);

    // The player data the peer keeps for the player id, as compact JSON text: the session's "ud" from
    // the player's first "open-session" on, as the level ends since then changed it. Empty when none
    // is kept.
    std::string GetPlayerData(const std::string& pid) const;
    // The ids of the players whose data the peer keeps, sorted.
    std::vector<std::string> GetKeptPlayers() const;

    Journal GetJournal() const;
    // Waits until the condition holds for the journal, at most `limit`; true when it held. The
    // condition runs under the peer's lock: it must only read the journal it is given.
    bool WaitFor(const std::function<bool(const Journal&)>& condition, std::chrono::milliseconds limit) const;

    // 32 lower-case hex digits of MD5, the "h" of a content-list entry.
    static std::string Md5Hex(const std::string& bytes);
    // The content hash a client computes with this key.
    static std::string ContentHash(const std::string& key, const std::string& bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
}

// The client side of the peer's tests, written apart from the peer: plain libcurl for HTTP, a plain
// WebSocket++ client for the socket, and the protocol's encoding done here by hand, so that a fault
// shared with the peer's own code cannot hide.
#pragma once

#include "services-peer/Peer.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PeerTest
{
// Both sides get the same 12-character key.
extern const char* const kKey;
constexpr int kCompressed = 1;
constexpr int kMessagePack = 4;
// Far above what any exchange needs; only a fault waits this long.
constexpr std::chrono::milliseconds kLimit{20000};

std::string Sha1Hex(const std::string& bytes);
std::string Hash(const std::string& bytes);
std::string Encode(const nlohmann::json& value, int options);
// The discarded value when the bytes do not inflate or decode.
nlohmann::json Decode(const std::string& bytes, int options);
// zlib stream and Base64 of text, as the client's blobs send it ("evnt", "nimbrel").
std::string BlobText(const std::string& text);

// A request body: "v", "cmd" from the names, "data" with "gv", the extra members and "ccd".
nlohmann::json Body(const std::vector<std::pair<std::string, nlohmann::json>>& commands,
                    const nlohmann::json& data = nlohmann::json::object());

struct HttpReply
{
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::string headers;
    // The value of the first header of that name, without regard to case; nullopt when there is none.
    std::optional<std::string> Header(const std::string& name) const;
};

HttpReply Post(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
               long timeoutMs = 10000);
HttpReply Get(const std::string& url, const std::vector<std::string>& headers = {}, long timeoutMs = 10000);
HttpReply Head(const std::string& url);
// A GET of the path exactly as written: no "." or ".." folded away.
HttpReply GetAsIs(const std::string& url);
// POST of the encoded body with "CO" and a right "CH".
HttpReply Send(const ServicesPeer::Peer& peer, const nlohmann::json& body, int options = 0);
// Checks the reply's hash and decodes it; a failed check fails the test and gives the discarded value.
nlohmann::json Reply(const HttpReply& reply, int options = 0);

// The request frame "req " + 16 digits + hash + option digits + body.
std::string RequestFrame(std::uint64_t sequence, const std::string& body, int options);

class WsClient
{
public:
    WsClient();
    ~WsClient();
    WsClient(const WsClient&) = delete;
    WsClient& operator=(const WsClient&) = delete;

    // Opens the socket; false when the handshake fails or does not end within the limit.
    bool Connect(const std::string& url);
    void SendBinary(const std::string& payload);
    // The next message's payload, or nullopt when none comes within the limit or the socket closed.
    std::optional<std::string> Next(std::chrono::milliseconds limit = kLimit);
    // Waits for the socket to close; its close status (0 when it failed without one), or nullopt when it
    // stays open past the limit.
    std::optional<int> WaitClosed(std::chrono::milliseconds limit = kLimit);
    int HandshakeStatus() const;

    // Sends a request frame and decodes the matching "resp" frame after checking its hash.
    nlohmann::json Exchange(const nlohmann::json& body, int options = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    std::uint64_t m_Sequence = 0;
};

// A started peer with the test key, the services path "/api" and a fixed clock.
std::unique_ptr<ServicesPeer::Peer> StartPeer(const std::string& scenario = "{}");
}

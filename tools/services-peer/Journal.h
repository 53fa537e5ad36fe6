// What the peer saw and did, in arrival order: the record that tests read. Every JSON member is kept as
// compact JSON text so that this header needs no JSON library.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ServicesPeer
{
enum class Transport
{
    Http,
    WebSocket,
};
const char* TransportName(Transport transport);

// Faults of the client, as opposed to the faults the peer makes on purpose.
enum class ProtocolFaultKind
{
    ContentHash,   // "CH" missing or not the hash of key and body
    Options,       // "CO" missing, not option bits, or not fitting the body (no zlib stream, no value)
    MalformedBody, // decoded, but not a request: "v", "cmd", "data", "ccd" or a channel member wrong
};
const char* ProtocolFaultName(ProtocolFaultKind kind);

struct ProtocolFault
{
    ProtocolFaultKind kind = ProtocolFaultKind::MalformedBody;
    Transport transport = Transport::Http;
    int request = 0; // number of the request it was found in
    std::string detail;
};

struct CommandRecord
{
    std::string name;
    std::string payload;  // its "ccd" element; "{}" when the request carried no "ccd"
    std::string result;   // its "ccrd" element in the reply
    std::string decoded;  // "report-logs": its "nimbrel" member inflated and parsed; else empty
    bool known = false;   // the peer has a handling of its own for the command
    bool applied = false; // its effects took place (not for a repeat, a failed batch or its own error)
};

struct RequestRecord
{
    int number = 0; // 1-based over both transports
    Transport transport = Transport::Http;
    std::uint64_t connection = 0;
    std::vector<std::pair<std::string, std::string>> headers; // HTTP only, as received
    int options = -1;                                         // "CO" bits; -1 when unreadable
    std::string contentHash;                                  // as the client sent it
    std::string sequence; // WebSocket: the frame's 16 digits, as sent; empty over HTTP
    std::string body;     // the decoded body; empty when it did not decode
    std::string sid;      // "data"."sess"."sid"
    std::int64_t ri = -1; // "data"."ri"; -1 when absent
    bool repeat = false;  // a resend of an answered sid and ri: answered again, applied once
    std::vector<CommandRecord> commands;
    std::string events;      // "evnt" inflated and parsed: the events array; empty when absent
    std::string playerData;  // "upd"
    std::string attribution; // "adjust"
    std::string reply;       // the reply as the client decodes it, before any scripted damage
    std::string fault;       // name of the scripted fault applied; empty when none
    bool protocolFault = false;
    int status = 0; // HTTP status answered; 0 for WebSocket and for no answer
};

struct DownloadRecord
{
    std::string path;
    std::string player;           // the "Player" header
    std::int64_t rangeStart = -1; // N of "Range: bytes=N-"; -1 when absent or unreadable
    int status = 0;
    std::uint64_t bytes = 0; // body bytes meant to be sent
    std::string fault;
};

struct CdnRecord
{
    std::string path;
    std::string query;
    int status = 0;
    std::string fault;
};

struct PushRecord
{
    std::string name; // the subscription instance id
    std::string channel;
    std::string body;
    bool delivered = false; // handed to an open WebSocket
};

struct ConnectionEvent
{
    enum class Kind
    {
        Accepted, // a TCP connection (probers connect and close)
        WebSocketOpened,
        WebSocketRefused,
        WebSocketUnanswered, // a handshake read and left unanswered (silent-handshake)
        Closed,
    };
    Kind kind = Kind::Accepted;
    Transport transport = Transport::Http;
    std::uint64_t connection = 0;
    bool byPeer = false; // Closed: the peer closed it (a fault, a close frame, Stop)
    int closeCode = 0;   // Closed WebSocket: the close status sent or received; 0 when none
    int unanswered = 0;  // Closed: requests on it that got no reply
};

struct Journal
{
    std::vector<RequestRecord> requests;
    std::vector<DownloadRecord> downloads;
    std::vector<CdnRecord> cdn;
    std::vector<PushRecord> pushes;
    std::vector<ConnectionEvent> connections;
    std::vector<ProtocolFault> protocolFaults;
    std::vector<std::string> unknown; // "METHOD path" of requests the peer does not serve
    int pings = 0;                    // HEAD of the root

    // One line per protocol fault; empty when the client made none. For test messages.
    std::string DescribeProtocolFaults() const;
};
}

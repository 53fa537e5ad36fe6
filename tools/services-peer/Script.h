// What a test scripts into the peer: faults made on purpose and batch errors. A script entry matches by
// request number, command or path; every field left empty matches anything, and an entry lasts for
// the number of exchanges it is given ("times", -1 for all of them). Entries are tried in the order
// they were scripted; the first that matches an exchange is used.
#pragma once

#include <cstdint>
#include <string>

namespace ServicesPeer
{
enum class FaultKind
{
    Hold,              // keep the reply until Release, or for holdMs
    CloseWithoutReply, // close the connection instead of replying (WebSocket: drop it)
    ClosePartway,      // send part of the reply, then close
    StallAfterHeaders, // HTTP: send the status line and headers, then nothing
    WrongHash,         // a content hash that does not match the reply
    NoHash,            // no content-hash header (WebSocket: a frame without the hash field)
    Status,            // HTTP: answer with status instead; the request is not processed
    UndecodableBody,   // reply bytes that the request's codec cannot decode
    UninflatableBody,  // reply bytes that are not a zlib stream
    Envelope,          // the given envelope, encoded as the request was, instead of the reply
    IgnoreRange,       // downloads: a full 200 whatever the range asked
    RefuseWebSocket,   // answer a WebSocket handshake with 503
    DropWebSocket,     // drop the TCP connection instead of replying
    CloseWebSocket,    // close with closeCode instead of replying
    SilentHandshake,   // read a WebSocket handshake and never answer it (ends by the held-reply limit)
};
// The kind's name in scenario files and in the journal ("hold", "close", ...).
const char* FaultName(FaultKind kind);
bool ParseFaultKind(const std::string& name, FaultKind* kind);

struct Fault
{
    FaultKind kind = FaultKind::Hold;
    int request = 0;     // 1-based number of a services request (both transports); 0: any
    std::string command; // a command wire name in the batch; empty: any
    std::string path;    // the HTTP path without the query (the WebSocket's path for its frames)
    int times = 1;
    int status = 0;       // Status: the HTTP status
    int holdMs = 0;       // Hold: 0 keeps the reply until Release
    int closeCode = 1008; // CloseWebSocket
    std::string envelope; // Envelope: JSON text

    static Fault Next(FaultKind kind);
    static Fault OnRequest(int number, FaultKind kind);
    static Fault OnCommand(const std::string& command, FaultKind kind);
    static Fault OnPath(const std::string& path, FaultKind kind);
    Fault& Times(int count);
    Fault& WithStatus(int httpStatus);
    Fault& HoldFor(int ms);
    Fault& WithCloseCode(int code);
    Fault& WithEnvelope(const std::string& json);
};

// A failed batch on demand: an "error" object {code, domain, msg, stack} at the top of the reply's
// data, or in the "ccrd" element of one command, with status "ok" or "fail".
struct BatchError
{
    int request = 0;
    std::string command;
    int times = 1;
    bool inCommand = false; // in the matched command's element (by request: element `element`)
    int element = 0;
    int code = 0;
    std::string domain;
    std::string msg;
    std::string stack;
    std::int64_t sessEndsIn = -1; // when not negative, the error carries "sessEndsIn" (ms)
    bool fail = false;            // status "fail" instead of "ok"

    static BatchError OnRequest(int number, int code, const std::string& domain);
    static BatchError OnCommand(const std::string& command, int code, const std::string& domain);
    BatchError& InCommand(int index = 0);
    BatchError& WithMessage(const std::string& text);
    BatchError& WithStack(const std::string& text);
    BatchError& EndsSessionIn(std::int64_t ms);
    BatchError& AsFail();
    BatchError& Times(int count);
};
}

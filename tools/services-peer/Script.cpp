// Names of the fault kinds and the builders of script entries.
#include "services-peer/Script.h"

#include <iterator>

namespace ServicesPeer
{
namespace
{
// One row of the table that both lookups walk, so writing and parsing a name cannot disagree.
struct FaultKindName
{
    FaultKind kind;
    const char* name;
};
// Every kind of the enum has a row. A new kind without one would get an empty name from FaultName
// and could not be named in a scenario.
const FaultKindName kFaultKindNames[] = {
    {FaultKind::Hold, "hold"},
    {FaultKind::CloseWithoutReply, "close"},
    {FaultKind::ClosePartway, "close-partway"},
    {FaultKind::StallAfterHeaders, "stall"},
    {FaultKind::WrongHash, "wrong-hash"},
    {FaultKind::NoHash, "no-hash"},
    {FaultKind::Status, "status"},
    {FaultKind::UndecodableBody, "undecodable"},
    {FaultKind::UninflatableBody, "uninflatable"},
    {FaultKind::Envelope, "envelope"},
    {FaultKind::IgnoreRange, "ignore-range"},
    {FaultKind::RefuseWebSocket, "refuse-websocket"},
    {FaultKind::DropWebSocket, "drop-websocket"},
    {FaultKind::CloseWebSocket, "close-websocket"},
    {FaultKind::SilentHandshake, "silent-handshake"},
};
}

// Points to a literal, so the caller never frees it.
const char* FaultName(FaultKind kind)
{
    for (const FaultKindName& entry : kFaultKindNames) {
        if (entry.kind == kind)
            return entry.name;
    }
    return "";
}

// The match is exact: "hold" is found, "Hold" is not. *kind is written only on success.
bool ParseFaultKind(const std::string& name, FaultKind* kind)
{
    for (const FaultKindName& entry : kFaultKindNames) {
        if (name == entry.name) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

// With only the kind set, the defaults match any exchange, once. The other builders start here and
// narrow the match by one field.
Fault Fault::Next(FaultKind kind)
{
    Fault fault;
    fault.kind = kind;
    return fault;
}

Fault Fault::OnRequest(int number, FaultKind kind)
{
    Fault fault = Next(kind);
    fault.request = number;
    return fault;
}

Fault Fault::OnCommand(const std::string& command, FaultKind kind)
{
    Fault fault = Next(kind);
    fault.command = command;
    return fault;
}

Fault Fault::OnPath(const std::string& path, FaultKind kind)
{
    Fault fault = Next(kind);
    fault.path = path;
    return fault;
}

// Returns the same object so that calls chain, as in
// Fault::Next(FaultKind::Status).WithStatus(503).Times(2). Nothing is checked here; CheckFault
// does that.
Fault& Fault::Times(int count)
{
    times = count;
    return *this;
}

Fault& Fault::WithStatus(int httpStatus)
{
    status = httpStatus;
    return *this;
}

Fault& Fault::HoldFor(int ms)
{
    holdMs = ms;
    return *this;
}

Fault& Fault::WithCloseCode(int code)
{
    closeCode = code;
    return *this;
}

Fault& Fault::WithEnvelope(const std::string& json)
{
    envelope = json;
    return *this;
}

BatchError BatchError::OnRequest(int number, int code, const std::string& domain)
{
    BatchError error;
    error.request = number;
    error.code = code;
    error.domain = domain;
    return error;
}

BatchError BatchError::OnCommand(const std::string& command, int code, const std::string& domain)
{
    BatchError error;
    error.command = command;
    error.code = code;
    error.domain = domain;
    return error;
}

// Sets the flag and the index together, since the index has a use only inside a command's element.
BatchError& BatchError::InCommand(int index)
{
    inCommand = true;
    element = index;
    return *this;
}

BatchError& BatchError::WithMessage(const std::string& text)
{
    msg = text;
    return *this;
}

BatchError& BatchError::WithStack(const std::string& text)
{
    stack = text;
    return *this;
}

// Zero still puts "sessEndsIn" into the error; only a negative value leaves it out.
BatchError& BatchError::EndsSessionIn(std::int64_t ms)
{
    sessEndsIn = ms;
    return *this;
}

BatchError& BatchError::AsFail()
{
    fail = true;
    return *this;
}

BatchError& BatchError::Times(int count)
{
    times = count;
    return *this;
}
}

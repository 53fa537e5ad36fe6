// Names of the journal's enumerations and the summary of protocol faults.
#include "services-peer/Journal.h"

namespace ServicesPeer
{
const char* TransportName(Transport transport)
{
    return transport == Transport::Http ? "HTTP" : "WebSocket";
}

const char* ProtocolFaultName(ProtocolFaultKind kind)
{
    switch (kind) {
    case ProtocolFaultKind::ContentHash:
        return "content hash";
    case ProtocolFaultKind::Options:
        return "options";
    case ProtocolFaultKind::MalformedBody:
        return "malformed body";
    }
    return "";
}

std::string Journal::DescribeProtocolFaults() const
{
    std::string text;
    for (const ProtocolFault& fault : protocolFaults) {
        text += std::string("request ") + std::to_string(fault.request) + " (" +
                TransportName(fault.transport) + "): " + ProtocolFaultName(fault.kind) + ": " + fault.detail +
                "\n";
    }
    return text;
}
}

// How the session hands its encoded requests to the server: over HTTP (the platform-services object)
// or over the session's WebSocket. A transport calls the request's success listeners with the reply
// bytes and the reply's content hash, or its failure listeners with a failure code
// (Context::Error::Code), possibly on a thread of its own.
#pragma once

namespace Nimbrel
{
namespace Utils
{
class Request;

class RequestTransport
{
public:
    virtual ~RequestTransport() = default;

    virtual void Send(Request* request) = 0;
    virtual void Cancel(Request* request) = 0;
    virtual void Connect() {}
    // False when nothing was connected.
    virtual bool Disconnect() { return false; }
    virtual bool IsIdle() { return true; }
    virtual bool IsConnected() = 0;
};
}
}

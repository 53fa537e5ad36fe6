// The WebSocket's library side: the endpoint over the libcurl transport, the current connection, its
// handle and the resolver. Private to WebSocket.cpp, its tests, fuzz harness and benchmark, since it
// pulls in the WebSocket library's headers.
#pragma once

#include "Nimbrel/Utils/CurlTransport.h"
#include "Nimbrel/Utils/Resolver.h"
#include "Nimbrel/Utils/WebSocket.h"

#include <websocketpp/client.hpp>

#include <map>
#include <memory>
#include <string>

namespace Nimbrel
{
namespace Utils
{
struct WebSocket::Impl
{
    using Client = websocketpp::client<websocket_client>;

    Client endpoint;
    // Null when there is none; released only by the close and fail handlers and a failed close.
    Client::connection_ptr connection;
    // Set by the open handler, so a send or close before the handshake has ended fails as "Bad
    // Connection".
    websocketpp::connection_hdl handle;
    std::unique_ptr<Resolver> resolver;
};

struct WebSocketInternals
{
    using Impl = WebSocket::Impl;

    // Tests and the benchmark wait on the current connection's socket between ticks.
    static Impl& Of(WebSocket& socket) { return *socket.m_Impl; }
    // The fuzz harness makes replies find a request without a connection to send it on.
    static std::map<std::string, Request*>& Pending(WebSocket& socket) { return socket.m_Pending; }
};
}
}

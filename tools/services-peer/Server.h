// The peer's sockets: one loopback listener and one I/O thread that serve HTTP and, through
// WebSocket++ as a protocol engine over the same connections, the services WebSocket. It hands each
// exchange to the backend and carries out the answer, faults included. Private to the peer.
#pragma once

#include "services-peer/Backend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ServicesPeer
{
class Server
{
public:
    explicit Server(Backend& backend);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Start(std::string* error);
    void Stop();
    std::uint16_t Port() const;

    void Release();
    void Send(std::vector<PushFrame> frames);
    void CloseWebSockets(int code);
    void DropWebSockets();

    // Opaque outside Server.cpp; named here so that the file's connection class can reach it.
    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};
}

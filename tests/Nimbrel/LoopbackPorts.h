// Loopback ports for the connectivity tests, each open for the life of its object: one that takes TCP
// connections and never answers what is sent on them, one whose connects hang, and a closed one.
// Everything binds 127.0.0.1 only.
#pragma once

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace TestSupport
{
class LoopbackListener
{
public:
    // The system completes connections into the accept queue by itself; nothing is ever accepted,
    // so a request sent on one is never answered.
    explicit LoopbackListener(int backlog = 64)
    {
        m_Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_Fd < 0 || ::bind(m_Fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_Fd, backlog) != 0 ||
            ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "no loopback listener";
            return;
        }
        m_Port = ntohs(address.sin_port);
    }
    ~LoopbackListener()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int32_t Port() const { return m_Port; }
    std::string Url(const std::string& path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(m_Port) + path;
    }

    // Waits for the next connection in the accept queue, then takes it and closes it unanswered, so
    // that its client fails at once. False when none came.
    [[nodiscard]] bool DropNextConnection()
    {
        pollfd queued{m_Fd, POLLIN, 0};
        if (::poll(&queued, 1, static_cast<int>(kWaitLimit * 1000)) != 1)
            return false;
        const int taken = ::accept4(m_Fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (taken < 0)
            return false;
        ::close(taken);
        return true;
    }

protected:
    int m_Fd = -1;
    int32_t m_Port = 0;
};

// A listener with no room in its accept queue: the system drops every further handshake, so a
// connect to it stays in progress for as long as the port lives.
class HangingPort : public LoopbackListener
{
public:
    HangingPort() : LoopbackListener(0)
    {
        m_Filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_Port));
        if (m_Filler < 0 || ::connect(m_Filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ADD_FAILURE() << "the filling connect failed";
            return;
        }
        // The queue is full once the filler's connection waits in it, which the listener shows as
        // readable.
        pollfd queued{m_Fd, POLLIN, 0};
        if (::poll(&queued, 1, 30000) != 1)
            ADD_FAILURE() << "the filling connection never reached the accept queue";
    }
    ~HangingPort()
    {
        if (m_Filler >= 0)
            ::close(m_Filler);
    }

private:
    int m_Filler = -1;
};

// A port bound and never listened on: connects to it are refused at once. The socket stays bound until
// the process ends, so that no other test's listener or connection can take the port meanwhile (a port
// only let go again is free for the next bind in a parallel run).
inline int32_t ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int32_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (port == 0) {
        if (fd >= 0)
            ::close(fd);
        ADD_FAILURE() << "no closed loopback port";
    }
    return port;
}

inline std::string ClosedUrl()
{
    return "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
}
}

// The address of one backend server: host, optional port and path, scheme choice and the game's
// server type. The settings own the servers they are given.
#pragma once

#include <cstdint>
#include <string>

namespace Nimbrel
{
namespace Context
{
class Server
{
public:
    // Type 4, no port, no path, "http".
    explicit Server(const std::string& host) : Server(host, 0, 4) {}
    Server(const std::string& host, uint32_t port, int32_t type) : m_Host(host), m_Port(port), m_Type(type) {}
    virtual ~Server() = default;

    void SetSecure(bool secure) { m_Secure = secure; }
    void SetPath(const std::string& path) { m_Path = path; }
    const std::string& GetHost() const { return m_Host; }
    const std::string& GetPath() const { return m_Path; }
    uint32_t GetPort() const { return m_Port; }
    int32_t GetType() const { return m_Type; }
    bool IsSecure() const { return m_Secure; }

    // Scheme, "://", host, ":port" when the port is not 0, "/path" when there is a path; nothing
    // escaped, no "/" at the end.
    std::string GetUrl() const
    {
        std::string url = (m_Secure ? "https" : "http") + std::string("://") + m_Host;
        if (m_Port != 0)
            url += ":" + std::to_string(m_Port);
        if (!m_Path.empty())
            url += "/" + m_Path;
        return url;
    }

private:
    std::string m_Host;
    std::string m_Path;
    uint32_t m_Port = 0;
    bool m_Secure = false;
    int32_t m_Type = 4;
};
}
}

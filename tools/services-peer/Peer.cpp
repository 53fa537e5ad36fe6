// The peer's public face: the backend with its script and journal, and the server that serves it.
#include "services-peer/Peer.h"

#include "services-peer/Backend.h"
#include "services-peer/Server.h"
#include "services-peer/Wire.h"

#include <fstream>
#include <iterator>

namespace ServicesPeer
{
struct Peer::Impl
{
    Backend backend;
    Server server{backend};
};

Peer::Peer() : m_Impl(std::make_unique<Impl>()) {}

Peer::~Peer()
{
    Stop();
}

bool Peer::Configure(const std::string& scenario, std::string* error)
{
    const nlohmann::json document = nlohmann::json::parse(scenario, nullptr, false);
    if (document.is_discarded()) {
        *error = "the scenario is not JSON text";
        return false;
    }
    return m_Impl->backend.Configure(document, error);
}

bool Peer::ConfigureFromFile(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read the scenario " + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!Configure(text, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool Peer::Start(std::string* error)
{
    return m_Impl->server.Start(error);
}

void Peer::Stop()
{
    m_Impl->server.Stop();
}

std::uint16_t Peer::Port() const
{
    return m_Impl->server.Port();
}

std::string Peer::Origin() const
{
    return "http://127.0.0.1:" + std::to_string(Port());
}

std::string Peer::ServerUrl() const
{
    const std::string path = m_Impl->backend.ServicesPath();
    return Origin() + (path == "/" ? "" : path);
}

std::string Peer::WebSocketUrl() const
{
    const std::string path = m_Impl->backend.ServicesPath();
    return "ws://127.0.0.1:" + std::to_string(Port()) + (path == "/" ? "" : path) + "/ws";
}

bool Peer::ScriptFault(const Fault& fault, std::string* error)
{
    std::string ignored;
    return m_Impl->backend.ScriptFault(fault, error ? error : &ignored);
}

bool Peer::ScriptError(const BatchError& batchError, std::string* error)
{
    std::string ignored;
    return m_Impl->backend.ScriptError(batchError, error ? error : &ignored);
}

bool Peer::ScriptResult(const std::string& command, const std::string& result, int times, std::string* error)
{
    const nlohmann::json value = nlohmann::json::parse(result, nullptr, false);
    if (value.is_discarded() || times == 0 || times < -1) {
        if (error)
            *error = value.is_discarded() ? "a result is JSON text" : "times is a positive count or -1";
        return false;
    }
    m_Impl->backend.ScriptResult(command, value, times);
    return true;
}

void Peer::Release()
{
    m_Impl->server.Release();
}

void Peer::SetClock(std::uint64_t ms)
{
    m_Impl->backend.SetClock(ms);
}

void Peer::AdvanceClock(std::uint64_t ms)
{
    m_Impl->backend.AdvanceClock(ms);
}

std::uint64_t Peer::Now() const
{
    return m_Impl->backend.Now();
}

int Peer::Push(const std::string& instanceId, const std::string& json)
{
    std::vector<PushFrame> frames = m_Impl->backend.PreparePush(instanceId, json);
    const int count = static_cast<int>(frames.size());
    m_Impl->server.Send(std::move(frames));
    return count;
}

int Peer::PushToChannel(const std::string& channel, const std::string& json)
{
    std::vector<PushFrame> frames = m_Impl->backend.PreparePushToChannel(channel, json);
    const int count = static_cast<int>(frames.size());
    m_Impl->server.Send(std::move(frames));
    return count;
}

void Peer::CloseWebSockets(int code)
{
    m_Impl->server.CloseWebSockets(code);
}

void Peer::DropWebSockets()
{
    m_Impl->server.DropWebSockets();
}

int Peer::SendWebSocketFrame(const std::string& payload)
{
    std::vector<PushFrame> frames = m_Impl->backend.PrepareRawFrame(payload);
    const int count = static_cast<int>(frames.size());
    m_Impl->server.Send(std::move(frames));
    return count;
}

std::string Peer::GetPlayerData(const std::string& pid) const
{
    return m_Impl->backend.GetPlayerData(pid);
}

std::vector<std::string> Peer::GetKeptPlayers() const
{
    return m_Impl->backend.GetKeptPlayers();
}

Journal Peer::GetJournal() const
{
    return m_Impl->backend.GetJournal();
}

bool Peer::WaitFor(const std::function<bool(const Journal&)>& condition,
                   std::chrono::milliseconds limit) const
{
    return m_Impl->backend.WaitFor(condition, limit);
}

std::string Peer::Md5Hex(const std::string& bytes)
{
    return ServicesPeer::Md5Hex(bytes);
}

std::string Peer::ContentHash(const std::string& key, const std::string& bytes)
{
    return ServicesPeer::ContentHash(key, bytes);
}
}

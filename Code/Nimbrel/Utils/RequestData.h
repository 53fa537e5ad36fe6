// One batch of commands until it is sent: the commands, one payload and one opaque user-data pointer
// per command (index i of each belongs to the same command), the request body once built and the
// send time. Used on one thread at a time; no lock of its own.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Nimbrel
{
namespace Commands
{
class BaseCommand;
}
namespace Context
{
class Blob;
}
namespace Utils
{
class RequestData
{
public:
    RequestData();
    virtual ~RequestData();
    RequestData(const RequestData&) = delete;
    RequestData& operator=(const RequestData&) = delete;

    // A payload that is not a JSON object is replaced by the command's BuildData. A command that
    // allows no duplicates loses its earlier entry (the same object, not the same name). A payload
    // holding text that is not UTF-8 raises nlohmann::json::type_error and adds nothing.
    void AddCommand(Commands::BaseCommand* command, const nlohmann::json* payload, void* userData);
    // Round-trips every payload through its text, as AddCommand does for one; raises as it does.
    void ValidatePayloads();
    bool HasRestorableCommands() const;
    void RemoveNonRestorableCommands();

    const std::vector<Commands::BaseCommand*>& GetCommands() const { return m_Commands; }
    std::vector<void*> GetUserData() const { return m_UserData; }
    nlohmann::json& GetBody() { return *m_Body; }
    nlohmann::json& GetPayloads() { return *m_Payloads; }
    const nlohmann::json& GetPayloads() const { return *m_Payloads; }
    // The blobs this request uploads; Build fills it from the builder's blob table.
    const std::vector<Context::Blob*>& GetBlobs() const { return m_Blobs; }
    void SetBlobs(std::vector<Context::Blob*> blobs) { m_Blobs = std::move(blobs); }
    // Atomic: a pause moves it on the main thread while a reply thread reads it.
    void SetSendTime(uint64_t ms) { m_SendTime = ms; }
    uint64_t GetSendTime() const { return m_SendTime.load(); }

private:
    std::vector<Commands::BaseCommand*> m_Commands;
    std::vector<void*> m_UserData;
    std::vector<Context::Blob*> m_Blobs;
    std::unique_ptr<nlohmann::json> m_Body;
    std::unique_ptr<nlohmann::json> m_Payloads;
    std::atomic<uint64_t> m_SendTime{0};
};

// The payload as the wire will carry it: its text parsed back. Text that is not UTF-8 raises
// nlohmann::json::type_error.
nlohmann::json RoundTrip(const nlohmann::json& payload);
}
}

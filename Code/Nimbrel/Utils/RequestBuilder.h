// Collects commands into one request and builds its body. Carries the per-request sending state: the
// delay before an attempt, the last failure, the force flag and the player id. Filled on the thread
// that sends commands; the sender builds it on its own thread once it holds it. No lock of its own.
//
// Body: {"v": API version, "cmd": wire names joined by ":", "data": {"blobs" {name: data text} when
// blobs wait, "gv", "sess" {"sid", "t", "p"}
// when a session id is known, "cid" when content is listed, "sandbox": true, "pid" when set, "ccd":
// every payload when one is not empty, "ri" when the request index is not 0, each module's members,
// "force": true}}.
#pragma once

#include "Nimbrel/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>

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
class RequestData;
class RequestSender;

class RequestBuilder : public Object
{
public:
    RequestBuilder(const Object* owner, float delay);
    ~RequestBuilder() override;

    void AddCommand(Commands::BaseCommand* command, const nlohmann::json* payload, void* userData);
    size_t GetCommandCount() const;
    void SetDelay(float seconds) { m_Delay = m_RemainingDelay = seconds; }
    float GetDelay() const { return m_Delay; }
    void Update(float elapsed);
    bool IsReady() const { return m_RemainingDelay <= 0.0f; }
    void SetLastFailure(int code)
    {
        m_Failed = true;
        m_LastFailureCode = code;
    }
    int GetLastFailureCode() const { return m_LastFailureCode; }
    bool HasFailed() const { return m_Failed; }
    void SetForce() { m_Force = true; }
    void SetPlayerId(const std::string& playerId) { m_PlayerId = playerId; }
    const std::string& GetPlayerId() const { return m_PlayerId; }
    RequestData& GetRequestData() { return *m_RequestData; }
    // Sets the blob's upload to its current data text ("null" when it has none) and, once the
    // session has started, saves the state in the given mode. Any thread that updates a blob.
    void AddBlob(Context::Blob* blob, int saveMode);
    const std::map<Context::Blob*, std::string>& GetBlobTable() const { return m_BlobTable; }

    // Builds the body into the request data and returns it. Building again replaces what it sets.
    virtual RequestData& Build(RequestSender* sender);
    // Empties the blob table and replaces the request data with new, empty request data.
    void Clear() override;

private:
    std::map<Context::Blob*, std::string> m_BlobTable;
    std::unique_ptr<RequestData> m_RequestData;
    float m_Delay;
    float m_RemainingDelay;
    bool m_Failed = false;
    bool m_Force = false;
    int m_LastFailureCode = -1;
    std::string m_PlayerId;
};
}
}

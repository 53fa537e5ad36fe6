// The figures every request reports of the current session: the server's session id, the pauses,
// the active play time and the running request index. All four survive restarts through the stored
// strings; the accumulator of play time not yet flushed does not. Main thread only.
#pragma once

#include "Nimbrel/Context/SessionState.h"
#include "Nimbrel/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Nimbrel
{
namespace Utils
{
class ResponseData;
}
namespace Context
{
class SessionData : public Object
{
public:
    // Loads the stored figures and listens to the manager's update and resume lists for as long as it
    // lives. A stored value that is not a number reads as 0.
    explicit SessionData(const Object* owner);

    const std::string& GetSid() const { return m_Sid; }
    int32_t GetPauseCount() const { return m_Pauses; }
    // Active time plus the accumulator's whole milliseconds; flush stores the sum first.
    uint64_t GetActiveTime(bool flush);
    uint64_t GetRequestIndex() const { return m_RequestIndex.load(); }
    // The sender advances the index on the transport's thread, before the next request is built.
    // Without store the stored index stays: it belongs with the stored requests, resent with it.
    void NextRequestIndex(bool store = true);
    void ResetRequestIndex();
    // Forgets the figures of the session id; the request index stays.
    void Clear() override;
    // "sid", "paus", "playt", "ri", without touching the store.
    nlohmann::json GetInfo() const;

    void Update(float dt);
    void OnResume();
    // The session's state listener: counting runs only while the last state heard is Opened.
    void OnSessionStateChanged(SessionState state);
    // Takes a new session id from the current command's result of an open-session reply, {"sid":
    // text}, unless the reply's server fields were not applied.
    void OnSessionOpened(Utils::ResponseData* reply);

private:
    void FlushActiveTime();
    void StoreNumber(const char* key, uint64_t value);
    uint64_t AccumulatedMs() const;

    uint64_t m_ActiveTime = 0;
    std::atomic<uint64_t> m_RequestIndex{0};
    float m_Accumulator = 0.0f;
    std::string m_Sid;
    int32_t m_Pauses = 0;
    SessionState m_State = SessionState::None;
    std::shared_ptr<std::function<void()>> m_ResumeToken;
    std::shared_ptr<std::function<void(float)>> m_UpdateToken;
};

// The stored text read as a signed decimal number: leading blanks skipped, reading stops at the first
// non-digit; the default only for an empty text.
int64_t ParseStoredNumber(const std::string& text, int64_t defaultValue);
}
}

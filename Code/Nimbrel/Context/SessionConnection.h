// Keeps the game-services session open: applies the open-session answer (player ids, nick, option
// flags, CDN list, features, session id), refreshes after the server has been silent for the refresh
// interval, reopens a closed session when its countdown runs out or the network comes back, closes
// the session over failed requests, and sends "close-session" when the app goes to the background,
// keeping the send loop running for a few seconds so that it goes out. Remembers the player id and
// the previous one across launches.
//
// Threads: the callbacks run on the main thread; OnExecute runs on the platform services' work queue
// while the manager is paused and works only through the manager's background lists and the request
// sender.
#pragma once

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/BackgroundTask.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
class RequestSender;
class ResponseData;
}
namespace Context
{
class Error;

class SessionConnection : public Object, public Utils::BackgroudTaskListener
{
public:
    // The owner is the session; the connection listens to the manager's lists as long as it lives.
    explicit SessionConnection(const Object* owner);
    ~SessionConnection() override;

    void SetReopenDelay(uint64_t ms) { m_ReopenDelay = ms; }
    uint64_t GetReopenDelay() const { return m_ReopenDelay; }
    void SetRefreshInterval(uint64_t ms) { m_RefreshInterval = ms; }
    uint64_t GetRefreshInterval() const { return m_RefreshInterval; }
    void SetRequestDelay(uint64_t ms) { m_Delay = ms; }
    uint64_t GetRequestDelay() const { return m_Delay; }
    float GetRefreshLeft() const { return m_RefreshLeft; }
    float GetReopenCountdown() const { return m_ReopenCountdown; }
    int32_t GetLastError() const { return m_LastError; }
    const std::string& GetPlayerId() const { return m_PlayerId; }
    const std::string& GetSessionPlayerId() const { return m_SessionPlayerId; }
    const std::string& GetOldPlayerId() const { return m_OldPlayerId; }
    // Stores a non-empty id and tells the session's player-identifier listeners its kind.
    void SetPlayerId(const std::string& id, bool alsoSession);
    // Forgets the player id and the previous one, also in storage, so that the next open asks for no
    // player. The open session's own player id stays: a different player after the reopen is a change.
    void ClearPlayerIds();
    // {"delay", "refr", "refrLeft", "pid", "opid", "lerrc"}.
    nlohmann::json GetInfo() const;

    // The background run after the app left the foreground: "close-session", then the send loop
    // until it went out, the manager resumed or the limit ran out.
    void OnExecute(std::function<void()> completion) override;

    void OnOpenSession(Utils::ResponseData* reply);
    void OnResponse(Utils::ResponseData* reply);
    void OnFailure(Utils::ResponseData* reply, Error* error);
    void OnNetworkStateChanged(bool connected);
    void OnRequestSenderCreated(Utils::RequestSender* sender);
    void Update(float dt);
    void OnPause();
    void OnResume();

    static constexpr uint64_t kDefaultReopenDelay = 120000;
    static constexpr uint64_t kDefaultRefreshInterval = 120000;
    static constexpr uint64_t kWebSocketBackgroundLimitMs = 3900;
    static constexpr uint64_t kHttpBackgroundLimitMs = 4900;
    static constexpr uint64_t kBackgroundStepMs = 50;
    static constexpr float kBackgroundStep = 0.05f;
    static constexpr const char* kPlayerIdKey = "Nimbrel::SESSION::PID";
    static constexpr const char* kOldPlayerIdKey = "Nimbrel::SESSION::OLD_PID";
    static constexpr const char* kFeaturesKey = "Nimbrel::SESSION::FEATURES";

private:
    void OnBasicError(Error& error);
    void ExecuteDefaultOnFail(Error& error);
    void SendRefresh();
    uint64_t Now() const;
    // Seconds of grace in the background: 5 less the seconds since the last response, within 0..5.
    float BackgroundGrace() const;

    uint64_t m_ReopenDelay = kDefaultReopenDelay;
    std::atomic<uint64_t> m_LastResponseTime{0};
    uint64_t m_RefreshInterval = kDefaultRefreshInterval;
    uint64_t m_Delay = 0;
    std::atomic<float> m_RefreshLeft{-1.0f};
    float m_ReopenCountdown = 120.0f;
    int32_t m_LastError = 0;
    std::string m_PlayerId;
    std::string m_SessionPlayerId;
    std::string m_OldPlayerId;
    std::vector<std::shared_ptr<void>> m_Registrations;
};
}
}

// The client's network state and server clock, owned by the platform-services object. It keeps
// whether the internet is reachable with listeners told of each change, the probe callbacks that wait
// for the end of a probe cycle, the server time of the last reply anchored to the time since boot and
// stored across launches, stored numbers, the time-zone offset, the device-clock check and the lists
// that receive notification actions.
//
// Threads: everything runs on the main thread except IsConnected, which HTTP workers call too; the
// prober's reports arrive through Dispatch. The callback lists lock themselves.
#pragma once

#include "Nimbrel/Utils/CallbackList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
class ConnectionProber;
class Utils;

enum class InternetConnectionState : int32_t
{
    Unknown = 0,
    Disconnected = 1,
    Connected = 2,
};

enum class InternetConnectionSpeed : int32_t
{
    None = 0,
    Slow = 1,
    Medium = 2,
    Fast = 3,
};

// How the connection prober reports.
class CNetworkStateListener
{
public:
    virtual ~CNetworkStateListener() = default;
    virtual void OnInternetConnectionChecked(InternetConnectionState state) = 0;
    virtual void OnConnectionStateChanged(InternetConnectionState state) = 0;
    virtual void OnConnectionSpeedChanged(InternetConnectionSpeed speed) = 0;
};

class UtilsHelper : public CNetworkStateListener
{
public:
    using ConnectionListeners = CallbackList<bool>;
    using ProbeCallbacks = CallbackList<InternetConnectionState, InternetConnectionSpeed>;
    using NotificationListeners = CallbackList<const std::string&, const std::string&, bool>;
    using NotificationTimeListeners = CallbackList<const std::string&, const std::string&, bool, uint64_t>;
    using ProbeCallback = ProbeCallbacks::Callback;

    // Reads the stored server clock; a pair that a reboot made meaningless is replaced in memory by
    // the wall clock and the current uptime.
    explicit UtilsHelper(Utils* owner);
    ~UtilsHelper() override;

    bool IsConnected() const
    {
        return m_State.load(std::memory_order_acquire) == InternetConnectionState::Connected;
    }
    InternetConnectionState GetState() const { return m_State.load(std::memory_order_acquire); }
    // Each tells the connection listeners once per change of state.
    void SetConnected();
    void SetDisconnected();
    ConnectionListeners& GetConnectionListeners() { return m_ConnectionListeners; }
    NotificationListeners& GetNotificationListeners() { return m_NotificationListeners; }
    NotificationTimeListeners& GetNotificationTimeListeners() { return m_NotificationTimeListeners; }

    // With the probe switch on, a probe cycle; otherwise, unless disconnected or a ping cycle runs,
    // a cycle of pings, whose result only ends the cycle.
    void CheckInternetConnection();
    bool IsPingCycleRunning() const { return m_PingCycleRunning; }
    // Adds the callback (when given) as one-shot and starts a probe cycle against the session's
    // server; false when the session has no server, the callback then waits for the next cycle.
    bool ProbeConnection(ProbeCallback callback, int timeoutMs, int fastMs, int mediumMs);
    // Makes the prober once, over the platform services' probe hosts and the platform's wall clock,
    // and ticks it on the manager's updates and background updates.
    void CreatePinger();
    // Null before the first probe.
    const ConnectionProber* GetProber() const { return m_Prober.get(); }
    // The prober's last results: host and connect time in ms, -1 for a failure; empty without one.
    std::vector<std::pair<std::string, int32_t>> GetPingResults() const;
    // The manager's start listener: the first check, the checks on pause and resume and the remote
    // notification reports.
    void Init();

    // The prober's reports; each hands its work to the manager's next update. A checked cycle gives
    // the probe callbacks the prober's state and speed.
    void OnInternetConnectionChecked(InternetConnectionState state) override;
    void OnConnectionStateChanged(InternetConnectionState state) override;
    void OnConnectionSpeedChanged(InternetConnectionSpeed speed) override;

    // The server time of a reply (ms since 1970), anchored to the uptime now and stored.
    void SetServerTimestamp(uint64_t ms);
    void SetUserTimestamp(int64_t value) { m_UserStamp = value; }
    int64_t GetUserTimestamp() const { return m_UserStamp; }
    // 0 when never synchronised; otherwise the server time running on with the uptime.
    uint64_t GetServerTimestamp() const;
    // The server-corrected time, or the wall clock with localOnly, before any synchronisation or when
    // the corrected time is 0.
    uint64_t GetTimestamp(bool localOnly) const;
    uint64_t GetSyncServerTime() const { return m_ServerTimeAtSync; }
    // Corrected time minus wall clock; 0 without a session server, a synchronisation or a time.
    int64_t GetServerTimeOffset() const;
    // 3 without a session server, 4 never synchronised, 2 a server that is not plain "http://",
    // 1 a device clock more than a day off the server's, else 0.
    int32_t CheckDeviceClock() const;
    // The time since boot in ms; the wall clock when that is unknown.
    uint64_t GetUptime() const;
    // Minutes east of UTC of the local time zone, from strftime's "%z".
    int32_t GetTimeZoneOffset() const;

    // The stored text as a signed decimal number (leading blanks skipped, reading stops at the first
    // non-digit); the default only when nothing is stored.
    int64_t GetStoredNumber(const std::string& key, int64_t defaultValue) const;
    int32_t GetStoredInt(const std::string& key, int32_t defaultValue) const;

    static constexpr const char* kServerStampKey = "Nimbrel::MANAGER::STAMP";
    static constexpr const char* kLocalStampKey = "Nimbrel::SESSION::LOCAL_STAMP";
    static constexpr uint64_t kRebootTolerance = 3600000;
    static constexpr int64_t kDeviceClockTolerance = 86400000;
    static constexpr int kProbeTimeout = 5000;
    static constexpr int kProbeFast = 300;
    static constexpr int kProbeMedium = 800;

private:
    void SetState(InternetConnectionState state);
    uint64_t WallClockMs() const;

    Utils* m_Owner;
    std::atomic<InternetConnectionState> m_State{InternetConnectionState::Unknown};
    bool m_PingCycleRunning = false;
    ConnectionListeners m_ConnectionListeners;
    ProbeCallbacks m_ProbeCallbacks;
    NotificationListeners m_NotificationListeners;
    NotificationTimeListeners m_NotificationTimeListeners;
    uint64_t m_ServerTimeAtSync = 0;
    uint64_t m_UptimeAtSync = 0;
    int64_t m_UserStamp = 0;
    std::unique_ptr<ConnectionProber> m_Prober;
    // The manager's lists hold the checks and the prober's ticks only as long as this object lives;
    // after the prober, so that its ticks end first.
    std::shared_ptr<std::function<void()>> m_PauseToken;
    std::shared_ptr<std::function<void()>> m_ResumeToken;
    std::shared_ptr<std::function<void(float)>> m_TickToken;
    std::shared_ptr<std::function<void(float)>> m_BackgroundTickToken;
    std::shared_ptr<NotificationListeners::Callback> m_NotificationToken;
};

// Minutes of a "%z" text such as "-0330"; 0 for a text of another shape.
int32_t ParseZoneOffset(const std::string& zone);
}
}

// The network state and the server clock.
#include "Nimbrel/Utils/UtilsHelper.h"

#include "Nimbrel/Commands/HandleMessage.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/ConnectionProber.h"
#include "Nimbrel/Utils/Utils.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace Nimbrel
{
namespace Utils
{
namespace
{
// Missing or negative entries read as 0, which the clock code takes as "no time stored"; casting a
// negative value directly would give a huge time instead.
uint64_t StoredUnsigned(const UtilsHelper& helper, const char* key)
{
    const int64_t value = helper.GetStoredNumber(key, 0);
    return value > 0 ? static_cast<uint64_t>(value) : 0;
}

// Null without a session or while the session has no server, so callers test one pointer for both
// cases.
const Context::Server* SessionServer(const Utils& owner)
{
    const Context::Session* session = owner.GetSession();
    return session != nullptr ? session->GetServer() : nullptr;
}
}

// Turns strftime's "%z" text into minutes east of UTC: "-0330" gives hours 3 and minutes 30, so
// -(3 * 60 + 30) = -210. Text of any other shape gives 0, the same value as UTC.
int32_t ParseZoneOffset(const std::string& zone)
{
    if (zone.size() != 5 || (zone[0] != '+' && zone[0] != '-'))
        return 0;
    for (size_t i = 1; i < zone.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(zone[i])))
            return 0;
    }
    const int32_t hours = (zone[1] - '0') * 10 + (zone[2] - '0');
    const int32_t minutes = (zone[3] - '0') * 10 + (zone[4] - '0');
    const int32_t sign = zone[0] == '-' ? -1 : 1;
    return sign * (hours * 60 + minutes);
}

UtilsHelper::UtilsHelper(Utils* owner) : m_Owner(owner)
{
    // Reading the stored strings goes through m_Owner, so it has to be set before these two lines.
    m_ServerTimeAtSync = StoredUnsigned(*this, kServerStampKey);
    m_UptimeAtSync = StoredUnsigned(*this, kLocalStampKey);
    const int64_t now = static_cast<int64_t>(WallClockMs());
    const uint64_t uptime = GetUptime();
    // Compares the wall clock with the server time carried forward by uptime. Stored server time
    // 1000000 at uptime 50000, with uptime now 20000, predicts 970000; the difference is what the
    // wall clock shows beyond that.
    const int64_t difference =
        m_ServerTimeAtSync != 0 ? now - (static_cast<int64_t>(m_ServerTimeAtSync) +
                                         static_cast<int64_t>(uptime) - static_cast<int64_t>(m_UptimeAtSync))
                                : now;
    // An uptime below the stored one means the device rebooted since, so the pair no longer fits;
    // the new one is stored with the next server time.
    if (std::llabs(difference) > static_cast<int64_t>(kRebootTolerance) && uptime < m_UptimeAtSync) {
        // Restarts the pair from the device clock, so server time follows that clock until the
        // next SetServerTimestamp.
        m_ServerTimeAtSync = static_cast<uint64_t>(now);
        m_UptimeAtSync = uptime;
    }
}

UtilsHelper::~UtilsHelper() = default;

// Listeners hear only of changes, as a bool that is true for Connected alone. The new state is
// stored before firing, so a listener that reads it back sees the new value.
void UtilsHelper::SetState(InternetConnectionState state)
{
    if (m_State.load(std::memory_order_acquire) == state)
        return;
    m_State.store(state, std::memory_order_release);
    m_ConnectionListeners.Fire(state == InternetConnectionState::Connected);
}

void UtilsHelper::SetConnected()
{
    SetState(InternetConnectionState::Connected);
}

void UtilsHelper::SetDisconnected()
{
    SetState(InternetConnectionState::Disconnected);
}

void UtilsHelper::CheckInternetConnection()
{
    const Context::Settings* settings = m_Owner->GetSettings();
    // With the probe switch on, the outcome comes back through the prober's listener methods
    // below, so no callback is passed.
    if (settings != nullptr && settings->IsCheckInternetConnection()) {
        ProbeConnection(nullptr, kProbeTimeout, kProbeFast, kProbeMedium);
        return;
    }
    // Allows one ping cycle at a time, and none while disconnected. The flag is cleared by the
    // callback, whatever the answer was.
    if (GetState() == InternetConnectionState::Disconnected || m_PingCycleRunning)
        return;
    m_PingCycleRunning = true;
    m_Owner->PingHosts([this](bool) { m_PingCycleRunning = false; });
}

bool UtilsHelper::ProbeConnection(ProbeCallback callback, int timeoutMs, int fastMs, int mediumMs)
{
    // Registered before the round starts, so the callback is already in place when the outcome
    // fires the list. It is registered even when there is no server and the method returns false.
    if (callback)
        m_ProbeCallbacks.Add(std::move(callback), true);
    CreatePinger();
    // Negative durations become 0 here, as the cast alone would turn them into enormous timeouts.
    const auto milliseconds = [](int ms) { return ms > 0 ? static_cast<uint64_t>(ms) : 0u; };
    m_Prober->SetTimeout(milliseconds(timeoutMs));
    m_Prober->SetFastThreshold(milliseconds(fastMs));
    m_Prober->SetMediumThreshold(milliseconds(mediumMs));
    const Context::Server* server = SessionServer(*m_Owner);
    if (server == nullptr)
        return false;
    const uint32_t port = server->GetPort();
    // A port beyond the 16-bit range is passed as -1: 443 stays 443, while 70000 becomes -1.
    return m_Prober->StartRound(server->GetHost(), port <= 65535 ? static_cast<int32_t>(port) : -1);
}

// Makes the prober once and keeps it. The probe hosts are read at that moment, so hosts set later
// have no effect, and the manager must already be attached for the ticks to be registered.
void UtilsHelper::CreatePinger()
{
    if (m_Prober)
        return;
    Platform::IPlatform& platform = m_Owner->GetPlatform();
    m_Prober = std::make_unique<ConnectionProber>(
        m_Owner->GetProbeHosts(), [&platform] { return static_cast<int64_t>(platform.GetWallClockMs()); });
    // The tick listeners hold this bare pointer, so they must not run after the prober is gone.
    // Both update lists are used so that a round also advances during background updates.
    ConnectionProber* prober = m_Prober.get();
    if (Manager* manager = m_Owner->GetManager()) {
        m_TickToken = manager->GetUpdateListeners().AddWeak([prober](float) { prober->Tick(); }, false);
        m_BackgroundTickToken =
            manager->GetBackgroundUpdateListeners().AddWeak([prober](float) { prober->Tick(); }, false);
    }
    m_Prober->AddListener(this);
}

std::vector<std::pair<std::string, int32_t>> UtilsHelper::GetPingResults() const
{
    return m_Prober ? m_Prober->GetResults() : std::vector<std::pair<std::string, int32_t>>();
}

// Needs an attached manager, which is used without a null check.
void UtilsHelper::Init()
{
    m_Owner->CheckInternetConnection(false);
    Manager* manager = m_Owner->GetManager();
    // On pause the reachability flags decide, on resume the normal check runs.
    auto check = [this, manager] { m_Owner->CheckInternetConnection(manager->IsPaused()); };
    m_ResumeToken = manager->GetResumeListeners().AddWeak(check, false);
    m_PauseToken = manager->GetPauseListeners().AddWeak(check, false);
    // Answers to remote notifications go back to the server; local ones are the game's own.
    m_NotificationToken = m_NotificationListeners.AddWeak(
        [manager](const std::string& mid, const std::string& action, bool local) {
            if (local)
                return;
            if (auto* handle = manager->GetCommand<Commands::HandleMessage>())
                handle->SendPush(mid, action);
        },
        false);
}

// Moves the prober's outcome to a manager update. The state is set before the callbacks fire, so
// they find it current; a state that is neither connected nor disconnected leaves the old one in
// place.
void UtilsHelper::OnInternetConnectionChecked(InternetConnectionState state)
{
    m_Owner->Dispatch([this, state](Object*) {
        if (state == InternetConnectionState::Connected)
            SetConnected();
        else if (state == InternetConnectionState::Disconnected)
            SetDisconnected();
        if (m_Prober)
            m_ProbeCallbacks.Fire(m_Prober->GetState(), m_Prober->GetSpeed());
        else
            m_ProbeCallbacks.Fire(state, InternetConnectionSpeed::None);
    });
}

void UtilsHelper::OnConnectionStateChanged(InternetConnectionState state)
{
    m_Owner->Dispatch([this, state](Object*) {
        if (state == InternetConnectionState::Connected)
            SetConnected();
        else if (state == InternetConnectionState::Disconnected)
            SetDisconnected();
    });
}

// Nothing to keep: the speed is read from the prober when the probe callbacks fire.
void UtilsHelper::OnConnectionSpeedChanged(InternetConnectionSpeed) {}

// Pairs the server's time with the uptime of the same moment, and stores both so that the
// constructor can resume the clock at the next launch.
void UtilsHelper::SetServerTimestamp(uint64_t ms)
{
    m_ServerTimeAtSync = ms;
    m_UptimeAtSync = GetUptime();
    m_Owner->SetStoredString(kServerStampKey, std::to_string(m_ServerTimeAtSync));
    m_Owner->SetStoredString(kLocalStampKey, std::to_string(m_UptimeAtSync));
}

// Advances by uptime, so changing the device's clock does not move it. A sync of 1000000 at uptime
// 50000 reads 1003000 at uptime 53000. 0 means no server time is known.
uint64_t UtilsHelper::GetServerTimestamp() const
{
    if (m_ServerTimeAtSync == 0)
        return 0;
    const uint64_t uptime = GetUptime();
    // An uptime that went back (a reboot seen only now) holds the clock at the synchronised time.
    return uptime >= m_UptimeAtSync ? m_ServerTimeAtSync + (uptime - m_UptimeAtSync) : m_ServerTimeAtSync;
}

uint64_t UtilsHelper::GetTimestamp(bool localOnly) const
{
    if (!localOnly && m_ServerTimeAtSync != 0) {
        const uint64_t corrected = GetServerTimestamp();
        if (corrected != 0)
            return corrected;
    }
    return WallClockMs();
}

// Positive when the server is ahead: server time 1005000 against wall clock 1000000 gives 5000.
// Also 0 without a session server or a server time, so 0 alone does not prove that the clocks
// agree.
int64_t UtilsHelper::GetServerTimeOffset() const
{
    if (SessionServer(*m_Owner) == nullptr || m_ServerTimeAtSync == 0)
        return 0;
    const uint64_t corrected = GetServerTimestamp();
    if (corrected == 0)
        return 0;
    return static_cast<int64_t>(corrected) - static_cast<int64_t>(WallClockMs());
}

int32_t UtilsHelper::CheckDeviceClock() const
{
    const Context::Server* server = SessionServer(*m_Owner);
    if (server == nullptr)
        return 3;
    if (m_ServerTimeAtSync == 0)
        return 4;
    if (server->GetUrl().rfind("http://", 0) != 0)
        return 2;
    return std::llabs(GetServerTimeOffset()) > kDeviceClockTolerance ? 1 : 0;
}

// Falls back to the wall clock when the platform reports 0, so that elapsed time can still be
// measured.
uint64_t UtilsHelper::GetUptime() const
{
    const uint64_t uptime = m_Owner->GetUptime();
    return uptime != 0 ? uptime : WallClockMs();
}

int32_t UtilsHelper::GetTimeZoneOffset() const
{
    const time_t now = static_cast<time_t>(WallClockMs() / 1000);
    struct tm local
    {
    };
    if (::localtime_r(&now, &local) == nullptr)
        return 0;
    char zone[16] = {};
    if (std::strftime(zone, sizeof zone, "%z", &local) == 0)
        return 0;
    return ParseZoneOffset(zone);
}

int64_t UtilsHelper::GetStoredNumber(const std::string& key, int64_t defaultValue) const
{
    return Context::ParseStoredNumber(m_Owner->GetStoredString(key), defaultValue);
}

// The result is narrowed, so stored values and defaults are expected to fit in 32 bits.
int32_t UtilsHelper::GetStoredInt(const std::string& key, int32_t defaultValue) const
{
    return static_cast<int32_t>(GetStoredNumber(key, defaultValue));
}

uint64_t UtilsHelper::WallClockMs() const
{
    return m_Owner->GetPlatform().GetWallClockMs();
}
}
}

// Probe cycles over non-blocking TCP connects, judged on the manager's ticks.
#include "Nimbrel/Utils/ConnectionProber.h"

#include "Nimbrel/Utils/WorkerPool.h"
#include "Plinth/Thread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace Nimbrel
{
namespace Utils
{
namespace
{
// Shared by every prober of the process, so that several of them still judge at most every 100 ms.
std::atomic<int64_t> s_LastTick{0};

int64_t ClampToSigned(uint64_t value)
{
    return value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
               ? std::numeric_limits<int64_t>::max()
               : static_cast<int64_t>(value);
}
}

struct ConnectionProber::Worker
{
    Worker(const Target& target, int64_t startMs, uint64_t timeoutMs)
        : host(target.first), port(target.second), start(startMs), timeout(timeoutMs)
    {}

    const std::string host;
    const int32_t port;
    // On the prober's clock; the worker measures its own time-out and connect time on the steady
    // clock, since it may outlive whatever the prober's clock reads.
    const int64_t start;
    std::atomic<uint64_t> timeout;
    std::atomic<uint64_t> connectTime{0};
    std::atomic<bool> done{false};
    std::atomic<bool> connected{false};
    // Set when the prober goes: the worker stops at its next look instead of at its time-out.
    std::atomic<bool> abandoned{false};
    bool stale = false;
};

namespace
{
using SteadyClock = std::chrono::steady_clock;

class Deadline
{
public:
    explicit Deadline(const std::atomic<uint64_t>& timeout) : m_Timeout(timeout), m_Begin(SteadyClock::now())
    {}
    int64_t ElapsedMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - m_Begin).count();
    }
    // Negative once more than the time-out has passed.
    int64_t RemainingMs() const { return ClampToSigned(m_Timeout.load()) - ElapsedMs(); }

private:
    const std::atomic<uint64_t>& m_Timeout;
    const SteadyClock::time_point m_Begin;
};

// One address on a socket of its own family. A connect in progress is looked at again after at most
// the retry pause, on the socket's own writability, until it ends or the time-out passes; any error
// (EINVAL for an address the socket cannot take among them) gives up this address only.
bool TryAddress(const addrinfo& address, const Deadline& deadline, const std::atomic<bool>& abandoned)
{
    const int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0)
        return false;
    bool connected = false;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS || errno == EALREADY || errno == EINTR) {
        for (;;) {
            const int64_t left = deadline.RemainingMs();
            if (left < 0 || abandoned.load())
                break;
            pollfd watch{fd, POLLOUT, 0};
            const int pause = static_cast<int>(std::clamp<int64_t>(left, 1, ConnectionProber::kRetryPauseMs));
            const int ready = ::poll(&watch, 1, pause);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            int error = 0;
            socklen_t size = sizeof error;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            break;
        }
    }
    ::close(fd);
    return connected;
}
}

ConnectionProber::ConnectionProber(const std::vector<Target>& targets, Clock clock)
    : m_Targets(targets), m_Clock(std::move(clock))
{}

ConnectionProber::~ConnectionProber()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const std::shared_ptr<Worker>& worker : m_Workers)
        worker->abandoned.store(true);
    m_Workers.clear();
}

void ConnectionProber::SetTimeout(uint64_t ms)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Timeout = ms;
    for (const std::shared_ptr<Worker>& worker : m_Workers)
        worker->timeout.store(ms);
}

void ConnectionProber::SetFastThreshold(uint64_t ms)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_FastThreshold = ms;
}

void ConnectionProber::SetMediumThreshold(uint64_t ms)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_MediumThreshold = ms;
}

void ConnectionProber::AddListener(CNetworkStateListener* listener)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (listener != nullptr &&
        std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

bool ConnectionProber::StartRound(const std::string& host, int32_t port)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!host.empty() && port > 0 && port <= 65535) {
        const auto known = std::find_if(m_Targets.begin(), m_Targets.end(),
                                        [&host](const Target& target) { return target.first == host; });
        if (known != m_Targets.end())
            known->second = port;
        else
            m_Targets.emplace_back(host, port);
    }
    // Workers that still hang from earlier cycles hold threads of the pool; past this many, wait for them.
    if (m_Workers.size() >= kWorkersPerTarget * m_Targets.size())
        return false;
    if (m_CycleInProgress)
        return false;
    const int64_t now = m_Clock();
    m_CycleStart = now;
    m_CycleInProgress = true;
    for (const Target& target : m_Targets) {
        auto worker = std::make_shared<Worker>(target, now, m_Timeout);
        m_Workers.push_back(worker);
        try {
            WorkerPool::Get().Post([worker] { RunWorker(worker); });
        } catch (...) {
            // A worker that cannot start counts as a target that did not connect.
            worker->done.store(true);
        }
    }
    return true;
}

void ConnectionProber::RunWorker(std::shared_ptr<Worker> worker)
{
    const Deadline deadline(worker->timeout);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    addrinfo* addresses = nullptr;
    const std::string service = std::to_string(worker->port);
    if (::getaddrinfo(worker->host.c_str(), service.c_str(), &hints, &addresses) == 0) {
        for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
            if (deadline.RemainingMs() < 0 || worker->abandoned.load())
                break;
            if (TryAddress(*address, deadline, worker->abandoned)) {
                // A connection always took some time: 0 stays "not connected yet".
                worker->connectTime.store(static_cast<uint64_t>(std::max<int64_t>(1, deadline.ElapsedMs())));
                worker->connected.store(true);
                break;
            }
        }
        ::freeaddrinfo(addresses);
    }
    worker->done.store(true);
    Plinth::WakeWaiters();
}

void ConnectionProber::Tick()
{
    const int64_t now = m_Clock();
    const int64_t last = s_LastTick.load();
    if (now >= last && now - last < kTickSpacing)
        return;
    s_LastTick.store(now);
    Report report;
    std::vector<CNetworkStateListener*> listeners;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        report = Evaluate(now);
        if (!m_CycleInProgress)
            Sweep(now);
        listeners = m_Listeners;
    }
    Tell(report, listeners);
}

bool ConnectionProber::IsTimedOut(const Worker& worker, int64_t now) const
{
    const uint64_t timeout = worker.timeout.load();
    const uint64_t connectTime = worker.connectTime.load();
    if (worker.done.load() && connectTime != 0 && connectTime < timeout)
        return false;
    return now - worker.start > ClampToSigned(timeout);
}

ConnectionProber::Report ConnectionProber::Evaluate(int64_t now)
{
    size_t timedOut = 0;
    size_t running = 0;
    size_t connected = 0;
    size_t failed = 0;
    std::vector<WorkerOutcome> outcomes;
    for (const std::shared_ptr<Worker>& worker : m_Workers) {
        if (worker->stale)
            continue;
        const bool done = worker->done.load();
        const bool late = IsTimedOut(*worker, now);
        const bool reached = done && worker->connected.load();
        if (late)
            ++timedOut;
        else if (!done)
            ++running;
        else if (reached)
            ++connected;
        else
            ++failed;
        outcomes.push_back({worker->host, done, reached, late, worker->connectTime.load()});
    }
    Report report;
    if (timedOut == 0 && running == 0 && connected == 0 && failed == 0) {
        m_CycleInProgress = false;
        return report;
    }
    if (running != 0)
        return report;
    m_State = connected != 0 ? InternetConnectionState::Connected : InternetConnectionState::Disconnected;
    const InternetConnectionSpeed oldSpeed = m_Speed;
    const uint64_t average = AverageConnectTime(outcomes, m_Results);
    m_Speed = SpeedFor(average, m_FastThreshold, m_MediumThreshold, m_Timeout);
    m_CycleInProgress = false;
    report.judged = true;
    report.state = m_State;
    report.speedChanged = m_Speed != oldSpeed;
    report.speed = m_Speed;
    return report;
}

void ConnectionProber::Sweep(int64_t now)
{
    for (auto it = m_Workers.begin(); it != m_Workers.end();) {
        Worker& worker = **it;
        if (worker.done.load()) {
            it = m_Workers.erase(it);
            continue;
        }
        if (!worker.stale && IsTimedOut(worker, now))
            worker.stale = true;
        ++it;
    }
}

void ConnectionProber::Tell(const Report& report, const std::vector<CNetworkStateListener*>& listeners)
{
    if (!report.judged)
        return;
    // Every judged cycle reports its state twice; the network state drops repeats itself.
    for (CNetworkStateListener* listener : listeners)
        listener->OnInternetConnectionChecked(report.state);
    for (CNetworkStateListener* listener : listeners)
        listener->OnConnectionStateChanged(report.state);
    if (report.speedChanged) {
        for (CNetworkStateListener* listener : listeners)
            listener->OnConnectionSpeedChanged(report.speed);
    }
}

uint64_t ConnectionProber::AverageConnectTime(const std::vector<WorkerOutcome>& outcomes,
                                              std::vector<Result>& results)
{
    results.clear();
    uint64_t sum = kNoAverage;
    bool summed = false;
    uint64_t count = 0;
    for (const WorkerOutcome& outcome : outcomes) {
        if (!outcome.done)
            continue;
        ++count;
        if (outcome.timedOut || !outcome.connected) {
            results.emplace_back(outcome.host, -1);
            continue;
        }
        const uint64_t time = outcome.connectTimeMs;
        results.emplace_back(outcome.host,
                             static_cast<int32_t>(std::min<uint64_t>(
                                 time, static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))));
        sum = summed ? sum + time : time;
        summed = true;
    }
    // The divisor counts every finished worker: with nothing connected the sentinel over the count
    // stays far above any time-out.
    return count == 0 ? sum : sum / count;
}

InternetConnectionSpeed ConnectionProber::SpeedFor(uint64_t averageMs, uint64_t fastMs, uint64_t mediumMs,
                                                   uint64_t timeoutMs)
{
    if (averageMs <= fastMs)
        return InternetConnectionSpeed::Fast;
    if (averageMs <= mediumMs)
        return InternetConnectionSpeed::Medium;
    if (averageMs <= timeoutMs)
        return InternetConnectionSpeed::Slow;
    return InternetConnectionSpeed::None;
}

InternetConnectionState ConnectionProber::GetState() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_State;
}

InternetConnectionSpeed ConnectionProber::GetSpeed() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Speed;
}

std::vector<ConnectionProber::Result> ConnectionProber::GetResults() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Results;
}

std::vector<ConnectionProber::Target> ConnectionProber::GetTargets() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Targets;
}

bool ConnectionProber::IsCycleInProgress() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_CycleInProgress;
}

size_t ConnectionProber::GetWorkerCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Workers.size();
}

size_t ConnectionProber::GetFinishedWorkerCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<size_t>(
        std::count_if(m_Workers.begin(), m_Workers.end(),
                      [](const std::shared_ptr<Worker>& worker) { return worker->done.load(); }));
}

size_t ConnectionProber::GetStaleWorkerCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<size_t>(
        std::count_if(m_Workers.begin(), m_Workers.end(),
                      [](const std::shared_ptr<Worker>& worker) { return worker->stale; }));
}
}
}

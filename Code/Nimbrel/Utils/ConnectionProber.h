// The client's own internet check: a probe cycle opens one TCP connection per target, each worker on a
// thread of the process's worker pool, and measures only the set-up (nothing is sent; the socket
// closes once connected). Ticks judge the cycle once every worker has finished or timed out: Connected
// when any target connected, with the average connect time sorted into a speed class, told to the
// listeners.
//
// Threads: StartRound, Tick and the getters may be called from the main thread and from the
// background-update loop; one lock guards the prober, and the listeners are told outside it. A worker
// writes only its own record, which it shares with the prober. A worker's name lookup cannot be
// interrupted, so the destructor waits for none: a worker left behind touches nothing freed, stops
// its connect at its next look and ends in the pool.
#pragma once

#include "Nimbrel/Utils/UtilsHelper.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
class ConnectionProber
{
public:
    // Host and port.
    using Target = std::pair<std::string, int32_t>;
    // Host and connect time in ms, -1 for a target that did not connect.
    using Result = std::pair<std::string, int32_t>;
    // Milliseconds since 1970.
    using Clock = std::function<int64_t()>;

    // A finished or running worker as the judging sees it.
    struct WorkerOutcome
    {
        std::string host;
        bool done;
        bool connected;
        bool timedOut;
        uint64_t connectTimeMs;
    };

    // The clock times the cycles and the ticks; it is called only where the prober is called.
    ConnectionProber(const std::vector<Target>& targets, Clock clock);
    // Lets go of every worker; those still running stop at their next look.
    ~ConnectionProber();
    ConnectionProber(const ConnectionProber&) = delete;
    ConnectionProber& operator=(const ConnectionProber&) = delete;

    // Also the time-out of every existing worker.
    void SetTimeout(uint64_t ms);
    void SetFastThreshold(uint64_t ms);
    void SetMediumThreshold(uint64_t ms);
    // Not owned; each listener is told once per report.
    void AddListener(CNetworkStateListener* listener);

    // Records the host and port as a target (a port outside 1-65535 or an empty host records
    // nothing) and starts a cycle over every target. False while a cycle runs, or while the workers
    // that still exist reach ten per target.
    bool StartRound(const std::string& host, int32_t port);
    // At most once per 100 ms of the clock (a clock that went back counts as due): judges the cycle
    // when it can, then lets the finished workers go.
    void Tick();

    InternetConnectionState GetState() const;
    InternetConnectionSpeed GetSpeed() const;
    std::vector<Result> GetResults() const;
    std::vector<Target> GetTargets() const;
    bool IsCycleInProgress() const;
    // Workers of this and earlier cycles that the prober still holds, those of them whose attempt is
    // over, and those it gave up waiting for.
    size_t GetWorkerCount() const;
    size_t GetFinishedWorkerCount() const;
    size_t GetStaleWorkerCount() const;

    // The results of the finished outcomes, in order, and their average connect time: the sum of the
    // connected ones' times over the count of all finished ones, 4294967295 when none connected.
    static uint64_t AverageConnectTime(const std::vector<WorkerOutcome>& outcomes,
                                       std::vector<Result>& results);
    // Fast up to the fast threshold, Medium up to the medium one, Slow up to the time-out, else None.
    static InternetConnectionSpeed SpeedFor(uint64_t averageMs, uint64_t fastMs, uint64_t mediumMs,
                                            uint64_t timeoutMs);

    static constexpr uint64_t kDefaultTimeout = 5000;
    static constexpr uint64_t kDefaultFast = 300;
    static constexpr uint64_t kDefaultMedium = 800;
    static constexpr int64_t kTickSpacing = 100;
    static constexpr size_t kWorkersPerTarget = 10;
    static constexpr uint64_t kNoAverage = 4294967295u;
    // The pause between two looks at a connect in progress.
    static constexpr int kRetryPauseMs = 10;

private:
    struct Worker;
    struct Report
    {
        bool judged = false;
        InternetConnectionState state = InternetConnectionState::Unknown;
        bool speedChanged = false;
        InternetConnectionSpeed speed = InternetConnectionSpeed::None;
    };

    // A worker's whole work; it touches nothing but the record it keeps alive.
    static void RunWorker(std::shared_ptr<Worker> worker);
    bool IsTimedOut(const Worker& worker, int64_t now) const;
    Report Evaluate(int64_t now);
    void Sweep(int64_t now);
    void Tell(const Report& report, const std::vector<CNetworkStateListener*>& listeners);

    mutable std::mutex m_Mutex;
    std::vector<Target> m_Targets;
    std::vector<std::shared_ptr<Worker>> m_Workers;
    InternetConnectionState m_State = InternetConnectionState::Unknown;
    InternetConnectionSpeed m_Speed = InternetConnectionSpeed::None;
    uint64_t m_Timeout = kDefaultTimeout;
    uint64_t m_FastThreshold = kDefaultFast;
    uint64_t m_MediumThreshold = kDefaultMedium;
    int64_t m_CycleStart = 0;
    bool m_CycleInProgress = false;
    std::vector<CNetworkStateListener*> m_Listeners;
    std::vector<Result> m_Results;
    Clock m_Clock;
};
}
}

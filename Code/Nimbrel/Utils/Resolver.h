// Turns the services host into numeric addresses for the WebSocket without blocking its tick: each
// lookup runs on a thread of the process's worker pool, its list is kept for a time to live, and
// lookups start at least kAttemptSpacing seconds apart. The caller polls GetAddresses, which answers at
// once with the list current then.
//
// Threads: the operations run on the caller's thread (the WebSocket's tick). Nothing can interrupt a
// lookup, so none is waited for: it touches only the shared data, which it keeps alive by itself, and
// a resolver destroyed mid-lookup leaves it to end in the pool.
#pragma once

#include "Nimbrel/Object.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct addrinfo;

namespace Nimbrel
{
namespace Utils
{
class BaseConsole;

class Resolver : public Object
{
public:
    // The host's numeric addresses in lookup order (IPv6 and IPv4 texts; other families skipped);
    // empty when the lookup fails. Runs on the lookup thread.
    using Lookup = std::function<std::vector<std::string>(const std::string& host)>;

    Resolver(const Object* owner, const std::string& host, uint64_t timeToLiveSeconds);
    ~Resolver() override;

    // A copy of the current list, after starting a lookup when one is due. Throws std::system_error
    // "thread constructor failed" when no thread can take the lookup.
    std::vector<std::string> GetAddresses();
    // A lookup is held and has published its result.
    bool HasFinishedThread() const;
    // The current list holds an address.
    bool HasAddresses() const;
    // Lets go of the lookup held, finished or not; the next one may then start.
    void DetachThread();
    // The WebSocket's Connect lets the next GetAddresses look up again at once.
    void ResetLastAttempt() { m_LastAttempt = 0; }
    const std::string& GetHost() const;

    // getaddrinfo with a numeric service and address configuration, any family, stream sockets.
    static std::vector<std::string> SystemLookup(const std::string& host);
    // The IPv6 and IPv4 texts of a getaddrinfo list, in its order.
    static std::vector<std::string> AddressTexts(const addrinfo* list);
    // Tests replace the lookup of every resolver made afterwards; an empty function restores the
    // system's.
    static void SetLookup(Lookup lookup);

    static constexpr int64_t kAttemptSpacing = 6;

    struct SharedData
    {
        std::string host;
        std::vector<std::string> addresses; // guarded by mutex
        std::atomic<bool> busy{false};
        std::mutex mutex;
        std::atomic<int64_t> resolvedAt{0}; // s since 1970 of the last lookup that found an address
    };

private:
    // The lookup's whole work; it touches nothing but the shared data it keeps alive.
    static void ResolveThread(std::shared_ptr<SharedData> shared, Lookup lookup, int64_t startedAt);
    // Seconds since 1970 from the platform's wall clock, which tests set by hand.
    int64_t NowSeconds() const;

    // A lookup was started and not let go since.
    bool m_Looking = false;
    uint64_t m_TimeToLive;
    int64_t m_LastAttempt = 0;
    std::shared_ptr<SharedData> m_Shared;
    std::shared_ptr<BaseConsole*> m_Console;
    Lookup m_Lookup;
};
}
}

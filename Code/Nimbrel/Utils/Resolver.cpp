// The services host's addresses, looked up on the worker pool and kept for a time to live.
#include "Nimbrel/Utils/Resolver.h"

#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/WorkerPool.h"
#include "Plinth/Thread.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <ctime>
#include <system_error>
#include <utility>

namespace Nimbrel
{
namespace Utils
{
namespace
{
// The longest IPv6 text with its ending zero, as in INET6_ADDRSTRLEN; an IPv4 text needs at most
// 16, so one buffer serves both.
constexpr size_t kAddressTextSize = 46;
constexpr int64_t kMsPerSecond = 1000;

std::mutex& LookupMutex()
{
    static std::mutex mutex;
    return mutex;
}

Resolver::Lookup& ReplacedLookup()
{
    static Resolver::Lookup lookup;
    return lookup;
}
}

Resolver::Resolver(const Object* owner, const std::string& host, uint64_t timeToLiveSeconds)
    : Object(owner), m_TimeToLive(timeToLiveSeconds), m_Shared(std::make_shared<SharedData>()),
      m_Console(std::make_shared<BaseConsole*>(owner ? owner->GetConsole() : nullptr))
{
    // Written before any lookup can start and not again, which lets the lookup thread read it
    // without the mutex.
    m_Shared->host = host;
    std::lock_guard<std::mutex> lock(LookupMutex());
    // An empty function tests false and gives way to SystemLookup. The choice is copied, so a
    // later SetLookup does not change this resolver.
    m_Lookup = ReplacedLookup() ? ReplacedLookup() : Lookup(&SystemLookup);
}

Resolver::~Resolver()
{
    DetachThread();
}

void Resolver::SetLookup(Lookup lookup)
{
    std::lock_guard<std::mutex> lock(LookupMutex());
    ReplacedLookup() = std::move(lookup);
}

const std::string& Resolver::GetHost() const
{
    return m_Shared->host;
}

// Whole seconds, rounded down: 5999 ms gives 5. Without a Utils object the system clock stands in.
int64_t Resolver::NowSeconds() const
{
    const Utils* utils = GetUtils();
    if (!utils)
        return static_cast<int64_t>(std::time(nullptr));
    return static_cast<int64_t>(utils->GetPlatform().GetWallClockMs()) / kMsPerSecond;
}

// A lookup starts only when none is held, the list is older than the time to live and the last
// attempt lies at least kAttemptSpacing back. With a time to live of 300 and a list from second
// 1000, second 1300 is still fresh (300 > 300 fails) and 1301 is due. The call that starts a
// lookup may return an empty list, so the caller has to poll again.
std::vector<std::string> Resolver::GetAddresses()
{
    const int64_t now = NowSeconds();
    const int64_t resolvedAt = m_Shared->resolvedAt.load();
    // Unsigned, so a clock set back before the last lookup counts as stale rather than fresh for ever.
    const bool due = !m_Looking && static_cast<uint64_t>(now - resolvedAt) > m_TimeToLive &&
                     now - m_LastAttempt >= kAttemptSpacing;
    if (due) {
        // Noted before the post, so an attempt that fails to get a thread also counts towards the
        // spacing.
        m_LastAttempt = now;
        {
            std::lock_guard<std::mutex> lock(m_Shared->mutex);
            m_Shared->addresses.clear();
        }
        // Raised before the post: a quick lookup could otherwise lower it first, and this store
        // would then leave it true with nothing running.
        m_Shared->busy.store(true);
        BaseConsole* console = *m_Console;
        if (console)
            console->Log(BaseConsole::Trace, "Resolver: looking up %s", m_Shared->host.c_str());
        try {
            WorkerPool::Get().Post(
                [shared = m_Shared, lookup = m_Lookup, now] { ResolveThread(shared, lookup, now); });
            // Reached only when the post succeeded; after a throw no lookup counts as held.
            m_Looking = true;
        } catch (const std::system_error& error) {
            m_Shared->busy.store(false);
            throw std::system_error(error.code(), "thread constructor failed");
        }
    }
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    return m_Shared->addresses;
}

bool Resolver::HasFinishedThread() const
{
    return m_Looking && !m_Shared->busy.load(std::memory_order_acquire);
}

bool Resolver::HasAddresses() const
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    return !m_Shared->addresses.empty();
}

void Resolver::DetachThread()
{
    if (!m_Looking)
        return;
    // Only a finished lookup can be judged: an empty list while one still runs says nothing about
    // the host.
    if (HasFinishedThread()) {
        BaseConsole* console = *m_Console;
        bool empty = false;
        {
            std::lock_guard<std::mutex> lock(m_Shared->mutex);
            empty = m_Shared->addresses.empty();
        }
        if (empty && console)
            console->Log(BaseConsole::Warning, "Resolver: no address for %s", m_Shared->host.c_str());
    }
    m_Looking = false;
}

// The list is published with the time the lookup started: the lookup reads no clock of the client,
// whose platform may be gone before a lookup left behind ends.
void Resolver::ResolveThread(std::shared_ptr<SharedData> shared, Lookup lookup, int64_t startedAt)
{
    // Run without the mutex, so a slow lookup does not hold up GetAddresses.
    std::vector<std::string> addresses = lookup(shared->host);
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // A failed lookup leaves resolvedAt alone, so the list stays stale and a new lookup may
        // start once this one is let go and the spacing has passed.
        if (!addresses.empty()) {
            shared->addresses = std::move(addresses);
            shared->resolvedAt.store(startedAt);
        }
    }
    // After the unlock: whoever sees busy false also sees the list.
    shared->busy.store(false, std::memory_order_release);
    Plinth::WakeWaiters();
}

std::vector<std::string> Resolver::SystemLookup(const std::string& host)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the list could repeat an address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) {
        if (list)
            freeaddrinfo(list);
        return {};
    }
    std::vector<std::string> addresses = AddressTexts(list);
    freeaddrinfo(list);
    return addresses;
}

std::vector<std::string> Resolver::AddressTexts(const addrinfo* list)
{
    std::vector<std::string> addresses;
    for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
        const void* address = nullptr;
        if (entry->ai_family == AF_INET6 && entry->ai_addr)
            address = &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr;
        else if (entry->ai_family == AF_INET && entry->ai_addr)
            address = &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
        else
            continue;
        char text[kAddressTextSize];
        if (inet_ntop(entry->ai_family, address, text, sizeof text))
            addresses.emplace_back(text);
    }
    return addresses;
}
}
}

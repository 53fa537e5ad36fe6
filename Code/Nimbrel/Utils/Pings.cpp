// The platform services' connectivity pings: one HEAD request per ping URL at once, the first answer
// reported, or the last failure.
#include "Nimbrel/Utils/Utils.h"

#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/PingDelegate.h"
#include "Plinth/Thread.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Nimbrel
{
namespace Utils
{
namespace
{
// Shared by the pings of one PingHosts call.
struct PingCall
{
    std::mutex mutex;
    size_t completed = 0;
    bool successReported = false;
};
}

void Utils::PingHosts(std::function<void(bool)> callback)
{
    SweepPings();
    // The result goes through the manager's queue, and only a started manager hears it.
    auto report = [this, callback = std::move(callback)](bool reachable) {
        if (GetManager() == nullptr)
            return;
        Dispatch([this, callback, reachable](Object*) {
            Manager* manager = GetManager();
            if (manager != nullptr && manager->IsStarted() && callback)
                callback(reachable);
        });
    };
    const size_t total = m_PingUrls.size();
    if (total == 0) {
        PrintLog("PingHosts: no ping URLs");
        report(false);
        return;
    }
    auto call = std::make_shared<PingCall>();
    for (const std::string& url : m_PingUrls) {
        auto ping = std::make_shared<PingDelegate>(m_Platform);
        ping->SetCallback([call, total, report](bool result) {
            bool reportNow = false;
            bool value = false;
            {
                std::lock_guard<std::mutex> lock(call->mutex);
                ++call->completed;
                if (!call->successReported && result) {
                    call->successReported = true;
                    reportNow = true;
                    value = true;
                } else if (!call->successReported && call->completed == total) {
                    reportNow = true;
                }
            }
            if (reportNow)
                report(value);
        });
        {
            std::lock_guard<std::mutex> lock(m_PingMutex);
            m_Pings.push_back(ping);
        }
        ping->Ping(url);
    }
}

void Utils::CancelPings()
{
    PingDelegate::CancelAll();
}

void Utils::SweepPings()
{
    std::lock_guard<std::mutex> lock(m_PingMutex);
    m_Pings.erase(std::remove_if(m_Pings.begin(), m_Pings.end(),
                                 [](const std::shared_ptr<PingDelegate>& ping) { return ping->IsDone(); }),
                  m_Pings.end());
}

void Utils::EndPings()
{
    std::vector<std::shared_ptr<PingDelegate>> pings;
    {
        std::lock_guard<std::mutex> lock(m_PingMutex);
        pings.swap(m_Pings);
    }
    for (const std::shared_ptr<PingDelegate>& ping : pings) {
        ping->Cancel();
        ping->Leave();
    }
    // A cancel wakes the request's wait, so this ends as soon as the requests have let go.
    Plinth::WaitUntil([&pings] {
        return std::all_of(pings.begin(), pings.end(),
                           [](const std::shared_ptr<PingDelegate>& ping) { return ping->IsDone(); });
    });
}

size_t Utils::GetRunningPingCount() const
{
    std::lock_guard<std::mutex> lock(m_PingMutex);
    return static_cast<size_t>(
        std::count_if(m_Pings.begin(), m_Pings.end(),
                      [](const std::shared_ptr<PingDelegate>& ping) { return !ping->IsDone(); }));
}
}
}

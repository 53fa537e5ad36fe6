// The game-services client's platform for tests: stores in memory, clocks the test sets, every URL
// and conversion-measurement request recorded, background tasks and the reachability flag the test
// flips, attestation requests the test answers. Header-only, so only the client's tests take it in.
// The clocks are atomic, since the work queue reads them; setting the monotonic clock through
// AdvanceMonotonic wakes the waits.
#pragma once

#include "Nimbrel/Platform/Platform.h"
#include "Plinth/Thread.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport
{
class MemoryPlatform : public Nimbrel::Platform::IPlatform
{
public:
    void SetStoredString(const std::string& key, const std::string& value) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        stored[key] = value;
    }
    std::string GetStoredString(const std::string& key) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto it = stored.find(key);
        return it != stored.end() ? it->second : std::string();
    }
    void RemoveStoredString(const std::string& key) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        stored.erase(key);
    }
    void SetStoredStrings(const std::map<std::string, std::string>& values) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const auto& [key, value] : values)
            stored[key] = value;
    }
    void SetProtectedString(const std::string& key, const std::string& value) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        protectedStore[key] = value;
    }
    std::string GetProtectedString(const std::string& key) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto it = protectedStore.find(key);
        return it != protectedStore.end() ? it->second : std::string();
    }
    void RemoveProtectedString(const std::string& key) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        protectedStore.erase(key);
    }

    std::string GetBundleIdentifier() override { return bundleIdentifier; }
    std::string GetGameVersion() override { return gameVersion; }
    int GetGameBuild() override { return gameBuild; }
    std::string GetDeviceModel() override { return deviceModel; }
    std::string GetOsVersion() override { return osVersion; }
    bool IsPhone() override { return isPhone; }
    std::string GetDeviceRegion() override { return deviceRegion; }
    std::string GetDeviceLanguage() override { return deviceLanguage; }
    std::string GetVendorIdentifier() override { return vendorIdentifier; }
    std::string GetAdvertisingIdentifier() override { return advertisingIdentifier; }
    std::string GetDocumentsFolder() override { return documentsFolder; }
    std::string GetCachesFolder() override { return cachesFolder; }
    uint64_t GetWallClockMs() override { return wallClockMs; }
    uint64_t GetUptimeMs() override { return uptimeMs; }
    uint64_t GetMonotonicNs() override { return monotonicNs; }
    // The clock moves only when the test moves it, and then it wakes the waits. A test that moves it
    // once per wait sets onMonotonicWait before the client is made: it runs on the waiting thread as
    // each wait on the clock begins.
    float SecondsUntilMonotonic(uint64_t) override
    {
        if (onMonotonicWait)
            onMonotonicWait();
        return Plinth::kWaitForever;
    }
    void AdvanceMonotonic(uint64_t ms)
    {
        monotonicNs += ms * 1000000u;
        Plinth::WakeWaiters();
    }
    bool OpenUrl(const std::string& url) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        openedUrls.push_back(url);
        return opensUrls;
    }
    bool CanOpenUrl(const std::string& url) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return openableSchemes.count(url.substr(0, url.find(':'))) != 0;
    }
    uint64_t BeginBackgroundTask() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return ++lastTask;
    }
    void EndBackgroundTask(uint64_t task) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        endedTasks.push_back(task);
    }
    std::vector<uint64_t> EndedTasks()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return endedTasks;
    }
    uint64_t GetBackgroundTaskExpiryMs() override { return backgroundTaskExpiryMs; }
    uint32_t GetReachabilityFlags() override { return reachability; }
    void SetReachabilityCallback(std::function<void()> callback) override
    {
        m_Reachability = std::move(callback);
    }
    // As the system would: the flags change, then the callback hears of it.
    void SetReachable(bool reachable)
    {
        reachability = reachable ? kReachable : 0u;
        if (m_Reachability)
            m_Reachability();
    }
    bool StartConversionMeasurement(const std::string& email) override
    {
        conversionEmails.push_back(email);
        return offersConversionMeasurement;
    }
    void PrintLog(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        log += line;
    }
    std::string Log()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return log;
    }
    // Attestation requests wait until the test answers them, on a thread of their own as the
    // service's answers come.
    void RequestAppCheckToken(std::function<void(const AppCheckAnswer&)> answer) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++appCheckRequests;
        m_AppCheckWaiting.push_back(std::move(answer));
    }
    // Answers every waiting request and returns once their answers ran; false when none waited.
    bool AnswerAppCheck(const AppCheckAnswer& answer)
    {
        std::vector<std::function<void(const AppCheckAnswer&)>> waiting;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            waiting.swap(m_AppCheckWaiting);
        }
        for (auto& callback : waiting)
            std::thread([&] { callback(answer); }).join();
        return !waiting.empty();
    }

    std::map<std::string, std::string> stored;
    std::map<std::string, std::string> protectedStore;
    std::string bundleIdentifier = "com.harbrook.skyhaul";
    std::string gameVersion = "1.4.2";
    int gameBuild = 412;
    std::string deviceModel = "Phone14,2";
    std::string osVersion = "17.0";
    bool isPhone = true;
    std::string deviceRegion = "GB";
    std::string deviceLanguage = "EN";
    std::string vendorIdentifier = "VENDOR-ID";
    std::string advertisingIdentifier = "AD-ID";
    std::string documentsFolder = "/documents/";
    std::string cachesFolder = "/caches/";
    std::atomic<uint64_t> wallClockMs{1700000000000};
    std::atomic<uint64_t> uptimeMs{100000};
    std::atomic<uint64_t> monotonicNs{1000000000};
    std::atomic<uint32_t> reachability{kReachable};
    std::atomic<uint64_t> backgroundTaskExpiryMs{30000};
    bool offersConversionMeasurement = true;
    bool opensUrls = true;
    std::set<std::string> openableSchemes{"http", "https"};
    std::vector<std::string> openedUrls;
    std::vector<std::string> conversionEmails;
    std::vector<uint64_t> endedTasks;
    uint64_t lastTask = 0;
    std::string log;
    std::function<void()> onMonotonicWait;
    std::atomic<int> appCheckRequests{0};

private:
    std::mutex m_Mutex;
    std::function<void()> m_Reachability;
    std::vector<std::function<void(const AppCheckAnswer&)>> m_AppCheckWaiting;
};
}

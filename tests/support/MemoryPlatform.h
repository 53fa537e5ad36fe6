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

    // Sign-in requests wait until the test answers them, each on a thread of its own.
    void
    RequestPlatformAccountAuthorization(bool requestEmail,
                                        std::function<void(const PlatformAccountAnswer&)> answer) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        signInEmailRequests.push_back(requestEmail);
        m_SignInWaiting.push_back(std::move(answer));
    }
    // Answers the oldest waiting request and returns once its answer ran; false when none waited.
    bool AnswerSignIn(const PlatformAccountAnswer& answer)
    {
        std::function<void(const PlatformAccountAnswer&)> waiting;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_SignInWaiting.empty())
                return false;
            waiting = std::move(m_SignInWaiting.front());
            m_SignInWaiting.erase(m_SignInWaiting.begin());
        }
        std::thread([&] { waiting(answer); }).join();
        return true;
    }
    void GetPlatformAccountCredentialState(
        const std::string& user,
        std::function<void(PlatformAccountCredentialState, const std::string&)> answer) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            credentialStateUsers.push_back(user);
        }
        answer(credentialState, credentialStateError);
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
    // The notification centre: every call recorded; requests also go to onNotificationRequest, on
    // the caller's thread, so that a test can wait for one.
    void SetNotificationDelegate(NotificationDelegate* delegate) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        notificationDelegate = delegate;
    }
    void AddNotificationCategory(const std::string& identifier) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        notificationCalls.push_back("category " + identifier);
    }
    void RequestNotificationAuthorization(unsigned options,
                                          std::function<void(bool, const std::string&)> done) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            notificationCalls.push_back("authorization " + std::to_string(options));
        }
        done(notificationsGranted, notificationAuthorizationError);
    }
    void RegisterForRemoteNotifications() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        notificationCalls.push_back("remote registration");
    }
    void AddNotificationRequest(const NotificationRequest& request,
                                std::function<void(const std::string&)> done) override
    {
        std::function<void(const NotificationRequest&)> hook;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            notificationRequests.push_back(request);
            hook = onNotificationRequest;
        }
        done(std::string());
        if (hook)
            hook(request);
        Plinth::WakeWaiters();
    }
    std::string FindBundleResource(const std::string& name, const std::string& extension) override
    {
        auto it = bundleResources.find(name + "." + extension);
        return it != bundleResources.end() ? it->second : std::string();
    }
    std::vector<std::string> NotificationCalls()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return notificationCalls;
    }
    std::vector<NotificationRequest> NotificationRequests()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return notificationRequests;
    }
    // As the centre would: hands the answer to the delegate; false when there is none. The number of
    // completions goes to notificationCompletions.
    bool Respond(const NotificationResponse& response)
    {
        NotificationDelegate* delegate = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            delegate = notificationDelegate;
        }
        if (delegate == nullptr)
            return false;
        delegate->DidReceiveNotificationResponse(*this, response, [this] { ++notificationCompletions; });
        return true;
    }
    NotificationDelegate* notificationDelegate = nullptr;
    bool notificationsGranted = true;
    std::string notificationAuthorizationError;
    std::vector<std::string> notificationCalls;
    std::vector<NotificationRequest> notificationRequests;
    std::function<void(const NotificationRequest&)> onNotificationRequest;
    std::atomic<int> notificationCompletions{0};
    // "name.extension" to a path.
    std::map<std::string, std::string> bundleResources;

    std::function<void()> onMonotonicWait;
    std::atomic<int> appCheckRequests{0};
    std::vector<bool> signInEmailRequests;
    std::vector<std::string> credentialStateUsers;
    PlatformAccountCredentialState credentialState = PlatformAccountCredentialState::Authorized;
    std::string credentialStateError;

private:
    std::mutex m_Mutex;
    std::function<void()> m_Reachability;
    std::vector<std::function<void(const AppCheckAnswer&)>> m_AppCheckWaiting;
    std::vector<std::function<void(const PlatformAccountAnswer&)>> m_SignInWaiting;
};
}

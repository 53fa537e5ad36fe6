// The game-services client's platform for tests: stores in memory, clocks the test sets, every URL
// and conversion-measurement request recorded. Header-only, so only the client's tests take it in.
#pragma once

#include "Nimbrel/Platform/Platform.h"

#include <map>
#include <mutex>
#include <string>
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
    std::string GetDocumentsFolder() override { return "/documents/"; }
    std::string GetCachesFolder() override { return "/caches/"; }
    uint64_t GetWallClockMs() override { return wallClockMs; }
    double GetUptimeSeconds() override { return uptimeSeconds; }
    uint64_t GetMonotonicNs() override { return monotonicNs; }
    bool OpenUrl(const std::string& url) override
    {
        openedUrls.push_back(url);
        return true;
    }
    bool CanOpenUrl(const std::string&) override { return true; }
    uint64_t BeginBackgroundTask() override { return ++lastTask; }
    void EndBackgroundTask(uint64_t) override {}
    uint32_t GetReachabilityFlags() override { return reachability; }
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
    uint64_t wallClockMs = 1700000000000;
    double uptimeSeconds = 100.0;
    uint64_t monotonicNs = 1000000000;
    uint32_t reachability = kReachable;
    bool offersConversionMeasurement = true;
    std::vector<std::string> openedUrls;
    std::vector<std::string> conversionEmails;
    uint64_t lastTask = 0;
    std::string log;

private:
    std::mutex m_Mutex;
};
}

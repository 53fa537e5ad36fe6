// The client's platform on Linux: stored strings in one file under the save folder, the protected
// store in a file only the user can read (mode 0600), both rewritten atomically on every change;
// bundle and device facts handed over at start-up from the program's settings; region and language
// from the locale; the platform log through the engine's log sink.
#pragma once

#include "Nimbrel/Platform/Platform.h"

#include <map>
#include <mutex>

namespace Nimbrel
{
namespace Platform
{
class LinuxPlatform : public IPlatform
{
public:
    struct Config
    {
        std::string saveFolder; // ends in "/"; created when missing
        std::string bundleIdentifier;
        std::string gameVersion;
        int gameBuild = 0;
        std::string deviceModel = "Linux";
        // The phone OS version text the modern branches expect.
        std::string osVersion = "17.0";
        bool isPhone = true;
    };

    // A stored file that cannot be read logs one line and starts empty.
    explicit LinuxPlatform(const Config& config);

    void SetStoredString(const std::string& key, const std::string& value) override;
    std::string GetStoredString(const std::string& key) override;
    void RemoveStoredString(const std::string& key) override;
    void SetProtectedString(const std::string& key, const std::string& value) override;
    std::string GetProtectedString(const std::string& key) override;
    void RemoveProtectedString(const std::string& key) override;

    std::string GetBundleIdentifier() override { return m_Config.bundleIdentifier; }
    std::string GetGameVersion() override { return m_Config.gameVersion; }
    int GetGameBuild() override { return m_Config.gameBuild; }
    std::string GetDeviceModel() override { return m_Config.deviceModel; }
    std::string GetOsVersion() override { return m_Config.osVersion; }
    bool IsPhone() override { return m_Config.isPhone; }
    std::string GetDeviceRegion() override;
    std::string GetDeviceLanguage() override;
    std::string GetVendorIdentifier() override { return std::string(); }
    std::string GetAdvertisingIdentifier() override { return std::string(); }

    std::string GetDocumentsFolder() override { return m_Config.saveFolder; }
    std::string GetCachesFolder() override { return m_Config.saveFolder + "Caches/"; }

    uint64_t GetWallClockMs() override;
    double GetUptimeSeconds() override;
    uint64_t GetMonotonicNs() override;

    bool OpenUrl(const std::string& url) override;
    bool CanOpenUrl(const std::string& url) override;

    // Linux does not suspend the process: every task is granted and ends when asked.
    uint64_t BeginBackgroundTask() override;
    void EndBackgroundTask(uint64_t) override {}
    uint32_t GetReachabilityFlags() override { return kReachable; }
    bool StartConversionMeasurement(const std::string&) override { return false; }
    void PrintLog(const std::string& line) override;

    // The two files, for the tests of their form.
    std::string StoredPath() const { return m_Config.saveFolder + kStoredFile; }
    std::string ProtectedPath() const { return m_Config.saveFolder + kProtectedFile; }

    static constexpr const char* kStoredFile = "Nimbrel.defaults.json";
    static constexpr const char* kProtectedFile = "Nimbrel.protected.json";

private:
    using Store = std::map<std::string, std::string>;
    Store Read(const std::string& path) const;
    void Write(const std::string& path, const Store& store, unsigned mode) const;

    Config m_Config;
    std::mutex m_Mutex;
    Store m_Stored;
    Store m_Protected;
    uint64_t m_NextTask = 1;
};

// Upper-case language and country of a locale text such as "en_US.UTF-8"; "" where it has none.
std::string LocaleLanguage(const std::string& locale);
std::string LocaleRegion(const std::string& locale);
}
}

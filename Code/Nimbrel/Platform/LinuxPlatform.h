// The client's platform on Linux: stored strings in one file under the save folder, the protected
// store in a file only the user can read (mode 0600), both rewritten atomically on every change;
// bundle and device facts handed over at start-up from the program's settings, the device model from
// uname; region and language from the locale; a vendor id made once per installation and kept in the
// protected store; caches under $XDG_CACHE_HOME; the uptime from CLOCK_BOOTTIME; addresses opened
// through the engine (headless: logged); the platform log through the engine's log sink; attestation
// tokens and the platform-account sign-in through hooks the game installs over those services. Linux does
// not suspend the process, and the network flag never changes: no tracking, no advertising id.
#pragma once

#include "Nimbrel/Platform/Platform.h"

#include <map>
#include <mutex>
#include <set>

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
        // "" for $XDG_CACHE_HOME/Harbrook/Skyhaul/ (default ~/.cache); created when missing.
        std::string cachesFolder;
        std::string bundleIdentifier;
        std::string gameVersion;
        int gameBuild = 0;
        // "" for the machine field of uname.
        std::string deviceModel;
        // The phone OS version text the modern branches expect.
        std::string osVersion = "17.0";
        bool isPhone = true;
        // How long a background task may run before it expires, as on the phone.
        uint64_t backgroundTaskExpiryMs = 30000;
    };

    // A stored file that cannot be read logs one line and starts empty.
    explicit LinuxPlatform(const Config& config);

    void SetStoredString(const std::string& key, const std::string& value) override;
    std::string GetStoredString(const std::string& key) override;
    void RemoveStoredString(const std::string& key) override;
    void SetStoredStrings(const std::map<std::string, std::string>& values) override;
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
    std::string GetVendorIdentifier() override;
    std::string GetAdvertisingIdentifier() override { return std::string(); }

    std::string GetDocumentsFolder() override { return m_Config.saveFolder; }
    std::string GetCachesFolder() override { return m_Config.cachesFolder; }

    uint64_t GetWallClockMs() override;
    uint64_t GetUptimeMs() override;
    uint64_t GetMonotonicNs() override;
    float SecondsUntilMonotonic(uint64_t dueNs) override;

    bool OpenUrl(const std::string& url) override;
    bool CanOpenUrl(const std::string& url) override;
    // Lower case, without ":".
    void AddOpenableScheme(const std::string& scheme);

    // Linux does not suspend the process: every task is granted and ends when asked.
    uint64_t BeginBackgroundTask() override;
    void EndBackgroundTask(uint64_t) override {}
    uint64_t GetBackgroundTaskExpiryMs() override { return m_Config.backgroundTaskExpiryMs; }
    uint32_t GetReachabilityFlags() override { return kReachable; }
    void SetReachabilityCallback(std::function<void()>) override {}
    bool StartConversionMeasurement(const std::string&) override { return false; }
    void PrintLog(const std::string& line) override;
    // Through the hook the game installs over its attestation service; without one, an error.
    void RequestAppCheckToken(std::function<void(const AppCheckAnswer&)> answer) override;
    using AppCheckHook = std::function<void(std::function<void(const AppCheckAnswer&)>)>;
    // At start-up, before the client asks; an empty hook removes it.
    void SetAppCheckHook(AppCheckHook hook);

    // The two files, for the tests of their form.
    std::string StoredPath() const { return m_Config.saveFolder + kStoredFile; }
    std::string ProtectedPath() const { return m_Config.saveFolder + kProtectedFile; }

    static constexpr const char* kStoredFile = "Nimbrel.defaults.json";
    static constexpr const char* kProtectedFile = "Nimbrel.protected.json";
    // The notification centre, answered by the hooks the game installs at start-up; without a hook a
    // call does nothing, an authorisation completes ungranted and a request fails.
    struct NotificationHooks
    {
        std::function<void(NotificationDelegate*)> setDelegate;
        std::function<void(const std::string&)> addCategory;
        std::function<void(unsigned, std::function<void(bool, const std::string&)>)> requestAuthorization;
        std::function<void()> registerForRemote;
        std::function<void(const NotificationRequest&, std::function<void(const std::string&)>)> addRequest;
        // The path of a resource of the game's data folder; "" for none.
        std::function<std::string(const std::string&, const std::string&)> findResource;
    };
    void SetNotificationHooks(NotificationHooks hooks);
    void SetNotificationDelegate(NotificationDelegate* delegate) override;
    void AddNotificationCategory(const std::string& identifier) override;
    void RequestNotificationAuthorization(unsigned options,
                                          std::function<void(bool, const std::string&)> done) override;
    void RegisterForRemoteNotifications() override;
    void AddNotificationRequest(const NotificationRequest& request,
                                std::function<void(const std::string&)> done) override;
    std::string FindBundleResource(const std::string& name, const std::string& extension) override;

    // Sign-in with the platform account, answered by the hooks the game installs at start-up; without
    // a hook an authorisation fails and a credential state is an error.
    struct PlatformAccountHooks
    {
        std::function<void(bool, std::function<void(const PlatformAccountAnswer&)>)> authorize;
        std::function<void(const std::string&,
                           std::function<void(PlatformAccountCredentialState, const std::string&)>)>
            credentialState;
    };
    void SetPlatformAccountHooks(PlatformAccountHooks hooks);
    void
    RequestPlatformAccountAuthorization(bool requestEmail,
                                        std::function<void(const PlatformAccountAnswer&)> answer) override;
    void GetPlatformAccountCredentialState(
        const std::string& user,
        std::function<void(PlatformAccountCredentialState, const std::string&)> answer) override;
    // The domain and code of an authorisation without a service.
    static constexpr const char* kNoPlatformAccountDomain = "Nimbrel.Platform";
    static constexpr int64_t kNoPlatformAccountCode = 1000;

    static constexpr const char* kVendorKey = "Nimbrel::PLATFORM::VENDOR";

private:
    using Store = std::map<std::string, std::string>;
    Store Read(const std::string& path) const;
    void Write(const std::string& path, const Store& store, unsigned mode) const;

    Config m_Config;
    std::mutex m_Mutex;
    Store m_Stored;
    Store m_Protected;
    uint64_t m_NextTask = 1;
    std::set<std::string> m_Schemes{"http", "https"};
    AppCheckHook m_AppCheckHook;
    std::mutex m_NotificationMutex;
    NotificationHooks m_NotificationHooks;
    PlatformAccountHooks m_PlatformAccountHooks;
};

// A random UUID text of version 4, upper case as the phone writes it.
std::string MakeUuid();

// Upper-case language and country of a locale text such as "en_US.UTF-8"; "" where it has none.
std::string LocaleLanguage(const std::string& locale);
std::string LocaleRegion(const std::string& locale);
}
}

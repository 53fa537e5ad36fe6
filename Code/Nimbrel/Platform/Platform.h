// What the phone gives the game-services client, as one interface: the plain stored strings, the
// protected credential store, bundle and device facts, folders, clocks, URLs, background tasks,
// reachability, the platform log and attestation tokens. The Linux form is LinuxPlatform; tests use
// a twin that keeps everything in memory and lets them set the clocks.
//
// Thread safety: every operation may be called from any thread, except SetReachabilityCallback,
// which the client calls on the main thread before the flags can change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Platform
{
class IPlatform
{
public:
    virtual ~IPlatform() = default;

    // Plain persistent strings (standard user defaults). Get gives "" when nothing is stored.
    virtual void SetStoredString(const std::string& key, const std::string& value) = 0;
    virtual std::string GetStoredString(const std::string& key) = 0;
    virtual void RemoveStoredString(const std::string& key) = 0;
    // Several keys in one write ("" empties a key): a platform that stores them in one file gives
    // all of them or none after a crash; the default writes them one by one.
    virtual void SetStoredStrings(const std::map<std::string, std::string>& values)
    {
        for (const auto& [key, value] : values)
            SetStoredString(key, value);
    }

    // The protected credential store (the keychain on the phone). Get gives "" when nothing is kept.
    virtual void SetProtectedString(const std::string& key, const std::string& value) = 0;
    virtual std::string GetProtectedString(const std::string& key) = 0;
    virtual void RemoveProtectedString(const std::string& key) = 0;

    // Bundle and device facts.
    virtual std::string GetBundleIdentifier() = 0;
    virtual std::string GetGameVersion() = 0;
    virtual int GetGameBuild() = 0;
    virtual std::string GetDeviceModel() = 0;
    virtual std::string GetOsVersion() = 0;
    virtual bool IsPhone() = 0;
    // Country code and first preferred language, upper case; "" when unknown.
    virtual std::string GetDeviceRegion() = 0;
    virtual std::string GetDeviceLanguage() = 0;
    // A UUID text that stays the same for the installation; "" when the platform has none.
    virtual std::string GetVendorIdentifier() = 0;
    virtual std::string GetAdvertisingIdentifier() = 0;

    // Folders, each ending in "/".
    virtual std::string GetDocumentsFolder() = 0;
    virtual std::string GetCachesFolder() = 0;

    // Milliseconds since 1970; milliseconds since the device started (0 when unknown); a monotonic
    // clock in nanoseconds.
    virtual uint64_t GetWallClockMs() = 0;
    virtual uint64_t GetUptimeMs() = 0;
    virtual uint64_t GetMonotonicNs() = 0;
    // The seconds of real time after which the monotonic clock reaches dueNs, for a wait that must
    // look again by then (Plinth::WaitUntil). A platform whose clock is set by hand gives a longer
    // bound and wakes the engine's waits (Plinth::WakeWaiters) whenever it sets the clock.
    virtual float SecondsUntilMonotonic(uint64_t dueNs) = 0;

    // Opening URLs outside the app; false when the platform cannot. A URL can be opened when its
    // scheme is one of the platform's openable schemes (http and https at least).
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual bool CanOpenUrl(const std::string& url) = 0;

    // Extra running time in the background; kInvalidTask when none was granted. A granted task
    // expires after GetBackgroundTaskExpiryMs unless it is ended first.
    static constexpr uint64_t kInvalidTask = 0;
    virtual uint64_t BeginBackgroundTask() = 0;
    virtual void EndBackgroundTask(uint64_t task) = 0;
    virtual uint64_t GetBackgroundTaskExpiryMs() = 0;

    // Reachability flags of the watched host: kReachable clear when it cannot be reached. The
    // callback runs on the main thread after every change of the flags; an empty one removes it.
    static constexpr uint32_t kReachable = 1u << 1;
    virtual uint32_t GetReachabilityFlags() = 0;
    virtual void SetReachabilityCallback(std::function<void()> callback) = 0;

    // The analytics service's on-device conversion measurement by e-mail address; false when the
    // platform offers none.
    virtual bool StartConversionMeasurement(const std::string& email) = 0;

    // The user-notification centre: its delegate, categories, authorisation, remote registration and
    // requests. Answers and delegate calls may come on any thread.
    struct NotificationAttachment
    {
        std::string identifier;
        std::string path;
    };
    struct NotificationRequest
    {
        std::string identifier;
        std::string title;
        std::string body;
        // The payload as JSON text; "" for none.
        std::string userInfo;
        std::vector<NotificationAttachment> attachments;
        // A time-interval trigger.
        double delaySeconds = 0.0;
        bool repeats = false;
    };
    static constexpr const char* kNotificationDefaultAction = "NotificationDefaultActionIdentifier";
    static constexpr const char* kNotificationDismissAction = "NotificationDismissActionIdentifier";
    struct NotificationResponse
    {
        // kNotificationDefaultAction, kNotificationDismissAction or a button's identifier.
        std::string actionIdentifier;
        NotificationRequest notification;
        uint64_t deliveredMs = 0;
    };
    class NotificationDelegate
    {
    public:
        virtual ~NotificationDelegate() = default;
        // Presentation options of a notification that arrives while the game is in front.
        virtual unsigned WillPresentNotification(const NotificationRequest& notification) = 0;
        // done is called once, from any thread.
        virtual void DidReceiveNotificationResponse(IPlatform& center, const NotificationResponse& response,
                                                    std::function<void()> done) = 0;
    };
    // Not owned; null releases it.
    virtual void SetNotificationDelegate(NotificationDelegate* delegate) = 0;
    virtual void AddNotificationCategory(const std::string& identifier) = 0;
    // done(granted, error) once, from any thread; error is "" when the request completed.
    virtual void RequestNotificationAuthorization(unsigned options,
                                                  std::function<void(bool, const std::string&)> done) = 0;
    virtual void RegisterForRemoteNotifications() = 0;
    // done(error) once, from any thread; error is "" when the request was added.
    virtual void AddNotificationRequest(const NotificationRequest& request,
                                        std::function<void(const std::string&)> done) = 0;
    // The path of a resource of the game's data folder; "" when there is none.
    virtual std::string FindBundleResource(const std::string& name, const std::string& extension) = 0;

    // One finished line for the platform log.
    virtual void PrintLog(const std::string& line) = 0;

    // The attestation service's answer: a token with its expiry in seconds since 1970, or an error
    // text (the token is then empty). The token is a secret: never logged or stored in clear.
    struct AppCheckAnswer
    {
        std::string token;
        uint64_t expirySeconds = 0;
        std::string error;
    };
    // Asks for an attestation token without forcing a refresh. The answer comes once, on any thread
    // (the service's own, or inside this call); a platform without attestation answers with an error.
    virtual void RequestAppCheckToken(std::function<void(const AppCheckAnswer&)> answer) = 0;

    // Sign-in with the platform account. The answer of an authorisation: a credential, or an error
    // with its domain and code (kPlatformAccountCanceled when the player cancelled). The identity token
    // and the authorisation code are secrets: never logged or stored in clear.
    static constexpr int64_t kPlatformAccountCanceled = 1001;
    enum class PlatformAccountCredentialKind
    {
        Account,
        Password,
        Other,
    };
    struct PlatformAccountAnswer
    {
        bool authorized = false;
        PlatformAccountCredentialKind kind = PlatformAccountCredentialKind::Account;
        // Empty when the platform gives nothing for it; a password credential has only the user.
        std::string user;
        std::string givenName;
        std::string familyName;
        std::string identityToken;
        std::string authorizationCode;
        std::string errorDomain;
        int64_t errorCode = 0;
    };
    // Asks the player to authorise the game with the full-name scope, and the e-mail scope when
    // asked. The answer comes once, on any thread; a platform without the service answers an error.
    virtual void
    RequestPlatformAccountAuthorization(bool requestEmail,
                                        std::function<void(const PlatformAccountAnswer&)> answer) = 0;
    enum class PlatformAccountCredentialState
    {
        Revoked,
        Authorized,
        NotFound,
        Transferred,
    };
    // The credential state of a user identifier; error is "" when the state is known. Once, any thread.
    virtual void GetPlatformAccountCredentialState(
        const std::string& user,
        std::function<void(PlatformAccountCredentialState, const std::string& error)> answer) = 0;
};
}
}

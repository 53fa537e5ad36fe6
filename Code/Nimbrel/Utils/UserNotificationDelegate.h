// The client as the delegate of the notification centre: shows notifications in front as alerts,
// turns the player's answers into (message, action, local) for the network state's notification
// listeners, reschedules snoozes with their picture, and keeps answers that arrive before a client
// exists until one can take them. One per process, made by the first platform-services object.
//
// Threads: answers may come on any thread; the listeners always hear of them at a manager update.
#pragma once

#include "Nimbrel/Platform/Platform.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
struct PendingNotificationAction
{
    std::string message;
    std::string action;
    // Whole seconds since 1970.
    uint64_t dateReceivedTimestamp = 0;
    bool local = false;
};

class UserNotificationDelegate : public Platform::IPlatform::NotificationDelegate
{
public:
    // Badge, sound, alert and provisional.
    static constexpr unsigned kAuthorizationOptions = 1u + 2u + 4u + 64u;
    static constexpr unsigned kPresentationAlert = 4u;
    static constexpr const char* kCategory = "rich";
    static constexpr uint64_t kDispatchDelayMs = 100;
    // Bounds of a snooze picture's download.
    static constexpr long kPictureMaxBytes = 5L * 1024 * 1024;
    static constexpr long kPictureTimeoutMs = 15000;
    static constexpr const char* kOwnScheme = "skyhaul.hbrk";

    // The process's delegate, made on first use.
    static UserNotificationDelegate& Get();

    unsigned WillPresentNotification(const Platform::IPlatform::NotificationRequest& notification) override;
    void DidReceiveNotificationResponse(Platform::IPlatform& center,
                                        const Platform::IPlatform::NotificationResponse& response,
                                        std::function<void()> done) override;

    // Asks the centre for authorisation; once that completes without an error, registers for remote
    // notifications at the current client's next update.
    void RegisterForRemoteNotifications(Platform::IPlatform& center);

    void AddPendingNotificationAction(const std::string& message, const std::string& action,
                                      uint64_t dateReceivedTimestamp, bool local);
    // Tells the current client's listeners of every queued answer in arrival order and empties the
    // queue; without a client the queue stays. Main thread.
    void DispatchPendingNotificationsActions();
    size_t GetPendingCount();

    // True for "scheme://host..." with a scheme and a host.
    static bool IsUrlWithHost(const std::string& text);
    // The picture's last path component, without query or fragment; "" when it is unsafe as a name.
    static std::string PictureFileName(const std::string& url);

private:
    UserNotificationDelegate() = default;
    void Snooze(Platform::IPlatform& center, const Platform::IPlatform::NotificationRequest& notification,
                const std::string& picture, int64_t delayMs, const std::string& message, bool local,
                uint64_t received, std::function<void()> done);
    // At the current client's next update, or queued when there is none.
    void Tell(Platform::IPlatform& center, const std::string& message, const std::string& action, bool local,
              uint64_t received);

    std::mutex m_Mutex;
    std::vector<PendingNotificationAction> m_Pending;
};
}
}

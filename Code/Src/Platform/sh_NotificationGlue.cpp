// Notification glue.
#include "Src/Platform/sh_NotificationGlue.h"

#include "Plinth/PlinthPlatform.h"
#include "Sdk/Notifications/Notifications.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace Skyhaul
{
namespace
{
// Keeps a running reminder count and two cached permission flags around the notification centre.
// Scheduling raises the count and becoming active restarts it, while a permission query answers
// from the flags that the previous refresh left.
int g_ReminderCounter = 0;
bool g_NotificationsAuthorized = false;
bool g_NotificationsMayAsk = true;
}

void ScheduleLocalNotification(unsigned delaySeconds, const char* title, const char* body,
                               const char* picture, const char* action)
{
    Notifications::Content content;
    if (title && *title)
        content.title = title;
    content.defaultSound = true;
    content.body = body ? body : "";
    if (picture && *picture) {
        const std::string path = std::string(Plinth::Platform::GetResourcePath()) + picture + ".png";
        std::error_code ec;
        // The error_code overload does not throw; a missing picture only leaves the reminder
        // without an attachment.
        if (std::filesystem::is_regular_file(path, ec))
            content.attachments.push_back({"imageID", path});
    }
    if (action && *action)
        content.userInfo = {{"local", ""}, {"custom", {{"action", "local"}}}, {"message", action}};
    // After a clear, the first reminder gets badge 0 and an identifier ending in 1, the second
    // badge 1 and an identifier ending in 2.
    content.badge = g_ReminderCounter++;
    // The platform's interval trigger refuses intervals of zero.
    Notifications::AddRequest("localSHnotification" + std::to_string(g_ReminderCounter), content,
                              std::max(delaySeconds, 1u));
}

bool CanAskForNotificationPermission()
{
    // Read before the refresh overwrites both flags: with no refresh so far this is true even if
    // the player has already refused, and the next call then gives false.
    const bool canAsk = g_NotificationsMayAsk && !g_NotificationsAuthorized;
    RefreshNotificationSettings();
    return canAsk;
}

void RequestNotificationPermission()
{
    Notifications::RequestAuthorization(Notifications::OptionAlert | Notifications::OptionSound |
                                        Notifications::OptionBadge);
}

void RefreshNotificationSettings()
{
    const Notifications::AuthorizationStatus status = Notifications::GetAuthorizationStatus();
    g_NotificationsAuthorized = status == Notifications::AuthorizationStatus::Authorized;
    g_NotificationsMayAsk = status == Notifications::AuthorizationStatus::NotDetermined ||
                            status == Notifications::AuthorizationStatus::Provisional;
}

void ClearLocalNotifications()
{
    Notifications::RemoveAllPendingRequests();
    Notifications::SetBadgeNumber(0);
    // Identifiers start again from 1 after this, which is why the pending requests that carry the
    // old ones are removed first.
    g_ReminderCounter = 0;
}

void ResetNotificationGlue()
{
    g_ReminderCounter = 0;
    g_NotificationsAuthorized = false;
    g_NotificationsMayAsk = true;
}
}

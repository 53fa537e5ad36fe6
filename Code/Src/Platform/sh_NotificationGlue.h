// The game's glue over the notification centre: local reminders with their running badge counter,
// the cached answer whether the player may still be asked for the notification permission, and the
// question itself.
// Main thread only.
#pragma once

namespace Skyhaul
{
// Schedules one reminder after delaySeconds (at least 1). The title is set when not empty; the
// picture, when named, is the bundle resource "<picture>.png" and is attached only when it exists;
// the action, when given, goes into the user info. The badge is the counter before this reminder,
// the identifier "localSHnotification<n>" carries the counter after it.
void ScheduleLocalNotification(unsigned delaySeconds, const char* title, const char* body,
                               const char* picture, const char* action);
// True while the permission is not determined (or provisional) and not granted, by the answer
// cached before the call; true before any answer. Every call asks again for the next one.
bool CanAskForNotificationPermission();
// Asks the player, through the notification centre, for alerts, sounds and badges.
void RequestNotificationPermission();
// Asks the notification centre for its settings and caches the answer.
void RefreshNotificationSettings();
// For becoming active: cancels the pending reminders, clears the badge and restarts the counter.
void ClearLocalNotifications();
// Back to the state at process start; for tests.
void ResetNotificationGlue();
}

// The reminders the device shows while the game is in the background: the game's own (a full fuel
// tank, daily rewards, an expiring offer, unclaimed quests, the first day) and those that screens and
// scripts add through the builder. They are handed to the platform when the application pauses and
// the list starts empty again. Scripts reach the manager as the "LocalNotificationManager" table's
// object. The game context creates and publishes it. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Src/Notifications/sh_LocalNotification.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Skyhaul
{
class LocalNotificationManager : public Orvane::LuaExposed<LocalNotificationManager>
{
public:
    static const Orvane::LuaClassDef& GetLuaClassDef();

    static constexpr const char* kScriptName = "Script:CommonScripts.LocalNotificationManager";
    static constexpr const char* kScriptTable = "LocalNotificationManager";
    static constexpr const char* kScriptFunction = "SetCpp";
    // The game's own reminders are built only while this dictionary is registered.
    static constexpr const char* kDictionary = "Dictionary:Dictionary";
    static constexpr const char* kPermissionCounter = "last_time_asked_permission";

    // Field indices of FindNotifications' criteria. Title and body also match by phrase id, whose
    // dictionary text is compared.
    enum Field : int32_t
    {
        kFieldDelay = 0,
        kFieldAction = 3,
        kFieldTitle = 4,
        kFieldBody = 5,
        kFieldTitlePhrase = 6,
        kFieldBodyPhrase = 7,
        kFieldKind = 8,
    };

    LocalNotificationManager();
    virtual ~LocalNotificationManager();
    LocalNotificationManager(const LocalNotificationManager&) = delete;
    LocalNotificationManager& operator=(const LocalNotificationManager&) = delete;

    // Null unless published; cleared when the published one is destroyed.
    static LocalNotificationManager* GetInstance();
    static void SetInstance(LocalNotificationManager* instance);

    LocalNotificationBuilder& GetBuilder() { return *m_Builder; }
    void AddNotification(const LocalNotification& notification);
    // Erases every reminder equal to it.
    void RemoveNotification(const LocalNotification& notification);
    // The reminders that match at least one criterion, in list order; the pointers are valid until the
    // list changes.
    std::vector<LocalNotification*> FindNotifications(const std::map<int32_t, std::string>& criteria);
    // The same for the reminders that match every criterion.
    std::vector<LocalNotification*>
    FindNotificationsMatchingAll(const std::map<int32_t, std::string>& criteria);
    const std::vector<LocalNotification>& GetNotifications() const { return m_Notifications; }

    // Adds the game's own reminders; nothing without the main dictionary.
    void BuildStandardNotifications();
    // When the application pauses: the game's reminders are added, every reminder due in at least the
    // minimum delay goes to the platform in list order, and the list is emptied.
    void ScheduleAll();
    // The platform cancels the pending reminders itself when the application becomes active.
    void OnResume() {}

    // Whether a screen may ask for the notification permission now: the platform can still ask and the
    // last ask lies more than a day back. A screen that asks then calls MarkPermissionAsked.
    static bool CanAskPermission();
    // Records the server time of the ask in the player data and with the game services.
    static void MarkPermissionAsked();

    // Runs the script table and hands the manager to it.
    void RegisterScriptObject();

    // The script method: a reminder built from a delay, the title and body phrase ids, the action and the
    // kind.
    void CreateLocalNotification(int delay, const char* title, const char* body, const char* action,
                                 const char* kind);

private:
    void AddFuelNotification(int64_t nowMs);
    void AddQuestsNotification();
    void AddDailyRewardNotifications();
    void AddFirstDayNotification(int64_t nowMs);
    void AddExpiringOfferNotification(int64_t nowMs);
    void AddAchievementsNotification();
    void AddFirstLevelNotification();

    std::vector<LocalNotification> m_Notifications;
    std::unique_ptr<LocalNotificationBuilder> m_Builder;
    int32_t m_MinimumDelay = 10;
};
}

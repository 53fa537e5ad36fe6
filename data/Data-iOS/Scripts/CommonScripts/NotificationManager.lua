-- The notification manager's script table. SetNotificationManager receives the manager in each script
-- environment; scripts queue banners through the table, or reach the manager itself as
-- NotificationManager.cpp. Types and durations are those of the game's notifications: 0 to 3 and 13 are
-- small text banners, the others large picture banners.
NotificationManager = NotificationManager or {}

function NotificationManager:SetNotificationManager(cpp)
    self.cpp = cpp
    io.write("NotificationManager: SetNotificationManager\n")
end

-- The text is the dictionary's text of the key, shown as it stands; an empty key shows an empty banner.
-- A tap on the banner sends the game event of that name, when one is given.
function NotificationManager:Add(type, duration, textKey, eventName)
    self.cpp:AddNotification(type, duration, textKey or "", eventName or "")
end

function NotificationManager:IsInQueue(type)
    return self.cpp:IsNotificationInQueue(type)
end

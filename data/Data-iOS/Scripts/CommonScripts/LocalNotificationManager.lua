-- The script side of the local-notification manager, which hands itself over once the game context
-- starts. Scripts add reminders through LocalNotificationManager.object:CreateLocalNotification(delay,
-- title phrase, body phrase, action, kind).
LocalNotificationManager = {}

function LocalNotificationManager:SetCpp(object)
    self.object = object
end

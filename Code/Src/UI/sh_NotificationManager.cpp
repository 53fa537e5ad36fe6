// The in-game notification queue.
#include "Src/UI/sh_NotificationManager.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
namespace
{
NotificationManager* g_NotificationManager = nullptr;
}

NotificationManager::~NotificationManager()
{
    if (g_NotificationManager == this)
        g_NotificationManager = nullptr;
}

NotificationManager* NotificationManager::GetInstance()
{
    return g_NotificationManager;
}

void NotificationManager::SetInstance(NotificationManager* manager)
{
    g_NotificationManager = manager;
}

void NotificationManager::AddNotification(const NotificationData& notification)
{
    StandInLog::Record(StandInCall("NotificationManager::AddNotification", notification.type,
                                   notification.duration, notification.text.CStr()));
    m_Queue.push_back(notification);
}
}

// The in-game notification queue.
#include "Src/UI/sh_NotificationManager.h"

#include "Plinth/Log.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <algorithm>
#include <string>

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
    std::string line = notification.text.CStr();
    std::replace(line.begin(), line.end(), '\n', ' ');
    Plinth::Log("NotificationManager: queued notification %d \"%s\"\n", notification.type, line.c_str());
    m_Queue.push_back(notification);
}
}

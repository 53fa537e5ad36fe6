// The server manager's instance, its task queue and the ad communicator's answers. Start-up, the per-frame
// update, the events and the live connection are in sh_ServerManager_Session.cpp, the shop in
// sh_ServerManager_Shop.cpp and the offers in sh_ServerManager_Offers.cpp.
#include "Src/sh_ServerManager.h"

#include "Plinth/Plinth.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Tournaments/sh_DailyTournamentSubscription.h"

namespace Skyhaul
{
namespace
{
ServerManager* g_ServerManager = nullptr;
}

ServerManager::ServerManager() : EventHandler(kHandlerName), m_NimbrelHelper(Nimbrel_Helper::GetInstance())
{
    if (g_ServerManager)
        PLINTH_FATAL("%s", "A second server manager");
    g_ServerManager = this;
}

ServerManager::~ServerManager()
{
    Teardown();
    if (g_ServerManager == this)
        g_ServerManager = nullptr;
}

ServerManager* ServerManager::GetInstance()
{
    return g_ServerManager;
}

void ServerManager::QueueMainThreadTask(Task task)
{
    std::lock_guard<std::mutex> lock(m_TasksMutex);
    m_Tasks.push_back(std::move(task));
}

// The tasks are taken out under the lock and run without it: a task may queue another one, and other
// threads queue without waiting for the run. What is queued meanwhile runs at the next call.
void ServerManager::RunTasks()
{
    std::deque<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(m_TasksMutex);
        tasks.swap(m_Tasks);
    }
    for (Task& task : tasks)
        task();
}

void ServerManager::OnCommunicatorDeviceIdLoaded()
{
    m_DeviceIdLoaded = true;
}

// Offers whose content failed to download get one more try per answer.
void ServerManager::OnCommunicatorResponseReceived()
{
    m_CommunicatorResponseReceived = true;
    for (auto& [id, offer] : m_PendingOffers) {
        ++offer.attempts;
        m_ReceivedOffers[id] = std::move(offer);
    }
    m_PendingOffers.clear();
}

void ServerManager::OnCommunicatorResponseReceiveFailed()
{
    m_CommunicatorResponseReceived = true;
    if (IsPurchaseIndicatorShown())
        SetPurchaseInProgress(false);
}
}

// The game's user delegates.
#include "Src/Platform/sh_MyUserDelegates.h"

#include "Plinth/Log.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_Application.h"

#include <algorithm>

namespace Skyhaul
{
MyUserDelegates::MyUserDelegates() = default;

MyUserDelegates::~MyUserDelegates()
{
    // Calls still queued in the store kit must not reach a deleted observer.
    Store::RemoveObserver(this);
}

void MyUserDelegates::Init()
{
    appDidBecomeActive();
}

void MyUserDelegates::RequestNotificationSettings()
{
    RefreshNotificationSettings();
}

void MyUserDelegates::appWillResignActive()
{
    Application::SetInactive(true);
    Application::UpdatePauseState();
}

void MyUserDelegates::appDidBecomeActive()
{
    Application::SetInactive(false);
    Application::UpdatePauseState();
    ClearLocalNotifications();
}

bool MyUserDelegates::handleOpenURL(const std::string& url, const std::string* /*sourceApp*/)
{
    Plinth::Log("RegisterDeepLink handleOpenURL urlString %s\n", url.c_str());
    if (m_OpenedLinks.size() < kMaxOpenedLinks)
        m_OpenedLinks.push_back(url);
    return false;
}

void MyUserDelegates::AddProductIdentifier(const std::string& id)
{
    Store::AddProductIdentifier(id);
}

void MyUserDelegates::RequestProductData()
{
    if (Store::CanMakePayments())
        Store::RequestProductData();
}

void MyUserDelegates::InitInAppPurchase()
{
    Store::AddObserver(this);
}

void MyUserDelegates::FinishPurchase(const std::string& transactionId)
{
    SendBuyEvent(transactionId);
    Store::FinishTransaction(transactionId);
}

void MyUserDelegates::FinishAllTransactions()
{
    Store::FinishAllTransactions();
}

void MyUserDelegates::RefreshInAppPurchasePrices()
{
    // Waits for the server manager: each entry of m_ProductInfo goes to ServerManager::UpdateProductInfo.
}

void MyUserDelegates::QueueChanged(const std::vector<Store::Transaction>& open)
{
    m_PendingTransactions.clear();
    for (const Store::Transaction& t : open)
        if (t.state == Store::TransactionState::Purchased || t.state == Store::TransactionState::Restored)
            m_PendingTransactions.push_back(t.id);
    // Waits for the server manager: ServerManager::SetPendingTransactions(m_PendingTransactions).
}

void MyUserDelegates::ProductsArrived(const std::vector<Store::Product>& products)
{
    m_ProductInfo = products;
}

void MyUserDelegates::SendBuyEvent(const std::string& transactionId)
{
    if (std::find(m_PendingTransactions.begin(), m_PendingTransactions.end(), transactionId) ==
        m_PendingTransactions.end())
        return;
    // Of the buy event only the bridge's purchase step is recorded; the telemetry, analytics and
    // ad-system events wait for their classes.
    StandInLog::Record("Nimbrel_Helper::ReportPurchaseStep(IOS, 30)");
}
}

// The game's user delegates.
#include "Src/Platform/sh_MyUserDelegates.h"

#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Log.h"
#include "Src/DeepLinks/sh_DeepLinkHandler.h"
#include "Src/Platform/sh_AppCheckGlue.h"
#include "Src/Platform/sh_NotificationGlue.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Platform/sh_SocialGlue.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_Application.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <limits>

namespace Skyhaul
{
// Passes application messages and store reports on to the game's own classes and keeps a copy of
// the links, transaction ids and products that arrived. Init covers notifications, the attestation
// glue and the active state, but it does not register with the store: InitInAppPurchase makes this
// object the observer whose QueueChanged and ProductsArrived the kit calls. Products come in
// answer to an earlier request, and their prices reach the server manager only through a later
// RefreshInAppPurchasePrices.
MyUserDelegates::MyUserDelegates() = default;

MyUserDelegates::~MyUserDelegates()
{
    // Calls still queued in the store kit must not reach a deleted observer.
    Store::RemoveObserver(this);
}

void MyUserDelegates::fbLogoutOnly()
{
    SocialGlue::FacebookLogoutOnly();
}

void MyUserDelegates::Init()
{
    // Without a client the request goes nowhere; the game's start-up makes the bridge first.
    Nimbrel::Utils::Utils::RegisterForRemoteNotifications();
    // The platform is null until UserDefaults::Init has run; the token hook is then left out and
    // the rest of the start goes on.
    if (Nimbrel::Platform::LinuxPlatform* platform = UserDefaults::GetPlatform())
        InstallAppCheck(*platform);
    appDidBecomeActive();
}

void MyUserDelegates::RequestNotificationSettings()
{
    RefreshNotificationSettings();
}

void MyUserDelegates::appWillResignActive()
{
    // The flag goes first: UpdatePauseState gets no argument and could otherwise work from the old
    // value.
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
    // The cap limits only the kept copy; a link that finds the list full is still handed to the
    // handler below.
    if (m_OpenedLinks.size() < kMaxOpenedLinks)
        m_OpenedLinks.push_back(url);
    DeepLinkHandler::GetInstance()->AddLink(url);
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
    // SendBuyEvent looks the id up in m_PendingTransactions, which QueueChanged rebuilds, so the
    // event goes out before finishing can change the queue. An id that is not pending sends no
    // event but is finished all the same.
    SendBuyEvent(transactionId);
    Store::FinishTransaction(transactionId);
}

void MyUserDelegates::FinishAllTransactions()
{
    Store::FinishAllTransactions();
}

// A price the shop cannot show as a float of the store's unit is refused, not cut down.
void MyUserDelegates::RefreshInAppPurchasePrices()
{
    ServerManager* manager = ServerManager::GetInstance();
    if (!manager)
        return;
    for (const Store::Product& product : m_ProductInfo) {
        // The range test is negated so that NaN fails it too: 0 and 4.99 pass, while -1, NaN and
        // 1e39 (above the largest float) are skipped.
        if (product.id.empty() ||
            !(product.price >= 0.0 && product.price <= std::numeric_limits<float>::max())) {
            Plinth::Log("MyUserDelegates: the store's product \"%s\" with the price %g is skipped\n",
                        product.id.c_str(), product.price);
            continue;
        }
        manager->UpdateProductInfo(product.id, product.description, product.priceWithCurrency,
                                   static_cast<float>(product.price));
    }
}

void MyUserDelegates::QueueChanged(const std::vector<Store::Transaction>& open)
{
    // Rebuilt from each report, not appended to, so an id that is no longer open drops out; an
    // empty report also empties the server manager's list.
    m_PendingTransactions.clear();
    for (const Store::Transaction& t : open)
        if (t.state == Store::TransactionState::Purchased || t.state == Store::TransactionState::Restored)
            m_PendingTransactions.push_back(t.id);
    if (ServerManager* manager = ServerManager::GetInstance())
        manager->SetPendingTransactions(m_PendingTransactions);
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

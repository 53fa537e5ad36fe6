// The game's receiver of the platform's application messages and the store's delegate. Main
// thread only: the store's observer calls reach it through the store kit's pump.
#pragma once

#include "Platform/AppDelegate.h"
#include "Sdk/Store/Store.h"

#include <string>
#include <vector>

namespace Skyhaul
{
class MyUserDelegates : public Platform::UserDelegates_Ios, private Store::Observer
{
public:
    // As many opened links as the platform's own queue holds before the delegates exist.
    static constexpr size_t kMaxOpenedLinks = Platform::AppDelegate::kMaxPendingUrls;

    MyUserDelegates();
    ~MyUserDelegates() override;

    // Asks for the notification permission and the remote registration over the current client,
    // installs the attestation glue over the user defaults' platform, then starts as an active app
    // does: reminders and the badge of the last session are cleared.
    void Init();
    // Logs out of the social network on the device only, without any other clean-up.
    void fbLogoutOnly();
    // Asks the notification centre for its settings, so that the permission question has an answer.
    void RequestNotificationSettings();

    void appWillResignActive() override;
    void appDidBecomeActive() override;
    // Logs the link, keeps it and hands it to the deep-link handler; answers false. The links the
    // platform kept before the delegates existed arrive here first, in their order.
    bool handleOpenURL(const std::string& url, const std::string* sourceApp) override;
    // The opened links in arrival order, for the deep-link handler; like the platform's queue, the
    // first kMaxOpenedLinks are kept and later ones dropped.
    const std::vector<std::string>& GetOpenedLinks() const { return m_OpenedLinks; }

    // Store delegate.
    void AddProductIdentifier(const std::string& id);
    // Only while the store allows payments.
    void RequestProductData();
    // Becomes the store's observer.
    void InitInAppPurchase();
    // Sends the transaction's buy event, then finishes it.
    void FinishPurchase(const std::string& transactionId);
    void FinishAllTransactions();
    void RefreshInAppPurchasePrices();
    // What the store reported last: the ids of the purchased or restored transactions that wait for
    // the server's confirmation, in queue order, and the data of the products asked for.
    const std::vector<std::string>& GetPendingTransactions() const { return m_PendingTransactions; }
    const std::vector<Store::Product>& GetProductInfo() const { return m_ProductInfo; }

private:
    void QueueChanged(const std::vector<Store::Transaction>& open) override;
    void ProductsArrived(const std::vector<Store::Product>& products) override;
    void SendBuyEvent(const std::string& transactionId);

    std::vector<std::string> m_OpenedLinks;
    std::vector<std::string> m_PendingTransactions;
    std::vector<Store::Product> m_ProductInfo;
};
}

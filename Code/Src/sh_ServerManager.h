// The game's link to its outside services: it starts the ad system's communicator and the
// game-services bridge, follows pause and resume, keeps the daily-race channels subscribed across
// reconnections, reads the shop's products and runs every store purchase through the game services'
// validation, moves server offers into play, and owns the task queue through which other threads
// reach the main thread. One instance, created by the game context. Main thread, except
// QueueMainThreadTask and the live connection's listeners.
#pragma once

#include "AdSystem/ICommunicator.h"
#include "Core/Event/sh_EventHandler.h"
#include "Src/Offers/sh_OfferData.h"
#include "Src/Shop/sh_ShopProduct.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace adsystem
{
class Communicator;
class Events;
class Advertisers;
}

namespace Skyhaul
{
class DLC_Helper;
class Nimbrel_Helper;
class VideoAdsManager;
class DailyTournamentSubscription;
class DailyTournamentSubscriptionInstance;

class ServerManager : public adsystem::ICommunicator, public EventHandler
{
public:
    using Task = std::function<void()>;
    using OfferMap = std::map<int32_t, Offers::OfferData>;

    static constexpr const char* kHandlerName = "ServerManager";
    static constexpr const char* kDailyRaceChannel = "daily-race-channel";
    static constexpr const char* kGameConfigFile = "game-config.json";

    // Publishes the instance; every map and queue starts empty.
    ServerManager();
    ~ServerManager() override;
    ServerManager(const ServerManager&) = delete;
    ServerManager& operator=(const ServerManager&) = delete;

    // Null before the game context creates it and after it is gone.
    static ServerManager* GetInstance();

    // Start-up, once, after the game event bus is initialised.
    void Init();
    // Per frame: the game config, the next purchase, the helpers, the task queue, one offer, the
    // video ads.
    void Update(float dt);
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // Any thread: the task runs on the main thread at an Update. A task queued while tasks run (by
    // a task, or by another thread) runs at the next Update.
    void QueueMainThreadTask(Task task);
    // Runs the queued tasks; Update's step, on the main thread.
    void RunTasks();
    // Whether Update may start the next purchase: open transactions wait, none is being validated, the
    // services are reachable and awake, and the map or flight state is fully entered.
    bool CanStartPurchase() const;

    static DLC_Helper* GetDLCHelper();
    static Nimbrel_Helper* GetNimbrelHelper();
    VideoAdsManager* GetVideoAdsManager() const { return m_VideoAdsManager.get(); }
    // The device id the ad system's communicator reports; empty without one.
    static std::string GetDeviceId();
    // The player id of the current game-services session; empty without one.
    std::string GetPlayerId() const;
    // The live connection is up; any thread.
    bool IsWebsocketConnected() const { return m_ConnectionUp.load(); }
    static adsystem::Communicator* GetAdCommunicator();

    // Hands the current language code to the game-services settings and the ad communicator.
    void OnLanguageChanged();
    void SubscribeDailyRace(const std::string& channel, int32_t group);
    void UnsubscribeDailyRace(const std::string& channel, int32_t group);

    void OnCommunicatorResponseReceived() override;
    void OnCommunicatorResponseReceiveFailed() override;
    void OnCommunicatorDeviceIdLoaded() override;

    // Shop products and purchases.
    // Reads the products from the game config file in the game services' content directory.
    void ReadGameConfig();
    const std::vector<ShopProduct>& GetProducts() const { return m_Products; }
    // Null when no product has the store product id.
    ShopProduct* FindProduct(const std::string& storeProductId);
    // The first product of the game config's purchase id, or null; the bridge marks it.
    ShopProduct* FindProductByPurchaseId(int32_t purchaseId);
    // Appends a product unless its store product id is present.
    void AddProduct(const std::string& storeProductId, const std::string& priceText,
                    const nlohmann::json& items, float priceValue);
    // The store's own description and price, given to the first product with the id.
    void UpdateProductInfo(const std::string& storeProductId, const std::string& description,
                           const std::string& priceText, float priceValue);
    // The store's open transactions; replaces the list.
    void SetPendingTransactions(const std::vector<std::string>& transactionIds);
    const std::vector<std::string>& GetPendingTransactions() const { return m_PendingTransactions; }
    // A validation runs or open transactions wait.
    bool IsPurchaseInProgress() const;
    // The game services announce no promotions yet: none is active and no sku has one.
    bool IsPromotionActive() const { return false; }
    const ShopPromotion* GetPromotion(const std::string&) const { return nullptr; }
    // Sends the store receipt to the game services for validation, unless one is running.
    void StartNextPurchase();
    // The game services' answers to the validation.
    void OnPurchaseSucceeded(const std::string& transactionId);
    void OnPurchaseFailed(const std::string& product, const std::string& message, int32_t code);

    // Offers, by offer id.
    void SetOffer(int32_t id, const Offers::OfferData& data);
    // Keeps the offer, in place of a pending one of the id, until the ad communicator answers; then it
    // is received.
    void AddPendingOffer(int32_t id, const Offers::OfferData& data);
    void UpdateOffer(int32_t id, const Offers::OfferData& data);
    void DeleteOffer(int32_t id);
    // Keeps a finished offer until the next complete player data.
    void StageOffer(int32_t id, const Offers::OfferData& data);
    void UnstageOffer(int32_t id);
    // Activates one received offer, downloading its content package when needed.
    void CheckOfferDLC(int32_t id);
    // The active offers.
    const OfferMap& GetOffers() const { return m_ActiveOffers; }
    const OfferMap& GetReceivedOffers() const { return m_ReceivedOffers; }
    const OfferMap& GetPendingOffers() const { return m_PendingOffers; }
    const OfferMap& GetStagedOffers() const { return m_StagedOffers; }
    // Offers wait to be activated.
    bool HasOffers() const { return !m_ReceivedOffers.empty(); }
    // The member as text (a number or boolean as its JSON text), or the default when it is absent,
    // null, an array or an object, or when the value is no object.
    static std::string GetJsonString(const nlohmann::json& object, const char* key, const char* defaultText);
    // Update's offer step, public like RunTasks for the tests that drive it: when the game config,
    // the internet, the player data and the player's progress allow, one received offer per frame,
    // then its video-ad offer settings.
    void ActivateNextOffer();
    // The staging task, queued on "PLAYER_DATA_UPDATED": finished offers not received again go back
    // to received.
    void ReceiveStagedOffers();

private:
    // Update's steps.
    void UpdateGameConfig();
    void ApplyVideoAdOfferSettings(int32_t id);

    // The live connection's listeners, on its thread.
    void OnWebsocketConnected();
    void OnWebsocketDisconnected();
    // The destructor's steps before the instance goes.
    void Teardown();

    bool m_Disabled = false;
    // On the client's content context, and its downloads' listener: the client must be gone before it goes.
    std::unique_ptr<DLC_Helper> m_DLCHelper;
    // Not owned.
    Nimbrel_Helper* m_NimbrelHelper = nullptr;
    std::unique_ptr<VideoAdsManager> m_VideoAdsManager;
    std::unique_ptr<DailyTournamentSubscription> m_DailyRaceSubscription;
    std::shared_ptr<DailyTournamentSubscriptionInstance> m_DailyRaceInstance;
    std::map<std::string, int32_t> m_SubscribedChannels;
    std::shared_ptr<std::function<void()>> m_ConnectedHandle;
    std::shared_ptr<std::function<void()>> m_DisconnectedHandle;
    std::vector<ShopProduct> m_Products;
    OfferMap m_ReceivedOffers;
    OfferMap m_ActiveOffers;
    OfferMap m_PendingOffers;
    OfferMap m_StagedOffers;
    std::vector<std::string> m_PendingTransactions;
    std::deque<Task> m_Tasks;
    bool m_DeviceIdLoaded = false;
    bool m_CommunicatorResponseReceived = false;
    bool m_Initialised = false;
    bool m_ConfigRead = false;
    bool m_ConfigRequested = false;
    bool m_PurchaseInProgress = false;
    // Set by the live connection's thread.
    std::atomic<bool> m_ConnectionUp{false};
    // Main thread: what the log last said of the live connection, so a drop and its return are
    // reported once each however often the connection tries meanwhile.
    enum class ReportedConnection
    {
        Never,
        Up,
        Lost,
    };
    ReportedConnection m_ReportedConnection = ReportedConnection::Never;
    std::mutex m_TasksMutex;
};
}

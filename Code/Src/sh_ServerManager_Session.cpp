// The server manager's start-up, per-frame update, events, language, daily-race channels, the live
// connection's listeners and teardown, and the ad system's three objects that it holds.
#include "Src/sh_ServerManager.h"

#include "AdSystem/Advertisers.h"
#include "AdSystem/Communicator.h"
#include "AdSystem/Events.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionState.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Subscriptions/SubscriptionManager.h"
#include "Nimbrel/Utils/WebSocket.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Language.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Ads/sh_AdSystemParameters.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/DeepLinks/sh_DeepLinkHandler.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Tournaments/sh_DailyTournamentSubscription.h"
#include "Src/sh_StateChanger.h"

namespace Skyhaul
{
namespace
{
// The one reference to each ad-system object that Init makes, released by the manager's teardown only:
// at program exit (the context is deleted only by a restart) they go with the process.
adsystem::Communicator* g_AdCommunicator = nullptr;
adsystem::Events* g_AdEvents = nullptr;
adsystem::Advertisers* g_AdAdvertisers = nullptr;

// Takes the pointer by reference so that the global itself becomes null. A second call then
// deletes null, which does nothing, and the accessors that test the global see that the object is
// gone.
template <typename T> void Release(T*& object)
{
    delete object;
    object = nullptr;
}

// HandleEvent compares against these same strings, so a name changed here has to change there too,
// or its event arrives and matches no branch.
constexpr const char* kSessionEvents[] = {"ACTIVATE_APP", "OnLevelStart", "PAUSE_APP", "OPEN_SESSION",
                                          "PLAYER_DATA_UPDATED"};

// The main server; the bridge starts with none selected.
constexpr int32_t kMainServerType = 1;

// Folds a missing bridge and a bridge without a client into one null, so callers have a single
// pointer to test.
Nimbrel::Manager* SessionServices(const Nimbrel_Helper* bridge)
{
    return bridge ? bridge->GetManager() : nullptr;
}

// The store's delegate is the application's platform glue; it is found where the platform keeps it, so
// that the manager needs no application object.
MyUserDelegates* SessionStoreDelegates()
{
    return dynamic_cast<MyUserDelegates*>(Platform::GetUserDelegates());
}
}

// The order follows the dependencies: the ad communicator comes first because the events, the
// advertisers, the device id and the video ads all take something from it. The game-services parts
// are optional and are left out when there is no client.
void ServerManager::Init()
{
    // Teardown does not reset this flag, so an Init after Teardown on the same object ends up here
    // as well.
    if (m_Initialised)
        PLINTH_FATAL("%s", "The server manager is initialised twice");
    Nimbrel::Manager* services = SessionServices(m_NimbrelHelper);

    // The language saved in the user defaults wins over the device's. A null from the platform
    // becomes an empty string, since a std::string must not be built from a null pointer.
    std::string language = UserDefaults::GetString("userLang");
    if (language.empty()) {
        const char* device = Plinth::Platform::GetPreferredLanguage();
        language = device ? device : "";
    }
    const adsystem::Parameters parameters = MakeAdSystemParameters(language);

    // release() hands each object over to its plain global pointer, so from here on nothing but
    // Teardown's Release deletes it.
    g_AdCommunicator = adsystem::Communicator::Create(this, parameters).release();
    g_AdEvents = adsystem::Events::Create(g_AdCommunicator, parameters).release();
    g_AdAdvertisers = adsystem::Advertisers::Create(g_AdCommunicator, parameters).release();
    EventHelper::SetAdEvents(g_AdEvents);

    // The device id is handed over before the bridge is initialised and started further down.
    if (services) {
        Nimbrel::Context::Settings* settings = services->GetSettings();
        settings->SetWebSocketEnabled(true);
        settings->SetDeviceId(g_AdCommunicator->GetDeviceId(), true);
    }

    // The helper is published as well as stored, because GetDLCHelper reads the published instance
    // and not this member. Without a client the member stays null, and UpdateGameConfig then
    // returns at once on every frame.
    if (services) {
        m_DLCHelper = std::make_unique<DLC_Helper>(services->GetDLC());
        DLC_Helper::SetInstance(m_DLCHelper.get());
    } else {
        Plinth::Log("ServerManager: no game-services client, so no content helper\n");
    }
    m_VideoAdsManager = std::make_unique<VideoAdsManager>(g_AdCommunicator, parameters, g_AdEvents);

    // Subscribed before the bridge starts, so that an event sent while it starts already finds
    // this handler in place.
    RegisterAsEventHandler();
    for (const char* name : kSessionEvents)
        SubscribeToEvent(name);
    SubscribeToEventId(Orvane::EventLanguageChanged);

    if (m_NimbrelHelper) {
        Nimbrel_Helper::SetServerType(kMainServerType);
        m_NimbrelHelper->Init();
        m_NimbrelHelper->Start();
    }

    g_AdCommunicator->Start();

    DeepLinkHandler::GetInstance()->Init();

    if (services) {
        m_DailyRaceSubscription =
            std::make_unique<DailyTournamentSubscription>(services->GetSubscriptionManager());
        Nimbrel::Context::Session* session = services->GetSession();
        // The listeners capture the bare manager pointer, so their handles are kept as members and
        // must be reset before the manager goes.
        if (Nimbrel::Utils::WebSocket* socket = session ? session->GetWebSocket() : nullptr) {
            m_ConnectedHandle =
                socket->GetConnectedListeners().AddWeak([this] { OnWebsocketConnected(); }, false);
            m_DisconnectedHandle =
                socket->GetDisconnectedListeners().AddWeak([this] { OnWebsocketDisconnected(); }, false);
        }
    }

    if (MyUserDelegates* store = SessionStoreDelegates())
        store->InitInAppPurchase();
    m_VideoAdsManager->Init();

    m_Initialised = true;
}

void ServerManager::Update(float dt)
{
    if (m_Disabled)
        return;
    // The config comes before the purchase check, so products read in this frame are in place when
    // StartNextPurchase runs.
    UpdateGameConfig();
    if (CanStartPurchase())
        StartNextPurchase();
    if (m_DLCHelper)
        m_DLCHelper->Update(dt);
    if (m_NimbrelHelper)
        m_NimbrelHelper->Update(dt);
    // Comes before ActivateNextOffer, so that offers taken in by a queued ReceiveStagedOffers can
    // be activated in the same frame.
    RunTasks();
    ActivateNextOffer();
    if (m_VideoAdsManager)
        m_VideoAdsManager->Update(dt);
}

// A config that goes away is read again once it is back and the next session asked for it.
void ServerManager::UpdateGameConfig()
{
    if (!m_DLCHelper)
        return;
    // While the config is not loaded the read mark is cleared but a request is kept. A request
    // made while the config is already read therefore waits here until the config has gone and
    // come back.
    if (!m_DLCHelper->IsGameConfigLoaded()) {
        m_ConfigRead = false;
        return;
    }
    if (!m_ConfigRequested || m_ConfigRead)
        return;
    // Must come before RequestProductData: reading the config is what registers the product
    // identifiers with the store.
    ReadGameConfig();
    if (MyUserDelegates* store = SessionStoreDelegates())
        store->RequestProductData();
    // Both flags change even if the file could not be read, so a bad file queues one error message
    // and not one per frame.
    m_ConfigRead = true;
    m_ConfigRequested = false;
}

// Asked on every frame. A refusal changes nothing, so the pending transactions simply wait for a
// frame in which all conditions hold.
bool ServerManager::CanStartPurchase() const
{
    if (m_PurchaseInProgress || m_PendingTransactions.empty() || !m_NimbrelHelper)
        return false;
    if (!m_NimbrelHelper->IsInternetConnected() || !m_NimbrelHelper->IsSessionAlive())
        return false;
    // RequestState clears the ready flag, so no purchase starts during a switch between states,
    // even if the current id is still the map's.
    if (!(StateChanger::IsMapState() || StateChanger::IsFlightState()) || !StateChanger::IsStateReady())
        return false;
    const Nimbrel::Manager* services = m_NimbrelHelper->GetManager();
    if (!services || services->IsPaused())
        return false;
    const Nimbrel::Context::Session* session = services->GetSession();
    return session && session->GetState() != Nimbrel::Context::SessionState::Closed;
}

// Handlers that could be heavy only leave a mark: OPEN_SESSION sets a flag that UpdateGameConfig
// picks up, and PLAYER_DATA_UPDATED queues a task.
int32_t ServerManager::HandleEvent(const Orvane::CEvent& event)
{
    const int64_t type = event.GetType();
    // Ids of named events are looked up at run time, so they cannot be the case labels of a
    // switch.
    const auto is = [type](const char* name) { return type == EventHelper::GetEventId(name); };
    if (type == Orvane::EventLanguageChanged)
        OnLanguageChanged();
    else if (is("ACTIVATE_APP")) {
        if (m_NimbrelHelper)
            m_NimbrelHelper->OnResume();
    } else if (is("PAUSE_APP")) {
        if (m_NimbrelHelper)
            m_NimbrelHelper->OnPause();
    } else if (is("OPEN_SESSION"))
        m_ConfigRequested = true;
    else if (is("PLAYER_DATA_UPDATED"))
        QueueMainThreadTask([this] { ReceiveStagedOffers(); });
    return 3;
}

// The server manager publishes the helper it owns; a test may publish one of its own.
DLC_Helper* ServerManager::GetDLCHelper()
{
    return DLC_Helper::GetInstance();
}

Nimbrel_Helper* ServerManager::GetNimbrelHelper()
{
    // Null when there is no manager, and also once Teardown has dropped the bridge.
    ServerManager* manager = GetInstance();
    return manager ? manager->m_NimbrelHelper : nullptr;
}

std::string ServerManager::GetDeviceId()
{
    // Empty before Init and after Teardown, when there is no communicator to ask.
    return g_AdCommunicator ? g_AdCommunicator->GetDeviceId() : std::string();
}

std::string ServerManager::GetPlayerId() const
{
    const Nimbrel::Manager* services = SessionServices(m_NimbrelHelper);
    const Nimbrel::Context::Session* session = services ? services->GetSession() : nullptr;
    return session ? session->GetPlayerId(false) : std::string();
}

adsystem::Communicator* ServerManager::GetAdCommunicator()
{
    return g_AdCommunicator;
}

void ServerManager::OnLanguageChanged()
{
    // Without a tag for the current language, the game services and the ad system both keep the
    // one they had.
    const char* code = Plinth::Language::GetLocaleTag(Plinth::Language::GetCurrent());
    if (!code)
        return;
    if (Nimbrel::Manager* services = SessionServices(m_NimbrelHelper))
        services->GetSettings()->SetGameLanguage(code);
    if (g_AdCommunicator)
        g_AdCommunicator->SetLanguage(code);
}

// Without the game services there is no subscription, and nothing to subscribe again later.
void ServerManager::SubscribeDailyRace(const std::string& channel, int32_t group)
{
    if (!m_DailyRaceSubscription)
        return;
    if (!m_DailyRaceInstance)
        m_DailyRaceInstance = std::make_shared<DailyTournamentSubscriptionInstance>(
            m_DailyRaceSubscription.get(), m_DailyRaceSubscription->GetChannel());
    m_DailyRaceInstance->SubscribeGroup(GetPlayerId(), channel, group);
    // One group is kept per channel: subscribing a channel with group 3 and then 5 leaves 5, and
    // only 5 is subscribed again after a reconnect.
    m_SubscribedChannels[channel] = group;
}

void ServerManager::UnsubscribeDailyRace(const std::string& channel, int32_t group)
{
    // A channel that is not recorded is ignored, so a repeated unsubscribe sends nothing.
    const auto recorded = m_SubscribedChannels.find(channel);
    if (recorded == m_SubscribedChannels.end())
        return;
    if (m_DailyRaceInstance)
        m_DailyRaceInstance->UnsubscribeGroup(channel, group);
    m_SubscribedChannels.erase(recorded);
}

// The server forgets the channels with the connection: they are subscribed again before the game hears of
// the new one.
void ServerManager::OnWebsocketConnected()
{
    m_ConnectionUp = true;
    // The channel map and the events are left to the main thread; only the flag above changes at
    // once.
    QueueMainThreadTask([this] {
        if (m_ReportedConnection == ReportedConnection::Lost)
            Plinth::Log("ServerManager: the connection to the game services is back\n");
        m_ReportedConnection = ReportedConnection::Up;
        if (!m_SubscribedChannels.empty() && m_DailyRaceInstance) {
            // Read when the task runs, so the channels are subscribed for the player of that
            // moment.
            const std::string playerId = GetPlayerId();
            for (const auto& [channel, group] : m_SubscribedChannels)
                m_DailyRaceInstance->SubscribeGroup(playerId, channel, group);
        }
        EventHelper::SendEvent("WBS_CONNECTED");
    });
}

void ServerManager::OnWebsocketDisconnected()
{
    m_ConnectionUp = false;
    QueueMainThreadTask([this] {
        // Logs only the step from Up to Lost. If retries keep failing, later calls find Lost and
        // stay quiet, but each still sends the event.
        if (m_ReportedConnection == ReportedConnection::Up) {
            Plinth::Log("ServerManager: the connection to the game services was lost, retrying\n");
            m_ReportedConnection = ReportedConnection::Lost;
        }
        EventHelper::SendEvent("WBS_DISCONNECTED");
    });
}

void ServerManager::Teardown()
{
    // First, so that the live connection calls no manager that is going.
    m_ConnectedHandle.reset();
    m_DisconnectedHandle.reset();

    UnregisterAsEventHandler();
    // Goes before the ad objects released below, since it was given the communicator and the
    // events.
    m_VideoAdsManager.reset();
    m_ReceivedOffers.clear();
    m_ActiveOffers.clear();
    m_PendingOffers.clear();
    m_StagedOffers.clear();
    // The instance was built with a raw pointer to the subscription, so it goes first.
    m_DailyRaceInstance.reset();
    m_DailyRaceSubscription.reset();
    // Cleared before Destroy, so that GetNimbrelHelper cannot hand out a bridge that is gone.
    m_NimbrelHelper = nullptr;
    m_DLCHelper.reset();
    // After everything that holds a context of its client.
    Nimbrel_Helper::Destroy();
    // Withdraws only this manager's own object; one published by someone else stays.
    if (g_AdEvents && EventHelper::GetAdEvents() == g_AdEvents)
        EventHelper::SetAdEvents(nullptr);
    // The reverse of creation: the communicator goes last because the other two were created with
    // it.
    Release(g_AdAdvertisers);
    Release(g_AdEvents);
    Release(g_AdCommunicator);
}

// Made on first use, which C++ makes safe from any thread.
DeepLinkHandler* DeepLinkHandler::GetInstance()
{
    // Lives until the program exits, so callers may keep the pointer but must not delete it.
    static DeepLinkHandler handler;
    return &handler;
}
}

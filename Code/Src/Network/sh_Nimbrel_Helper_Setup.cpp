// The bridge's construction and destruction, its command table, its sign-in providers and the
// accessors that reach it, the client and the server clock.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "Nimbrel/Commands/Buy.h"
#include "Nimbrel/Commands/Deactivate.h"
#include "Nimbrel/Commands/GetLeaderboard.h"
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Plugins/HarbrookId/Login.h"
#include "Nimbrel/Plugins/HarbrookId/Views.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/Language.h"
#include "Plinth/Plinth.h"
#include "Src/Network/sh_AchievementUpdateCommand.h"
#include "Src/Network/sh_AddGeneratedFuelListener.h"
#include "Src/Network/sh_BuyInAppCommandListener.h"
#include "Src/Network/sh_KeyedRequestListeners.h"
#include "Src/Network/sh_NimbrelHelper_Blobs.h"
#include "Src/Network/sh_TaskUpdateCommand.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Utilities/sh_UpdateHooks.h"
#include "Src/sh_Manager.h"

#include <arpa/inet.h>

namespace Skyhaul
{
namespace
{
// Set by Create, or by SetInstance without taking ownership.
Nimbrel_Helper* g_BridgeInstance = nullptr;
// Destroy deletes only the bridge Create made; a test's own bridge stays its owner's.
bool g_BridgeCreated = false;
// The one the constructor made, or one a test set; the bridge owns the one it made.
Nimbrel::Manager* g_BridgeManager = nullptr;
// No configured server has type 2: the server manager selects one before Start.
int32_t g_BridgeServerType = 2;
// Stays 0 until Create has run, then holds 2 for online or 1 for offline.
int32_t g_BridgeStartMode = 0;

// Shared by the command table and RegisterListeners, which looks the command up with at and would
// throw if the row were missing.
constexpr const char* kGeneratedFuelCommand = "add-generated-fuel";

// Chooses the class MakeCommands builds for a row.
enum class BridgeCommandKind
{
    Plain,
    Achievement,
    TaskUpdate,
};

struct BridgeCommandRow
{
    const char* name;
    // Passed on for plain rows only; the achievement and task-update commands are built from the
    // name alone.
    int allowDuplicates;
    BridgeCommandKind kind;
};

// In the order the bridge makes them; a batch holds a row with 0 at most once.
constexpr BridgeCommandRow kBridgeCommandTable[] = {
    {"apple-sign-in", 1, BridgeCommandKind::Plain},
    {"google-sign-in", 1, BridgeCommandKind::Plain},
    {"buy-loc", 1, BridgeCommandKind::Plain},
    {"buy-upgrd", 1, BridgeCommandKind::Plain},
    {"updt-upgrd-st", 1, BridgeCommandKind::Plain},
    {"buy-seat", 1, BridgeCommandKind::Plain},
    {"new-upgrd", 1, BridgeCommandKind::Plain},
    {"claim-achv", 1, BridgeCommandKind::Plain},
    {AchievementUpdateCommand::kName, 1, BridgeCommandKind::Achievement},
    {"claim-gems-for-smiles", 1, BridgeCommandKind::Plain},
    {"claim-task", 1, BridgeCommandKind::Plain},
    {"claim-video-ad-reward", 1, BridgeCommandKind::Plain},
    {"lvl-end", 0, BridgeCommandKind::Plain},
    {"lvl-start", 0, BridgeCommandKind::Plain},
    {"lvl-upd", 0, BridgeCommandKind::Plain},
    {"level-double-coins", 0, BridgeCommandKind::Plain},
    {"compl-tutorial", 1, BridgeCommandKind::Plain},
    {"subscribe", 0, BridgeCommandKind::Plain},
    {"unlock-upgrd", 1, BridgeCommandKind::Plain},
    {"complete-achv", 1, BridgeCommandKind::Plain},
    {"complete-task", 1, BridgeCommandKind::Plain},
    {TaskUpdateCommand::kName, 1, BridgeCommandKind::TaskUpdate},
    {"souvenir-consume", 1, BridgeCommandKind::Plain},
    {"souvenir-refill", 1, BridgeCommandKind::Plain},
    {"buy-oilrig", 1, BridgeCommandKind::Plain},
    {"col-oil", 1, BridgeCommandKind::Plain},
    {"ex-oil", 1, BridgeCommandKind::Plain},
    {"up-oilrig", 1, BridgeCommandKind::Plain},
    {"rep-oilrig", 1, BridgeCommandKind::Plain},
    {kGeneratedFuelCommand, 1, BridgeCommandKind::Plain},
    {"claim-lr", 1, BridgeCommandKind::Plain},
    {"rate-app", 0, BridgeCommandKind::Plain},
    {"cla-loc-rew", 1, BridgeCommandKind::Plain},
    {"offer-complete", 1, BridgeCommandKind::Plain},
    {"offer-progress", 1, BridgeCommandKind::Plain},
    {"purchase-offer", 1, BridgeCommandKind::Plain},
    {"upd-con", 1, BridgeCommandKind::Plain},
    {"video-ad-close", 1, BridgeCommandKind::Plain},
    {"on-video-ad-reward-client", 1, BridgeCommandKind::Plain},
    {"receive-reward", 1, BridgeCommandKind::Plain},
    {"tn-lvl-start", 1, BridgeCommandKind::Plain},
    {"tn-u", 1, BridgeCommandKind::Plain},
    {"tn-lvl-end", 1, BridgeCommandKind::Plain},
    {"tn-gd", 1, BridgeCommandKind::Plain},
    {"dtn-r", 1, BridgeCommandKind::Plain},
    {"dtn-af", 1, BridgeCommandKind::Plain},
    {"get-a-lid", 1, BridgeCommandKind::Plain},
    {"pvp-e", 1, BridgeCommandKind::Plain},
    {"pvp-gs", 1, BridgeCommandKind::Plain},
    {"deeplink-activate", 1, BridgeCommandKind::Plain},
    {"inapps-update", 1, BridgeCommandKind::Plain},
    {"firebasetags-update", 1, BridgeCommandKind::Plain},
    {"check-sync", 1, BridgeCommandKind::Plain},
    {"get-experiment-data", 1, BridgeCommandKind::Plain},
    {"upd-player-profile", 1, BridgeCommandKind::Plain},
    {"get-ended-offers", 1, BridgeCommandKind::Plain},
    {"daily-quest", 1, BridgeCommandKind::Plain},
    {"r-d-t", 1, BridgeCommandKind::Plain},
    {"update-player-tags", 1, BridgeCommandKind::Plain},
    {"claim-invited-friend-reward", 1, BridgeCommandKind::Plain},
    {"get-friends", 1, BridgeCommandKind::Plain},
    {"update-privacy-consent", 1, BridgeCommandKind::Plain},
};

constexpr const char* kUnlimitedFuelCommand = "activate-unlimited-fuel";
constexpr const char* kDebugPurchaseCommand = "debug-purchase";
constexpr const char* kAdRemoteConfigCommand = "ad-remote-config";
// The order matters: DrainDeferredCommands goes through these names one after the other before it
// sends any other deferred command.
constexpr const char* kKeepFirstNames[] = {"upd-tasks", "complete-task", "claim-task", "unlock-upgrd"};

// Client settings of the game; the client's own defaults in brackets.
constexpr uint32_t kRequestTimeoutMs = 10000; // (60000)
// Also the number of reconnect timer firings after which OnReconnectTimer gives the server up; a
// negative value would mean never.
constexpr int32_t kRetryCount = 2;            // (no limit)
constexpr int32_t kIdleTimeoutMs = 1800000;   // (600000): a resume after 30 min reopens the session
constexpr int32_t kEventsVersion = 2;         // (1)

constexpr const char* kLocalhostServer = "localhost";
constexpr uint32_t kLocalhostPort = 8080;
constexpr int32_t kLocalhostType = 3;
constexpr int32_t kDevelopmentType = 0;
constexpr int32_t kMainType = 1;

// Provider ids in the order the registry is filled; only the platform account has a session hook.
constexpr int32_t kProviderOrder[] = {kAccountProviderId, 2, 3, kPlatformAccountProviderId};

// Create picks one of these two by the connection it finds.
constexpr int32_t kStartModeOnline = 2;
constexpr int32_t kStartModeOffline = 1;

// Receipts, tokens and player data must not travel in the clear beyond this machine.
bool IsBridgeLoopbackHost(const std::string& host)
{
    // The name is compared exactly, so another spelling such as "LOCALHOST" does not count as this
    // machine and gets a secure connection.
    if (host == kLocalhostServer)
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // Only ::1 passes. Text that is neither an IPv4 nor an IPv6 address fails to parse and counts
    // as remote.
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

Nimbrel::Context::Server* MakeBridgeServer(const std::string& host, uint32_t port, int32_t type, bool secure)
{
    auto* server = new Nimbrel::Context::Server(host, port, type);
    // The setting can only add security, not remove it for a remote host: a remote server
    // configured as not secure is still made secure, and only a loopback one may stay plain.
    server->SetSecure(secure || !IsBridgeLoopbackHost(host));
    return server;
}
}

// Both are defined here, where the client's and the bridge's classes are complete. The header only
// forward-declares them, and the unique_ptr members need the full types to delete what they hold.
Nimbrel_Helper::Services::Services() = default;
Nimbrel_Helper::Services::~Services() = default;

// Creates the client, configures it and makes the commands, but does not start it; that is left to
// StartServices, once a server type is selected. All settings are in place before the commands are
// made, and the commands before their listeners.
Nimbrel_Helper::Nimbrel_Helper(Nimbrel::Platform::IPlatform& platform, const ServicesConfig& config)
    : m_Mode(Mode::Client), m_Services(std::make_unique<Services>()),
      m_KeyedListeners(std::make_unique<KeyedRequestListeners>(*this)),
      m_GeneratedFuel(std::make_unique<AddGeneratedFuelListener>())
{
    StandInLog::Record("Nimbrel_Helper::Nimbrel_Helper(platform)");
    // The state is shared by the whole process, so whatever an earlier bridge or a test left is
    // wiped first. The ended mark is then lowered from its default of true, since OnReconnectTimer
    // reports a silent server only for a session not yet marked as ended.
    NimbrelHelperState::Get() = NimbrelHelperState::State();
    NimbrelHelperState::Get().sessionEnded = false;
    Services& services = *m_Services;
    services.manager = std::make_unique<Nimbrel::Manager>(this, platform);
    Nimbrel::Manager& manager = *services.manager;
    g_BridgeManager = &manager;
    // Borrowed from the manager's utilities, so DestroyServices sets it back to null after the
    // manager is gone.
    m_UtilsHelper = manager.GetUtils()->GetHelper();
    // An empty list leaves the client's own hosts or addresses in force instead of replacing them
    // with nothing.
    if (!config.probeHosts.empty())
        manager.GetUtils()->SetProbeHosts(config.probeHosts);
    if (!config.pingUrls.empty())
        manager.GetUtils()->SetPingUrls(config.pingUrls);

    Nimbrel::Context::Settings& settings = *manager.GetSettings();
    settings.SetRequestTimeout(kRequestTimeoutMs);
    settings.SetKey(config.key);
    settings.SetRetryCount(kRetryCount);
    settings.SetIdleTimeout(kIdleTimeoutMs);
    settings.SetCheckInternetConnection(true);
    settings.SetAppAttestationEnabled(true);
    // The settings get pointers to the blobs, which is why the blobs are released only after the
    // manager is destroyed.
    for (Nimbrel::Context::Blob* blob : NimbrelHelper::Blobs::GetBlobs())
        settings.AddBlob(blob);
    const char* language = Plinth::Language::GetCode(Plinth::Language::GetCurrent(), true);
    // The language code may be null, and an empty text is passed then.
    settings.SetGameLanguage(language ? language : "");
    // The three servers differ by type: 3 for this machine, 0 for development and 1 for main.
    // StartServices asks the settings for one of them by the type set through SetServerType.
    settings.AddServer(MakeBridgeServer(kLocalhostServer, kLocalhostPort, kLocalhostType, false));
    settings.AddServer(MakeBridgeServer(config.development.host, config.development.port, kDevelopmentType,
                                        config.development.secure));
    settings.AddServer(MakeBridgeServer(config.main.host, config.main.port, kMainType, config.main.secure));
    settings.SetEventsVersion(kEventsVersion);
    manager.SetSupportBaseUrl(config.supportBaseUrl);

    services.keepFirstNames.assign(std::begin(kKeepFirstNames), std::end(kKeepFirstNames));
    services.hooks = UpdateHooks::Create();
    // Must come before RegisterListeners, which uses the commands without testing whether they
    // were made.
    MakeCommands();
    RegisterListeners();
}

// Steps 7 to 17 of the set-up: the client's commands first, then the game's, each followed by what
// hears its replies.
void Nimbrel_Helper::MakeCommands()
{
    Services& services = *m_Services;
    Nimbrel::Manager* manager = services.manager.get();
    InitPlayerIdentifiers();
    services.buyCommand = std::make_unique<Nimbrel::Commands::Buy>(manager);
    services.refreshCommand = std::make_unique<Nimbrel::Commands::Refresh>(manager);
    services.leaderboardCommand = std::make_unique<Nimbrel::Commands::GetLeaderboard>(manager);
    // The manager's own command, so the bridge only points to it and does not delete it. It may be
    // null, which RegisterListeners allows for.
    services.deactivateCommand = manager->GetCommand<Nimbrel::Commands::Deactivate>();
    // These two are held by shared pointers outside the command list, so GetCommandNames has to
    // add their names itself.
    services.unlimitedFuelCommand = std::make_shared<BaseCommand>(manager, kUnlimitedFuelCommand);
    services.debugPurchaseCommand = std::make_shared<BaseCommand>(manager, kDebugPurchaseCommand);
    services.commandsByName[kUnlimitedFuelCommand] = services.unlimitedFuelCommand.get();
    services.commandsByName[kDebugPurchaseCommand] = services.debugPurchaseCommand.get();
    for (const BridgeCommandRow& row : kBridgeCommandTable) {
        std::unique_ptr<BaseCommand> command;
        if (row.kind == BridgeCommandKind::Achievement)
            command = std::make_unique<AchievementUpdateCommand>(manager, row.name);
        else if (row.kind == BridgeCommandKind::TaskUpdate)
            command = std::make_unique<TaskUpdateCommand>(manager, row.name);
        else
            command = std::make_unique<BaseCommand>(manager, row.name, row.allowDuplicates);
        // The raw pointer is taken before the move. It stays valid, because moving a unique_ptr
        // into the vector, or growing the vector, does not move the command itself. Names must be
        // unique in the table: a second row of the same name would replace the first in the map.
        services.commandsByName[row.name] = command.get();
        services.commands.push_back(std::move(command));
    }
    // Made last, so its name also comes last in GetCommandNames.
    auto adConfig = std::make_unique<BaseCommand>(manager, kAdRemoteConfigCommand);
    services.commandsByName[kAdRemoteConfigCommand] = adConfig.get();
    services.commands.push_back(std::move(adConfig));
}

// Connects the commands' replies to their handlers. The callbacks capture the bridge and look its
// members up only when a reply comes, so the bridge must outlive the client that calls them.
void Nimbrel_Helper::RegisterListeners()
{
    Services& services = *m_Services;
    Nimbrel::Manager& manager = *services.manager;
    constexpr bool kKept = false;
    // The client provides this command itself; if it has none, the session's outcome is simply not
    // heard here.
    if (auto* open = manager.GetCommand<Nimbrel::Commands::OpenSession>()) {
        open->GetFailCallbacks().Add(
            [this](Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error) {
                OnOpenSessionFailure(response, error);
            },
            kKept);
        open->GetSuccessCallbacks().Add(
            [this](Nimbrel::Utils::ResponseData* response) { OnOpenSessionSuccess(response); }, kKept);
    }
    RegisterModuleHandlers();
    if (services.deactivateCommand) {
        services.deactivateCommand->GetSuccessCallbacks().Add(
            [this](Nimbrel::Utils::ResponseData* response) { OnDeactivateSuccess(response); }, kKept);
        services.deactivateCommand->GetFailCallbacks().Add(
            [this](Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error) {
                OnDeactivateFailure(response, error);
            },
            kKept);
    }
    // Made before the buy callbacks are added, since they call it without a test.
    services.buyListener = std::make_unique<BuyInAppCommandListener>(*this);
    services.buyCommand->GetSuccessCallbacks().Add(
        [this](Nimbrel::Utils::ResponseData* response) { m_Services->buyListener->OnBuySucceeded(response); },
        kKept);
    services.buyCommand->GetFailCallbacks().Add(
        [this](Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error) {
            m_Services->buyListener->OnBuyFailed(response, error);
        },
        kKept);
    services.commandsByName.at(kGeneratedFuelCommand)
        ->GetSuccessCallbacks()
        .Add([this](Nimbrel::Utils::ResponseData* response) { m_GeneratedFuel->OnReply(response); }, kKept);
    // The name is added by MakeCommands; at throws if it is missing, so a lost registration shows
    // at construction and not as a reply nobody hears.
    BaseCommand* adConfig = services.commandsByName.at(kAdRemoteConfigCommand);
    adConfig->GetSuccessCallbacks().Add(
        [this](Nimbrel::Utils::ResponseData* response) { OnAdConfigSuccess(response); }, kKept);
    adConfig->GetFailCallbacks().Add(
        [this](Nimbrel::Utils::ResponseData* response, Nimbrel::Context::Error* error) {
            OnAdConfigFailure(response, error);
        },
        kKept);
    RegisterKeyedListeners();
    RegisterCommandListeners();
}

// Fills the registry with one record per provider. Each first gets do-nothing operations, so a
// provider that lacks one can still be called: an empty std::function would throw.
// SetPlayerIdentifierOperations then puts the provider's own in their place.
void Nimbrel_Helper::InitPlayerIdentifiers()
{
    if (!m_Services)
        return;
    for (const int32_t id : kProviderOrder) {
        auto record = std::make_unique<PlayerIdentifier>();
        record->providerId = id;
        // True for id 4 only; RunSessionHooks passes over the other records.
        record->wantsSessionHook = id == kPlatformAccountProviderId;
        record->isLoggedIn = [] { return false; };
        record->login = [] {};
        record->logout = [] {};
        record->getId = [] { return std::string(); };
        record->setId = [](const std::string&) {};
        record->resumeHook = [] {};
        record->sessionHook = [] {};
        SetPlayerIdentifierOperations(*this, *record);
        m_Services->playerIdentifiers[id] = std::move(record);
    }
}

// True only while DestroyServices is running. Once the services are gone it answers false again,
// as it does for a bridge without a client.
bool Nimbrel_Helper::IsShuttingDown() const
{
    return m_Services && m_Services->shuttingDown;
}

// The order matters: the reward maps while the client stands, the client before the blobs and the
// commands, whose names its unsent batches still read as it goes.
void Nimbrel_Helper::DestroyServices()
{
    Services& services = *m_Services;
    // Raised before anything is taken down, so that whatever is called during the teardown can
    // already see it through IsShuttingDown.
    services.shuttingDown = true;
    if (NimbrelRewardManager* rewards = Manager::Find<NimbrelRewardManager>()) {
        rewards->ClearRewards();
        rewards->ClearDailyRewards();
    }
    // The held events are the client's contexts, which go with it.
    if (NimbrelEventManager* events = Manager::Find<NimbrelEventManager>())
        events->Clear();
    // The hooks call back into the bridge, the reconnect timer among them, so they go before the
    // client that they use.
    services.hooks.reset();
    // The view was built on the plugin and the plugin on the manager, so each goes before what it
    // stands on.
    services.accountView.reset();
    services.accountPlugin.reset();
    // Cleared only if it still points to this bridge's manager; one set through SetManager is left
    // to its owner.
    if (g_BridgeManager == services.manager.get())
        g_BridgeManager = nullptr;
    services.manager.reset();
    // The mirrored blobs copied their context from the manager.
    NimbrelHelper::Blobs::Release();
    // The map holds plain pointers into the commands, so it is emptied before the commands are
    // deleted.
    services.commandsByName.clear();
    services.commands.clear();
    services.buyCommand.reset();
    services.refreshCommand.reset();
    services.leaderboardCommand.reset();
    services.unlimitedFuelCommand.reset();
    services.debugPurchaseCommand.reset();
    m_UtilsHelper = nullptr;
    // Last, because the steps above still use the reference to it. Deferred entries that were
    // never sent go with it; their command pointers are not followed.
    m_Services.reset();
}

// Returns whether the device is online, not whether a bridge was made: the bridge is built in both
// cases. A further call keeps the existing one and ignores its arguments, but checks the
// connection and sets the start mode again.
bool Nimbrel_Helper::Create(Nimbrel::Platform::IPlatform& platform, const ServicesConfig& config)
{
    if (!g_BridgeInstance) {
        g_BridgeInstance = new Nimbrel_Helper(platform, config);
        g_BridgeCreated = true;
    }
    const bool online = IsInternetConnected();
    g_BridgeStartMode = online ? kStartModeOnline : kStartModeOffline;
    return online;
}

// Does nothing without a bridge from Create, so a second call is harmless. The pointer is reset
// only after the delete, so GetInstance still answers while the destructor runs.
void Nimbrel_Helper::Destroy()
{
    if (!g_BridgeCreated)
        return;
    g_BridgeCreated = false;
    delete g_BridgeInstance;
    g_BridgeInstance = nullptr;
}

Nimbrel_Helper* Nimbrel_Helper::GetInstance()
{
    return g_BridgeInstance;
}

// Neither deletes the previous bridge nor takes over the new one; the caller keeps ownership, and
// Destroy acts only after Create has made a bridge.
void Nimbrel_Helper::SetInstance(Nimbrel_Helper* instance)
{
    g_BridgeInstance = instance;
}

Nimbrel::Manager* Nimbrel_Helper::GetManager()
{
    return g_BridgeManager;
}

void Nimbrel_Helper::SetManager(Nimbrel::Manager* manager)
{
    g_BridgeManager = manager;
}

void Nimbrel_Helper::SetServerType(int32_t type)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::SetServerType", type));
    g_BridgeServerType = type;
}

int32_t Nimbrel_Helper::GetServerType()
{
    return g_BridgeServerType;
}

int32_t Nimbrel_Helper::GetStartMode()
{
    return g_BridgeStartMode;
}

// Gives 0, that is UTC, when there is no bridge or no client helper to ask.
int32_t Nimbrel_Helper::GetUtcOffsetMinutes()
{
    const Nimbrel_Helper* bridge = GetInstance();
    const Nimbrel::Utils::UtilsHelper* helper = bridge ? bridge->GetUtilsHelper() : nullptr;
    return helper ? helper->GetTimeZoneOffset() : 0;
}

// Shifts the server time by the device's zone, so the result is for local calendar questions and
// not a real timestamp. An offset of 120 minutes adds 7,200,000 ms, and one of -300 takes away
// 18,000,000.
int64_t Nimbrel_Helper::GetLocalServerTimeMs()
{
    constexpr int64_t kMsPerMinute = 60000;
    return GetServerTimeMs() + static_cast<int64_t>(GetUtcOffsetMinutes()) * kMsPerMinute;
}

// Null for an unknown name or without a client. Only the commands made under a name are found, not
// the client's buy, refresh and leaderboard commands. The pointer belongs to the bridge and is
// valid until DestroyServices.
BaseCommand* Nimbrel_Helper::GetCommand(const std::string& name) const
{
    if (!m_Services)
        return nullptr;
    const auto found = m_Services->commandsByName.find(name);
    return found != m_Services->commandsByName.end() ? found->second : nullptr;
}

std::vector<std::string> Nimbrel_Helper::GetCommandNames() const
{
    std::vector<std::string> names;
    if (!m_Services)
        return names;
    // The two shared commands come first, as they were made first, followed by the table in its
    // order and the ad config. Without a client the list is empty.
    names = {kUnlimitedFuelCommand, kDebugPurchaseCommand};
    for (const auto& command : m_Services->commands)
        names.push_back(command->GetName());
    return names;
}
}

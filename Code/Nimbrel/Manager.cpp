// The client manager: construction and destruction orders, the life cycle, Send and the support
// address.
#include "Nimbrel/Manager.h"
#include "Nimbrel/ManagerListener.h"

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Commands/Buy.h"
#include "Nimbrel/Commands/ClaimReward.h"
#include "Nimbrel/Commands/CloseSession.h"
#include "Nimbrel/Commands/Deactivate.h"
#include "Nimbrel/Commands/GetFriends.h"
#include "Nimbrel/Commands/GetLeaderboard.h"
#include "Nimbrel/Commands/GetPrices.h"
#include "Nimbrel/Commands/GetSubscriptions.h"
#include "Nimbrel/Commands/HandleEvent.h"
#include "Nimbrel/Commands/HandleMessage.h"
#include "Nimbrel/Commands/ImpersonationResponse.h"
#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Commands/Refresh.h"
#include "Nimbrel/Commands/RegisterLeaderboard.h"
#include "Nimbrel/Commands/ReportCrash.h"
#include "Nimbrel/Commands/ReportLogs.h"
#include "Nimbrel/Commands/RequestImpersonation.h"
#include "Nimbrel/Commands/Reset.h"
#include "Nimbrel/Commands/SendRewardTo.h"
#include "Nimbrel/Commands/Subscribe.h"
#include "Nimbrel/Commands/SyncFirebaseConfig.h"
#include "Nimbrel/Commands/Unsubscribe.h"
#include "Nimbrel/Commands/UpdateDLC.h"
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionState.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Modules/BaseModule.h"
#include "Nimbrel/Modules/DLC.h"
#include "Nimbrel/Modules/Event.h"
#include "Nimbrel/Modules/Interstitial.h"
#include "Nimbrel/Modules/Leaderboard.h"
#include "Nimbrel/Modules/Message.h"
#include "Nimbrel/Modules/Offer.h"
#include "Nimbrel/Modules/Reward.h"
#include "Nimbrel/Modules/UpdateData.h"
#include "Nimbrel/Modules/Warning.h"
#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Plugins/HarbrookId/Commands/Login.h"
#include "Nimbrel/Plugins/HarbrookId/Commands/PromoAppsLink.h"
#include "Nimbrel/Plugins/HarbrookId/HarbrookIdViewController.h"
#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Subscriptions/ImpersonationRequest.h"
#include "Nimbrel/Subscriptions/ImpersonationStatus.h"
#include "Nimbrel/Subscriptions/SubscriptionManager.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/ResponseBuilder.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Nimbrel
{
namespace
{
constexpr const char* kConversionEmailKey = "Nimbrel::MGADSC::EMAIL";
constexpr const char* kLoginEmailKey = "Nimbrel::LOGIN::EMAIL";
constexpr int kConsoleVerbosity = 1;

enum class CommandClass
{
    Plain,
    OpenSession,
    ClaimReward,
    CloseSession,
    Refresh,
    Buy,
    GetFriends,
    HandleMessage,
    SendRewardTo,
    UpdateDLC,
    Deactivate,
    Login,
    PromoAppsLink,
    Subscribe,
    Unsubscribe,
    RequestImpersonation,
    ImpersonationResponse,
    GetSubscriptions,
    RegisterLeaderboard,
    GetLeaderboard,
    Reset,
    ReportLogs,
    ReportCrash,
    GetPrices,
    SyncFirebaseConfig,
    HandleEvent,
};

struct CommandEntry
{
    const char* name;
    int allowDuplicates;
    CommandClass kind;
};

// Registration order matters: replies and requests reach the commands' owners in this order. Until a
// command's own class lands, a plain command with its wire name and rules holds the slot. No
// registered command is restorable.
const CommandEntry kCommands[] = {
    {"reg-lboard", 1, CommandClass::RegisterLeaderboard},
    {"get-lboard", 1, CommandClass::GetLeaderboard},
    {"open-session", 1, CommandClass::OpenSession},
    {"close-session", 1, CommandClass::CloseSession},
    {"refresh", 0, CommandClass::Refresh},
    {"room-create", 1, CommandClass::Plain},
    {"room-history", 1, CommandClass::Plain},
    {"room-add", 1, CommandClass::Plain},
    {"room-leave", 1, CommandClass::Plain},
    {"room-list", 1, CommandClass::Plain},
    {"room-members", 1, CommandClass::Plain},
    {"room-remove", 1, CommandClass::Plain},
    {"room-roles", 1, CommandClass::Plain},
    {"room-set-member-name", 1, CommandClass::Plain},
    {"room-set-member-role", 1, CommandClass::Plain},
    {"room-set-title", 1, CommandClass::Plain},
    {"room-status", 1, CommandClass::Plain},
    {"message-send", 1, CommandClass::Plain},
    {"impersonation-request", 1, CommandClass::RequestImpersonation},
    {"impersonation-response", 1, CommandClass::ImpersonationResponse},
    {"harbrook-id-login", 0, CommandClass::Login},
    {"harbrook-id-login-verify", 0, CommandClass::Plain},
    {"harbrook-id-rid-verify", 0, CommandClass::Plain},
    {"harbrook-id-profile-suggest", 0, CommandClass::Plain},
    {"harbrook-id-profile-get", 0, CommandClass::Plain},
    {"harbrook-id-profile-set", 0, CommandClass::Plain},
    {"harbrook-id-account-delete", 0, CommandClass::Plain},
    {"harbrook-id-promo-apps-link", 0, CommandClass::PromoAppsLink},
    {"buy", 1, CommandClass::Buy},
    {"get-subscriptions", 0, CommandClass::GetSubscriptions},
    {"handle-event", 1, CommandClass::HandleEvent},
    {"claim-reward", 1, CommandClass::ClaimReward},
    {"reset", 1, CommandClass::Reset},
    {"get-friends", 1, CommandClass::GetFriends},
    {"handle-msg", 1, CommandClass::HandleMessage},
    {"report-logs", 1, CommandClass::ReportLogs},
    {"send-reward-to", 1, CommandClass::SendRewardTo},
    {"update-dlc", 1, CommandClass::UpdateDLC},
    {"report-crash", 1, CommandClass::ReportCrash},
    {"get-prices", 1, CommandClass::GetPrices},
    {"deactivate", 1, CommandClass::Deactivate},
    {"sync-firebase-config", 1, CommandClass::SyncFirebaseConfig},
    {"subscribe", 1, CommandClass::Subscribe},
    {"unsubscribe", 1, CommandClass::Unsubscribe},
};
const char* const kAdsCommands[] = {"ss", "fp", "pl", "invite", "appsWall", "err", "DLC"};
// The chat's channels, after the two impersonation channels; their own classes come with the chat.
const char* const kChatSubscriptions[] = {"discover-player-rooms", "watch-room"};

Commands::BaseCommand* MakeCommand(const CommandEntry& entry)
{
    switch (entry.kind) {
    case CommandClass::OpenSession:
        return new Commands::OpenSession(nullptr);
    case CommandClass::Login:
        return new Plugins::HarbrookId::Commands::Login(nullptr);
    case CommandClass::PromoAppsLink:
        return new Plugins::HarbrookId::Commands::PromoAppsLink(nullptr);
    case CommandClass::Subscribe:
        return new Commands::Subscribe(nullptr);
    case CommandClass::Unsubscribe:
        return new Commands::Unsubscribe(nullptr);
    case CommandClass::RequestImpersonation:
        return new Commands::RequestImpersonation(nullptr);
    case CommandClass::ImpersonationResponse:
        return new Commands::ImpersonationResponse(nullptr);
    case CommandClass::GetSubscriptions:
        return new Commands::GetSubscriptions(nullptr);
    case CommandClass::CloseSession:
        return new Commands::CloseSession(nullptr);
    case CommandClass::Refresh:
        return new Commands::Refresh(nullptr);
    case CommandClass::Buy:
        return new Commands::Buy(nullptr);
    case CommandClass::GetFriends:
        return new Commands::GetFriends(nullptr);
    case CommandClass::HandleMessage:
        return new Commands::HandleMessage(nullptr);
    case CommandClass::SendRewardTo:
        return new Commands::SendRewardTo(nullptr);
    case CommandClass::UpdateDLC:
        return new Commands::UpdateDLC(nullptr);
    case CommandClass::Deactivate:
        return new Commands::Deactivate(nullptr);
    case CommandClass::ClaimReward:
        return new Commands::ClaimReward(nullptr);
    case CommandClass::RegisterLeaderboard:
        return new Commands::RegisterLeaderboard(nullptr);
    case CommandClass::GetLeaderboard:
        return new Commands::GetLeaderboard(nullptr);
    case CommandClass::Reset:
        return new Commands::Reset(nullptr);
    case CommandClass::ReportLogs:
        return new Commands::ReportLogs(nullptr);
    case CommandClass::ReportCrash:
        return new Commands::ReportCrash(nullptr);
    case CommandClass::GetPrices:
        return new Commands::GetPrices(nullptr);
    case CommandClass::SyncFirebaseConfig:
        return new Commands::SyncFirebaseConfig(nullptr);
    case CommandClass::HandleEvent:
        return new Commands::HandleEvent(nullptr);
    case CommandClass::Plain:
        break;
    }
    return new Commands::BaseCommand(nullptr, entry.name, entry.allowDuplicates, 0);
}

// The operating-system name and platform id of the support address, by the settings' platform.
bool SupportPlatform(int platform, const Context::Settings& settings, bool isPhone, std::string& osName,
                     std::string& platformId)
{
    switch (platform) {
    case Context::Settings::Android:
        osName = "Android";
        platformId = settings.GetStore() == "huawei" ? "13" : "9";
        return true;
    case Context::Settings::iOS:
        osName = "iOS";
        platformId = isPhone ? "8" : "5";
        return true;
    case Context::Settings::MacOS:
        osName = "Mac OS", platformId = "3";
        return true;
    case Context::Settings::WindowsStore:
        osName = "Windows Store", platformId = "10";
        return true;
    case Context::Settings::WindowsPhone:
        osName = "Windows Phone", platformId = "21";
        return true;
    case Context::Settings::Amazon:
        osName = "Amazon", platformId = "11";
        return true;
    case Context::Settings::PC:
        osName = "PC", platformId = "1";
        return true;
    case 9:
        return false;
    default:
        return true;
    }
}
}

Manager::Manager(ManagerListener* listener, Platform::IPlatform& platform) : Object(nullptr)
{
    m_Holder = new Utils::RequestBuildersHolder(this);
    curl_global_init(CURL_GLOBAL_ALL);
    m_Manager = this;
    m_Listener = listener;
    m_Settings = new Context::Settings(nullptr);
    m_DLC = new Context::DLC(nullptr);
    m_Utils = new Utils::Utils(nullptr, platform);
    m_Session = new Context::Session(nullptr, m_Holder);
    m_SubscriptionManager = new Subscriptions::SubscriptionManager(nullptr);
    m_Console = new Utils::BaseConsole(nullptr, kConsoleVerbosity);

    RegisterCommands();
    m_Subscriptions.push_back(new Subscriptions::ImpersonationRequest(m_SubscriptionManager));
    m_Subscriptions.push_back(new Subscriptions::ImpersonationStatus(m_SubscriptionManager));
    for (const char* channel : kChatSubscriptions)
        m_Subscriptions.push_back(new Subscriptions::BaseSubscription(m_SubscriptionManager, channel));
    RegisterModules();

    for (Commands::BaseCommand* command : m_Commands)
        command->Setup(this);
    for (Subscriptions::BaseSubscription* subscription : m_Subscriptions)
        subscription->Setup(this);
    for (Modules::BaseModule* module : m_Modules)
        module->Setup(this);
    m_Settings->Setup(this);
    m_DLC->Setup(this);
    m_Utils->Setup(this);
    m_Session->Setup(this);
    m_Console->Setup(this);
    m_SubscriptionManager->Setup(this);

    m_PreOpenBuilder = new Utils::RequestBuilder(this, 0.0f);
    m_Session->GetStateListeners().Add([this](Context::SessionState state) { OnSessionStateChanged(state); },
                                       false);
    m_Session->GetRequestSenderListeners().Add(
        [this](Utils::RequestSender* sender) {
            if (m_Listener != nullptr)
                m_Listener->OnRequestSenderReady(sender);
        },
        false);
    m_StartListeners.Add([this] { m_Settings->Load(); }, false);
    m_StartListeners.Add([this] { m_DLC->Start(); }, false);
    m_StartListeners.Add(
        [this] {
            for (Modules::BaseModule* module : m_Modules)
                module->Init();
        },
        false);
    m_StartListeners.Add([this] { m_Utils->GetHelper()->Init(); }, false);
    if (auto* login = GetCommand<Plugins::HarbrookId::Commands::Login>()) {
        login->GetSuccessCallbacks().Add(
            [this](Utils::ResponseData* response) { OnAccountLogin(response->GetResult()); }, false);
    }
    SetConversionEmail(m_Utils->GetStoredString(kLoginEmailKey));
    m_Utils->MoveDLCFolder();
}

void Manager::RegisterCommands()
{
    for (const CommandEntry& entry : kCommands)
        m_Commands.push_back(MakeCommand(entry));
    for (const char* name : kAdsCommands)
        m_Commands.push_back(new Commands::BaseCommand(nullptr, (std::string("ads-") + name).c_str(), 1, 0));
}

void Manager::RegisterModules()
{
    // Every reply reaches the modules in this order.
    m_Modules = {
        new Modules::UpdateData(nullptr),  new Modules::DLC(nullptr),     new Modules::Event(nullptr),
        new Modules::Leaderboard(nullptr), new Modules::Message(nullptr), new Modules::Offer(nullptr),
        new Modules::Reward(nullptr),      new Modules::Warning(nullptr), new Modules::Interstitial(nullptr)};
}

Manager::~Manager()
{
    Plugins::HarbrookId::HarbrookIdViewController::instance().terminate();
    m_Started = false;
    // Downloads report to the content context, and the request threads call into the session's
    // sender: all of them end before those go.
    Utils::Utils::CancelAllTransfers();
    m_Utils->WaitForTransfers();
    delete m_Session;
    m_Session = nullptr;
    // The pre-open and held builders may still wait in the holder, which owns what it lists: delete
    // each once.
    std::vector<Utils::RequestBuilder*> waiting = m_Holder->TakeBuilders(false);
    for (Utils::RequestBuilder* builder : m_HeldBuilders) {
        if (std::find(waiting.begin(), waiting.end(), builder) == waiting.end())
            waiting.push_back(builder);
    }
    m_HeldBuilders.clear();
    if (std::find(waiting.begin(), waiting.end(), m_PreOpenBuilder) == waiting.end())
        waiting.push_back(m_PreOpenBuilder);
    for (Utils::RequestBuilder* builder : waiting)
        delete builder;
    m_PreOpenBuilder = nullptr;
    delete m_Holder;
    m_Holder = nullptr;
    // Before the platform services: the content context's unpacking threads read the storage path.
    delete m_DLC;
    m_DLC = nullptr;
    delete m_Utils;
    m_Utils = nullptr;
    delete m_Settings;
    m_Settings = nullptr;
    delete m_Console;
    m_Console = nullptr;
    delete m_SubscriptionManager;
    m_SubscriptionManager = nullptr;
    curl_global_cleanup();
    for (Commands::BaseCommand* command : m_Commands)
        delete command;
    for (Modules::BaseModule* module : m_Modules)
        delete module;
    for (Subscriptions::BaseSubscription* subscription : m_Subscriptions)
        delete subscription;
}

bool Manager::Start(Context::Server* server)
{
    if (server == nullptr) {
        GetConsole()->Log(Utils::BaseConsole::Warning, "Manager::Start('<red>null</>') ");
        return false;
    }
    if (m_Started) {
        GetConsole()->Log(
            Utils::BaseConsole::Error,
            "Manager::Start('<red>failed</>', 'Failed to initialize manager or start session')");
        return false;
    }
    m_Started = true;
    m_Server = server;
    m_StartListeners.Fire();
    if (!m_Session->Start(server)) {
        GetConsole()->Log(
            Utils::BaseConsole::Error,
            "Manager::Start('<red>failed</>', 'Failed to initialize manager or start session')");
        return false;
    }
    GetConsole()->Log(Utils::BaseConsole::Console, "Manager::Start('<green>%s</>', '<green>%s</>')",
                      server->GetUrl().c_str(), kClientVersion);
    if (m_Settings->IsAppAttestationEnabled())
        m_Utils->RegisterForFirebaseAppCheck();
    return true;
}

void Manager::Update(float dt)
{
    if (!m_Paused)
        m_UpdateListeners.Fire(dt);
    m_DispatchQueue.Fire(this);
    m_Utils->SweepFinishedTransfers();
}

void Manager::OnPause()
{
    if (m_Paused) {
        GetConsole()->Log(Utils::BaseConsole::Error,
                          "Manager::OnPause('<red>Manager::OnResume() not called</>')");
        return;
    }
    m_Paused = true;
    m_PauseListeners.Fire();
    // The device's own clock: the server-corrected one runs on the uptime, which may stand still
    // while the device sleeps.
    m_PauseTime = m_Utils->GetHelper()->GetTimestamp(true);
}

void Manager::OnResume()
{
    if (!m_Paused) {
        GetConsole()->Log(Utils::BaseConsole::Error,
                          "Manager::OnResume('<red>Manager::OnPause() not called</>')");
        return;
    }
    m_Paused = false;
    m_ResumeListeners.Fire();
    const int32_t idleTimeout = m_Settings->GetIdleTimeout();
    if (idleTimeout == -1 || m_PauseTime == 0)
        return;
    // Unsigned on purpose: a clock that went back counts as a very long pause.
    const uint64_t elapsed = m_Utils->GetHelper()->GetTimestamp(true) - m_PauseTime;
    m_PauseTime = 0;
    if (elapsed >= static_cast<uint64_t>(idleTimeout))
        m_Session->Reopen(false);
}

int Manager::Send(Commands::BaseCommand* command, const nlohmann::json& data, void* listener, bool now)
{
    Context::Session& session = *m_Session;
    if (session.IsReopenPending()) {
        GetConsole()->Log(Utils::BaseConsole::Error,
                          "Manager::Send('<red>Cannot send, reopen pending..</>')");
        return 0;
    }
    const nlohmann::json* payload = data.is_object() ? &data : nullptr;
    const int32_t limit = m_Settings->GetMaxCommandsPerBatch();
    bool sendAtOnce = false;
    try {
        if (session.GetState() == Context::SessionState::Opened) {
            Utils::RequestBuilder* batch = session.GetRequestBuilder();
            batch->AddCommand(command, payload, listener);
            sendAtOnce = (!now && limit != 0 && batch->GetCommandCount() >= static_cast<size_t>(limit)) ||
                         command->GetName() == "close-session";
        } else {
            // Before the first open, and while a session that was open is not open now, commands wait
            // in the holder for the next open rather than being lost.
            Utils::RequestBuilder*& batch = m_OpenedOnce ? m_HeldBuilder : m_PreOpenBuilder;
            if (batch == nullptr)
                batch = new Utils::RequestBuilder(this, 0.0f);
            batch->AddCommand(command, payload, listener);
            m_Holder->AddBuilder(batch);
            if (m_OpenedOnce &&
                std::find(m_HeldBuilders.begin(), m_HeldBuilders.end(), batch) == m_HeldBuilders.end())
                m_HeldBuilders.push_back(batch);
            if (limit != 0 && batch->GetCommandCount() >= static_cast<size_t>(limit))
                batch = m_OpenedOnce ? nullptr : new Utils::RequestBuilder(this, 0.0f);
        }
    } catch (const nlohmann::json::type_error& error) {
        // Nothing was added: the server must never get the payload altered.
        GetConsole()->Log(Utils::BaseConsole::Error, "Manager::Send('<red>%s: %s</>')",
                          command->GetName().c_str(), error.what());
        RefuseCommand(command, listener, error.what());
        return 0;
    }
    Utils::RequestSender* sender = session.GetRequestSender();
    // Not while restoring: a save then would erase the stored documents not yet restored.
    if (command->IsRestorable() != 0 && sender != nullptr)
        sender->GetStateSaver().RequestSave(0);
    if (sendAtOnce)
        return session.Send(0) ? 1 : 0;
    if (now && session.GetState() == Context::SessionState::Opened)
        return session.Send(static_cast<uint64_t>(std::max(0, m_Settings->GetSendDelay()))) ? 1 : 0;
    return 0;
}

void Manager::RefuseCommand(Commands::BaseCommand* command, void* listener, const std::string& message)
{
    Utils::RequestData refused;
    const nlohmann::json nothing = nlohmann::json::object();
    refused.AddCommand(command, &nothing, listener);
    // No server saw it: the session and the sender take no outcome from it.
    auto response = std::make_shared<Utils::ResponseBuilder>(this, nullptr);
    response->BuildFailure(refused, Context::Error::JsonMalformed, message);
    response->SetApplyServerFields(false);
    Dispatch([response](Object*) { response->Process(); });
}

void Manager::OnSessionStateChanged(Context::SessionState state)
{
    Utils::RequestSender* sender = m_Session->GetRequestSender();
    if (state == Context::SessionState::PlayerChanged) {
        // What was held for the previous player is not sent for the next one.
        std::vector<Utils::RequestBuilder*> kept;
        for (Utils::RequestBuilder* builder : m_Holder->TakeBuilders(false)) {
            if (std::find(m_HeldBuilders.begin(), m_HeldBuilders.end(), builder) == m_HeldBuilders.end())
                kept.push_back(builder);
        }
        for (Utils::RequestBuilder* builder : kept)
            m_Holder->AddBuilder(builder);
        for (Utils::RequestBuilder* builder : m_HeldBuilders) {
            if (sender != nullptr)
                sender->CancelBuilder(builder);
            else
                delete builder;
        }
        m_HeldBuilders.clear();
        m_HeldBuilder = nullptr;
        return;
    }
    if (state != Context::SessionState::Opened || sender == nullptr)
        return;
    for (Utils::RequestBuilder* builder : m_Holder->TakeBuilders(false)) {
        if (builder == m_PreOpenBuilder || builder == m_HeldBuilder)
            continue;
        if (builder->GetCommandCount() != 0)
            sender->AddRequestBuilder(builder);
        else
            delete builder;
    }
    for (Utils::RequestBuilder** batch : {&m_PreOpenBuilder, &m_HeldBuilder}) {
        if (*batch != nullptr && (*batch)->GetCommandCount() != 0) {
            sender->AddRequestBuilder(*batch);
            *batch = nullptr;
        }
    }
    m_HeldBuilders.clear();
    if (m_PreOpenBuilder == nullptr)
        m_PreOpenBuilder = new Utils::RequestBuilder(this, 0.0f);
    m_OpenedOnce = true;
}

Utils::RequestBuilder* Manager::GetCurrentRequestBuilder()
{
    if (m_Session->GetState() == Context::SessionState::Opened)
        return m_Session->GetRequestBuilder();
    Utils::RequestBuilder*& batch = m_OpenedOnce ? m_HeldBuilder : m_PreOpenBuilder;
    if (batch == nullptr)
        batch = new Utils::RequestBuilder(this, 0.0f);
    m_Holder->AddBuilder(batch);
    if (m_OpenedOnce &&
        std::find(m_HeldBuilders.begin(), m_HeldBuilders.end(), batch) == m_HeldBuilders.end())
        m_HeldBuilders.push_back(batch);
    return batch;
}

void Manager::Dispatch(const std::function<void(Object*)>& callback)
{
    m_DispatchQueue.Add(callback, true);
}

void Manager::AddUserData(Utils::NimbrelUserData* userData)
{
    std::lock_guard<std::mutex> lock(m_UserDataMutex);
    m_UserData.insert(userData);
}

void Manager::RemoveUserData(Utils::NimbrelUserData* userData)
{
    std::lock_guard<std::mutex> lock(m_UserDataMutex);
    m_UserData.erase(userData);
}

bool Manager::HasUserData(Utils::NimbrelUserData* userData) const
{
    std::lock_guard<std::mutex> lock(m_UserDataMutex);
    return m_UserData.count(userData) != 0;
}

std::string Manager::GetSupportUrl(int gameId, const std::map<std::string, std::string>& extra) const
{
    const Context::Settings& settings = *m_Settings;
    Platform::IPlatform& platform = m_Utils->GetPlatform();
    std::string osName;
    std::string platformId;
    if (!SupportPlatform(settings.GetPlatform(), settings, platform.IsPhone(), osName, platformId)) {
        GetConsole()->Log(Utils::BaseConsole::Error, "Manager::GetSupportUrl('<red>Not implemented</>')");
        return std::string();
    }
    using Utils::UrlEncode;
    std::string url = m_SupportBaseUrl;
    switch (settings.GetPlatform()) {
    case 1:
    case 2:
    case 5:
    case 6:
        url += "m/";
        break;
    default:
        break;
    }
    url += "support?";
    url += "version_id=" +
           UrlEncode(settings.GetGameVersion() + "(" + std::to_string(settings.GetGameBuild()) + ")");
    url += "&device=" + UrlEncode(settings.GetDeviceModel());
    url += "&os=" + UrlEncode(osName + " " + settings.GetOsVersion());
    url += "&game_id=" + std::to_string(gameId);
    url += "&device_id=" + UrlEncode(settings.GetDeviceId());
    url += "&platform_id=" + UrlEncode(platformId);
    if (!settings.GetHarbrookId().empty())
        url += "&harbrook_id=" + UrlEncode(settings.GetHarbrookId());
    if (!settings.GetFacebookId().empty())
        url += "&facebook_id=" + UrlEncode(settings.GetFacebookId());
    if (!settings.GetGameCenterId().empty())
        url += "&gamecenter_id=" + UrlEncode(settings.GetGameCenterId());
    const std::string playerId = m_Session->GetPlayerId(true);
    if (!playerId.empty())
        url += "&player_id=" + UrlEncode(playerId);
    for (const auto& [key, value] : extra)
        url += "&" + UrlEncode(key) + "=" + UrlEncode(value);
    return url;
}

void Manager::SetConversionEmail(const std::string& email)
{
    if (m_Utils->GetStoredString(kConversionEmailKey) == email)
        return;
    if (m_Utils->InitiateOnDeviceConversionMeasurement(email))
        m_Utils->SetStoredString(kConversionEmailKey, email);
}

void Manager::OnAccountLogin(const nlohmann::json& result)
{
    auto email = result.is_object() ? result.find("email") : result.end();
    if (result.is_object() && email != result.end() && email->is_string())
        SetConversionEmail(email->get<std::string>());
}
}

// The interstitial module: the installed-app checks, the apply one update after the last answer,
// the stored copy, the active record's loading and visibility, and its page's action links.
#include "Nimbrel/Modules/Interstitial.h"

#include "Nimbrel/Commands/OpenSession.h"
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Plugins/HarbrookId/Commands/PromoAppsLink.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/JsonText.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/TextFunctions.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/JsonInput.h"
#include "Plinth/StrUtils.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace Nimbrel
{
namespace Modules
{
namespace
{
constexpr const char kInterstitialActionPrefix[] = "https://action.";
constexpr const char kInterstitialInstallPath[] = "/api/1.0/install-interstitial?sid=";
constexpr const char kInterstitialPromoPlayerId[] = "nimbrel_interstitial_spid";
constexpr const char kInterstitialPromoProject[] = "nimbrel_interstitial_sp";

Utils::WebView::Options PageOptions(std::function<bool(const std::string&)> filter)
{
    Utils::WebView::Options options;
    options.transparentBackground = true;
    options.mediaWithoutGesture = true;
    options.urlFilter = std::move(filter);
    return options;
}

// Pages write stray "%" signs; they stay as they are instead of losing the whole parameter.
std::string InterstitialLinkDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const bool escape = text[i] == '%' && i + 2 < text.size() &&
                            Plinth::StrUtils::HexDigitValue(text[i + 1]) >= 0 &&
                            Plinth::StrUtils::HexDigitValue(text[i + 2]) >= 0;
        if (!escape) {
            out += text[i];
            continue;
        }
        out += static_cast<char>(Plinth::StrUtils::HexDigitValue(text[i + 1]) * 16 +
                                 Plinth::StrUtils::HexDigitValue(text[i + 2]));
        i += 2;
    }
    return out;
}

std::string InterstitialLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The host of an address, for a log line that must not carry the rest.
std::string InterstitialUrlHost(const std::string& address)
{
    const size_t start = address.find("://");
    if (start == std::string::npos)
        return std::string();
    const size_t end = address.find_first_of("/?#", start + 3);
    return address.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

const std::string* Text(const nlohmann::json& entry, const char* key)
{
    if (!entry.is_object())
        return nullptr;
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}
}

Interstitial::Interstitial(const Object* owner)
    : FactoryDataModule(owner, "Interstitial", "interstitials", "id"),
      m_WebView(this,
                PageOptions([this](const std::string& address) { return ShouldLoadWebViewUrl(address); }))
{
    factory->AddCreator([this](const nlohmann::json& entry) -> Record* {
        if (m_InstalledApps.count(entry.at("app_id").get<std::string>()) != 0)
            return nullptr;
        return new Record(this, this, entry);
    });
    // A replaced record's old object is gone: the active one follows its id while an apply runs.
    factory->updated.Add(
        [this](Record* record, bool) {
            if (m_Applying && record->GetId() == m_ActiveIdAtApply)
                m_Active = record;
        },
        false);
    m_WebView.GetLoadUrlListeners().Add(
        [this](const std::string& address, Utils::IWebView::LoadUrlState state) {
            OnLoadUrlState(address, state);
        },
        false);
    m_WebView.GetVisibleListeners().Add([this](bool shown) { OnVisibility(shown); }, false);
}

Interstitial::~Interstitial() = default;

void Interstitial::Setup(const Object* source)
{
    FactoryDataModule::Setup(source);
    m_WebView.Setup(this);
    Manager* manager = GetManager();
    m_OpenSession = manager != nullptr ? manager->GetCommand<Commands::OpenSession>() : nullptr;
    m_PromoAppsLink =
        manager != nullptr ? manager->GetCommand<Plugins::HarbrookId::Commands::PromoAppsLink>() : nullptr;
}

void Interstitial::Init()
{
    Utils::Utils* utils = GetUtils();
    if (utils == nullptr)
        return;
    const std::string data = utils->GetStoredString(kDataKey);
    const std::string apps = utils->GetStoredString(kAppsKey);
    if (data.empty() || apps.empty())
        return;
    // Both texts must parse, or nothing is restored, the installed apps included.
    const nlohmann::json installed = Plinth::ParseJson(apps, "the stored installed apps");
    const bool texts =
        installed.is_array() && std::all_of(installed.begin(), installed.end(),
                                            [](const nlohmann::json& app) { return app.is_string(); });
    auto list = std::make_shared<nlohmann::json>(Plinth::ParseJson(data, "the stored interstitials"));
    if (!texts || !list->is_array()) {
        Report("Init", "the stored interstitials or installed apps do not parse, nothing restored");
        return;
    }
    m_InstalledApps.clear();
    for (const nlohmann::json& app : installed)
        m_InstalledApps.insert(app.get<std::string>());
    Dispatch([this, list](Object*) {
        // Like an apply: a record that is active when its id is restored again stays the active one.
        m_Applying = true;
        m_ActiveIdAtApply = m_Active != nullptr ? m_Active->GetId() : std::string();
        AddOrUpdate(*list);
        m_Applying = false;
        m_ActiveIdAtApply.clear();
    });
}

void Interstitial::OnResponse(Utils::ResponseData* response)
{
    const nlohmann::json& data = response->GetRoot();
    auto list = data.is_object() ? data.find(listKey) : data.end();
    if (data.is_object() && list != data.end() && !list->is_null()) {
        if (!list->is_array()) {
            Report("OnResponse",
                   std::string("ignored '") + listKey + "', a " + list->type_name() + " and not a list");
            return;
        }
        m_Pending = *list;
        m_InstalledApps.clear();
        std::set<std::string> asked;
        for (const nlohmann::json& entry : m_Pending) {
            const std::string* appId = Text(entry, "app_id");
            const std::string* scheme = Text(entry, "scheme");
            if (appId == nullptr || scheme == nullptr) {
                Report("OnResponse", "an entry without a text 'app_id' and 'scheme' is not checked");
                continue;
            }
            if (!asked.insert(*appId).second || GetUtils() == nullptr)
                continue;
            ++m_PendingChecks;
            const std::string app = *appId;
            GetUtils()->CanOpenUrlAsync(*scheme, [this, app](bool installed) { OnChecked(app, installed); });
        }
        return;
    }
    if (ShouldClear(response)) {
        CloseActive();
        factory->Clear();
        m_Pending = nullptr;
    }
}

bool Interstitial::ShouldClear(Utils::ResponseData* response)
{
    if (!response->IsOk() || response->GetResultCount() != 1 || m_OpenSession == nullptr ||
        response->GetCommand(0) != m_OpenSession)
        return false;
    const nlohmann::json& data = response->GetRoot();
    return !(data.is_object() && data.contains(listKey));
}

void Interstitial::OnChecked(const std::string& appId, bool installed)
{
    --m_PendingChecks;
    if (installed)
        m_InstalledApps.insert(appId);
    if (m_PendingChecks != 0 || GetManager() == nullptr)
        return;
    // Added while the queue fires: it runs at the queue's next firing. A newer token drops an apply
    // that has not run.
    m_ApplyToken = GetManager()->GetDispatchQueue().AddWeak(
        [this](Object* manager) { ApplyPendingInterstitials(manager); }, true);
}

void Interstitial::ApplyPendingInterstitials(Object*)
{
    if (m_PendingChecks > 0 || m_Pending.is_null())
        return;
    m_Applying = true;
    m_ActiveIdAtApply = m_Active != nullptr ? m_Active->GetId() : std::string();
    std::deque<std::string> accepted;
    for (const nlohmann::json& entry : m_Pending) {
        const std::string* id = Text(entry, "id");
        if (id == nullptr) {
            Report("ApplyPendingInterstitials", "skipped an entry without a text 'id'");
            continue;
        }
        try {
            if (factory->Create(*id, entry, false))
                accepted.push_back(*id);
        } catch (const nlohmann::json::exception& error) {
            Report("ApplyPendingInterstitials", "skipped entry '" + *id + "': " + error.what());
        }
    }
    if (m_Active != nullptr &&
        std::find(accepted.begin(), accepted.end(), m_ActiveIdAtApply) == accepted.end())
        CloseActive();
    RemoveMissing(accepted);
    m_Applying = false;
    m_ActiveIdAtApply.clear();
    if (Utils::Utils* utils = GetUtils()) {
        utils->SetStoredString(kDataKey, Utils::CompactText(m_Pending));
        utils->SetStoredString(kAppsKey, Utils::CompactText(nlohmann::json(m_InstalledApps)));
    }
    m_Pending = nullptr;
}

void Interstitial::CloseActive()
{
    if (m_Active == nullptr)
        return;
    Record* record = m_Active;
    m_Active = nullptr;
    m_CurrentUrl.clear();
    if (m_Visible) {
        m_WebView.Hide();
        m_Visible = false;
        m_VisibilityListeners.Fire(record, false);
    }
    if (m_State != Record::State::None) {
        m_State = Record::State::None;
        m_LoadStateListeners.Fire(record, Record::State::None);
    }
}

void Interstitial::Load(Record* record)
{
    m_ShowWhenLoaded = false;
    if (m_Active != nullptr) {
        if (m_Active->GetId() == record->GetId()) {
            if (m_State == Record::State::Loading || m_State == Record::State::Loaded)
                return;
        } else {
            CloseActive();
        }
    }
    m_ServerIndex = 0;
    m_Active = record;
    LoadNextServer();
}

void Interstitial::LoadNextServer()
{
    if (m_Active == nullptr)
        return;
    const std::vector<std::string> servers = GetDownloadServers();
    if (m_ServerIndex >= 0 && static_cast<size_t>(m_ServerIndex) < servers.size()) {
        m_CurrentUrl = servers[static_cast<size_t>(m_ServerIndex)];
        const std::string& content = m_Active->GetContentUrl();
        if ((m_CurrentUrl.empty() || m_CurrentUrl.back() != '/') &&
            (content.empty() || content.front() != '/'))
            m_CurrentUrl += '/';
        m_CurrentUrl += content;
        m_WebView.Load(m_CurrentUrl);
        return;
    }
    if (m_State != Record::State::Failed) {
        m_State = Record::State::Failed;
        m_LoadStateListeners.Fire(m_Active, Record::State::Failed);
    }
}

void Interstitial::OnLoadUrlState(const std::string& address, Utils::IWebView::LoadUrlState state)
{
    if (m_Active == nullptr || address != m_CurrentUrl)
        return;
    switch (state) {
    case Utils::IWebView::Started:
        if (m_State != Record::State::Loading && m_State != Record::State::Loaded) {
            m_State = Record::State::Loading;
            m_LoadStateListeners.Fire(m_Active, Record::State::Loading);
        }
        break;
    case Utils::IWebView::Failed:
    case Utils::IWebView::FinishedWithError:
        if (m_State == Record::State::Loading) {
            ++m_ServerIndex;
            LoadNextServer();
        }
        break;
    case Utils::IWebView::Finished:
        if (m_State == Record::State::Loading) {
            m_State = Record::State::Loaded;
            m_LoadStateListeners.Fire(m_Active, Record::State::Loaded);
            if (m_ShowWhenLoaded)
                Show(m_Active);
        }
        break;
    case Utils::IWebView::Cancelled:
        break;
    }
}

void Interstitial::OnVisibility(bool shown)
{
    if (m_Active == nullptr)
        return;
    m_Visible = shown;
    m_VisibilityListeners.Fire(m_Active, shown);
}

void Interstitial::Show(Record* record)
{
    if (!IsActive(record))
        CloseActive();
    m_Active = record;
    switch (m_State) {
    case Record::State::Loading:
        m_ShowWhenLoaded = true;
        break;
    case Record::State::Loaded:
        m_WebView.Show();
        break;
    case Record::State::None:
    case Record::State::Failed:
        Load(record);
        m_ShowWhenLoaded = true;
        break;
    }
}

void Interstitial::Hide(Record* record)
{
    if (IsActive(record) && m_Visible)
        m_WebView.Hide();
}

bool Interstitial::IsVisible(Record* record)
{
    return IsActive(record) && m_Visible;
}

Interstitial::Record::State Interstitial::GetState(Record* record)
{
    return IsActive(record) ? m_State : Record::State::None;
}

bool Interstitial::IsActive(Record* record)
{
    return m_Active != nullptr && record != nullptr && m_Active->GetId() == record->GetId();
}

bool Interstitial::ShouldLoadWebViewUrl(const std::string& address)
{
    const size_t prefix = sizeof(kInterstitialActionPrefix) - 1;
    if (address.compare(0, prefix, kInterstitialActionPrefix) != 0)
        return true;
    const size_t nameEnd = address.find_first_of("/?", prefix);
    const std::string name =
        address.substr(prefix, nameEnd == std::string::npos ? std::string::npos : nameEnd - prefix);
    std::map<std::string, std::string> params;
    const size_t query = address.find('?', prefix);
    if (query != std::string::npos) {
        for (const std::string& piece : Utils::Split(address.substr(query + 1), "&")) {
            const std::vector<std::string> parts = Utils::Split(piece, "=");
            if (parts.size() != 2)
                continue;
            params[InterstitialLinkDecode(parts[0])] = InterstitialLinkDecode(parts[1]);
        }
    }
    Record::Action action(name, params);
    Dispatch([this, action](Object*) mutable { OnActiveInterstitialAction(action); });
    return false;
}

void Interstitial::OnActiveInterstitialAction(Record::Action& action)
{
    if (m_Active == nullptr || !IsVisible(m_Active))
        return;
    const bool install = action.Is(Record::kInstall);
    if (!install && !action.Is(Record::kOpen)) {
        m_ActionListeners.Fire(m_Active, action);
        // A listener may have closed the record meanwhile.
        if (action.Is(Record::kClose) && !action.handled && m_Active != nullptr)
            Hide(m_Active);
        return;
    }
    std::string address;
    if (install) {
        address = BuildInstallUrl();
        if (address.empty()) {
            m_ActionFailedListeners.Fire(m_Active, action, 1);
            return;
        }
    } else {
        address = action.GetParam(Record::kUrl);
    }
    if (address.empty()) {
        m_ActionListeners.Fire(m_Active, action);
        return;
    }
    if (!install && !IsOpenSchemeAllowed(address)) {
        Report("OnActiveInterstitialAction",
               "refused to open an address of scheme '" + Utils::UrlScheme(address) + "'");
        m_ActionFailedListeners.Fire(m_Active, action, 0);
        return;
    }
    Utils::Utils* utils = GetUtils();
    if (utils == nullptr)
        return;
    Record::Action copy = action;
    utils->CanOpenUrlAsync(
        address, [this, address, copy](bool canOpen) mutable { OnCanOpenActionUrl(address, copy, canOpen); });
}

void Interstitial::OnCanOpenActionUrl(const std::string& address, Record::Action& action, bool canOpen)
{
    if (m_Active == nullptr || !IsVisible(m_Active))
        return;
    if (!canOpen) {
        m_ActionFailedListeners.Fire(m_Active, action, 0);
        return;
    }
    m_ActionListeners.Fire(m_Active, action);
    Utils::Utils* utils = GetUtils();
    if (action.handled || utils == nullptr)
        return;
    if (!action.Is(Record::kInstall)) {
        utils->OpenUrl(address);
        return;
    }
    // The address carries the session id: a refusal names only the host.
    if (!utils->GetPlatform().OpenUrl(address))
        utils->PrintLog("Could not open the install address at " + InterstitialUrlHost(address));
}

bool Interstitial::IsOpenSchemeAllowed(const std::string& address) const
{
    const std::string scheme = Utils::UrlScheme(address);
    if (scheme == "http" || scheme == "https")
        return true;
    if (scheme.empty() || GetSettings() == nullptr)
        return false;
    for (const std::string& allowed : GetSettings()->GetInterstitialOpenSchemes()) {
        if (InterstitialLower(allowed) == scheme)
            return true;
    }
    return false;
}

std::string Interstitial::BuildInstallUrl() const
{
    Context::Session* session = GetSession();
    if (session == nullptr || session->GetSessionData() == nullptr || session->GetServer() == nullptr ||
        m_Active == nullptr)
        return std::string();
    const std::string& sid = session->GetSessionData()->GetSid();
    if (sid.empty())
        return std::string();
    return session->GetServer()->GetUrl() + kInterstitialInstallPath + Utils::UrlEncode(sid) +
           "&pid=" + Utils::UrlEncode(session->GetPlayerId(false)) +
           "&iid=" + Utils::UrlEncode(m_Active->GetId());
}

void Interstitial::HandleOpenUrl(const std::string& address)
{
    const size_t mark = address.find('?');
    if (mark == std::string::npos || mark + 1 == address.size())
        return;
    std::string playerId;
    std::string project;
    for (const std::string& piece : Utils::Split(address.substr(mark + 1), "&")) {
        // The player-id key begins with the project key, so it is asked first.
        std::string* target = nullptr;
        if (piece.compare(0, sizeof(kInterstitialPromoPlayerId) - 1, kInterstitialPromoPlayerId) == 0)
            target = &playerId;
        else if (piece.compare(0, sizeof(kInterstitialPromoProject) - 1, kInterstitialPromoProject) == 0)
            target = &project;
        else
            continue;
        const std::vector<std::string> parts = Utils::Split(piece, "=");
        if (parts.size() == 2)
            *target = parts[1];
        if (!playerId.empty() && !project.empty())
            break;
    }
    if (!playerId.empty() && !project.empty() && m_PromoAppsLink != nullptr)
        m_PromoAppsLink->Send(playerId, project, nullptr, true);
}

std::vector<std::string> Interstitial::GetDownloadServers() const
{
    return GetDLC() != nullptr ? GetDLC()->GetServers() : std::vector<std::string>();
}

void Interstitial::Report(const char* operation, const std::string& what) const
{
    if (Utils::BaseConsole* console = GetConsole())
        console->Log(Utils::BaseConsole::Error, "Interstitial::%s('<red>%s</>')", operation, what.c_str());
}
}
}

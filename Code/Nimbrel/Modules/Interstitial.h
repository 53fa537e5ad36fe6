// The service's interstitials under "interstitials", by "id", without those whose promoted app is
// installed. A received list is not applied at once: the module first asks the platform, once per
// app id, whether the app's URL scheme opens, and applies the list one manager update after the
// last answer. A list received while checks are out replaces the waiting one; the apply waits for
// every check of both. The last applied list and its installed apps are stored and restored at the
// next launch. Only the reply to a lone open-session request that carries no list clears the
// records; a null list changes nothing.
//
// One record at a time is active: loaded, and shown when asked, in the module's own web view.
// The page's links that begin with "https://action." are not followed: each becomes an action of
// the active record, carried out in the next manager update and told to the action lists.
//
// Outside input: an entry that is not an object or lacks a text "id", "app_id", "scheme" or
// "content_url" is skipped with one log line and the rest applies; a list that is neither null nor
// an array is ignored with one log line; stored texts that do not parse restore nothing. No JSON
// exception leaves Init, OnResponse or the apply. Action links come from downloaded pages: their
// parameters are percent-decoded leniently (a "%" without two hexadecimal digits stays as it is);
// "open" opens only http and https addresses and the schemes the settings add, any other fails
// with code 0. The install address carries the session id: it is opened, never logged.
//
// Threads: the main thread only; no lock of its own.
#pragma once

#include "Nimbrel/Context/Interstitial.h"
#include "Nimbrel/Modules/FactoryDataModule.h"
#include "Nimbrel/Utils/CallbackList.h"
#include "Nimbrel/Utils/WebView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel
{
namespace Commands
{
class OpenSession;
}
namespace Plugins
{
namespace HarbrookId
{
namespace Commands
{
class PromoAppsLink;
}
}
}
namespace Modules
{
class Interstitial : public FactoryDataModule<Context::Interstitial>, public Context::Interstitial::IPresenter
{
public:
    using Record = Context::Interstitial;
    using LoadStateListeners = Utils::CallbackList<Record*, Record::State>;
    using VisibilityListeners = Utils::CallbackList<Record*, bool>;
    using ActionListeners = Utils::CallbackList<Record*, Record::Action&>;
    using ActionFailedListeners = Utils::CallbackList<Record*, Record::Action&, int>;

    static constexpr const char* kDataKey = "Nimbrel::INTERSTITIALS::DATA";
    static constexpr const char* kAppsKey = "Nimbrel::INTERSTITIALS::APPS";

    explicit Interstitial(const Object* owner);
    ~Interstitial() override;

    // Also finds the manager's open-session and promotion-link commands (either may be missing).
    void Setup(const Object* source) override;
    // Restores the stored list, through the creators, at the next manager update.
    void Init() override;
    void OnResponse(Utils::ResponseData* response) override;
    // True only for an ok reply to a batch of the open-session command alone without the key.
    bool ShouldClear(Utils::ResponseData* response) override;

    // Applies the waiting list once no check is out; from the dispatch queue only.
    void ApplyPendingInterstitials(Object* manager);
    // Lets go of the active record: hides a shown page and returns the load state to None, telling
    // the lists.
    void CloseActive();

    virtual Utils::WebView& GetWebView() { return m_WebView; }
    virtual Record* GetActive() const { return m_Active; }
    virtual LoadStateListeners& GetLoadStateListeners() { return m_LoadStateListeners; }
    virtual VisibilityListeners& GetVisibilityListeners() { return m_VisibilityListeners; }
    virtual ActionListeners& GetActionListeners() { return m_ActionListeners; }
    virtual ActionFailedListeners& GetActionFailedListeners() { return m_ActionFailedListeners; }

    void Load(Record* record) override;
    void Show(Record* record) override;
    void Hide(Record* record) override;
    bool IsVisible(Record* record) override;
    Record::State GetState(Record* record) override;
    bool IsActive(Record* record) override;

    // The web view's URL filter: false for an action link, which becomes an action carried out at
    // the next manager update; true for every other address.
    bool ShouldLoadWebViewUrl(const std::string& address);
    // Carries out an action of the active record while its page is shown.
    void OnActiveInterstitialAction(Record::Action& action);
    // Sends the promotion-link command when the query carries both promotion parameters.
    void HandleOpenUrl(const std::string& address);

    int32_t GetPendingChecks() const { return m_PendingChecks; }
    const std::set<std::string>& GetInstalledApps() const { return m_InstalledApps; }

private:
    void OnChecked(const std::string& appId, bool installed);
    void LoadNextServer();
    void OnLoadUrlState(const std::string& address, Utils::IWebView::LoadUrlState state);
    void OnVisibility(bool shown);
    // The can-open answer for an action's address.
    void OnCanOpenActionUrl(const std::string& address, Record::Action& action, bool canOpen);
    // Whether "open" may hand the address on: http, https or a scheme of the settings.
    bool IsOpenSchemeAllowed(const std::string& address) const;
    // The install-interstitial address; empty when there is no session id.
    std::string BuildInstallUrl() const;
    // The content servers the pages load from, in order.
    std::vector<std::string> GetDownloadServers() const;
    void Report(const char* operation, const std::string& what) const;

    bool m_Applying = false;
    std::string m_ActiveIdAtApply;
    Commands::OpenSession* m_OpenSession = nullptr;
    Plugins::HarbrookId::Commands::PromoAppsLink* m_PromoAppsLink = nullptr;
    std::string m_CurrentUrl;
    Record* m_Active = nullptr;
    Record::State m_State = Record::State::None;
    bool m_Visible = false;
    bool m_ShowWhenLoaded = false;
    std::shared_ptr<std::function<void(Object*)>> m_ApplyToken;
    int32_t m_ServerIndex = 0;
    int32_t m_PendingChecks = 0;
    std::set<std::string> m_InstalledApps;
    nlohmann::json m_Pending;
    Utils::WebView m_WebView;
    LoadStateListeners m_LoadStateListeners;
    VisibilityListeners m_VisibilityListeners;
    ActionListeners m_ActionListeners;
    ActionFailedListeners m_ActionFailedListeners;
};
}
}

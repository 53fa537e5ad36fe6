// The account plugin's views. This platform has no account pages: a page or screen asked for shows
// nothing, and the views record the requests so that callers can be checked. The shown listeners
// hear (shown) when the account pages open or close; nothing here opens them, so only tests fire
// the list.
#pragma once

#include "Nimbrel/Utils/CallbackList.h"

#include <string>
#include <vector>

namespace Nimbrel
{
namespace Plugins
{
namespace HarbrookId
{
class Login;

class Views
{
public:
    using ShownListeners = Utils::CallbackList<bool>;

    Views() = default;
    // The views of that login; not owned.
    explicit Views(Login* login) : m_Login(login) {}
    Views(const Views&) = delete;
    Views& operator=(const Views&) = delete;

    // The views of the callers that have no login of their own.
    static Views& instance()
    {
        static Views shared;
        return shared;
    }

    Login* GetLogin() const { return m_Login; }

    // False: no page is shown here.
    bool presentPage(const char* page)
    {
        m_Requested.emplace_back(page ? page : "");
        return false;
    }
    // The account pages' first screen; recorded as "present".
    void Present(bool open)
    {
        static_cast<void>(open);
        m_Requested.emplace_back(kPresentRequest);
    }
    // Recorded as "subscription-pop-up".
    void ShowSubscriptionPopup(bool show)
    {
        static_cast<void>(show);
        m_Requested.emplace_back(kSubscriptionPopupRequest);
    }
    const std::vector<std::string>& requestedPages() const { return m_Requested; }
    void clearRequests() { m_Requested.clear(); }

    ShownListeners& GetShownListeners() { return m_ShownListeners; }

    static constexpr const char* kPresentRequest = "present";
    static constexpr const char* kSubscriptionPopupRequest = "subscription-pop-up";

private:
    Login* m_Login = nullptr;
    std::vector<std::string> m_Requested;
    ShownListeners m_ShownListeners;
};
}
}
}

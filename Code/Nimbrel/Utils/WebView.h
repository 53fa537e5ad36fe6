// The client's web view: loads an address, shows and hides the page, and reports load states and
// visibility through its lists.
//
// Until the platform web view lands, this is its recording stand-in: it keeps the addresses handed
// to Load and counts Show and Hide, and reports nothing by itself; a test reports load states and
// visibility by firing the lists as the platform view would (on the main thread).
#pragma once

#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/CallbackList.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel
{
namespace Utils
{
class IWebView
{
public:
    enum LoadUrlState
    {
        Started = 0,
        Cancelled = 1,
        Failed = 2,
        FinishedWithError = 3,
        Finished = 4,
    };
    using LoadUrlListeners = CallbackList<const std::string&, LoadUrlState>;
    using VisibleListeners = CallbackList<bool>;

    virtual ~IWebView() = default;
    virtual void Load(const std::string& address) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual LoadUrlListeners& GetLoadUrlListeners() = 0;
    virtual VisibleListeners& GetVisibleListeners() = 0;
};

class WebView : public Object, public IWebView
{
public:
    struct Options
    {
        std::string startAddress;
        bool fileAccess = false;
        bool persistentData = false;
        bool transparentBackground = false;
        bool swipeNavigation = false;
        bool fifthOption = false;
        bool mediaWithoutGesture = false;
        bool scriptBridge = false;
        // Asked for every navigation the page starts; false cancels it. Empty: every one loads.
        std::function<bool(const std::string&)> urlFilter;
    };

    WebView(const Object* owner, Options options) : Object(owner), m_Options(std::move(options)) {}

    void Load(const std::string& address) override { m_Loads.push_back(address); }
    void Show() override { ++m_Shows; }
    void Hide() override { ++m_Hides; }
    LoadUrlListeners& GetLoadUrlListeners() override { return m_LoadUrlListeners; }
    VisibleListeners& GetVisibleListeners() override { return m_VisibleListeners; }

    const Options& GetOptions() const { return m_Options; }
    const std::vector<std::string>& GetLoads() const { return m_Loads; }
    int GetShowCount() const { return m_Shows; }
    int GetHideCount() const { return m_Hides; }

private:
    Options m_Options;
    LoadUrlListeners m_LoadUrlListeners;
    VisibleListeners m_VisibleListeners;
    std::vector<std::string> m_Loads;
    int m_Shows = 0;
    int m_Hides = 0;
};
}
}

// Fuzzed addresses through the interstitial module's URL filter while a record's page is on screen,
// then the two manager updates that carry out the action and answer its can-open check. Nothing may
// crash; the filter stops exactly the action links, each of which is told to the action or the
// action-failed listeners once, under the name the link carries, and only http and https addresses
// are opened.
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/Interstitial.h"
#include "Nimbrel/Utils/Utils.h"

#include "FuzzSupport.h"
#include "NimbrelFuzzClient.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using LinksRecord = Nimbrel::Context::Interstitial;
constexpr char kLinksPrefix[] = "https://action.";

struct LinksState
{
    int notices = 0;
    std::string name;
};

Nimbrel::Modules::Interstitial& ShownModule(LinksState& state)
{
    Nimbrel::Manager& manager = FuzzSupport::Client();
    auto& module = *manager.GetModule<Nimbrel::Modules::Interstitial>();
    static const bool ready = [&] {
        const nlohmann::json entry = {
            {"id", "f"}, {"app_id", "app"}, {"scheme", "app://"}, {"content_url", "p"}};
        FuzzSupport::Check(module.GetFactory()->Create("f", entry, false));
        FuzzSupport::Check(manager.GetDLC()->ParseDLC(
            {{"cid", "c"}, {"href", {"http://pages.test"}}, {"files", nlohmann::json::object()}}, false));
        module.GetFactory()->Find("f")->Show();
        auto& view = module.GetWebView();
        view.GetLoadUrlListeners().Fire(view.GetLoads().back(), Nimbrel::Utils::IWebView::Started);
        view.GetLoadUrlListeners().Fire(view.GetLoads().back(), Nimbrel::Utils::IWebView::Finished);
        module.GetActionListeners().Add(
            [&state](LinksRecord*, LinksRecord::Action& action) {
                ++state.notices;
                state.name = action.name;
            },
            false);
        module.GetActionFailedListeners().Add(
            [&state](LinksRecord*, LinksRecord::Action& action, int) {
                ++state.notices;
                state.name = action.name;
            },
            false);
        return true;
    }();
    (void)ready;
    return module;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LinksState state;
    Nimbrel::Modules::Interstitial& module = ShownModule(state);
    Nimbrel::Manager& manager = FuzzSupport::Client();
    auto& platform = static_cast<TestSupport::MemoryPlatform&>(manager.GetUtils()->GetPlatform());
    const std::string address(reinterpret_cast<const char*>(data), size);
    const bool link = address.compare(0, sizeof(kLinksPrefix) - 1, kLinksPrefix) == 0;
    state.notices = 0;
    state.name.clear();
    platform.openedUrls.clear();
    module.GetWebView().GetVisibleListeners().Fire(true);

    FuzzSupport::Check(module.GetWebView().GetOptions().urlFilter(address) == !link);
    manager.Update(0.016f);
    manager.Update(0.016f);

    FuzzSupport::Check(state.notices == (link ? 1 : 0));
    if (link) {
        const std::string rest = address.substr(sizeof(kLinksPrefix) - 1);
        FuzzSupport::Check(state.name == rest.substr(0, rest.find_first_of("/?")));
    }
    for (const std::string& opened : platform.openedUrls) {
        std::string scheme = opened.substr(0, opened.find(':'));
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        FuzzSupport::Check(scheme == "http" || scheme == "https");
    }
    return 0;
}

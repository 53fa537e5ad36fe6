// Notification answers through the delegate's response handling: the input's first byte picks the
// action identifier (tap, dismissal, "snooze" or another), the rest is the notification's payload.
// Pictures are pointed at a bundle resource, so that nothing reaches the network. The text also goes
// through the address checks. Nothing may throw, every answer completes once, and the listeners hear
// of an answer at most once.
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/UserNotificationDelegate.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using Nimbrel::Platform::IPlatform;
using Nimbrel::Utils::UserNotificationDelegate;

struct Client
{
    Client()
    {
        platform.bundleResources["fuzzpic.png"] = "/bundle/fuzzpic.png";
        platform.opensUrls = false;
        manager.GetUtils()->GetHelper()->GetNotificationListeners().Add(
            [this](const std::string&, const std::string&, bool) { ++heard; }, false);
    }
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    Nimbrel::Manager manager{&listener, platform};
    int heard = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Client client;
    if (size == 0)
        return 0;
    static const char* const actions[] = {IPlatform::kNotificationDefaultAction,
                                          IPlatform::kNotificationDismissAction, "snooze", "later"};
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    (void)UserNotificationDelegate::IsUrlWithHost(text);
    const std::string name = UserNotificationDelegate::PictureFileName(text);
    FuzzSupport::Check(name.find_first_of("/\\") == std::string::npos &&
                       name.find("..") == std::string::npos);

    nlohmann::json payload = nlohmann::json::parse(text, nullptr, false);
    if (payload.is_object()) {
        auto custom = payload.find("custom");
        if (custom != payload.end() && custom->is_object() && custom->contains("url"))
            (*custom)["url"] = "fuzzpic";
    }
    IPlatform::NotificationResponse response;
    response.actionIdentifier = actions[data[0] % 4];
    response.notification.userInfo = payload.is_discarded() ? text : payload.dump();
    response.deliveredMs = 1700000000000;
    const int completions = client.platform.notificationCompletions;
    const int heardBefore = client.heard;
    FuzzSupport::Check(client.platform.Respond(response));
    client.manager.Update(0.0f);
    FuzzSupport::Check(client.platform.notificationCompletions == completions + 1);
    FuzzSupport::Check(client.heard - heardBefore <= 1);
    return 0;
}

// Short referral links through the cloud kit's dynamic links.
#include "Src/Social/sh_ReferralLinks.h"

#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Sdk/Firebase/DynamicLinks.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/sh_ServerManager.h"

#include <string>

namespace Skyhaul
{
namespace
{
// Turns a long link into a short one and announces the result as a game event. The request is
// started by the caller and the kit finishes it on its own thread; the server manager's task queue
// then carries the URL back to the main thread, where the event is sent. What passes between these
// stages is the captured manager pointer and a copy of the URL text.
constexpr const char* kReadyEvent = "REFERRAL_LINK_READY";
constexpr const char* kLinkArgument = "ReferralLink";
}

void CreateReferralLink(const char* link, const char* description, const char* imageUrl)
{
    if (Firebase::GetDynamicLinksInitResult() !=
        static_cast<int>(firebase::dynamic_links::InitResult::Success))
        return;
    // Checked here, on the main thread: the completion cannot ask for the instance from the kit's.
    ServerManager* server = ServerManager::GetInstance();
    // One cause is logged per call: with both missing, the message names the long link.
    if (link == nullptr || server == nullptr) {
        Plinth::Log("ReferralLinks: no %s; no link is made\n",
                    link == nullptr ? "long link" : "server manager");
        return;
    }
    firebase::dynamic_links::DynamicLinkComponents components;
    components.link = link;
    components.domainUriPrefix = ::Platform::GetLaunchSettings().bundle.dynamicLinksDomain;
    // Only null is tested, so an empty description or picture still makes a preview.
    if (description != nullptr && imageUrl != nullptr)
        components.socialMetaTags =
            firebase::dynamic_links::SocialMetaTagParameters{"", description, imageUrl};
    firebase::dynamic_links::DynamicLinkOptions options;
    options.pathLength = firebase::dynamic_links::PathLength::Short;

    firebase::Future<firebase::dynamic_links::GeneratedDynamicLink> future =
        firebase::dynamic_links::GetShortLink(components, options);
    // The event bus belongs to the main thread; the kit completes on its own.
    future.OnCompletion(
        [server](const firebase::Future<firebase::dynamic_links::GeneratedDynamicLink>& done) {
            const firebase::dynamic_links::GeneratedDynamicLink* generated = done.Result();
            if (done.Error() != 0 || generated == nullptr || !generated->error.empty())
                return;
            // The URL is copied into the task because the task runs after this callback has
            // returned, when the future's result may be gone.
            server->QueueMainThreadTask(
                [url = generated->url] { EventHelper::SendEvent(kReadyEvent, kLinkArgument, url.c_str()); });
        });
    // Registering the callback has to come before this, because a released future no longer refers
    // to the request.
    future.Release();
}
}

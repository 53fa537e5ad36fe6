// The dynamic links of the cloud kit's stand-in.
#include "Sdk/Firebase/DynamicLinks.h"

#include "Sdk/Firebase/Firebase_private.h"

namespace firebase
{
namespace dynamic_links
{
namespace
{
const char* PathLengthName(PathLength length)
{
    switch (length) {
    case PathLength::Short:
        return "short";
    case PathLength::Unguessable:
        return "unguessable";
    case PathLength::Default:
        break;
    }
    return "default";
}

// What the service refuses before it makes anything; empty when the components will do.
std::string RefusedComponents(const DynamicLinkComponents& components)
{
    if (components.link.empty())
        return "the long link is empty";
    if (components.domainUriPrefix.compare(0, 8, "https://") != 0 || components.domainUriPrefix.size() == 8)
        return "the domain prefix \"" + components.domainUriPrefix + "\" is not an https:// URL";
    return "";
}
}

InitResult Initialize(const App&)
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "DynamicLinks.Initialize");
    return kit.answers.initResult;
}

Future<GeneratedDynamicLink> GetShortLink(const DynamicLinkComponents& components,
                                          const DynamicLinkOptions& options)
{
    nlohmann::ordered_json args = {{"link", components.link},
                                   {"domainUriPrefix", components.domainUriPrefix}};
    if (components.socialMetaTags) {
        const SocialMetaTagParameters& tags = *components.socialMetaTags;
        args["socialMetaTags"] = {
            {"title", tags.title}, {"description", tags.description}, {"imageUrl", tags.imageUrl}};
    }
    args["pathLength"] = PathLengthName(options.pathLength);
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "DynamicLinks.GetShortLink", args);
    ++kit.shortLinks;

    auto link = std::make_shared<GeneratedDynamicLink>();
    Outcome outcome{kit.answers.shortLinkReply, link};
    const std::string refused = RefusedComponents(components);
    if (!refused.empty()) {
        outcome.reply = Reply{FutureStatus::Complete, 1, refused};
        link->error = refused;
    } else {
        link->url = kit.answers.shortLinkUrl.value_or(components.domainUriPrefix + "/link" +
                                                      std::to_string(kit.shortLinks));
        link->warnings = kit.answers.shortLinkWarnings;
        link->error = kit.answers.shortLinkError;
    }
    return Future<GeneratedDynamicLink>(StartRequest([outcome] { return outcome; }));
}

void Terminate()
{
    Kit& kit = TheKit();
    auto lock = LockKit(kit);
    JournalKit(kit, "DynamicLinks.Terminate");
}
}
}

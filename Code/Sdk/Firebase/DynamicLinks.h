// The cloud kit's dynamic links: the initialisation result and short links made from long ones, with
// optional preview tags.
#pragma once

#include "Sdk/Firebase/Firebase.h"

#include <optional>
#include <string>
#include <vector>

namespace firebase
{
namespace dynamic_links
{
// The kit's own codes, which callers keep as numbers.
enum class InitResult
{
    Success = 0,
    MissingDependency = 1,
};

// Empty texts are left out of the preview.
struct SocialMetaTagParameters
{
    std::string title;
    std::string description;
    std::string imageUrl;
};

struct DynamicLinkComponents
{
    std::string link;
    // A full secure-web URL, "https://...".
    std::string domainUriPrefix;
    std::optional<SocialMetaTagParameters> socialMetaTags;
};

enum class PathLength
{
    Default,
    Short,
    Unguessable,
};

struct DynamicLinkOptions
{
    PathLength pathLength = PathLength::Default;
};

struct GeneratedDynamicLink
{
    std::string url;
    std::vector<std::string> warnings;
    // Empty when the link was made.
    std::string error;
};

// The answers' "initResult".
InitResult Initialize(const App& app);
// Completes on the kit's thread with the answers' "shortLink" reply and link. Components without a
// link or with a domain prefix that is not "https://..." complete with error 1 and that reason as
// both the error message and the link's error, whatever the answers.
Future<GeneratedDynamicLink> GetShortLink(const DynamicLinkComponents& components,
                                          const DynamicLinkOptions& options);
void Terminate();
}
}

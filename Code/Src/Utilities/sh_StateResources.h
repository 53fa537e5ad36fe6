// The layout trees that the map and flight states request once they are entered and release when they
// are left: every layout named by the resource lists that the resource manager has.
#pragma once

#include <string>
#include <vector>

namespace Orvane
{
class CAppConfig;
class CResourceBase;
}

namespace Skyhaul
{
// The registered layouts the lists name (under the configuration's root path), in list order.
std::vector<Orvane::CResourceBase*> CollectListedLayouts(const std::vector<std::string>& lists,
                                                         const Orvane::CAppConfig* config);
// Each tree requested, then the requested resources queued for the background loader; nothing without
// the resource helper.
void RequestListedLayoutTrees(const std::vector<std::string>& lists, const Orvane::CAppConfig* config);
void ReleaseListedLayoutTrees(const std::vector<std::string>& lists, const Orvane::CAppConfig* config);
}

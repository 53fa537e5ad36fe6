// The states' layout trees.
#include "Src/Utilities/sh_StateResources.h"

#include "Core/Utilities/Resources/sh_ResourceManager.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"

namespace Skyhaul
{
// Resolves the layouts named by resource lists and requests or releases their resource trees.
// Requesting and releasing each resolve the lists afresh through CollectListedLayouts, and nothing
// here remembers what was requested. A release therefore matches its request only with the same
// lists and configuration, and while the resource manager finds the same layouts.
std::vector<Orvane::CResourceBase*> CollectListedLayouts(const std::vector<std::string>& lists,
                                                         const Orvane::CAppConfig* config)
{
    std::vector<Orvane::CResourceBase*> found;
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    // Without a resource manager the result is empty, so the loops of both callers do nothing.
    if (!resources)
        return found;
    const std::string root = config ? config->GetRootPath().CStr() : "";
    std::vector<CString> layouts;
    for (const std::string& list : lists)
        KettleCore::Utilities::ResourceManager::CollectLayouts(list.c_str(), root.c_str(), layouts);
    for (const CString& layout : layouts)
        if (Orvane::CResourceBase* resource = resources->GetResource(layout.CStr()))
            found.push_back(resource);
    return found;
}

void RequestListedLayoutTrees(const std::vector<std::string>& lists, const Orvane::CAppConfig* config)
{
    KettleCore::Utilities::ResourceManager* helper = KettleCore::Utilities::ResourceManager::GetInstance();
    if (!helper)
        return;
    for (Orvane::CResourceBase* resource : CollectListedLayouts(lists, config))
        helper->RequestResourceTree(resource);
    // Called once after the loop, so that one call covers all the trees requested above.
    ResourceHelper::LoadRequestedAsync();
}

void ReleaseListedLayoutTrees(const std::vector<std::string>& lists, const Orvane::CAppConfig* config)
{
    if (KettleCore::Utilities::ResourceManager* helper =
            KettleCore::Utilities::ResourceManager::GetInstance())
        for (Orvane::CResourceBase* resource : CollectListedLayouts(lists, config))
            helper->ReleaseResourceTree(resource);
}
}

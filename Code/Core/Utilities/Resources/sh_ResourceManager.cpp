// The layout lists and the resource trees of the game's resource manager.
#include "Core/Utilities/Resources/sh_ResourceManager.h"

#include "Core/Utilities/Lua/sh_ScriptHooks.h"
#include "Core/Utilities/Lua/sh_ScriptTableCall.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <tinyxml2.h>

#include <algorithm>
#include <string>

namespace KettleCore
{
namespace Utilities
{
namespace
{
// Turns resource-list files into requests or releases on the engine's resource manager. A list is
// read into layout names, each name is looked up, and the tree below each resource found is
// walked, parents before children. Requesting and releasing share that walk, so releasing an
// unchanged list over unchanged trees matches its earlier request. The engine manager is looked up
// afresh for each operation, and without one nothing happens.
ResourceManager* g_Instance = nullptr;
}

ResourceManager::ResourceManager()
{
    g_Instance = this;
}

ResourceManager::~ResourceManager()
{
    // If a newer instance has published itself since, it stays published.
    if (g_Instance == this)
        g_Instance = nullptr;
}

ResourceManager* ResourceManager::GetInstance()
{
    return g_Instance;
}

void ResourceManager::InitScript()
{
    RefreshEngineManager();
    const ScriptHooks& hooks = GetScriptHooks();
    // The script runs before the object is passed to its table, so that the table exists by then.
    // Both hooks are optional.
    if (hooks.executeGlobalScript)
        hooks.executeGlobalScript(kScriptName, kScriptTable);
    if (hooks.addOnCreateCallback)
        hooks.addOnCreateCallback(
            Orvane::FunctionMember<void, ResourceManager, int32_t>(this, &ResourceManager::PublishToScript));
    // Covers the current environment, while the callback serves those created later.
    // PublishToScript ignores the id, so the 0 has no effect.
    PublishToScript(0);
}

void ResourceManager::PublishToScript(int32_t)
{
    CallScriptTableMethod(kScriptTable, "SetCpp", this);
}

void ResourceManager::CollectLayouts(const char* name, const char* prefix, std::vector<CString>& out)
{
    const std::string path = std::string(prefix ? prefix : "") + (name ? name : "");
    if (!Plinth::VirtualFileSystem::Exists(path.c_str()))
        return;
    tinyxml2::XMLDocument document;
    // The reader has logged why; a list cut short by a parse error must not request half of it.
    if (Orvane::LoadXmlDocument(path.c_str(), document) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    // The root's children may have any name; only the entries directly inside them are matched by
    // name. An entry without a "Name" or without a "Load" attribute is skipped.
    for (const tinyxml2::XMLElement* directory = root ? root->FirstChildElement() : nullptr; directory;
         directory = directory->NextSiblingElement())
        for (const tinyxml2::XMLElement* entry = directory->FirstChildElement("Layout2D"); entry;
             entry = entry->NextSiblingElement("Layout2D"))
            if (const char* layout = entry->Attribute("Name"))
                if (entry->BoolAttribute("Load", false))
                    out.emplace_back(layout);
}

Orvane::CResourceManager* ResourceManager::RefreshEngineManager()
{
    m_ResourceManager = Orvane::CAssetModule::FindResourceManager();
    return m_ResourceManager;
}

template <typename Step> void ResourceManager::VisitLayouts(const char* listName, Step step)
{
    Orvane::CResourceManager* manager = RefreshEngineManager();
    if (!manager)
        return;
    std::vector<CString> layouts;
    CollectLayouts(listName, manager->GetRootPath().CStr(), layouts);
    // A name listed twice is visited twice, in requests and releases alike.
    for (const CString& layout : layouts)
        if (Orvane::CResourceBase* resource = manager->GetResource(layout.CStr()))
            step(resource);
}

// Downloaded layouts name their own resources, so a list may lead back to a layout above it.
template <typename Step>
void ResourceManager::VisitTree(Orvane::CResourceBase* resource, std::vector<Orvane::CResourceBase*>& path,
                                Step step)
{
    // The path holds only the ancestors of the current resource, not everything visited. This
    // stops cycles, yet a resource with children that is reachable through two parents is stepped
    // once for each route.
    if (!resource || !resource->HasChildren() || std::find(path.begin(), path.end(), resource) != path.end())
        return;
    Orvane::CResourceManager* manager = RefreshEngineManager();
    if (!manager)
        return;
    step(*manager, resource);
    path.push_back(resource);
    for (Orvane::CResourceBase* child : resource->GetChildren())
        VisitTree(child, path, step);
    // Taken off again so that a sibling branch may still enter this resource.
    path.pop_back();
}

void ResourceManager::RequestLayouts(const char* listName)
{
    VisitLayouts(listName, [this](Orvane::CResourceBase* resource) { RequestResourceTree(resource); });
}

void ResourceManager::ReleaseLayouts(const char* listName)
{
    VisitLayouts(listName, [this](Orvane::CResourceBase* resource) { ReleaseResourceTree(resource); });
}

void ResourceManager::RequestResourceTree(Orvane::CResourceBase* resource)
{
    std::vector<Orvane::CResourceBase*> path;
    VisitTree(resource, path, [](Orvane::CResourceManager& manager, Orvane::CResourceBase* visited) {
        manager.RequestResource(visited, false, false);
    });
}

void ResourceManager::ReleaseResourceTree(Orvane::CResourceBase* resource)
{
    std::vector<Orvane::CResourceBase*> path;
    VisitTree(resource, path, [](Orvane::CResourceManager& manager, Orvane::CResourceBase* visited) {
        manager.ReleaseResource(visited, false, false);
    });
}

void ResourceManager::LoadSync()
{
    if (Orvane::CResourceManager* manager = RefreshEngineManager())
        manager->LoadSyncRequested();
}
}
}

// The game's side of the engine's resource manager: it reads which layouts a screen or location needs
// from resource-list files and requests or releases their resource trees, and lets scripts load at
// once everything requested ("LoadSync" of the script table "ResourceManager"). The game context owns
// the one published instance. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Plinth/CString.h"

#include <cstdint>
#include <vector>

namespace Orvane
{
class CResourceBase;
class CResourceManager;
}

namespace KettleCore
{
namespace Utilities
{
class ResourceManager : public Orvane::LuaExposed<ResourceManager>
{
public:
    static constexpr const char* kScriptName = "Script:CommonScripts.ResourceManager";
    static constexpr const char* kScriptTable = "ResourceManager";

    static const Orvane::LuaClassDef& GetLuaClassDef();

    // Publishes itself.
    ResourceManager();
    // Clears the published instance.
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Null before the game context made one and after it is gone.
    static ResourceManager* GetInstance();

    // Runs the script table and hands itself to it, now and in every later script environment.
    void InitScript();
    void PublishToScript(int32_t environmentId);

    // Appends to `out`, in document order, the names of the "Layout2D" entries with "Load" true of the
    // list file prefix + name. A missing file, or one that does not parse, adds nothing.
    static void CollectLayouts(const char* name, const char* prefix, std::vector<CString>& out);
    // The list file is read below the engine manager's root path; names that are no registered
    // resource are skipped.
    void RequestLayouts(const char* listName);
    void ReleaseLayouts(const char* listName);
    // One request (release) of the resource and of every resource below it that has child resources
    // itself; resources without children are left alone. A resource already on the way down from the
    // first one is not entered again.
    void RequestResourceTree(Orvane::CResourceBase* resource);
    void ReleaseResourceTree(Orvane::CResourceBase* resource);

    // The script method: every requested resource not loaded yet is loaded now.
    void LoadSync();

private:
    // Null without the engine's asset module.
    Orvane::CResourceManager* RefreshEngineManager();
    template <typename Step>
    void VisitTree(Orvane::CResourceBase* resource, std::vector<Orvane::CResourceBase*>& path, Step step);
    template <typename Step> void VisitLayouts(const char* listName, Step step);

    Orvane::CResourceManager* m_ResourceManager = nullptr;
};
}
}

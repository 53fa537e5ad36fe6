// The registry of the application's resources: loaders by kind name, resources by full name
// ("Texture:System.Textures.Default"), named groups and the resource-list files read so far. It
// counts requests, loads what is requested on the calling thread or hands it to the background
// loader, unloads what nobody requests and deletes what no resource list declares any more.
// Every name lookup of loaders, resources, groups and files ignores the case of ASCII letters.
// All operations are for the main thread, except that resource handles (ResourceRef) may request
// and release from any thread.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Plinth/CString.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvane
{
class CAsyncLoader;
class CResourceLoader;

class CResourceManager : public LuaExposed<CResourceManager>
{
public:
    // Scripts see the manager as "ResourceManager": descriptor lists, groups and sync loads.
    static const LuaClassDef& GetLuaClassDef();

    // Reads one resource-list file for LoadDescriptors: reads the manager's root path + fileName,
    // creates and registers (AddResource) each entry not registered yet, counts one more declaration
    // of each registered one and of its descendants, and appends every resource the file declares
    // at its top level to `declared` unless already there. False when the file cannot be read.
    using DescriptorReader = std::function<bool(CResourceManager& manager, const char* fileName,
                                                std::vector<CResourceBase*>& declared)>;
    // Called after each resource that a synchronous pass has loaded and finished; the loading
    // screen installs it while it shows, to count done resources and set its progress.
    using SyncLoadProgressHook = void (*)();

    // Empty maps, root path and skip list; creates the background loader and starts its thread.
    CResourceManager();
    // Stops the background loader, then deletes every resource (each unloads itself first) in
    // reverse name order, every group, file record and loader, and the background loader.
    ~CResourceManager();

    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // Takes ownership and enters the loader under its type name, giving it the root path and this
    // manager. A second loader of the same kind name is fatal.
    void AddLoader(CResourceLoader* loader);
    bool HasLoader(const char* kindName) const;
    // Null for an unknown kind.
    CResourceLoader* FindLoader(const char* kindName) const;
    // Also given to every loader already added.
    void SetRootPath(const CString& path);
    const CString& GetRootPath() const { return m_RootPath; }
    void SetDescriptorReader(DescriptorReader reader) { m_DescriptorReader = std::move(reader); }
    static void SetSyncLoadProgressHook(SyncLoadProgressHook hook);

    // Takes ownership and enters the resource, pointing its name at the stored key. An entry of the
    // same name is overwritten; its old object is neither deleted nor renamed.
    void AddResource(const char* fullName, CResourceBase* resource);
    bool HasResource(const char* fullName) const;
    // Null for an unknown name.
    CResourceBase* GetResource(const char* fullName) const;
    // The same, as the kind; null also when the resource is of another kind.
    template <typename T> T* GetResource(const char* fullName) const
    {
        return dynamic_cast<T*>(GetResource(fullName));
    }
    // Deletes the resource after removing every pointer to it that the manager and the background
    // loader hold (name entries, groups, file records, child lists, loader lists).
    void DeleteResource(CResourceBase* resource);

    // One more request; with `recursive`, children too (load-on-demand ones only when forced).
    // Nothing is loaded here.
    void RequestResource(CResourceBase* resource, bool recursive, bool force);
    // One request less; at 0 or below the resource leaves the background queue. Nothing is unloaded.
    void ReleaseResource(CResourceBase* resource, bool recursive, bool force);
    // Nothing for an unknown name.
    void RequestResourceByName(const char* fullName, bool recursive, bool force);
    void ReleaseResourceByName(const char* fullName, bool recursive, bool force);

    // Full names that load passes leave out, compared exactly (letter case counts).
    void AddSkip(const char* fullName);
    void RemoveSkip(const char* fullName);
    bool IsSkipped(const char* fullName) const;

    // Reads the file through the descriptor reader (every call reads it again, counting one more
    // declaration of what it declares) and, with a group name, adds the file's resources, each
    // after its descendants, to that group (created when absent) unless the file already did.
    // Without a reader, or when the file cannot be read, a message is logged and nothing changes.
    void LoadDescriptors(const char* fileName, const char* groupName);
    // Drops one declaration of each resource the file declared, deleting those declared no more.
    void UnloadDescriptors(const char* fileName);
    // The same, limited to what the file put into one group.
    void UnloadDescriptorsForGroup(const char* fileName, const char* groupName);

    // An empty, not requested group; an existing one is reset so.
    void CreateGroup(const char* name);
    bool HasGroup(const char* name) const;
    // The group's list, in insertion order with duplicates; null for an unknown group.
    const std::vector<CResourceBase*>* GetGroupResources(const char* name) const;
    // Appends when both exist (no duplicate check).
    void AddToGroup(const char* fullName, const char* groupName);
    // Forgets the group; its resources stay.
    void DeleteGroup(const char* name);
    // Deletes the group and every resource in it. For resources made by code, not by resource lists.
    void DeleteGroupResources(const char* name);
    // Requests each resource of a group not requested yet (load-on-demand ones only when forced),
    // then marks it requested. A second request does nothing.
    void RequestGroup(const char* name, bool recursive, bool force);
    // Releases a requested group's resources, last to first, then marks it not requested.
    void ReleaseGroup(const char* name, bool recursive, bool force);
    bool IsGroupRequested(const char* name) const;

    // Loads and finishes, on this thread and in name order, every requested resource that is not
    // loaded, not skipped and not held by the background loader.
    void LoadSyncRequested();
    // The same over one group's list, in list order.
    void LoadSyncGroup(const char* groupName);
    // Queues the same resources on the background loader and marks a background pass pending.
    void LoadAsyncRequested();
    // Unloads, in reverse name order, every loaded resource with request count 0 or less, except
    // those the background loader still holds (they go in a later pass).
    void UnloadUnused();
    // The same over one group's list, last to first.
    void UnloadUnusedGroup(const char* groupName);
    // Requested resources not loaded and not held by the background loader.
    uint32_t CountPendingLoads();
    // Gives the context to the background loader and to every requested resource not loaded.
    void SetLoadContextForPending(void* context);
    // The background loader is idle, has nothing finished and no background pass is pending.
    bool IsLoadingComplete() const;
    CAsyncLoader* GetAsyncLoader() const { return m_AsyncLoader.get(); }
    // Once per frame: ends a background pass once the loader is idle (running UnloadUnused), then
    // finishes what the loader has loaded, on this thread. On simulated time (an external frame
    // clock) it first waits for the loader to finish everything queued.
    void Update(float frameTime);

private:
    // Waits, on the engine's event, until the loader is idle, finishing its loads meanwhile.
    void FinishBackgroundLoads();
    struct NoCaseLess
    {
        using is_transparent = void;
        bool operator()(const std::string& a, const std::string& b) const;
        bool operator()(const std::string& a, const char* b) const;
        bool operator()(const char* a, const std::string& b) const;
    };
    struct Group
    {
        std::string name;
        std::vector<CResourceBase*> resources;
        bool requested = false;
    };
    struct FileRecord
    {
        std::vector<CResourceBase*> resources;
        std::set<std::string, NoCaseLess> groups;
        bool loaded = false;
    };
    using ResourceMap = std::map<std::string, CResourceBase*, NoCaseLess>;

    bool IsPendingLoad(const std::string& fullName, CResourceBase* resource);
    void LoadNow(CResourceBase* resource);
    bool VisitForUnload(CResourceBase* resource, Group* group, std::vector<CResourceBase*>& path);
    void DestroyResource(CResourceBase* resource);

    std::map<std::string, std::unique_ptr<CResourceLoader>, NoCaseLess> m_Loaders;
    ResourceMap m_Resources;
    std::map<std::string, Group, NoCaseLess> m_Groups;
    std::map<std::string, FileRecord, NoCaseLess> m_Files;
    std::unique_ptr<CAsyncLoader> m_AsyncLoader;
    bool m_AsyncPending = false;
    CString m_RootPath;
    std::vector<std::string> m_Skips;
    DescriptorReader m_DescriptorReader;
};
}

// The base of every loadable asset: a resource knows its file path, its registered name and its kind,
// counts the requests made for it, lists the child resources it depends on and tells its listeners
// when it is loaded and unloaded. Also the parameter record every kind derives from, the listener
// interface and ResourceRef, a handle that holds one request for as long as it lives.
#pragma once

#include "Plinth/CString.h"
#include "Plinth/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvane
{
class CAsyncLoader;
class CResourceBase;
class CResourceManager;

// Attributes of one resource-list entry. Every kind's record derives from this one, and every resource
// keeps its own copy of the record it was created with.
class CResourceParams
{
public:
    CResourceParams() = default;
    CResourceParams(const CResourceParams& other) = default;
    CResourceParams& operator=(const CResourceParams& other) = default;
    virtual ~CResourceParams() = default;

    // True: the kind's folder is not inserted into the resource's path.
    bool explicitDir = true;
};

// Told about loads and unloads of the resources it is registered with. Calls come with the resource's
// listener mutex held: a listener must not add or remove listeners of the same resource from a call.
// OnLoadStarted may come on the background loader's thread; the other three on the main thread.
class ResourceLoadingListener
{
public:
    virtual ~ResourceLoadingListener() = default;
    virtual void OnLoadStarted(CResourceBase* resource) = 0;
    virtual void OnLoadFinished(CResourceBase* resource) = 0;
    virtual void OnUnloadStarted(CResourceBase* resource) = 0;
    virtual void OnUnloadFinished(CResourceBase* resource) = 0;
};

// One registered resource, owned by its manager. A new resource has request count 0, descriptor
// count 1, type name "Unknown", no name, no children, and is not loaded.
//
// Contract for kinds: the destructor of every kind calls Unload() first (the base cannot, since
// OnUnload is gone by the time the base part is destroyed), so listeners hear the unload also when
// the resource is deleted unloaded. OnUnload must therefore cope with nothing being loaded.
class CResourceBase
{
public:
    CResourceBase(const CString& path, CResourceManager* manager);
    // Frees the file-list path and forgets the children (they belong to the manager).
    virtual ~CResourceBase();

    CResourceBase(const CResourceBase&) = delete;
    CResourceBase& operator=(const CResourceBase&) = delete;

    // Frees the loaded data. Main thread.
    virtual void OnUnload() = 0;
    // Reads and decodes the file; may run on the background loader's thread. No caller looks at the
    // result; kinds return false when nothing could be loaded, after logging why.
    virtual bool OnLoad() = 0;
    // The finishing step (GPU objects, scripts, objects that need the main thread). Main thread.
    virtual void OnLoadFinished() = 0;
    // True while loaded data is held.
    virtual bool IsLoaded() const = 0;
    // The record the resource was created with (its own copy).
    virtual CResourceParams* GetParams() = 0;
    // True for kinds whose own file lists further resources: requests and releases then recurse.
    virtual bool HasChildren() const = 0;
    virtual void SetLoadContext(void* context);
    // Gives each child, depth first, the context; the resource's own context is not changed.
    virtual void SetLoadContextRecursive(void* context);
    virtual size_t GetMemorySize() const;

    // Listeners' OnLoadStarted, then OnLoad, on the caller's thread. Returns OnLoad's result.
    bool Load();
    // OnLoadFinished, then the listeners' OnLoadFinished. Main thread.
    void FinishLoad();
    // Listeners' OnUnloadStarted, OnUnload, listeners' OnUnloadFinished. Does not test IsLoaded.
    void Unload();

    // Listeners are not owned. A listener added twice hears every event twice; removing drops the
    // first registration only.
    void AddLoadingListener(ResourceLoadingListener* listener);
    void RemoveLoadingListener(ResourceLoadingListener* listener);

    // Through the manager's RequestResource / ReleaseResource; nothing without a manager.
    void Request(bool recursive, bool force);
    void Release(bool recursive, bool force);

    // One more request for each child, depth first. Load-on-demand children are skipped with
    // everything below them unless forced; a child that is its own ancestor is not entered again.
    void RequestChildren(bool force);
    // One request less for each child, with the same skipping. A child whose count drops to 0 or
    // below leaves the loader's request queue (when a loader is given); nothing is unloaded here.
    void ReleaseChildren(CAsyncLoader* loader, bool force);

    // The dependencies, in declaration order; filled by the resource-list reader; not owned.
    std::vector<CResourceBase*>& GetChildren() { return m_Children; }
    const std::vector<CResourceBase*>& GetChildren() const { return m_Children; }
    // Appends, depth first, each child's descendants and then the child itself. Duplicates are kept.
    void CollectDescendants(std::vector<CResourceBase*>& out) const;

    const CString& GetPath() const { return m_Path; }
    void SetPath(const CString& path) { m_Path = path; }
    const CString& GetTypeName() const { return m_TypeName; }
    void SetTypeName(const CString& typeName) { m_TypeName = typeName; }
    // The registered full name; null until registered. Points into the manager's key.
    const char* GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name; }

    // May go below 0 on unbalanced releases. Atomic because handles count from any thread.
    int32_t GetRequestCount() const { return m_RequestCount.load(); }
    // Both return the new count.
    int32_t IncrementRequestCount() { return ++m_RequestCount; }
    int32_t DecrementRequestCount() { return --m_RequestCount; }

    // Number of resource-list declarations keeping the object alive.
    uint32_t GetDescriptorCount() const { return m_DescriptorCount; }
    void IncrementDescriptorCount() { ++m_DescriptorCount; }
    // Never goes below 0.
    void DecrementDescriptorCount();

    bool IsLoadOnDemand() const { return m_LoadOnDemand; }
    void SetLoadOnDemand(bool loadOnDemand) { m_LoadOnDemand = loadOnDemand; }

    CResourceManager* GetManager() const { return m_Manager; }
    void* GetLoadContext() const { return m_LoadContext; }
    // Stores a heap copy; null clears it.
    void SetFileListPath(const char* path);
    const char* GetFileListPath() const { return m_FileListPath; }

private:
    CString m_Path;
    void* m_LoadContext = nullptr;
    char* m_FileListPath = nullptr;
    std::vector<ResourceLoadingListener*> m_Listeners;
    CString m_TypeName;
    const char* m_Name = nullptr;
    std::atomic<int32_t> m_RequestCount{0};
    uint32_t m_DescriptorCount = 1;
    std::vector<CResourceBase*> m_Children;
    bool m_LoadOnDemand = false;
    CResourceManager* m_Manager;
    // Guards the listener list only.
    CMutex m_Mutex;
};

// Holds one request of a resource while it lives. Construction and copies request (never forced),
// destruction releases; moves pass the request on. All handles share one mutex, so handles may be
// made and dropped on any thread. A null handle does nothing.
class ResourceRef
{
public:
    explicit ResourceRef(CResourceBase* resource = nullptr, bool recursive = false);
    ResourceRef(const ResourceRef& other);
    ResourceRef(ResourceRef&& other) noexcept;
    // The old resource is released after the new one is requested.
    ResourceRef& operator=(ResourceRef other) noexcept;
    ~ResourceRef();

    CResourceBase* Get() const { return m_Resource; }
    bool IsRecursive() const { return m_Recursive; }

private:
    CResourceBase* m_Resource = nullptr;
    bool m_Recursive = false;
};
}

// Resource base: the load, finish and unload protocol with its listeners, the recursive walks over
// child resources, and the process-wide mutex of resource handles.
#include "Framework/Resources/ovResourceBase.h"

#include "Framework/Resources/ovAsyncLoader.h"
#include "Framework/Resources/ovResourceManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Orvane
{
namespace
{
// A child list naming an ancestor would make every recursive walk run forever; such a child is
// not entered again.
bool IsOnPath(const std::vector<const CResourceBase*>& path, const CResourceBase* resource)
{
    return std::find(path.begin(), path.end(), resource) != path.end();
}

void RequestChildrenOf(CResourceBase* parent, bool force, std::vector<const CResourceBase*>& path)
{
    path.push_back(parent);
    for (CResourceBase* child : parent->GetChildren()) {
        // Skipping here leaves out the child's own count as well as everything below it.
        if (child == nullptr || (child->IsLoadOnDemand() && !force))
            continue;
        // Counted before the path test, so an ancestor listed as a child still gets its request.
        // If A lists B and B lists A, a walk from A adds one to B and one to A, then stops.
        child->IncrementRequestCount();
        if (child->HasChildren() && !IsOnPath(path, child))
            RequestChildrenOf(child, force, path);
    }
    // The path holds only the current ancestors, not everything visited. A child shared by two
    // parents is therefore walked and counted once through each of them.
    path.pop_back();
}

// Mirrors RequestChildrenOf step for step. The same force value must be used for both, or
// load-on-demand children keep a surplus or a missing request.
void ReleaseChildrenOf(CResourceBase* parent, CAsyncLoader* loader, bool force,
                       std::vector<const CResourceBase*>& path)
{
    path.push_back(parent);
    for (CResourceBase* child : parent->GetChildren()) {
        if (child == nullptr || (child->IsLoadOnDemand() && !force))
            continue;
        if (child->DecrementRequestCount() <= 0 && loader != nullptr)
            loader->Cancel(child);
        // The walk goes on below a child that others still request, because the matching request
        // also added one at every level.
        if (child->HasChildren() && !IsOnPath(path, child))
            ReleaseChildrenOf(child, loader, force, path);
    }
    path.pop_back();
}

void CollectDescendantsOf(const CResourceBase* parent, std::vector<CResourceBase*>& out,
                          std::vector<const CResourceBase*>& path)
{
    path.push_back(parent);
    // Unlike the request walks, this one includes load-on-demand children and does not ask
    // HasChildren.
    for (CResourceBase* child : parent->GetChildren()) {
        if (child == nullptr)
            continue;
        if (!IsOnPath(path, child))
            CollectDescendantsOf(child, out, path);
        // Appending after the descent puts dependencies first: A listing B, which lists C, gives
        // C, B. A child that is its own ancestor is appended but not entered.
        out.push_back(child);
    }
    path.pop_back();
}

// SetLoadContextRecursive is virtual, so the walk's path lives beside the thread rather than in
// an argument that overrides would have to pass on.
thread_local std::vector<const CResourceBase*> t_ContextPath;

CMutex& RefMutex()
{
    // Created on first use, which the language makes thread-safe, so handles built during static
    // initialization find it ready.
    static CMutex mutex;
    return mutex;
}
}

CResourceBase::CResourceBase(const CString& path, CResourceManager* manager)
    : m_Path(path), m_TypeName("Unknown"), m_Manager(manager)
{}

CResourceBase::~CResourceBase()
{
    std::free(m_FileListPath);
}

void CResourceBase::SetLoadContext(void* context)
{
    m_LoadContext = context;
}

void CResourceBase::SetLoadContextRecursive(void* context)
{
    // Each level adds itself and removes itself at the end, so the path is empty again once the
    // outermost call returns.
    t_ContextPath.push_back(this);
    for (CResourceBase* child : m_Children) {
        if (child == nullptr)
            continue;
        child->SetLoadContext(context);
        if (child->HasChildren() && !IsOnPath(t_ContextPath, child))
            child->SetLoadContextRecursive(context);
    }
    t_ContextPath.pop_back();
}

size_t CResourceBase::GetMemorySize() const
{
    return 0;
}

bool CResourceBase::Load()
{
    {
        // The inner scope lets go of the mutex before OnLoad, so a long load does not block
        // threads that add or remove listeners.
        CMutexLock lock(m_Mutex);
        for (ResourceLoadingListener* listener : m_Listeners)
            listener->OnLoadStarted(this);
    }
    return OnLoad();
}

void CResourceBase::FinishLoad()
{
    // Runs before the listeners are told, so they find the finishing step already done.
    OnLoadFinished();
    CMutexLock lock(m_Mutex);
    for (ResourceLoadingListener* listener : m_Listeners)
        listener->OnLoadFinished(this);
}

void CResourceBase::Unload()
{
    {
        CMutexLock lock(m_Mutex);
        for (ResourceLoadingListener* listener : m_Listeners)
            listener->OnUnloadStarted(this);
    }
    // Called without the listener mutex. The list may change meanwhile: a listener added during
    // this step hears only OnUnloadFinished.
    OnUnload();
    CMutexLock lock(m_Mutex);
    for (ResourceLoadingListener* listener : m_Listeners)
        listener->OnUnloadFinished(this);
}

void CResourceBase::AddLoadingListener(ResourceLoadingListener* listener)
{
    if (listener == nullptr)
        return;
    CMutexLock lock(m_Mutex);
    m_Listeners.push_back(listener);
}

void CResourceBase::RemoveLoadingListener(ResourceLoadingListener* listener)
{
    CMutexLock lock(m_Mutex);
    auto it = std::find(m_Listeners.begin(), m_Listeners.end(), listener);
    // Removing a listener that was never added changes nothing.
    if (it != m_Listeners.end())
        m_Listeners.erase(it);
}

void CResourceBase::Request(bool recursive, bool force)
{
    if (m_Manager != nullptr)
        m_Manager->RequestResource(this, recursive, force);
}

void CResourceBase::Release(bool recursive, bool force)
{
    if (m_Manager != nullptr)
        m_Manager->ReleaseResource(this, recursive, force);
}

void CResourceBase::RequestChildren(bool force)
{
    // Starts empty; the walk pushes this resource first, so a descendant that lists it again does
    // not restart the walk.
    std::vector<const CResourceBase*> path;
    RequestChildrenOf(this, force, path);
}

void CResourceBase::ReleaseChildren(CAsyncLoader* loader, bool force)
{
    std::vector<const CResourceBase*> path;
    ReleaseChildrenOf(this, loader, force, path);
}

void CResourceBase::CollectDescendants(std::vector<CResourceBase*>& out) const
{
    std::vector<const CResourceBase*> path;
    CollectDescendantsOf(this, out, path);
}

void CResourceBase::DecrementDescriptorCount()
{
    // The count is unsigned, so taking one from 0 would wrap to 4294967295.
    if (m_DescriptorCount > 0)
        --m_DescriptorCount;
}

void CResourceBase::SetFileListPath(const char* path)
{
    std::free(m_FileListPath);
    // strdup allocates with malloc, which is why the old copy and the destructor's are released
    // with free.
    m_FileListPath = path != nullptr ? strdup(path) : nullptr;
}

ResourceRef::ResourceRef(CResourceBase* resource, bool recursive)
    : m_Resource(resource), m_Recursive(recursive)
{
    if (m_Resource != nullptr) {
        CMutexLock lock(RefMutex());
        m_Resource->Request(m_Recursive, false);
    }
}

// Delegating makes the copy place a request of its own, with the same recursion.
ResourceRef::ResourceRef(const ResourceRef& other) : ResourceRef(other.m_Resource, other.m_Recursive) {}

// The request changes hands without touching any count or taking the shared mutex; the emptied
// source then releases nothing.
ResourceRef::ResourceRef(ResourceRef&& other) noexcept
    : m_Resource(std::exchange(other.m_Resource, nullptr)), m_Recursive(other.m_Recursive)
{}

// The parameter has already made or taken over its request. After the swap it holds the old
// resource and releases it when destroyed, so self-assignment never drops the last request.
ResourceRef& ResourceRef::operator=(ResourceRef other) noexcept
{
    std::swap(m_Resource, other.m_Resource);
    // The flag must travel with its resource, since a release has to recurse exactly as its
    // request did.
    std::swap(m_Recursive, other.m_Recursive);
    return *this;
}

ResourceRef::~ResourceRef()
{
    if (m_Resource != nullptr) {
        CMutexLock lock(RefMutex());
        m_Resource->Release(m_Recursive, false);
    }
}
}

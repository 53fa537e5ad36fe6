// Resource manager: the four case-insensitive maps, counted requests, groups, descriptor counting of
// resource-list files and the synchronous and background load passes.
#include "Framework/Resources/ovResourceManager.h"

#include "Framework/Resources/ovAsyncLoader.h"
#include "Framework/Resources/ovResourceList_private.h"
#include "Framework/Resources/ovResourceLoader.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/Thread.h"
#include "Plinth/Timer.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace Orvane
{
namespace
{
CResourceManager::SyncLoadProgressHook g_SyncLoadProgressHook = nullptr;

using ResourceLists::Contains;
using ResourceLists::EraseAll;
using ResourceLists::EraseFirst;
}

bool CResourceManager::NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

bool CResourceManager::NoCaseLess::operator()(const std::string& a, const char* b) const
{
    return strcasecmp(a.c_str(), b) < 0;
}

bool CResourceManager::NoCaseLess::operator()(const char* a, const std::string& b) const
{
    return strcasecmp(a, b.c_str()) < 0;
}

CResourceManager::CResourceManager() : m_AsyncLoader(std::make_unique<CAsyncLoader>())
{
    m_AsyncLoader->Start();
}

CResourceManager::~CResourceManager()
{
    // The worker must be out of every resource before the first one is deleted.
    m_AsyncLoader->ClearQueue();
    m_AsyncLoader->Stop();
    m_AsyncLoader->ClearLoaded();
    m_AsyncLoader->ClearFinished();

    // The map stays whole until the end, so each resource's name stays valid while it unloads; an
    // object registered under two names is deleted once.
    std::unordered_set<CResourceBase*> deleted;
    for (auto it = m_Resources.rbegin(); it != m_Resources.rend(); ++it) {
        if (it->second != nullptr && deleted.insert(it->second).second)
            delete it->second;
    }
    m_Resources.clear();
}

void CResourceManager::AddLoader(CResourceLoader* loader)
{
    if (loader == nullptr) {
        Plinth::Log("ResourceManager: no loader to add\n");
        return;
    }
    std::unique_ptr<CResourceLoader> owned(loader);
    const char* kind = loader->GetTypeName().CStr();
    if (m_Loaders.find(kind) != m_Loaders.end())
        PLINTH_FATAL("Resource loader \"%s\" is already registered", kind);
    loader->SetRootPath(m_RootPath);
    loader->SetManager(this);
    m_Loaders.emplace(kind, std::move(owned));
}

bool CResourceManager::HasLoader(const char* kindName) const
{
    return FindLoader(kindName) != nullptr;
}

CResourceLoader* CResourceManager::FindLoader(const char* kindName) const
{
    if (kindName == nullptr)
        return nullptr;
    auto it = m_Loaders.find(kindName);
    return it == m_Loaders.end() ? nullptr : it->second.get();
}

void CResourceManager::SetRootPath(const CString& path)
{
    m_RootPath = path;
    for (auto& entry : m_Loaders)
        entry.second->SetRootPath(path);
}

void CResourceManager::SetSyncLoadProgressHook(SyncLoadProgressHook hook)
{
    g_SyncLoadProgressHook = hook;
}

void CResourceManager::AddResource(const char* fullName, CResourceBase* resource)
{
    if (fullName == nullptr || resource == nullptr) {
        Plinth::Log("ResourceManager: cannot register \"%s\" without %s\n",
                    fullName != nullptr ? fullName : "", fullName == nullptr ? "a name" : "a resource");
        return;
    }
    auto it = m_Resources.find(fullName);
    if (it == m_Resources.end())
        it = m_Resources.emplace(fullName, resource).first;
    else
        it->second = resource;
    resource->SetName(it->first.c_str());
}

bool CResourceManager::HasResource(const char* fullName) const
{
    return GetResource(fullName) != nullptr;
}

CResourceBase* CResourceManager::GetResource(const char* fullName) const
{
    if (fullName == nullptr)
        return nullptr;
    auto it = m_Resources.find(fullName);
    return it == m_Resources.end() ? nullptr : it->second;
}

void CResourceManager::DeleteResource(CResourceBase* resource)
{
    if (resource != nullptr)
        DestroyResource(resource);
}

void CResourceManager::DestroyResource(CResourceBase* resource)
{
    m_AsyncLoader->Forget(resource);
    // Deleted before its entry goes: the name points at the entry's key, and listeners hearing the
    // unload may read it. The pointers left behind are only compared afterwards, never followed.
    delete resource;
    for (auto it = m_Resources.begin(); it != m_Resources.end();) {
        if (it->second == resource) {
            it = m_Resources.erase(it);
        } else {
            if (it->second != nullptr)
                EraseAll(it->second->GetChildren(), resource);
            ++it;
        }
    }
    for (auto& entry : m_Groups)
        EraseAll(entry.second.resources, resource);
    for (auto& entry : m_Files)
        EraseAll(entry.second.resources, resource);
}

void CResourceManager::RequestResource(CResourceBase* resource, bool recursive, bool force)
{
    if (resource == nullptr)
        return;
    resource->IncrementRequestCount();
    if (recursive && resource->HasChildren())
        resource->RequestChildren(force);
}

void CResourceManager::ReleaseResource(CResourceBase* resource, bool recursive, bool force)
{
    if (resource == nullptr)
        return;
    if (resource->DecrementRequestCount() <= 0)
        m_AsyncLoader->Cancel(resource);
    if (recursive && resource->HasChildren())
        resource->ReleaseChildren(m_AsyncLoader.get(), force);
}

void CResourceManager::RequestResourceByName(const char* fullName, bool recursive, bool force)
{
    if (CResourceBase* resource = GetResource(fullName))
        RequestResource(resource, recursive, force);
}

void CResourceManager::ReleaseResourceByName(const char* fullName, bool recursive, bool force)
{
    if (CResourceBase* resource = GetResource(fullName))
        ReleaseResource(resource, recursive, force);
}

void CResourceManager::AddSkip(const char* fullName)
{
    if (fullName != nullptr)
        m_Skips.emplace_back(fullName);
}

void CResourceManager::RemoveSkip(const char* fullName)
{
    if (fullName == nullptr)
        return;
    auto it = std::find(m_Skips.begin(), m_Skips.end(), fullName);
    if (it != m_Skips.end())
        m_Skips.erase(it);
}

bool CResourceManager::IsSkipped(const char* fullName) const
{
    return fullName != nullptr && std::find(m_Skips.begin(), m_Skips.end(), fullName) != m_Skips.end();
}

void CResourceManager::LoadDescriptors(const char* fileName, const char* groupName)
{
    if (fileName == nullptr)
        return;
    if (!m_DescriptorReader) {
        Plinth::Log("ResourceManager: no resource-list reader to read \"%s\"\n", fileName);
        return;
    }
    // The reader registers resources as it goes; the record is filled from a list of its own so
    // that nothing the reader does can pull the record away underneath it.
    std::vector<CResourceBase*> declared;
    const bool read = m_DescriptorReader(*this, fileName, declared);
    auto it = m_Files.find(fileName);
    if (it == m_Files.end())
        it = m_Files.emplace(fileName, FileRecord()).first;
    FileRecord& record = it->second;
    for (CResourceBase* resource : declared) {
        if (resource != nullptr && !Contains(record.resources, resource))
            record.resources.push_back(resource);
    }
    if (!read) {
        Plinth::Log("ResourceManager: resource list \"%s%s\" cannot be read\n", m_RootPath.CStr(), fileName);
        // Resources the reader registered before it failed stay tracked, so they can be unloaded.
        if (record.resources.empty() && !record.loaded) {
            m_Files.erase(it);
            return;
        }
    }
    record.loaded = true;
    if (groupName == nullptr)
        return;
    auto group = m_Groups.find(groupName);
    if (group == m_Groups.end()) {
        group = m_Groups.emplace(groupName, Group()).first;
        group->second.name = groupName;
    }
    if (record.groups.count(groupName) != 0)
        return;
    for (CResourceBase* resource : record.resources) {
        resource->CollectDescendants(group->second.resources);
        group->second.resources.push_back(resource);
    }
    record.groups.emplace(groupName);
}

bool CResourceManager::VisitForUnload(CResourceBase* resource, Group* group,
                                      std::vector<CResourceBase*>& path)
{
    path.push_back(resource);
    // A visit may delete resources that other child lists name; those lists are scrubbed, so a
    // child still listed is still alive.
    const std::vector<CResourceBase*> children = resource->GetChildren();
    for (CResourceBase* child : children) {
        if (child == nullptr || Contains(path, child) || !Contains(resource->GetChildren(), child))
            continue;
        VisitForUnload(child, group, path);
    }
    path.pop_back();
    if (group != nullptr)
        EraseFirst(group->resources, resource);
    if (resource->GetDescriptorCount() >= 2) {
        resource->DecrementDescriptorCount();
        return false;
    }
    DestroyResource(resource);
    return true;
}

void CResourceManager::UnloadDescriptors(const char* fileName)
{
    if (fileName == nullptr)
        return;
    auto it = m_Files.find(fileName);
    if (it == m_Files.end() || !it->second.loaded)
        return;
    FileRecord& record = it->second;
    // Deleted resources leave every list on their own (DestroyResource), the walk's list included.
    const std::vector<CResourceBase*> declared = record.resources;
    std::vector<CResourceBase*> path;
    for (size_t i = declared.size(); i-- > 0;) {
        if (Contains(record.resources, declared[i]))
            VisitForUnload(declared[i], nullptr, path);
    }
    m_Files.erase(it);
}

void CResourceManager::UnloadDescriptorsForGroup(const char* fileName, const char* groupName)
{
    if (fileName == nullptr || groupName == nullptr)
        return;
    auto it = m_Files.find(fileName);
    if (it == m_Files.end() || !it->second.loaded || it->second.groups.count(groupName) == 0)
        return;
    auto group = m_Groups.find(groupName);
    if (group == m_Groups.end())
        return;
    FileRecord& record = it->second;
    const std::vector<CResourceBase*> declared = record.resources;
    std::vector<CResourceBase*> path;
    for (size_t i = declared.size(); i-- > 0;) {
        if (Contains(record.resources, declared[i]))
            VisitForUnload(declared[i], &group->second, path);
    }
    if (group->second.resources.empty())
        record.groups.erase(groupName);
    if (record.groups.empty() && record.resources.empty())
        m_Files.erase(it);
}

void CResourceManager::CreateGroup(const char* name)
{
    if (name == nullptr)
        return;
    Group& group = m_Groups[name];
    if (group.name.empty())
        group.name = name;
    group.resources.clear();
    group.requested = false;
}

bool CResourceManager::HasGroup(const char* name) const
{
    return name != nullptr && m_Groups.find(name) != m_Groups.end();
}

const std::vector<CResourceBase*>* CResourceManager::GetGroupResources(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = m_Groups.find(name);
    return it == m_Groups.end() ? nullptr : &it->second.resources;
}

void CResourceManager::AddToGroup(const char* fullName, const char* groupName)
{
    CResourceBase* resource = GetResource(fullName);
    if (resource == nullptr || groupName == nullptr)
        return;
    auto it = m_Groups.find(groupName);
    if (it != m_Groups.end())
        it->second.resources.push_back(resource);
}

void CResourceManager::DeleteGroup(const char* name)
{
    if (name == nullptr)
        return;
    auto it = m_Groups.find(name);
    if (it == m_Groups.end())
        return;
    m_Groups.erase(it);
    for (auto& entry : m_Files)
        entry.second.groups.erase(name);
}

void CResourceManager::DeleteGroupResources(const char* name)
{
    if (name == nullptr)
        return;
    auto it = m_Groups.find(name);
    if (it == m_Groups.end())
        return;
    // A resource listed twice is deleted once: the first deletion takes it off the group's list.
    const std::vector<CResourceBase*> listed = it->second.resources;
    for (size_t i = listed.size(); i-- > 0;) {
        if (Contains(it->second.resources, listed[i]))
            DestroyResource(listed[i]);
    }
    m_Groups.erase(it);
}

void CResourceManager::RequestGroup(const char* name, bool recursive, bool force)
{
    if (name == nullptr)
        return;
    auto it = m_Groups.find(name);
    if (it == m_Groups.end() || it->second.requested)
        return;
    for (CResourceBase* resource : it->second.resources) {
        if (force || !resource->IsLoadOnDemand())
            RequestResource(resource, recursive, force);
    }
    it->second.requested = true;
}

void CResourceManager::ReleaseGroup(const char* name, bool recursive, bool force)
{
    if (name == nullptr)
        return;
    auto it = m_Groups.find(name);
    if (it == m_Groups.end() || !it->second.requested)
        return;
    const std::vector<CResourceBase*>& list = it->second.resources;
    for (size_t i = list.size(); i-- > 0;) {
        if (force || !list[i]->IsLoadOnDemand())
            ReleaseResource(list[i], recursive, force);
    }
    it->second.requested = false;
}

bool CResourceManager::IsGroupRequested(const char* name) const
{
    if (name == nullptr)
        return false;
    auto it = m_Groups.find(name);
    return it != m_Groups.end() && it->second.requested;
}

bool CResourceManager::IsPendingLoad(const std::string& fullName, CResourceBase* resource)
{
    return resource != nullptr && resource->GetRequestCount() > 0 && !resource->IsLoaded() &&
           !IsSkipped(fullName.c_str()) && !m_AsyncLoader->IsQueued(resource);
}

void CResourceManager::LoadNow(CResourceBase* resource)
{
    resource->Load();
    resource->FinishLoad();
    if (g_SyncLoadProgressHook != nullptr)
        g_SyncLoadProgressHook();
}

void CResourceManager::LoadSyncRequested()
{
    // A finishing step may register or delete resources; after each load the walk finds its place
    // again by name.
    for (auto it = m_Resources.begin(); it != m_Resources.end();) {
        if (!IsPendingLoad(it->first, it->second)) {
            ++it;
            continue;
        }
        const std::string name = it->first;
        LoadNow(it->second);
        it = m_Resources.upper_bound(name);
    }
}

void CResourceManager::LoadSyncGroup(const char* groupName)
{
    if (groupName == nullptr)
        return;
    for (size_t i = 0;; ++i) {
        auto group = m_Groups.find(groupName);
        if (group == m_Groups.end() || i >= group->second.resources.size())
            return;
        CResourceBase* resource = group->second.resources[i];
        const char* name = resource->GetName();
        if (IsPendingLoad(name != nullptr ? name : "", resource))
            LoadNow(resource);
    }
}

void CResourceManager::LoadAsyncRequested()
{
    m_AsyncPending = true;
    m_AsyncLoader->LockBatch();
    for (auto& entry : m_Resources) {
        CResourceBase* resource = entry.second;
        if (resource != nullptr && resource->GetRequestCount() > 0 && !resource->IsLoaded() &&
            !IsSkipped(entry.first.c_str()))
            m_AsyncLoader->Enqueue(resource);
    }
    m_AsyncLoader->UnlockBatch();
}

void CResourceManager::UnloadUnused()
{
    // Walked from the end; after each unload the walk finds its place again by name.
    for (auto it = m_Resources.end(); it != m_Resources.begin();) {
        --it;
        CResourceBase* resource = it->second;
        // A resource the worker is loading or has loaded must not be unloaded under it; it goes in
        // the pass after it has been finished.
        if (resource == nullptr || !resource->IsLoaded() || resource->GetRequestCount() > 0 ||
            m_AsyncLoader->IsQueued(resource))
            continue;
        const std::string name = it->first;
        resource->Unload();
        it = m_Resources.lower_bound(name);
    }
}

void CResourceManager::UnloadUnusedGroup(const char* groupName)
{
    if (groupName == nullptr)
        return;
    auto group = m_Groups.find(groupName);
    if (group == m_Groups.end())
        return;
    for (size_t i = group->second.resources.size(); i-- > 0;) {
        group = m_Groups.find(groupName);
        if (group == m_Groups.end())
            return;
        if (i >= group->second.resources.size())
            continue;
        CResourceBase* resource = group->second.resources[i];
        if (resource->IsLoaded() && resource->GetRequestCount() <= 0 && !m_AsyncLoader->IsQueued(resource))
            resource->Unload();
    }
}

uint32_t CResourceManager::CountPendingLoads()
{
    uint32_t count = 0;
    for (auto& entry : m_Resources) {
        CResourceBase* resource = entry.second;
        if (resource != nullptr && resource->GetRequestCount() > 0 && !resource->IsLoaded() &&
            !m_AsyncLoader->IsQueued(resource))
            ++count;
    }
    return count;
}

void CResourceManager::SetLoadContextForPending(void* context)
{
    m_AsyncLoader->SetLoadContext(context);
    for (auto& entry : m_Resources) {
        CResourceBase* resource = entry.second;
        if (resource != nullptr && resource->GetRequestCount() > 0 && !resource->IsLoaded())
            resource->SetLoadContext(context);
    }
}

bool CResourceManager::IsLoadingComplete() const
{
    return m_AsyncLoader->IsIdle() && m_AsyncLoader->IsFinishedEmpty() && !m_AsyncPending;
}

void CResourceManager::FinishBackgroundLoads()
{
    while (!m_AsyncLoader->IsIdle()) {
        Plinth::WaitUntil([this] { return m_AsyncLoader->HasWorkForMainThread(); });
        m_AsyncLoader->ProcessLoaded();
    }
}

void CResourceManager::Update(float)
{
    // Loading takes no simulated time, so a scripted run at a fixed step reaches each state on the
    // same frame however busy the machine is.
    if (Plinth::Timer::HasExternalClock())
        FinishBackgroundLoads();
    if (m_AsyncLoader->IsIdle() && m_AsyncPending) {
        m_AsyncPending = false;
        UnloadUnused();
    }
    m_AsyncLoader->ProcessLoaded();
    m_AsyncLoader->ClearFinished();
}
}

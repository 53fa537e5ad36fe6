// Background resource loader: the worker step and the main thread's side of the four lists.
#include "Framework/Resources/ovAsyncLoader.h"

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceList_private.h"

#include <algorithm>

namespace Orvane
{
namespace
{
constexpr uint32_t kStackSize = 0x10000;

// Loaders whose mutex this thread holds for a batch or a finishing pass. A finishing step that drops
// a resource handle ends up in Cancel; with the mutex already held here, locking again would hang.
thread_local std::vector<const CAsyncLoader*> t_Held;

using ResourceLists::Contains;
using ResourceLists::EraseAll;
using ResourceLists::EraseFirst;

void MarkHeld(const CAsyncLoader* loader)
{
    t_Held.push_back(loader);
}

void UnmarkHeld(const CAsyncLoader* loader)
{
    auto it = std::find(t_Held.rbegin(), t_Held.rend(), loader);
    if (it != t_Held.rend())
        t_Held.erase(std::next(it).base());
}

// Locks unless this thread holds the mutex already, and unlocks only what it locked. The lists
// may have changed meanwhile, so the worker is woken to look at them again.
class MainLock
{
public:
    MainLock(CMutex& mutex, bool alreadyHeld) : m_Mutex(mutex), m_Locked(!alreadyHeld)
    {
        if (m_Locked)
            m_Mutex.Lock();
    }
    ~MainLock()
    {
        if (m_Locked)
            m_Mutex.Unlock();
        Plinth::WakeWaiters();
    }
    MainLock(const MainLock&) = delete;
    MainLock& operator=(const MainLock&) = delete;

private:
    CMutex& m_Mutex;
    bool m_Locked;
};
}

CAsyncLoader::CAsyncLoader() : CThread(kStackSize, 0, false)
{
    SetName("CAsyncLoader");
}

CAsyncLoader::~CAsyncLoader()
{
    // The base destructor would stop the thread only after this part is gone, while Run may still
    // be called on it.
    Stop();
}

bool CAsyncLoader::HeldByThisThread() const
{
    return std::find(t_Held.begin(), t_Held.end(), this) != t_Held.end();
}

bool CAsyncLoader::LockIfThereIsWork()
{
    if (m_Idle || !m_Mutex.TryLock())
        return false;
    // Loaded resources waiting for their finishing step keep the loader busy but give the worker
    // nothing to do.
    if (!m_Queue.empty() || (m_InProgress.empty() && m_Loaded.empty()))
        return true;
    m_Mutex.Unlock();
    return false;
}

bool CAsyncLoader::Run()
{
    // The main thread wakes the worker whenever it changes the lists or lets go of the mutex.
    if (!WaitWhileRunning([this] { return LockIfThereIsWork(); }))
        return true;
    if (!m_Queue.empty()) {
        CResourceBase* resource = m_Queue.front();
        m_Queue.erase(m_Queue.begin());
        const bool take = !resource->IsLoaded();
        if (take)
            m_InProgress.push_back(resource);
        m_Mutex.Unlock();
        if (take) {
            resource->Load();
            {
                CMutexLock lock(m_Mutex);
                m_Loaded.push_back(resource);
                EraseFirst(m_InProgress, resource);
            }
            // Forget may be waiting for this resource.
            Plinth::WakeWaiters();
            return true;
        }
        m_Mutex.Lock();
    }
    // Still holding the mutex: the lists are read under it.
    const bool idle = m_InProgress.empty() && m_Loaded.empty() && m_Queue.empty();
    if (idle)
        m_Idle = true;
    m_Mutex.Unlock();
    if (idle)
        Plinth::WakeWaiters();
    return true;
}

void CAsyncLoader::Enqueue(CResourceBase* resource)
{
    if (resource == nullptr)
        return;
    MainLock lock(m_Mutex, HeldByThisThread());
    if (Contains(m_Queue, resource) || Contains(m_InProgress, resource) || Contains(m_Loaded, resource) ||
        Contains(m_Finished, resource))
        return;
    m_Queue.push_back(resource);
    m_Idle = false;
}

void CAsyncLoader::LockBatch()
{
    if (m_BatchLocked && HeldByThisThread())
        return;
    m_Mutex.Lock();
    m_BatchLocked = true;
    MarkHeld(this);
}

void CAsyncLoader::UnlockBatch()
{
    if (!m_BatchLocked || !HeldByThisThread())
        return;
    m_BatchLocked = false;
    UnmarkHeld(this);
    m_Mutex.Unlock();
    Plinth::WakeWaiters();
}

void CAsyncLoader::Cancel(CResourceBase* resource)
{
    MainLock lock(m_Mutex, HeldByThisThread());
    EraseFirst(m_Queue, resource);
}

bool CAsyncLoader::IsQueued(CResourceBase* resource)
{
    MainLock lock(m_Mutex, HeldByThisThread());
    return Contains(m_Queue, resource) || Contains(m_InProgress, resource) || Contains(m_Loaded, resource) ||
           Contains(m_Finished, resource);
}

void CAsyncLoader::ProcessLoaded()
{
    if (!m_Mutex.TryLock())
        return;
    MarkHeld(this);
    // The resource stays in the loaded list while it finishes, so it still counts as known; a
    // finishing step may delete resources, so the list is read afresh each time.
    while (!m_Loaded.empty()) {
        CResourceBase* resource = m_Loaded.front();
        resource->FinishLoad();
        auto it = std::find(m_Loaded.begin(), m_Loaded.end(), resource);
        if (it != m_Loaded.end()) {
            m_Finished.push_back(resource);
            m_Loaded.erase(it);
        }
    }
    UnmarkHeld(this);
    m_Mutex.Unlock();
    Plinth::WakeWaiters();
}

bool CAsyncLoader::HasWorkForMainThread()
{
    MainLock lock(m_Mutex, HeldByThisThread());
    return !m_Loaded.empty() || m_Idle.load();
}

void CAsyncLoader::ClearFinished()
{
    MainLock lock(m_Mutex, HeldByThisThread());
    m_Finished.clear();
}

void CAsyncLoader::ClearLoaded()
{
    MainLock lock(m_Mutex, HeldByThisThread());
    m_Loaded.clear();
}

void CAsyncLoader::ClearQueue()
{
    MainLock lock(m_Mutex, HeldByThisThread());
    m_Queue.clear();
}

void CAsyncLoader::Forget(CResourceBase* resource)
{
    const bool held = HeldByThisThread();
    if (!held)
        m_Mutex.Lock();
    EraseAll(m_Queue, resource);
    if (Contains(m_InProgress, resource)) {
        // The worker needs the mutex to move the resource on, so it is let go while waiting, and
        // taken again once the resource has left the in-progress list.
        m_Mutex.Unlock();
        Plinth::WaitUntil([&] {
            m_Mutex.Lock();
            if (!Contains(m_InProgress, resource))
                return true;
            m_Mutex.Unlock();
            return false;
        });
    }
    EraseAll(m_Loaded, resource);
    EraseAll(m_Finished, resource);
    if (!held)
        m_Mutex.Unlock();
    Plinth::WakeWaiters();
}
}

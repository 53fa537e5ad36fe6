// The background resource loader: a worker thread "CAsyncLoader" that runs the load step of queued
// resources one at a time, while the main thread runs their finishing steps. One mutex guards the
// four lists (queued, in progress, loaded, finished) that together hold every resource the loader
// knows. The lists hold pointers only; the manager owns the resources.
#pragma once

#include "Plinth/Thread.h"

#include <atomic>
#include <vector>

namespace Orvane
{
class CResourceBase;

class CAsyncLoader : public CThread
{
public:
    // Idle, empty lists, no context; not started (the owner calls Start).
    CAsyncLoader();
    // Stops the thread (waiting for the current step) before the lists go.
    ~CAsyncLoader() override;

    // One worker step; always true. On the loader's thread it first waits (on the engine's event,
    // woken by the main thread's changes) until it has something to do: something queued, or
    // nothing queued, in progress or loaded any more. Then it takes the front of the queue and loads
    // it without holding the mutex (a resource already loaded is dropped), or marks the loader idle.
    // It never blocks on the mutex while the main thread holds it, but waits for it to be let go.
    // Called on another thread (tests), the step does not wait: with nothing to do it returns.
    bool Run() override;

    // The operations below are for the main thread. Between LockBatch and UnlockBatch, and inside the
    // finishing steps run by ProcessLoaded, that thread already holds the mutex: these calls then do
    // not lock again.

    // Appends to the queue when the resource is in none of the four lists.
    void Enqueue(CResourceBase* resource);
    // Locks the mutex for a run of Enqueue calls / unlocks it. The worker makes no progress meanwhile.
    void LockBatch();
    void UnlockBatch();
    // Removes the first queued occurrence; a load in progress is not stopped.
    void Cancel(CResourceBase* resource);
    // True when the resource is in any of the four lists.
    bool IsQueued(CResourceBase* resource);
    // When the mutex is free: FinishLoad on every loaded resource, front to back, each moving to the
    // finished list. When the worker holds the mutex it returns at once (the next frame finishes them).
    void ProcessLoaded();
    void ClearFinished();
    void ClearLoaded();
    void ClearQueue();
    // Drops every trace of a resource that is about to be deleted, waiting while the worker is
    // loading it. Must not be called from that resource's own load step.
    void Forget(CResourceBase* resource);

    void SetLoadContext(void* context) { m_LoadContext = context; }
    void* GetLoadContext() const { return m_LoadContext; }
    // Read without the mutex: a stale value delays completion by a frame at most.
    bool IsIdle() const { return m_Idle.load(); }
    // The finished list belongs to the main thread alone, so it is read without the mutex.
    bool IsFinishedEmpty() const { return m_Finished.empty(); }
    // Whether the main thread has something to do: loaded resources to finish, or an idle loader. The
    // worker wakes the engine's waiters on both, so a main loop can wait on this between frames.
    bool HasWorkForMainThread();

private:
    bool HeldByThisThread() const;
    // Takes the mutex and returns true when the worker has a step to take; never waits for it.
    bool LockIfThereIsWork();

    CMutex m_Mutex;
    std::vector<CResourceBase*> m_Queue;
    std::vector<CResourceBase*> m_InProgress;
    std::vector<CResourceBase*> m_Loaded;
    std::vector<CResourceBase*> m_Finished;
    std::atomic<bool> m_BatchLocked{false};
    std::atomic<bool> m_Idle{true};
    void* m_LoadContext = nullptr;
};
}

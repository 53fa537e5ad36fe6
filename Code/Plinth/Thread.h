// Worker threads, mutexes and the engine's waits. A CThread calls Run again and again until Run
// returns false or Stop is called.
//
// Threads never sleep-and-poll one another. Every wait of the engine blocks in Plinth::WaitUntil on
// one process-wide event, and whoever changes what a wait looks at calls Plinth::WakeWaiters after
// the change. On the main thread a wait also takes over a fatal error that another thread handed
// over (Plinth::FatalError), so the main thread never waits for ever on a thread that has died.
//
// A typical worker and its owner:
//
//     bool CWorker::Run()                       // on the worker
//     {
//         if (!WaitWhileRunning([this] { return m_HasWork.load(); }))
//             return true;                      // stopping: the loop ends
//         DoTheWork();
//         m_Done = true;
//         Plinth::WakeWaiters();                // the owner may wait for m_Done
//         return true;
//     }
//     worker.Give(job); worker.Wake();          // on the owner
//     Plinth::WaitUntil([&] { return worker.m_Done.load(); });
//     worker.Stop();                            // asks it to end, then Join
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace Plinth
{
// A wait without a time limit.
constexpr float kWaitForever = -1.0f;

namespace Detail
{
using WaitCondition = bool (*)(void* context);
bool WaitUntil(WaitCondition done, void* context, float seconds);
}

// Blocks until done() returns true, or until `seconds` have passed (kWaitForever: no limit).
// Returns whether done() held. done() is called without any engine lock held, so it may lock
// mutexes of its own; it may keep a lock it took when it returns true. Any thread. On the main
// thread a fatal error handed over by another thread is run here and the call does not return.
template <typename Done> bool WaitUntil(Done&& done, float seconds = kWaitForever)
{
    using Condition = std::remove_reference_t<Done>;
    return Detail::WaitUntil(
        [](void* context) { return static_cast<bool>((*static_cast<Condition*>(context))()); },
        const_cast<void*>(static_cast<const void*>(&done)), seconds);
}

// Wakes every engine wait so that it looks at its condition again; call it after the change. Cheap,
// and safe while holding any lock: the event's own lock is always taken last.
void WakeWaiters();

void SetMainThread();
bool IsMainThread();
// Whether SetMainThread has run: without a main thread (bare tools and tests) every thread runs
// its own fatal path.
bool HasMainThread();

// Ends the calling thread at once; not for the main thread. Its stack unwinds, so scoped locks
// are let go and a CThread is marked finished. Where a frame cannot unwind (a noexcept destructor)
// the thread is marked finished and blocks for good instead.
[[noreturn]] void EndCurrentThread();
}

class CThread
{
public:
    static constexpr int kMaxNameLength = 27;

    CThread(uint32_t requestedStackSize, uint8_t flags, bool autoDelete);
    virtual bool Run() = 0;
    // Stops the thread (see Stop) unless it deletes itself. A subclass whose Run uses its own
    // members stops the thread in its own destructor, before those members go.
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Returns once the new thread runs or has already finished. A thread that is still running is
    // not started again (reported in the log); one that is ending is joined first. A thread that
    // cannot be created is reported and left finished.
    void Start();
    // Asks the thread to end after its current Run (Run is not interrupted, but its
    // WaitWhileRunning returns), then joins it. Called on the thread itself it only asks.
    void Stop();
    // Blocks until the thread has finished: at once when it never started or has ended, and on the
    // thread itself. A thread ended by a fatal error counts as finished. Not for auto-deleting
    // threads, whose object is gone once they end.
    void Join();
    // Wakes the thread if it waits in WaitWhileRunning, so that it looks at its work again. Call it
    // after handing the thread work.
    void Wake();

    // True while the thread keeps calling Run or a Run call is still busy.
    bool IsRunning();
    void SetName(const char* name);
    const char* GetName() const { return m_Name; }
    bool IsCurrentThread() const;
    uint8_t GetFlags() const { return m_Flags; }

protected:
    // For Run: on the thread itself, blocks until done() holds, Stop was called, or `seconds`
    // have passed (kWaitForever: no limit); returns whether done() held. Called anywhere else
    // (a test calling Run directly) it only evaluates done() once, so a step never blocks there.
    // done() follows the rules of Plinth::WaitUntil.
    template <typename Done> bool WaitWhileRunning(Done&& done, float seconds = Plinth::kWaitForever)
    {
        if (!IsCurrentThread())
            return done();
        bool held = false;
        Plinth::WaitUntil(
            [&] {
                held = done();
                return held || !m_Run.load();
            },
            seconds);
        return held;
    }

private:
    static void* ThreadMain(void* self);
    // Marks the end of the thread's loop; the object is not touched afterwards.
    void Finish();
    // A failed unwind after a fatal error ends in std::terminate: the thread is marked finished
    // and blocks there instead of ending the process.
    static void BlockAfterFailedUnwind();

    friend void Plinth::EndCurrentThread();

    std::atomic<bool> m_Run{false};
    std::atomic<bool> m_Busy{false};
    std::atomic<bool> m_Finished{true};
    uint8_t m_Flags;
    bool m_AutoDelete;
    std::atomic<pthread_t> m_Handle{};
    std::atomic<bool> m_HasHandle{false};
    char m_Name[32] = {};
    [[maybe_unused]] uint32_t m_RequestedStackSize;
};

// A plain non-recursive mutex: locking it twice on one thread deadlocks.
class CMutex
{
public:
    CMutex();
    ~CMutex();
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();

private:
    pthread_mutex_t m_Mutex;
};

// Locks for the lifetime of the scope.
class CMutexLock
{
public:
    explicit CMutexLock(CMutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~CMutexLock() { m_Mutex.Unlock(); }
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

private:
    CMutex& m_Mutex;
};

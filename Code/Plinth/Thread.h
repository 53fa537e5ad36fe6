// Worker threads and mutexes. A CThread calls Run again and again until Run returns false
// or Stop is called; owners never join it, they poll its flags in 1 ms steps.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

class CThread
{
public:
    static constexpr int kMaxNameLength = 27;

    CThread(uint32_t requestedStackSize, uint8_t flags, bool autoDelete);
    virtual bool Run() = 0;
    // Blocks until the current Run call has returned.
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Returns once the new thread runs or has already finished. Starts are serialised. A thread
    // that is still running is not started again (reported on stderr); one that is ending is
    // waited for first. A thread that cannot be created is reported and left finished.
    void Start();
    // Clears the run flag and waits until the thread has finished; Run is not interrupted.
    // Called on the thread itself it only clears the flag: the loop ends after the current Run.
    void Stop();
    bool IsRunning();
    void SetName(const char* name);
    const char* GetName() const { return m_Name; }
    bool IsCurrentThread() const;
    uint8_t GetFlags() const { return m_Flags; }

private:
    static void* ThreadMain(void*);

    std::atomic<bool> m_Run{false};
    std::atomic<bool> m_Busy{false};
    std::atomic<bool> m_Finished{true};
    uint8_t m_Flags;
    bool m_AutoDelete;
    pthread_t m_Handle{};
    std::atomic<bool> m_HasHandle{false};
    char m_Name[32] = {};
    uint32_t m_RequestedStackSize;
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

namespace Plinth
{
void SetMainThread();
bool IsMainThread();
}

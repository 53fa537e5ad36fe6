// Detached POSIX threads polled by their owners. Only one thread starts at a time: the
// object being started is handed over through one pointer guarded by the start gate. The gate
// is a semaphore, not a mutex, because the new thread is the one that opens it again.
#include "Plinth/Thread.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Plinth/Timer.h"

#include <semaphore.h>

#include <cstdio>
#include <cstring>

namespace
{
constexpr float kPollStep = 0.001f;

class StartGate
{
public:
    StartGate() { sem_init(&m_Semaphore, 0, 1); }
    ~StartGate() { sem_destroy(&m_Semaphore); }
    void Lock()
    {
        while (sem_wait(&m_Semaphore) != 0) {
        }
    }
    void Unlock() { sem_post(&m_Semaphore); }

private:
    sem_t m_Semaphore;
};

StartGate& StartMutex()
{
    static StartGate gate;
    return gate;
}

CThread* g_ThreadBeingStarted = nullptr;
pthread_t g_MainThread{};
std::atomic<bool> g_HasMainThread{false};
}

CThread::CThread(uint32_t requestedStackSize, uint8_t flags, bool autoDelete)
    : m_Flags(flags), m_AutoDelete(autoDelete), m_RequestedStackSize(requestedStackSize)
{}

CThread::~CThread()
{
    // An auto-deleting thread is destroyed by its own thread after it has finished.
    if (!m_AutoDelete)
        Stop();
}

void CThread::Start()
{
    // Two threads on one object would call Run side by side. One that is ending (its run flag
    // already cleared) is waited for, as its last flag writes would otherwise land on the new run.
    while (!m_Finished) {
        if (m_Run) {
            Plinth::Log("Thread \"%s\" is already running\n", m_Name);
            return;
        }
        Plinth::Timer::Sleep(kPollStep);
    }
    m_Finished = false;
    m_Run = false;
    StartMutex().Lock();
    g_ThreadBeingStarted = this;
    pthread_t handle;
    const int err = pthread_create(&handle, nullptr, &CThread::ThreadMain, nullptr);
    if (err != 0) {
        // No thread will read the pointer, so the start mutex is released here.
        g_ThreadBeingStarted = nullptr;
        StartMutex().Unlock();
        Plinth::Log("Failed to start thread \"%s\": %s\n", m_Name, std::strerror(err));
        m_Finished = true;
        return;
    }
    pthread_detach(handle);
    // An auto-deleting object may be gone as soon as its thread ends, so its flags are not polled.
    if (m_AutoDelete)
        return;
    while (!m_Run && !m_Finished)
        Plinth::Timer::Sleep(kPollStep);
}

void* CThread::ThreadMain(void*)
{
    CThread* self = g_ThreadBeingStarted;
    self->m_Handle = pthread_self();
    self->m_HasHandle = true;
    StartMutex().Unlock();

    self->m_Finished = false;
    self->m_Run = true;
    while (self->m_Run) {
        self->m_Busy = true;
        const bool more = self->Run();
        self->m_Busy = false;
        if (!more)
            break;
    }
    self->m_Run = false;
    self->m_HasHandle = false;
    if (self->m_AutoDelete) {
        delete self;
        return nullptr;
    }
    self->m_Finished = true;
    return nullptr;
}

void CThread::Stop()
{
    m_Run = false;
    // Called from its own Run, the loop ends when that Run returns; waiting here never would.
    if (IsCurrentThread())
        return;
    while (!m_Finished)
        Plinth::Timer::Sleep(kPollStep);
}

bool CThread::IsRunning()
{
    if (m_Finished)
        m_Run = false;
    return m_Run || m_Busy;
}

void CThread::SetName(const char* name)
{
    std::strncpy(m_Name, name ? name : "", kMaxNameLength);
    m_Name[kMaxNameLength] = '\0';
}

bool CThread::IsCurrentThread() const
{
    return m_HasHandle && pthread_equal(m_Handle, pthread_self());
}

CMutex::CMutex()
{
    const int err = pthread_mutex_init(&m_Mutex, nullptr);
    if (err != 0)
        PLINTH_FATAL("Failed to init mutex: %d", err);
}

CMutex::~CMutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

void CMutex::Lock()
{
    pthread_mutex_lock(&m_Mutex);
}

void CMutex::Unlock()
{
    pthread_mutex_unlock(&m_Mutex);
}

bool CMutex::TryLock()
{
    return pthread_mutex_trylock(&m_Mutex) == 0;
}

namespace Plinth
{
void SetMainThread()
{
    g_MainThread = pthread_self();
    g_HasMainThread = true;
}

bool IsMainThread()
{
    return g_HasMainThread && pthread_equal(g_MainThread, pthread_self());
}
}

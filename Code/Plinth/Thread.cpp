// Detached POSIX threads, the engine's one wait event and the main-thread record.
//
// The event is an event count: a counter under a mutex and a condition variable. A waiter reads
// the count, then looks at its condition without any lock of the event held, and sleeps only while
// the count has not moved; a waker changes its state first and then moves the count. So no wake-up
// is lost, a condition may take any lock of its own, and the event's mutex is always the last lock
// taken. One event for every wait is enough for the handful of threads the engine runs, and it
// lets a failure handed over by a dying worker reach whatever wait the main thread is in.
#include "Plinth/Thread.h"

#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

namespace
{
constexpr int64_t kNanosPerSecond = 1000000000;

class WaitEvent
{
public:
    WaitEvent()
    {
        pthread_mutex_init(&m_Mutex, nullptr);
        pthread_condattr_t attributes;
        pthread_condattr_init(&attributes);
        // Deadlines must not move with the wall clock.
        pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
        pthread_cond_init(&m_Condition, &attributes);
        pthread_condattr_destroy(&attributes);
    }

    uint64_t Count() const { return m_Count.load(std::memory_order_acquire); }

    void Wake()
    {
        pthread_mutex_lock(&m_Mutex);
        m_Count.fetch_add(1, std::memory_order_acq_rel);
        pthread_mutex_unlock(&m_Mutex);
        pthread_cond_broadcast(&m_Condition);
    }

    // Sleeps while the count is still `seen`; false once the deadline (if any) has passed.
    bool WaitPast(uint64_t seen, const timespec* deadline)
    {
        bool inTime = true;
        pthread_mutex_lock(&m_Mutex);
        while (m_Count.load(std::memory_order_acquire) == seen) {
            if (!deadline) {
                pthread_cond_wait(&m_Condition, &m_Mutex);
            } else if (pthread_cond_timedwait(&m_Condition, &m_Mutex, deadline) == ETIMEDOUT) {
                inTime = m_Count.load(std::memory_order_acquire) != seen;
                break;
            }
        }
        pthread_mutex_unlock(&m_Mutex);
        return inTime;
    }

private:
    pthread_mutex_t m_Mutex;
    pthread_cond_t m_Condition;
    std::atomic<uint64_t> m_Count{0};
};

// Never destroyed: detached threads and static destructors still wait and wake during exit.
WaitEvent& Event()
{
    static WaitEvent* event = new WaitEvent;
    return *event;
}

timespec DeadlineAfter(float seconds)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t nanos = static_cast<int64_t>(static_cast<double>(seconds) * kNanosPerSecond);
    const int64_t total = static_cast<int64_t>(now.tv_nsec) + nanos % kNanosPerSecond;
    timespec deadline{};
    deadline.tv_sec = now.tv_sec + static_cast<time_t>(nanos / kNanosPerSecond + total / kNanosPerSecond);
    deadline.tv_nsec = static_cast<long>(total % kNanosPerSecond);
    return deadline;
}

std::atomic<pthread_t> g_MainThread{};
std::atomic<bool> g_HasMainThread{false};

// The CThread whose loop runs on this thread, and whether this thread is ending after a fatal error.
thread_local CThread* t_Current = nullptr;
thread_local bool t_EndingAfterFatal = false;
std::terminate_handler g_PreviousTerminate = nullptr;
}

namespace Plinth
{
namespace Detail
{
bool WaitUntil(WaitCondition done, void* context, float seconds)
{
    const bool limited = seconds >= 0.0f;
    const timespec deadline = limited ? DeadlineAfter(seconds) : timespec{};
    for (;;) {
        // Read before anything is looked at: a change made after this point moves the count.
        const uint64_t seen = Event().Count();
        if (IsMainThread())
            TakeOverHandedFatal();
        if (done(context))
            return true;
        if (!Event().WaitPast(seen, limited ? &deadline : nullptr))
            return done(context);
    }
}
}

void WakeWaiters()
{
    Event().Wake();
}

void SetMainThread()
{
    g_MainThread = pthread_self();
    g_HasMainThread = true;
}

bool IsMainThread()
{
    return g_HasMainThread && pthread_equal(g_MainThread.load(), pthread_self());
}

bool HasMainThread()
{
    return g_HasMainThread;
}

void EndCurrentThread()
{
    if (IsMainThread())
        std::abort();
    t_EndingAfterFatal = true;
    static std::once_flag installed;
    std::call_once(installed,
                   [] { g_PreviousTerminate = std::set_terminate(&CThread::BlockAfterFailedUnwind); });
    // Unwinds the stack (glibc's forced unwinding), running the destructors of every frame.
    pthread_exit(nullptr);
}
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
    // already cleared) is joined, as its last flag writes would otherwise land on the new run.
    if (!m_Finished) {
        if (m_Run) {
            Plinth::Log("Thread \"%s\" is already running\n", m_Name);
            return;
        }
        Join();
    }
    m_Finished = false;
    m_Run = false;
    pthread_t handle;
    const int err = pthread_create(&handle, nullptr, &CThread::ThreadMain, this);
    if (err != 0) {
        Plinth::Log("Failed to start thread \"%s\": %s\n", m_Name, std::strerror(err));
        m_Finished = true;
        return;
    }
    pthread_detach(handle);
    // An auto-deleting object may be gone as soon as its thread ends, so its flags are not read.
    if (m_AutoDelete)
        return;
    Plinth::WaitUntil([this] { return m_Run.load() || m_Finished.load(); });
}

void* CThread::ThreadMain(void* object)
{
    CThread* self = static_cast<CThread*>(object);
    self->m_Handle = pthread_self();
    self->m_HasHandle = true;
    t_Current = self;

    // Ends the loop however it ends: by Run, by Stop, or by a fatal error unwinding the thread.
    struct EndOfLoop
    {
        CThread* self;
        ~EndOfLoop()
        {
            t_Current = nullptr;
            if (self->m_AutoDelete && !t_EndingAfterFatal) {
                delete self;
                Plinth::WakeWaiters();
                return;
            }
            self->Finish();
        }
    } end{self};

    self->m_Run = true;
    Plinth::WakeWaiters();
    while (self->m_Run) {
        self->m_Busy = true;
        const bool more = self->Run();
        self->m_Busy = false;
        if (!more)
            break;
    }
    return nullptr;
}

void CThread::Finish()
{
    m_Busy = false;
    m_Run = false;
    m_HasHandle = false;
    // Last: an owner joining the thread may delete the object as soon as it sees this.
    m_Finished = true;
    Plinth::WakeWaiters();
}

void CThread::BlockAfterFailedUnwind()
{
    if (!t_EndingAfterFatal) {
        if (g_PreviousTerminate)
            g_PreviousTerminate();
        std::abort();
    }
    if (CThread* self = t_Current) {
        t_Current = nullptr;
        self->Finish();
    }
    // The fatal error is the main thread's now; this thread only has to stay out of the way.
    for (;;)
        pause();
}

void CThread::Stop()
{
    m_Run = false;
    // Called from its own Run, the loop ends when that Run returns; waiting here never would.
    if (IsCurrentThread())
        return;
    Wake();
    Join();
}

void CThread::Join()
{
    if (IsCurrentThread())
        return;
    Plinth::WaitUntil([this] { return m_Finished.load(); });
}

void CThread::Wake()
{
    Plinth::WakeWaiters();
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
    return m_HasHandle && pthread_equal(m_Handle.load(), pthread_self());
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

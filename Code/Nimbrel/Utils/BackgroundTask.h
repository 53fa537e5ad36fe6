// The record of one request for running time in the background: the platform's task handle, the
// delay after which the listener runs, and the listener. The platform services begin and end the
// task; the session connection sets the delay and listens. The handle is atomic: the work queue
// ends an expired task while the main thread may end it too.
#pragma once

#include "Nimbrel/Object.h"
#include "Nimbrel/Platform/Platform.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace Nimbrel
{
namespace Utils
{
class BackgroudTaskListener
{
public:
    virtual ~BackgroudTaskListener() = default;
    // Runs on the platform services' work queue; the listener calls completion once its work is over.
    virtual void OnExecute(std::function<void()> completion) = 0;
};

class BackgroundTask : public Object
{
public:
    // What the work queue's jobs hold of the task: they run only while it is alive, and its
    // destruction waits for a job that runs.
    struct Life
    {
        std::mutex mutex;
        bool alive = true;
    };

    explicit BackgroundTask(const Object* owner) : Object(owner) {}
    ~BackgroundTask() override
    {
        std::lock_guard<std::mutex> lock(m_Life->mutex);
        m_Life->alive = false;
    }
    std::shared_ptr<Life> GetLife() const { return m_Life; }

    void SetTaskHandle(uint64_t handle) { m_TaskHandle.store(handle); }
    // Platform::IPlatform::kInvalidTask before the task began and after it ended.
    uint64_t GetTaskHandle() const { return m_TaskHandle.load(); }
    // Makes the handle invalid when it still is the given one; true when it was, so that exactly one
    // caller ends the platform task.
    bool ClearTaskHandle(uint64_t handle)
    {
        return handle != Platform::IPlatform::kInvalidTask &&
               m_TaskHandle.compare_exchange_strong(handle, Platform::IPlatform::kInvalidTask);
    }
    void SetDelay(int64_t ms) { m_Delay = ms; }
    int64_t GetDelay() const { return m_Delay; }
    // Named apart from the base's GetListener, which gives the game's listener.
    void SetTaskListener(BackgroudTaskListener* listener) { m_Listener = listener; }
    BackgroudTaskListener* GetTaskListener() const { return m_Listener; }

private:
    std::shared_ptr<Life> m_Life = std::make_shared<Life>();
    std::atomic<uint64_t> m_TaskHandle{Platform::IPlatform::kInvalidTask};
    std::atomic<int64_t> m_Delay{0};
    std::atomic<BackgroudTaskListener*> m_Listener{nullptr};
};
}
}

// The record of one request for running time in the background: the platform's task handle, the
// delay after which the listener runs, and the listener. The platform services begin and end the
// task; the session connection sets the delay and listens.
#pragma once

#include "Nimbrel/Object.h"
#include "Nimbrel/Platform/Platform.h"

#include <cstdint>

namespace Nimbrel
{
namespace Utils
{
class BackgroudTaskListener
{
public:
    virtual ~BackgroudTaskListener() = default;
    virtual void OnExecute() = 0;
};

class BackgroundTask : public Object
{
public:
    explicit BackgroundTask(const Object* owner) : Object(owner) {}

    void SetTaskHandle(uint64_t handle) { m_TaskHandle = handle; }
    // Platform::IPlatform::kInvalidTask before the task began and after it ended.
    uint64_t GetTaskHandle() const { return m_TaskHandle; }
    void SetDelay(int64_t ms) { m_Delay = ms; }
    int64_t GetDelay() const { return m_Delay; }
    // Named apart from the base's GetListener, which gives the game's listener.
    void SetTaskListener(BackgroudTaskListener* listener) { m_Listener = listener; }
    BackgroudTaskListener* GetTaskListener() const { return m_Listener; }

private:
    uint64_t m_TaskHandle = Platform::IPlatform::kInvalidTask;
    int64_t m_Delay = 0;
    BackgroudTaskListener* m_Listener = nullptr;
};
}
}

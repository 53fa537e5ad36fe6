// Tracks the touches that are down and hands them to the engine's touch buffer in batches:
// every batch carries all tracked touches, each with its own phase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Plinth::Input
{
struct TouchRecord;
}

namespace Platform
{
enum TouchPhase : int32_t
{
    TOUCH_BEGAN = 0,
    TOUCH_MOVED = 1,
    TOUCH_STATIONARY = 2,
    TOUCH_ENDED = 3,
    TOUCH_CANCELLED = 4,
};

// Batch phases as the engine's touch buffer takes them.
enum BatchPhase : int
{
    BATCH_BEGAN = 0,
    BATCH_MOVED = 1,
    BATCH_CANCELLED = 2,
    BATCH_ENDED = 3,
};

class ViewController
{
public:
    static constexpr size_t kMaxBatch = 256;
    // Where batches go: the engine's touch buffer, or a recorder in tests.
    using TouchSink = void (*)(int phase, int count, const Plinth::Input::TouchRecord* records);

    ViewController();
    explicit ViewController(TouchSink sink) : m_Sink(sink) {}

    // Positions in drawable pixels, top is 0; time in seconds.
    void TouchesBegan(uint64_t identity, float x, float y, double time);
    void TouchesMoved(uint64_t identity, float x, float y, double time);
    void TouchesEnded(uint64_t identity, float x, float y, double time);
    void TouchesCancelled(uint64_t identity, double time);
    // Cancels every tracked touch (the view was re-created or the app went inactive).
    void CancelAll(double time);

    size_t GetTrackedCount() const { return m_Touches.size(); }

private:
    struct Touch
    {
        uint64_t identity;
        float x;
        float y;
        double timestamp;
        int32_t phase;
        int32_t tapCount;
    };

    Touch* Find(uint64_t identity);
    // Gives the touch the phase and every other tracked touch the stationary phase; null when untracked.
    Touch* Change(uint64_t identity, int32_t phase, double time);
    void SendBatch(int batchPhase);
    void Remove(uint64_t identity);

    TouchSink m_Sink;
    std::vector<Touch> m_Touches;
};
}

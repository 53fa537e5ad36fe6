// Touch batches from the window's pointer events.
#include "Platform/ViewController.h"

#include "Plinth/PlinthInput.h"
#include "Plinth/Thread.h"

#include <algorithm>

namespace Platform
{
namespace
{
// Turns single pointer events into batches that carry the whole set of tracked touches. A begin
// adds or restarts an entry in m_Touches; move, end and cancel go through Change, which ignores an
// identity that is not tracked. SendBatch then copies the entries into g_Batch, one array shared
// by all controllers, and calls the sink under the lock. Ended and cancelled entries leave
// m_Touches only after that call, so the batch still reports them.
CMutex& BatchMutex()
{
    static CMutex mutex;
    return mutex;
}

Plinth::Input::TouchRecord g_Batch[ViewController::kMaxBatch];
}

ViewController::ViewController() : m_Sink(&Plinth::Input::OnTouchEvent) {}

ViewController::Touch* ViewController::Find(uint64_t identity)
{
    for (Touch& t : m_Touches)
        if (t.identity == identity)
            return &t;
    return nullptr;
}

void ViewController::Remove(uint64_t identity)
{
    m_Touches.erase(std::remove_if(m_Touches.begin(), m_Touches.end(),
                                   [identity](const Touch& t) { return t.identity == identity; }),
                    m_Touches.end());
}

void ViewController::TouchesBegan(uint64_t identity, float x, float y, double time)
{
    for (Touch& t : m_Touches)
        t.phase = TOUCH_STATIONARY;
    // A second begin for an identity still tracked reuses its slot and raises tapCount, say from 1
    // to 2, instead of adding a duplicate.
    if (Touch* existing = Find(identity)) {
        *existing = Touch{identity, x, y, time, TOUCH_BEGAN, existing->tapCount + 1};
    } else {
        m_Touches.push_back(Touch{identity, x, y, time, TOUCH_BEGAN, 1});
    }
    SendBatch(BATCH_BEGAN);
}

void ViewController::TouchesMoved(uint64_t identity, float x, float y, double time)
{
    if (Touch* moved = Change(identity, TOUCH_MOVED, time)) {
        moved->x = x;
        moved->y = y;
        SendBatch(BATCH_MOVED);
    }
}

void ViewController::TouchesEnded(uint64_t identity, float x, float y, double time)
{
    if (Touch* ended = Change(identity, TOUCH_ENDED, time)) {
        ended->x = x;
        ended->y = y;
        SendBatch(BATCH_ENDED);
        Remove(identity);
    }
}

// Takes no position, so the batch repeats the last one stored.
void ViewController::TouchesCancelled(uint64_t identity, double time)
{
    if (Change(identity, TOUCH_CANCELLED, time)) {
        SendBatch(BATCH_CANCELLED);
        Remove(identity);
    }
}

ViewController::Touch* ViewController::Change(uint64_t identity, int32_t phase, double time)
{
    Touch* changed = Find(identity);
    if (!changed)
        return nullptr;
    // Every other tracked touch rides along in the batch as stationary.
    for (Touch& t : m_Touches)
        t.phase = TOUCH_STATIONARY;
    changed->phase = phase;
    changed->timestamp = time;
    return changed;
}

void ViewController::CancelAll(double time)
{
    if (m_Touches.empty())
        return;
    for (Touch& t : m_Touches) {
        t.phase = TOUCH_CANCELLED;
        t.timestamp = time;
    }
    SendBatch(BATCH_CANCELLED);
    m_Touches.clear();
}

void ViewController::SendBatch(int batchPhase)
{
    CMutexLock lock(BatchMutex());
    // Touches past kMaxBatch stay tracked but are not in the batch.
    const size_t count = std::min(m_Touches.size(), kMaxBatch);
    for (size_t i = 0; i < count; ++i) {
        const Touch& t = m_Touches[i];
        g_Batch[i] = Plinth::Input::TouchRecord{t.x, t.y, t.phase, t.timestamp, t.tapCount, t.identity};
    }
    // The sink runs with the lock held; the next batch overwrites these records, so it must copy
    // what it wants to keep.
    m_Sink(batchPhase, static_cast<int>(count), g_Batch);
}
}

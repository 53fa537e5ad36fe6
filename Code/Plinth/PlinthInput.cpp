// Touch slots and their once-per-frame merge, the slot queries in pixels, screen units and
// normalised units of the fitted viewport, and the motion readings.
#include "Plinth/PlinthInput.h"

#include "Plinth/ScreenMetrics.h"
#include "Plinth/Thread.h"
#include "Plinth/Timer.h"

#include <atomic>

namespace Plinth::Input
{
namespace
{
constexpr uint64_t kFreeIdentity = ~0ull;
// Events closer together than this give no usable velocity; the old one is kept.
constexpr float kMinVelocityInterval = 0.005f;

// Pending slot: down means the touch was down at some point since the last merge.
// Current slot: down means it counts as down in this frame.
struct TouchSlot
{
    bool down;
    bool held;
    uint64_t identity;
    float x;
    float y;
    uint64_t timestamp;
    float velocityX;
    float velocityY;
};

constexpr TouchSlot kFreeSlot = {false, false, kFreeIdentity, 0.0f, 0.0f, 0, 0.0f, 0.0f};

CMutex g_TouchMutex;
TouchSlot g_Pending[kMaxTouches] = {kFreeSlot, kFreeSlot, kFreeSlot, kFreeSlot,
                                    kFreeSlot, kFreeSlot, kFreeSlot, kFreeSlot};
int g_PendingCount = 0;
TouchSlot g_Current[kMaxTouches] = {kFreeSlot, kFreeSlot, kFreeSlot, kFreeSlot,
                                    kFreeSlot, kFreeSlot, kFreeSlot, kFreeSlot};
int g_CurrentCount = 0;
TouchSlot g_Previous[kMaxTouches] = {kFreeSlot, kFreeSlot, kFreeSlot, kFreeSlot,
                                     kFreeSlot, kFreeSlot, kFreeSlot, kFreeSlot};
std::atomic<TouchClock> g_Clock{nullptr};

uint64_t Now()
{
    const TouchClock clock = g_Clock.load();
    return clock ? clock() : Timer::GetMicroseconds();
}

bool IsActivePhase(int32_t phase)
{
    return phase >= 0 && phase < 3;
}

bool IsSlot(int slot)
{
    return slot >= 0 && slot < kMaxTouches;
}

TouchSlot* FindPending(uint64_t identity)
{
    for (int i = 0; i < g_PendingCount; ++i) {
        if (g_Pending[i].identity == identity)
            return &g_Pending[i];
    }
    return nullptr;
}

void ApplyRecord(const TouchRecord& record, uint64_t now)
{
    TouchSlot* slot = FindPending(record.identity);
    const bool active = IsActivePhase(record.phase);
    if (slot) {
        if (!active) {
            // Down stays set, so a touch that began and ended within one frame is still seen.
            slot->held = false;
        } else {
            const float dt = Timer::TicksToSeconds(slot->timestamp, now);
            if (dt > kMinVelocityInterval) {
                slot->velocityX = (record.x - slot->x) / dt;
                slot->velocityY = (record.y - slot->y) / dt;
            }
            slot->held = true;
            slot->timestamp = now;
            slot->down = true;
        }
    } else {
        if (g_PendingCount == kMaxTouches)
            return;
        slot = &g_Pending[g_PendingCount++];
        slot->identity = record.identity;
        slot->velocityX = 0.0f;
        slot->velocityY = 0.0f;
        slot->held = active;
        slot->down = active;
        slot->timestamp = active ? now : Now();
    }
    slot->x = record.x;
    slot->y = record.y;
}

bool HoldTimedOut(uint64_t timestamp, uint64_t now)
{
    const uint64_t timeout = Timer::GetTicksPerSecond() * kHoldTimeoutMs / 1000;
    // A clock that stepped back must not release every touch at once.
    return now > timestamp && now - timestamp > timeout;
}

// Viewport size as float for the conversions; false while it is empty.
bool ViewportSize(float& width, float& height)
{
    const ScreenMetrics::Viewport viewport = ScreenMetrics::GetViewport();
    width = static_cast<float>(viewport.width);
    height = static_cast<float>(viewport.height);
    return viewport.width > 0 && viewport.height > 0;
}
}

void OnTouchEvent(int phase, int count, const TouchRecord* records)
{
    (void)phase;
    if (count <= 0 || !records)
        return;
    CMutexLock lock(g_TouchMutex);
    const uint64_t now = Now();
    for (int i = 0; i < count; ++i) {
        if (records[i].identity == kFreeIdentity)
            continue;
        ApplyRecord(records[i], now);
    }
}

void ResetTouches()
{
    CMutexLock lock(g_TouchMutex);
    g_PendingCount = 0;
}

void UpdateTouches()
{
    CMutexLock lock(g_TouchMutex);
    for (int i = 0; i < kMaxTouches; ++i)
        g_Previous[i] = g_Current[i];

    // Slots down last frame stay reserved for their touch; the pending data confirms them again.
    for (int i = 0; i < kMaxTouches; ++i) {
        if (i < g_CurrentCount && g_Current[i].down)
            g_Current[i].down = false;
        else
            g_Current[i].identity = kFreeIdentity;
    }

    bool used[kMaxTouches] = {};
    for (int p = 0; p < g_PendingCount; ++p) {
        for (int c = 0; c < kMaxTouches; ++c) {
            if (g_Current[c].identity == g_Pending[p].identity) {
                g_Current[c] = g_Pending[p];
                used[p] = true;
                break;
            }
        }
    }

    int next = 0;
    for (int p = 0; p < g_PendingCount; ++p) {
        if (used[p])
            continue;
        used[p] = true;
        while (next < kMaxTouches && g_Current[next].identity != kFreeIdentity)
            ++next;
        if (next == kMaxTouches)
            break;
        g_Current[next++] = g_Pending[p];
    }

    g_CurrentCount = 0;
    for (int i = kMaxTouches - 1; i >= 0; --i) {
        if (g_Current[i].identity != kFreeIdentity) {
            g_CurrentCount = i + 1;
            break;
        }
    }

    const uint64_t now = Now();
    g_PendingCount = 0;
    for (int i = 0; i < g_CurrentCount; ++i) {
        if (!g_Current[i].down)
            continue;
        TouchSlot& copy = g_Pending[g_PendingCount++];
        copy = g_Current[i];
        copy.down = copy.held;
        if (HoldTimedOut(copy.timestamp, now))
            copy.held = false;
    }
}

bool IsTouchDown(int slot)
{
    return IsSlot(slot) && g_Current[slot].down;
}

bool WasTouchPressed(int slot)
{
    return IsSlot(slot) && g_Current[slot].down && !g_Previous[slot].down;
}

bool WasTouchReleased(int slot)
{
    return IsSlot(slot) && g_Previous[slot].down && !g_Current[slot].down;
}

float GetTouchVelocityX(int slot)
{
    if (!IsSlot(slot) || !g_Previous[slot].down || !g_Current[slot].down)
        return 0.0f;
    return g_Current[slot].velocityX;
}

float GetTouchVelocityY(int slot)
{
    if (!IsSlot(slot) || !g_Previous[slot].down || !g_Current[slot].down)
        return 0.0f;
    return g_Current[slot].velocityY;
}

// The divisors are the fitted viewport's size rather than the whole screen's: with bars on the
// sides the edges of the drawn picture must still map to -aspect..+aspect and -1..1.
float GetTouchX(int slot)
{
    float width = 0.0f;
    float height = 0.0f;
    if (!IsSlot(slot) || !ViewportSize(width, height))
        return 0.0f;
    const float aspect = width / height;
    const float left = static_cast<float>(ScreenMetrics::GetViewportX());
    return (g_Current[slot].x - left) * 2.0f * aspect / width - aspect;
}

TouchVector GetTouchPosition(int slot)
{
    float width = 0.0f;
    float height = 0.0f;
    if (!IsSlot(slot) || !ViewportSize(width, height))
        return {0.0f, 0.0f};
    const float top = static_cast<float>(ScreenMetrics::GetViewportY());
    return {GetTouchX(slot), 1.0f - (g_Current[slot].y - top) * 2.0f / height};
}

float GetTouchVelocityXScaled(int slot)
{
    float width = 0.0f;
    float height = 0.0f;
    if (!ViewportSize(width, height))
        return 0.0f;
    return GetTouchVelocityX(slot) * 2.0f * (width / height) / width;
}

TouchVector GetTouchVelocity(int slot)
{
    float width = 0.0f;
    float height = 0.0f;
    if (!ViewportSize(width, height))
        return {0.0f, 0.0f};
    return {GetTouchVelocityXScaled(slot), -2.0f * GetTouchVelocityY(slot) / height};
}

TouchVector GetTouchPositionNDC(int slot)
{
    float width = 0.0f;
    float height = 0.0f;
    if (!IsSlot(slot) || !ViewportSize(width, height))
        return {0.0f, 0.0f};
    const ScreenMetrics::Viewport viewport = ScreenMetrics::GetViewport();
    return {(g_Current[slot].x - static_cast<float>(viewport.x)) * 2.0f / width - 1.0f,
            (g_Current[slot].y - static_cast<float>(viewport.y)) * 2.0f / height - 1.0f};
}

void SetTouchClock(TouchClock clock)
{
    g_Clock.store(clock);
}
}

namespace Plinth::Motion
{
namespace
{
Reading g_Acceleration = {0.0f, 0.0f, 0.0f};
Reading g_RotationRate = {0.0f, 0.0f, 0.0f};
Reading g_MagneticField = {0.0f, 0.0f, 0.0f};
}

// This platform has no motion sensors: there is no sensor manager to create or release, and no
// sensor ever reports active, so Poll has nothing to copy and the readings keep their zeros.
void Start() {}

void Poll() {}

void Stop() {}

Reading GetAcceleration()
{
    return g_Acceleration;
}

Reading GetRotationRate()
{
    return g_RotationRate;
}

Reading GetMagneticField()
{
    return g_MagneticField;
}
}

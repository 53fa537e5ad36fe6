// The touch buffer between the platform's touch events and the engine's once-per-frame reads,
// and the motion-sensor readings. The platform may deliver touches at any time; they collect in
// up to 8 pending slots under a lock and are merged once per frame into 8 current slots, with a
// copy of the previous frame's slots for press and release edges.
#pragma once

#include <cstdint>

namespace Plinth::Input
{
constexpr int kMaxTouches = 8;
// A touch with no active event for longer than this is released.
constexpr uint32_t kHoldTimeoutMs = 5000;

// Record phases: 0 began, 1 moved, 2 stationary; anything else ended or cancelled.
struct TouchRecord
{
    float x;
    float y;
    int32_t phase;
    double timestamp;
    int32_t tapCount;
    uint64_t identity;
};

// One batch of touches from the platform, in view pixels. The batch phase is not used: each
// record's own phase decides. A new touch beyond the 8 pending ones is dropped, and so is a
// record whose identity is all ones (the mark of a free slot). Any thread; takes the touch lock.
void OnTouchEvent(int phase, int count, const TouchRecord* records);
// Forgets the pending touches; touches in the current slots are released and freed over the
// next two merges.
void ResetTouches();
// Once per frame from the platform pump: merges the pending touches into the current slots.
// A touch keeps its slot while it lasts; a released slot is freed one merge after its release.
void UpdateTouches();

// Slot queries read the merged state without the lock: call them on the main thread between
// pumps. A slot outside 0..7 reads as up, with zero position and velocity.
bool IsTouchDown(int slot);
bool WasTouchPressed(int slot);
bool WasTouchReleased(int slot);
// Pixels per second; 0 unless the slot is down in both this and the previous frame.
float GetTouchVelocityX(int slot);
float GetTouchVelocityY(int slot);

struct TouchVector
{
    float x;
    float y;
};

// Positions relative to the fitted viewport. Screen units: x from -aspect (left edge) to +aspect
// (right edge), y from +1 (top) to -1 (bottom), aspect being the viewport's width / height.
// All conversions read 0 while the viewport is empty.
float GetTouchX(int slot);
TouchVector GetTouchPosition(int slot);
float GetTouchVelocityXScaled(int slot);
// In screen units per second, y positive upwards.
TouchVector GetTouchVelocity(int slot);
// Both axes -1..1 across the viewport, y downwards.
TouchVector GetTouchPositionNDC(int slot);

// Microsecond clock of the touch buffer's timestamps; null restores the wall clock
// (Plinth::Timer::GetMicroseconds). Lets tests step time.
using TouchClock = uint64_t (*)();
void SetTouchClock(TouchClock clock);
}

namespace Plinth::Motion
{
struct Reading
{
    float x;
    float y;
    float z;
};

// Start at engine start, Poll once per frame, Stop at exit. A sensor's reading is copied only
// while that sensor is active; this platform has no motion sensors, so every reading stays zero.
void Start();
void Poll();
void Stop();

Reading GetAcceleration();
Reading GetRotationRate();
Reading GetMagneticField();
}

// The wall clock (microseconds since an epoch) and the frame clock that the main loop advances.
#pragma once

#include <cstdint>

namespace Plinth::Timer
{
// 1000000 once the timer is started, 1 before.
uint64_t GetTicksPerSecond();
uint64_t GetMicroseconds();
// Seconds between two microsecond stamps; 0 when end < start. Whole seconds and the
// remainder are converted apart so long runs keep their precision.
float TicksToSeconds(uint64_t start, uint64_t end);
void Init();
bool IsStarted();
float GetSeconds();
void Sleep(float seconds);

void ResetFrameTime();
void UpdateFrameTime();
// The frame clock advances in Plinth::Render::BeginFrame, not in Plinth::Update.
bool IsUpdatedAtFrameStart();
float GetFrameTime();
float GetFrameDelta();
// Replaces the wall clock as the frame clock's source (null restores it); used for fixed time steps.
// The clock is called by whichever thread begins a frame, the loading screen's included, so it must
// be safe to call from any thread. The frame clock's values may be read on any thread.
using ExternalClock = float (*)();
void SetExternalClock(ExternalClock clock);
// Whether an external clock is set: the frames run on simulated time.
bool HasExternalClock();
// The frame clock's source now: the external clock's value when one is set, else GetSeconds. Any
// thread.
float GetSourceSeconds();
}

// Wall clock from gettimeofday, as the phone build reads it; the frame clock is
// advanced only while frames are drawn.
#include "Plinth/Timer.h"

#include <sys/time.h>
#include <unistd.h>

#include <atomic>

namespace Plinth::Timer
{
namespace
{
constexpr uint64_t kMicrosPerSecond = 1000000;
constexpr float kMaximumDelta = 1000000.0f;

std::atomic<bool> g_Started{false};
std::atomic<uint64_t> g_StartTime{0};

// Advanced by whichever thread begins a frame (the loading screen's too) and read by any thread.
// Frames are drawn one at a time, so the values need no lock, only single reads and writes.
std::atomic<float> g_FrameBase{0.0f};
std::atomic<float> g_FrameTime{0.0f};
std::atomic<float> g_FrameDelta{0.0f};
std::atomic<ExternalClock> g_ExternalClock{nullptr};
}

uint64_t GetTicksPerSecond()
{
    return g_Started ? kMicrosPerSecond : 1;
}

uint64_t GetMicroseconds()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<uint64_t>(tv.tv_sec) * kMicrosPerSecond + static_cast<uint64_t>(tv.tv_usec);
}

float TicksToSeconds(uint64_t start, uint64_t end)
{
    if (end < start)
        return 0.0f;
    const uint64_t ticks = end - start;
    const uint64_t rate = GetTicksPerSecond();
    return static_cast<float>(ticks / rate) + static_cast<float>(ticks % rate) / static_cast<float>(rate);
}

void Init()
{
    g_StartTime = GetMicroseconds();
    g_Started = true;
    ResetFrameTime();
}

bool IsStarted()
{
    return g_Started;
}

float GetSeconds()
{
    return TicksToSeconds(g_StartTime, GetMicroseconds());
}

void Sleep(float seconds)
{
    usleep(static_cast<useconds_t>(seconds * 1000000.0f));
}

void ResetFrameTime()
{
    g_FrameBase = GetSourceSeconds();
    g_FrameTime = 0.0f;
    g_FrameDelta = 0.0f;
}

void UpdateFrameTime()
{
    const float now = GetSourceSeconds();
    const float old = g_FrameTime.load();
    const float time = now - g_FrameBase.load();
    g_FrameTime = time;
    const float d = time - old;
    if (d <= 0.0f)
        g_FrameDelta = 0.0f;
    else if (d >= kMaximumDelta)
        g_FrameDelta = kMaximumDelta;
    else
        g_FrameDelta = d;
}

bool IsUpdatedAtFrameStart()
{
    return true;
}

float GetFrameTime()
{
    return g_FrameTime;
}

float GetFrameDelta()
{
    return g_FrameDelta;
}

void SetExternalClock(ExternalClock clock)
{
    g_ExternalClock = clock;
}

bool HasExternalClock()
{
    return g_ExternalClock.load() != nullptr;
}

float GetSourceSeconds()
{
    const ExternalClock clock = g_ExternalClock.load();
    return clock ? clock() : GetSeconds();
}
}

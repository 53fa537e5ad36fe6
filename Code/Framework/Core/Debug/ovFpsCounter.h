// The frames-per-second counter: a scene node that counts its renders and, once per update interval
// of its clock, takes the mean frame rate over that interval and the mean CPU time the drawing thread
// spent on each of those frames. It draws "FPS: n  CPU: m.m ms" at the bottom left of the screen only
// while it has a font and is shown.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"
#include "Plinth/PlinthMath.h"

class CFont;

namespace Orvane
{
class FpsCounter : public ISceneNode
{
public:
    using Clock = float (*)();
    // Seconds in double, so that a thread's CPU time keeps its precision over a long run.
    using CpuClock = double (*)();
    static constexpr float kDefaultInterval = 0.1f;
    static constexpr float kInitialFps = 60.0f;
    static constexpr float kGlyphHeight = 12.0f;
    static constexpr size_t kTextSize = 48;

    // The clock gives seconds; by default the engine's frame clock, so that fixed time steps give
    // a steady count. The CPU clock gives the seconds of CPU time of the thread that renders; by
    // default the calling thread's own CPU clock, which does not run while the thread sleeps or
    // waits for the next frame. Neither font nor clocks are owned.
    FpsCounter(const char* name, CFont* font, Clock clock = nullptr, CpuClock cpuClock = nullptr);

    // Starts a new interval at the clock's present time.
    void Reset() override;
    // Counts the frame, measures when the interval is over, and prints while shown.
    void Render() override;

    void SetUpdateInterval(float seconds) { m_UpdateInterval = seconds; }
    float GetUpdateInterval() const { return m_UpdateInterval; }
    float GetFps() const { return m_Fps; }
    // Mean CPU milliseconds per frame over the last interval; 0 until the first one ends.
    float GetCpuMilliseconds() const { return m_CpuMilliseconds; }
    // The line the counter draws, made when an interval ends.
    const char* GetText() const { return m_Text; }
    void SetVisible(bool visible);
    bool IsVisible() const;

private:
    void MakeText();

    RGBA m_Colour{0xFF, 0xFF, 0xFF, 0xFF};
    Plinth::V2 m_Position{-1.0f, -0.9f};
    CFont* m_Font;
    Clock m_Clock;
    CpuClock m_CpuClock;
    float m_GlyphHeight = kGlyphHeight;
    uint32_t m_FrameCount = 0;
    float m_LastReset = 0.0f;
    double m_CpuAtReset = 0.0;
    float m_UpdateInterval = kDefaultInterval;
    float m_Fps = kInitialFps;
    float m_CpuMilliseconds = 0.0f;
    char m_Text[kTextSize] = {};
};
}

// Frames-per-second counter.
#include "Framework/Core/Debug/ovFpsCounter.h"

#include "Plinth/Font.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/Timer.h"

#include <cstdio>
#include <ctime>

namespace Orvane
{
namespace
{
// The visible flag of a scene node: clearing it keeps the node out of every drawing pass.
constexpr uint32_t kVisibleFlag = 2u;
// Colour bytes to the font's 0..128 levels.
constexpr float kLevel = 128.0f / 255.0f;
constexpr float kMillisecondsPerSecond = 1000.0f;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
}

FpsCounter::FpsCounter(const char* name, CFont* font, Clock clock, CpuClock cpuClock)
    : ISceneNode(name), m_Font(font), m_Clock(clock ? clock : &Plinth::Timer::GetFrameTime),
      m_CpuClock(cpuClock ? cpuClock : &ThreadCpuSeconds)
{
    m_LastReset = m_Clock();
    m_CpuAtReset = m_CpuClock();
    MakeText();
}

void FpsCounter::Reset()
{
    m_FrameCount = 0;
    m_LastReset = m_Clock();
    m_CpuAtReset = m_CpuClock();
}

void FpsCounter::MakeText()
{
    std::snprintf(m_Text, sizeof(m_Text), "FPS: %.0f  CPU: %.1f ms", m_Fps, m_CpuMilliseconds);
}

void FpsCounter::SetVisible(bool visible)
{
    SetFlags(visible ? GetFlags() | kVisibleFlag : GetFlags() & ~kVisibleFlag);
}

bool FpsCounter::IsVisible() const
{
    return (GetFlags() & kVisibleFlag) != 0;
}

void FpsCounter::Render()
{
    ++m_FrameCount;
    const float elapsed = m_Clock() - m_LastReset;
    if (elapsed > m_UpdateInterval) {
        const float cpu = static_cast<float>(m_CpuClock() - m_CpuAtReset);
        m_Fps = static_cast<float>(m_FrameCount) / elapsed;
        m_CpuMilliseconds =
            cpu > 0.0f ? cpu * kMillisecondsPerSecond / static_cast<float>(m_FrameCount) : 0.0f;
        MakeText();
        Reset();
    } else if (elapsed < 0.0f) {
        // The clock went back: start again rather than divide by a negative time.
        Reset();
    }
    if (!m_Font || !IsVisible())
        return;
    m_Font->SetColor(m_Colour.r * kLevel, m_Colour.g * kLevel, m_Colour.b * kLevel, m_Colour.a * kLevel);
    m_Font->SetAlignment(CFont::kAlignStart, CFont::kAlignEnd);
    const float lineHeight = m_Font->GetLineHeight();
    m_Font->SetGlyphScale(lineHeight != 0.0f ? m_GlyphHeight / lineHeight : 0.0f);
    m_Font->UpdateScreenScale();
    const Plinth::V2 at = sgNormalisedToVirtual(m_Position, Plinth::Render::GetScreenAspect());
    m_Font->SetPosition(at.x, at.y);
    m_Font->Printf("%s\n", m_Text);
    // Prints are placed on the virtual screen.
    sgSetMatrixMode(kSgMatrixScreen);
    m_Font->Flush();
}
}

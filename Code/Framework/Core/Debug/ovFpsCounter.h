// The frames-per-second counter: a scene node that counts its renders and, once per update interval
// of its clock, takes the mean frame rate over that interval. It draws "FPS: n" at the bottom left of
// the screen only while it has a font and is shown.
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
    static constexpr float kDefaultInterval = 0.1f;
    static constexpr float kInitialFps = 60.0f;
    static constexpr float kGlyphHeight = 12.0f;

    // The clock gives seconds; by default the engine's frame clock, so that fixed time steps give
    // a steady count. Neither font nor clock is owned.
    FpsCounter(const char* name, CFont* font, Clock clock = nullptr);

    // Starts a new interval at the clock's present time.
    void Reset() override;
    // Counts the frame, measures when the interval is over, and prints while shown.
    void Render() override;

    void SetUpdateInterval(float seconds) { m_UpdateInterval = seconds; }
    float GetUpdateInterval() const { return m_UpdateInterval; }
    float GetFps() const { return m_Fps; }
    void SetVisible(bool visible);
    bool IsVisible() const;

private:
    RGBA m_Colour{0xFF, 0xFF, 0xFF, 0xFF};
    Plinth::V2 m_Position{-1.0f, -0.9f};
    CFont* m_Font;
    Clock m_Clock;
    float m_GlyphHeight = kGlyphHeight;
    uint32_t m_FrameCount = 0;
    float m_LastReset = 0.0f;
    float m_UpdateInterval = kDefaultInterval;
    float m_Fps = kInitialFps;
};
}

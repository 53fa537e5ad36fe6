// Screen metrics: the back-buffer size the platform view reports, the aspect-ratio limits the
// application sets, and the centred viewport fitted between them. A screen wider or taller than
// the limits gets bars on two sides; the renderer, the touch conversions and the views read the
// fitted viewport from here. Main thread only.
#pragma once

#include <cstdint>

namespace Plinth::ScreenMetrics
{
constexpr float kNoMinAspect = 0.000001f;
constexpr float kNoMaxAspect = 1000000.0f;
// Limit changes smaller than this leave the viewport as it is.
constexpr float kAspectTolerance = 0.0001f;

// The fitted viewport in back-buffer pixels, offsets from the top-left corner.
struct Viewport
{
    uint32_t x;
    uint32_t y;
    uint32_t width;
    uint32_t height;
};

// Called after every recompute of the viewport; no arguments.
using Hook = void (*)();

// Stores the screen size; recomputes (and calls the hook) only when either value changed.
void SetScreenSize(uint32_t width, uint32_t height);
// Limits are width / height ratios. Each setter stores the value and recomputes only when it
// differs from the old one by more than kAspectTolerance. A limit that is not a positive finite
// number is fatal.
void SetMinAspect(float value);
void SetMaxAspect(float value);
// Back to no limits (kNoMinAspect, kNoMaxAspect); recomputes when either limit changed.
void ResetAspectLimits();
// Null removes the hook.
void SetScreenMetricsHook(Hook hook);

uint32_t GetScreenWidth();
uint32_t GetScreenHeight();
float GetMinAspect();
float GetMaxAspect();
uint32_t GetViewportX();
uint32_t GetViewportY();
Viewport GetViewport();
// Viewport width / height; 1 while the viewport has no height (no screen reported yet).
float GetAspect();
}

namespace Plinth::Render
{
// Called by the platform view whenever it (re)creates its buffers: records the back-buffer
// size in pixels and the colour render buffer's GL name; the viewport is refitted when the
// size changed.
void SetBackBufferSize(unsigned width, unsigned height, unsigned colourRenderBuffer);
// The platform's colour render buffer as last reported; 0 before (the system frame buffer).
unsigned GetColourRenderBuffer();
}

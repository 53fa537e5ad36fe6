// The fitted viewport: the height is cut first so the minimum aspect holds, then the width so
// the maximum holds, and the result is centred in the back buffer.
#include "Plinth/ScreenMetrics.h"

#include "Plinth/Plinth.h"

#include <cmath>

namespace Plinth::ScreenMetrics
{
namespace
{
uint32_t g_ScreenWidth = 0;
uint32_t g_ScreenHeight = 0;
float g_MinAspect = kNoMinAspect;
float g_MaxAspect = kNoMaxAspect;
Viewport g_Viewport = {0, 0, 0, 0};
Hook g_Hook = nullptr;

// Rounds to the nearest pixel and caps at the screen's extent. The unlimited ratios give values
// far beyond 32 bits, so the rounding is done in double before anything is converted.
uint32_t FitPixels(double value, uint32_t limit)
{
    const double rounded = std::floor(value + 0.5);
    if (!(rounded > 0.0))
        return 0;
    if (rounded >= static_cast<double>(limit))
        return limit;
    return static_cast<uint32_t>(rounded);
}

void Recompute()
{
    const uint32_t height = FitPixels(g_ScreenWidth / static_cast<double>(g_MinAspect), g_ScreenHeight);
    const uint32_t width = FitPixels(height * static_cast<double>(g_MaxAspect), g_ScreenWidth);
    g_Viewport = {(g_ScreenWidth - width) / 2, (g_ScreenHeight - height) / 2, width, height};
    if (g_Hook)
        g_Hook();
}

void CheckLimit(float value)
{
    if (!std::isfinite(value) || !(value > 0.0f))
        PLINTH_FATAL("Aspect ratio limit %g is not a positive number", static_cast<double>(value));
}

void SetLimit(float& limit, float value)
{
    CheckLimit(value);
    const bool changed = std::fabs(value - limit) > kAspectTolerance;
    limit = value;
    if (changed)
        Recompute();
}
}

void SetScreenSize(uint32_t width, uint32_t height)
{
    if (width == g_ScreenWidth && height == g_ScreenHeight)
        return;
    g_ScreenWidth = width;
    g_ScreenHeight = height;
    Recompute();
}

void SetMinAspect(float value)
{
    SetLimit(g_MinAspect, value);
}

void SetMaxAspect(float value)
{
    SetLimit(g_MaxAspect, value);
}

void ResetAspectLimits()
{
    const bool changed = g_MinAspect != kNoMinAspect || g_MaxAspect != kNoMaxAspect;
    g_MinAspect = kNoMinAspect;
    g_MaxAspect = kNoMaxAspect;
    if (changed)
        Recompute();
}

void SetScreenMetricsHook(Hook hook)
{
    g_Hook = hook;
}

uint32_t GetScreenWidth()
{
    return g_ScreenWidth;
}

uint32_t GetScreenHeight()
{
    return g_ScreenHeight;
}

float GetMinAspect()
{
    return g_MinAspect;
}

float GetMaxAspect()
{
    return g_MaxAspect;
}

uint32_t GetViewportX()
{
    return g_Viewport.x;
}

uint32_t GetViewportY()
{
    return g_Viewport.y;
}

Viewport GetViewport()
{
    return g_Viewport;
}

float GetAspect()
{
    if (g_Viewport.height == 0)
        return 1.0f;
    return static_cast<float>(g_Viewport.width) / static_cast<float>(g_Viewport.height);
}
}

namespace Plinth::Render
{
namespace
{
unsigned g_ColourRenderBuffer = 0;
}

void SetBackBufferSize(unsigned width, unsigned height, unsigned colourRenderBuffer)
{
    g_ColourRenderBuffer = colourRenderBuffer;
    ScreenMetrics::SetScreenSize(width, height);
}

unsigned GetColourRenderBuffer()
{
    return g_ColourRenderBuffer;
}
}

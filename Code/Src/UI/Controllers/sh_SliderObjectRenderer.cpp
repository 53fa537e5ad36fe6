// The clip renderer of scrollers and containers.
#include "Src/UI/Controllers/sh_SliderObjectRenderer.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovObjectRendererCollection.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Skyhaul
{
namespace
{
// Truncated toward zero; what lies before the edge, and what no pixel count can hold, never wraps.
uint32_t SliderClipPixels(double value)
{
    if (!(value > 0.0))
        return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<uint32_t>::max());
    return value >= kMax ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(value);
}
}

SliderObjectRenderer::SliderObjectRenderer()
    : m_Renderers(std::make_unique<Orvane::Layout::CObjectRendererCollection>())
{}

SliderObjectRenderer::~SliderObjectRenderer() = default;

void SliderObjectRenderer::Render(Orvane::Layout::IObject* object, uint32_t typeMask)
{
    Orvane::Layout::IObjectRenderer* renderer = object ? m_Renderers->Find(object->GetTypeID()) : nullptr;
    if (!renderer)
        return;
    Plinth::Render::SetScissor(m_Clip.x, m_Clip.y, m_Clip.width, m_Clip.height);
    renderer->Render(object, typeMask);
    Plinth::Render::DisableScissor();
}

// Layout space spans y from -1 (bottom) to 1 (top) and x from -aspect to aspect over the fitted
// viewport, which is also what the scissor rectangle is measured on. Doubles, and multiplying before
// dividing, keep an area that exactly covers the screen at its full pixel size: otherwise the width
// could come out a hair short and truncate one pixel away.
void SliderObjectRenderer::UpdateClip(const Orvane::Layout::IObject* area)
{
    if (!area)
        return;
    const Vector2 size = area->GetBaseSize();
    const Orvane::Layout::Transform2D* world = area->GetWorldTransform();
    const double halfWidth = std::fabs(static_cast<double>(size.x) * world->scale.x) / 2.0;
    const double halfHeight = std::fabs(static_cast<double>(size.y) * world->scale.y) / 2.0;
    const double left = world->position.x - halfWidth;
    const double right = world->position.x + halfWidth;
    const double bottom = world->position.y - halfHeight;
    const double top = world->position.y + halfHeight;

    const double aspect = Plinth::Render::GetScreenAspect();
    const Plinth::ScreenMetrics::Viewport viewport = Plinth::ScreenMetrics::GetViewport();
    auto pixelsX = [&](double units) { return SliderClipPixels(units * viewport.width / (2.0 * aspect)); };
    auto pixelsY = [&](double units) { return SliderClipPixels(units * viewport.height / 2.0); };
    const double fromLeft = std::fmax(left + aspect, 0.0);
    const double fromTop = std::fmax(1.0 - top, 0.0);
    const double bottomFromTop = std::fmax(1.0 - bottom, 0.0);
    m_Clip.x = pixelsX(fromLeft);
    m_Clip.width = pixelsX(right + aspect - fromLeft);
    m_Clip.y = pixelsY(fromTop);
    m_Clip.height = pixelsY(bottomFromTop - fromTop);
}
}

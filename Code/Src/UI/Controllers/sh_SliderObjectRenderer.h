// A layout object renderer that draws objects clipped to a rectangle of the screen (the content field
// of a scroller or a container) with the GPU scissor test. Objects given to it as their custom
// renderer are drawn by the renderers of its own collection, by object type. The rectangle follows
// an area object only when UpdateClip is called. Main thread only.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

#include <cstdint>
#include <memory>

namespace Orvane::Layout
{
class CObjectRendererCollection;
}

namespace Skyhaul
{
class SliderObjectRenderer : public Orvane::Layout::IObjectRenderer
{
public:
    // Screen pixels of the fitted viewport, x and y from its top-left corner.
    struct ClipRect
    {
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    SliderObjectRenderer();
    ~SliderObjectRenderer() override;

    using IObjectRenderer::Render;
    // Under the scissor of the clip rectangle, by the collection's renderer of the object's type; the
    // scissor test is off afterwards. Nothing for null or a type without renderer.
    void Render(Orvane::Layout::IObject* object, uint32_t typeMask) override;

    // The rectangle of the area's base size under its last world transform. Only the left and top
    // screen edges clamp it; an area past the right or bottom edge is left to the scissor call, which
    // clamps to the target. An area wholly off the left or top gives an empty rectangle. Null keeps
    // the rectangle.
    void UpdateClip(const Orvane::Layout::IObject* area);
    const ClipRect& GetClipRect() const { return m_Clip; }

    Orvane::Layout::CObjectRendererCollection& GetRendererCollection() const { return *m_Renderers; }

private:
    std::unique_ptr<Orvane::Layout::CObjectRendererCollection> m_Renderers;
    ClipRect m_Clip;
};
}

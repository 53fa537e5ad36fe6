// The render-node payload that draws one layout scene: the container renderer of its own renderer
// collection draws the scene's root with the type mask. Main thread.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

#include <cstdint>

namespace Orvane
{
namespace Layout
{
class CLayout2D;
class CObjectRendererCollection;
}

class CLayout2DRenderer : public IRenderer
{
public:
    // The layout is not owned and may be null; the mask starts at 63 (every kind).
    explicit CLayout2DRenderer(Layout::CLayout2D* layout);
    // Deletes the collection and its renderers.
    ~CLayout2DRenderer() override;
    CLayout2DRenderer(const CLayout2DRenderer&) = delete;
    CLayout2DRenderer& operator=(const CLayout2DRenderer&) = delete;

    // Nothing without a layout or a container renderer.
    void Render() override;

    // Takes effect at the next Render.
    void SetLayout(Layout::CLayout2D* layout) { m_Layout = layout; }
    Layout::CLayout2D* GetLayout() const { return m_Layout; }
    void SetTypeMask(uint32_t typeMask) { m_TypeMask = typeMask; }
    uint32_t GetTypeMask() const { return m_TypeMask; }
    // This renderer's own; registering in it changes no other layout renderer.
    Layout::CObjectRendererCollection* GetRendererCollection() const { return m_Collection; }

private:
    Layout::CLayout2D* m_Layout;
    Layout::CObjectRendererCollection* m_Collection;
    uint32_t m_TypeMask = 63u;
};
}

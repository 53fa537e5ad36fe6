// Draws a container's children in order through the renderer collection of its layout renderer:
// invisible children (and so their subtrees) and optional kinds outside the type mask are skipped;
// a child with a custom renderer is drawn by it, any other by the renderer of its kind, and a kind
// without renderer is skipped. The child lists are walked without the containers' locks, on the
// main thread after the frame's update.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CObjectRendererCollection;

class CContainerRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    // Nothing for null, an invisible object, an object that is not a container, or before a
    // collection is set.
    void Render(IObject* object, uint32_t typeMask) override;

    // Not owned.
    void SetRendererCollection(CObjectRendererCollection* collection) { m_Collection = collection; }
    CObjectRendererCollection* GetRendererCollection() const { return m_Collection; }

private:
    CObjectRendererCollection* m_Collection = nullptr;
};
}

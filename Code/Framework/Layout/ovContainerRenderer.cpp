// Container renderer.
#include "Framework/Layout/ovContainerRenderer.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovObjectRendererCollection.h"

namespace Orvane::Layout
{
// The mask is tested before the custom renderer, so an optional kind stays hidden whatever draws it.
// A renderer's queue is flushed before any other renderer draws, which keeps the children's order; a
// child container is drawn by this renderer again, with the queue of its parent flushed.
void CContainerRenderer::Render(IObject* object, uint32_t typeMask)
{
    auto* container = dynamic_cast<CContainerObject*>(object);
    if (!container || !container->IsVisible() || !m_Collection)
        return;
    IObjectRenderer* queued = nullptr;
    for (size_t i = 0; i < container->GetChildCount(); ++i) {
        IObject* child = container->GetObject(i);
        if (!child->IsVisible() || !PassesTypeMask(child->GetTypeID(), typeMask))
            continue;
        IObjectRenderer* renderer = child->GetCustomRenderer();
        if (!renderer)
            renderer = m_Collection->Find(child->GetTypeID());
        if (!renderer)
            continue;
        if (queued && queued != renderer)
            queued->Flush();
        queued = renderer;
        renderer->Queue(child, typeMask);
    }
    if (queued)
        queued->Flush();
}
}

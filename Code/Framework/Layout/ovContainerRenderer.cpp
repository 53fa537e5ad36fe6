// Container renderer.
#include "Framework/Layout/ovContainerRenderer.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovObjectRendererCollection.h"

namespace Orvane::Layout
{
// The mask is tested before the custom renderer, so an optional kind stays hidden whatever draws it.
void CContainerRenderer::Render(IObject* object, uint32_t typeMask)
{
    auto* container = dynamic_cast<CContainerObject*>(object);
    if (!container || !container->IsVisible() || !m_Collection)
        return;
    for (size_t i = 0; i < container->GetChildCount(); ++i) {
        IObject* child = container->GetObject(i);
        if (!child->IsVisible() || !PassesTypeMask(child->GetTypeID(), typeMask))
            continue;
        IObjectRenderer* renderer = child->GetCustomRenderer();
        if (!renderer)
            renderer = m_Collection->Find(child->GetTypeID());
        if (renderer)
            renderer->Render(child, typeMask);
    }
}
}

// Scene renderer.
#include "Framework/Layout/ovSceneRenderer.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"

namespace Orvane::Layout
{
void CSceneRenderer::Render(IObject* object, uint32_t typeMask)
{
    // The cast yields null for a null object as well as for one of another kind, so the single
    // test on scene covers both.
    auto* scene = dynamic_cast<CSceneObject*>(object);
    if (!scene || !scene->GetLayout() || !m_Delegate)
        return;
    m_Delegate->Render(scene->GetLayout()->GetRoot(), typeMask);
}
}

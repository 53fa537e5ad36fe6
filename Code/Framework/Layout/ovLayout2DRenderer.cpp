// Layout renderer.
#include "Framework/Layout/ovLayout2DRenderer.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovObjectRenderer.h"
#include "Framework/Layout/ovObjectRendererCollection.h"

namespace Orvane
{
CLayout2DRenderer::CLayout2DRenderer(Layout::CLayout2D* layout)
    : m_Layout(layout), m_Collection(new Layout::CObjectRendererCollection())
{}

CLayout2DRenderer::~CLayout2DRenderer()
{
    delete m_Collection;
}

// The container renderer is looked up at each frame rather than kept: registering another one for
// type 15 deletes the old.
void CLayout2DRenderer::Render()
{
    if (!m_Layout)
        return;
    if (Layout::IObjectRenderer* containers = m_Collection->Find(Layout::IObject::TypeContainer))
        containers->Render(m_Layout->GetRoot(), m_TypeMask);
}
}

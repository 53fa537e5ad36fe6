// The render objects' side of a render batch: its instances and the visible ones among them.
#include "Core/Render/sh_RenderBatch.h"

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/sh_RenderInstance.h"

namespace KettleCore
{
namespace Render
{
namespace
{
bool OwnerVisible(const RenderInstance* instance)
{
    const IRenderObject* owner = instance->GetOwner();
    return owner && owner->IsVisible();
}
}

RenderBatch::~RenderBatch()
{
    for (RenderInstance* instance : m_Instances)
        delete instance;
}

void RenderBatch::AddInstance(RenderInstance* instance)
{
    m_Instances.push_back(instance);
    if (OwnerVisible(instance))
        m_VisibleInstances.push_back(instance);
}

// Visibility changes are rare next to draws, so the list is kept rather than filtered per frame.
void RenderBatch::RebuildVisibleInstances()
{
    m_VisibleInstances.clear();
    for (RenderInstance* instance : m_Instances)
        if (OwnerVisible(instance))
            m_VisibleInstances.push_back(instance);
}
}
}

// Render batches: their instances, the visible ones among them, drawing and reset.
#include "Core/Render/sh_RenderBatch.h"

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Core/Render/sh_RenderDataManager.h"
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
    SetRenderData(nullptr);
    for (RenderInstance* instance : m_Instances)
        delete instance;
}

void RenderBatch::SetRenderData(RenderData* data)
{
    RenderDataManager::ReplaceHeld(m_RenderData, data, this);
}

void RenderBatch::Init(IRenderObject* first)
{
    m_FirstObject = first;
    m_Renderer = GetRendererForKind(first->GetTypeID());
    m_Enabled = true;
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
void RenderBatch::Draw(bool force)
{
    if (!m_Enabled && !force)
        return;
    // A substitute batch is drawn only while its own objects would be.
    if (m_VisibleInstances.empty())
        return;
    if (m_Children.empty()) {
        if (m_Renderer)
            m_Renderer->RenderBatch(*this);
        return;
    }
    for (RenderBatch* child : m_Children)
        child->Draw(force);
}

void RenderBatch::Reset()
{
    SetRenderData(nullptr);
    m_FirstObject = nullptr;
    m_Renderer = nullptr;
    for (RenderInstance* instance : m_Instances) {
        if (IRenderObject* owner = instance->GetOwner())
            owner->SetRenderInstance(nullptr);
        delete instance;
    }
    m_Instances.clear();
    m_VisibleInstances.clear();
    m_Enabled = false;
}
}
}

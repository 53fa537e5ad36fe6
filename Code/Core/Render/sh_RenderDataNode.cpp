// The scene node that draws render batches.
#include "Core/Render/sh_RenderDataNode.h"

#include "Core/Render/sh_RenderBatch.h"
#include "Plinth/Plinth.h"

namespace KettleCore
{
namespace Render
{
// Keeps batches in a vector in the order they were added, which is also the order they are drawn.
RenderDataNode::RenderDataNode(const char* name) : ISceneNode(name) {}

RenderDataNode::~RenderDataNode()
{
    for (RenderBatch* batch : m_Batches)
        delete batch;
}

void RenderDataNode::Render()
{
    // Each entry is dereferenced unchecked, so a null must never be added.
    for (RenderBatch* batch : m_Batches)
        batch->Draw(false);
}

void RenderDataNode::AddBatch(RenderBatch* batch)
{
    m_Batches.push_back(batch);
}

RenderBatch* RenderDataNode::GetBatch(uint32_t index) const
{
    // With two batches, index 2 stops here.
    if (index >= m_Batches.size())
        PLINTH_FATAL("Batch %u of %u", index, static_cast<uint32_t>(m_Batches.size()));
    return m_Batches[index];
}
}
}

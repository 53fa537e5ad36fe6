// The scene node that draws render batches: the scene manager draws it like any other node, and it
// draws its batches in build order. It owns the batches, so a scene destroys this node before its
// render objects, or resets the batches first. Main thread only.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"

#include <cstdint>
#include <vector>

namespace KettleCore
{
namespace Render
{
class RenderBatch;

class RenderDataNode : public Orvane::ISceneNode
{
public:
    explicit RenderDataNode(const char* name);
    // Deletes every batch.
    ~RenderDataNode() override;

    void Reset() override {}
    // Draw(false) of each batch in order.
    void Render() override;

    // Takes ownership and appends.
    void AddBatch(RenderBatch* batch);
    // The index must be below the count.
    RenderBatch* GetBatch(uint32_t index) const;
    uint32_t GetBatchCount() const { return static_cast<uint32_t>(m_Batches.size()); }

private:
    std::vector<RenderBatch*> m_Batches;
};
}
}

// The Spine renderer (kind 9): batches of Spine render objects, each uploading its own mesh and
// drawing it range by range, and layout Spine objects drawn directly, slot by slot, from memory.
// Multiply and screen ranges of a batch are drawn with normal blending (logged once per object).
// Main thread, GL context current.
#pragma once

#include "Core/Render/Renderer/sh_DrawHelpers.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"

#include <vector>

namespace Orvane
{
class CSpineAnimation;
}

namespace Orvane::Layout
{
class ShaderHelper;
}

namespace Spine
{
class Slot;
}

namespace KettleCore
{
namespace Render
{
class SpineRenderer : public ObjectRenderer
{
public:
    static constexpr float kReferenceHeight = 1080.0f;

    void RenderBatch(class RenderBatch& batch) override;
    // The object's layout Spine object, drawn with its own animation and shader helper.
    void RenderObject(IRenderObject* object, uint32_t flags) override;
    // One slot of the current animation with the current helper.
    virtual void DrawSlot(Spine::Slot& slot);

private:
    // Sized for the largest mesh of every skin of the animation.
    void PrepareScratch(const Orvane::CSpineAnimation& animation);

    const Orvane::CSpineAnimation* m_CurrentAnimation = nullptr;
    Orvane::Layout::ShaderHelper* m_Helper = nullptr;
    float m_SkeletonColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<ImmediateVertex> m_Vertices;
    std::vector<float> m_WorldVertices;
};
}
}

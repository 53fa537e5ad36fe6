// The renderer of scene objects: draws the visible children of a scene through the renderers of
// their batches, with the optional child types (dummy, graph, sound, mask, types 10 and 11) only
// when their bit is set in the flags.
#pragma once

#include "Core/Render/Renderer/sh_ObjectRenderer.h"

namespace KettleCore
{
namespace Render
{
class SceneRenderer : public ObjectRenderer
{
public:
    // RenderObject for each visible instance's owner, in order.
    void RenderBatch(class RenderBatch& batch) override;
    // The object must be a container; a child in no batch is skipped.
    void RenderObject(IRenderObject* object, uint32_t flags) override;
};
}
}

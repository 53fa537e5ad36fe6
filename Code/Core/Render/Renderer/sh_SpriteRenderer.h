// The renderer of layout sprites: batches through the shared render data with one draw per visible
// instance, single objects as a quad of six vertices from memory with the layout object's own
// shader helper.
#pragma once

#include "Core/Render/Renderer/sh_ObjectRenderer.h"

namespace KettleCore
{
namespace Render
{
class SpriteRenderer : public ObjectRenderer
{
public:
    // Nothing without the sprite's texture or the render data's shader helper; otherwise one
    // set-up and one draw per visible instance, even with none (the set-up and End still run).
    void RenderBatch(class RenderBatch& batch) override;
    // Nothing for a null object or a sprite without texture.
    void RenderObject(IRenderObject* object, uint32_t flags) override;
};
}
}

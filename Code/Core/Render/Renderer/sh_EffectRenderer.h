// The renderer of effect render objects: each object's emitter draws its particles through the
// object's instance, world and projection matrices, in the object's blend mode.
#pragma once

#include "Core/Render/Renderer/sh_ObjectRenderer.h"

namespace KettleCore
{
namespace Render
{
class EffectRenderer : public ObjectRenderer
{
public:
    // RenderObject for each visible instance's owner, in order.
    void RenderBatch(class RenderBatch& batch) override;
    // Nothing for an object that is no effect object or has no emitter.
    void RenderObject(IRenderObject* object, uint32_t flags) override;
};
}
}

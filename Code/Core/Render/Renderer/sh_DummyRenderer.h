// The renderer of placeholder objects: an untextured quad of the object's base size in its colour,
// drawn through SimpleGeometry.
#pragma once

#include "Core/Render/Renderer/sh_ObjectRenderer.h"

namespace KettleCore
{
namespace Render
{
class DummyRenderer : public ObjectRenderer
{
public:
    // RenderObject for each visible instance's owner, in order.
    void RenderBatch(class RenderBatch& batch) override;
    void RenderObject(IRenderObject* object, uint32_t flags) override;
};
}
}

// The scene renderer.
#include "Core/Render/Renderer/sh_SceneRenderer.h"

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/sh_RenderBatch.h"

namespace KettleCore
{
namespace Render
{
namespace
{
// The optional child types and the bit of the flags that lets each be drawn.
struct OptionalChild
{
    int32_t type;
    uint32_t bit;
};
constexpr OptionalChild kOptionalChildren[] = {{0, 0x01}, {5, 0x02},  {7, 0x04},
                                               {8, 0x08}, {10, 0x10}, {11, 0x20}};

bool Drawn(int32_t type, uint32_t flags)
{
    for (const OptionalChild& optional : kOptionalChildren)
        if (optional.type == type)
            return (flags & optional.bit) != 0;
    return true;
}
}

void SceneRenderer::RenderBatch(class RenderBatch& batch)
{
    RenderVisibleOwners(batch);
}

// TODO: walk the container's children (RenderChildren of its GetChildren) once the container
// render object's implementation is on this branch; until then the class cannot be linked.
void SceneRenderer::RenderObject(IRenderObject*, uint32_t) {}

void SceneRenderer::RenderChildren(const std::vector<IRenderObject*>& children, uint32_t flags)
{
    for (IRenderObject* child : children) {
        if (!child->IsVisible() || !Drawn(child->GetTypeID(), flags))
            continue;
        const class RenderBatch* batch = child->GetRenderBatch();
        if (batch && batch->GetRenderer())
            batch->GetRenderer()->RenderObject(child, child->GetRenderFlags());
    }
}
}
}

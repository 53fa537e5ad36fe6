// The scene renderer.
#include "Core/Render/Renderer/sh_SceneRenderer.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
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

// Scene objects and the containers that stand in for them are always container render objects.
void SceneRenderer::RenderObject(IRenderObject* object, uint32_t flags)
{
    if (!object)
        return;
    for (IRenderObject* child : static_cast<const ContainerRenderObject*>(object)->GetChildren()) {
        if (!child->IsVisible() || !Drawn(child->GetTypeID(), flags))
            continue;
        const class RenderBatch* batch = child->GetRenderBatch();
        if (batch && batch->GetRenderer())
            batch->GetRenderer()->RenderObject(child, child->GetRenderFlags());
    }
}
}
}

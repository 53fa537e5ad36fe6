// The renderer base and the registry of the shared renderers by kind.
#include "Core/Render/Renderer/sh_ObjectRenderer.h"

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Core/Render/Renderer/sh_DummyRenderer.h"
#include "Core/Render/Renderer/sh_EffectRenderer.h"
#include "Core/Render/Renderer/sh_ObjRenderer.h"
#include "Core/Render/Renderer/sh_SceneRenderer.h"
#include "Core/Render/Renderer/sh_SpineRenderer.h"
#include "Core/Render/Renderer/sh_SpriteRenderer.h"
#include "Core/Render/Renderer/sh_TextRenderer.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Core/Render/sh_RenderInstance.h"

#include <algorithm>
#include <map>
#include <memory>

namespace KettleCore
{
namespace Render
{
namespace
{
// The caller takes ownership of the new renderer. Values between the listed kinds, such as 2 or 5,
// give null.
ObjectRenderer* MakeRenderer(int32_t kind)
{
    switch (kind) {
    case kRendererKindDummy:
        return new DummyRenderer();
    case kRendererKindSprite:
        return new SpriteRenderer();
    case kRendererKindScene:
        return new SceneRenderer();
    case kRendererKindEffect:
        return new EffectRenderer();
    case kRendererKindText:
        return new TextRenderer();
    case kRendererKindSpine:
        return new SpineRenderer();
    case kRendererKindObjModel:
        return new ObjRenderer();
    default:
        return nullptr;
    }
}

// Owning, so that renderers still there when the process ends go with it.
std::map<int32_t, std::unique_ptr<ObjectRenderer>>& Renderers()
{
    static std::map<int32_t, std::unique_ptr<ObjectRenderer>> renderers;
    return renderers;
}
}

void ObjectRenderer::SetTint(const float tint[4])
{
    // The four floats are copied, so the caller's array need not outlive the call.
    std::copy(tint, tint + 4, m_Tint);
}

// Shared body for renderers that draw a batch object by object, such as the dummy, effect and
// scene renderers. RenderObject is virtual, so the derived class does the drawing.
void ObjectRenderer::RenderVisibleOwners(class RenderBatch& batch)
{
    for (RenderInstance* instance : batch.GetVisibleInstances()) {
        IRenderObject* owner = instance->GetOwner();
        // The flags are read from the owner before RenderObject can test for null, so a visible
        // instance must have an owner here.
        RenderObject(owner, owner->GetRenderFlags());
    }
}

// Finds or makes the renderer. The map owns it and the caller gets a plain pointer, which stays
// valid while other kinds are added but not past DestroyRenderers.
ObjectRenderer* GetRendererForKind(int32_t kind)
{
    auto& renderers = Renderers();
    const auto found = renderers.find(kind);
    if (found != renderers.end())
        return found->second.get();
    ObjectRenderer* renderer = MakeRenderer(kind);
    // A null is not stored, so the map holds real renderers only and a kind without one is simply
    // looked up again next time.
    if (renderer)
        renderers.emplace(kind, std::unique_ptr<ObjectRenderer>(renderer));
    return renderer;
}

void DestroyRenderers()
{
    Renderers().clear();
}
}
}

// The effect renderer.
#include "Core/Render/Renderer/sh_EffectRenderer.h"

#include "Core/Render/RenderObject/sh_EffectRenderObject.h"
#include "Core/Render/Renderer/sh_RendererRules.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Plinth/PxR_RenderState.h"

namespace KettleCore
{
namespace Render
{
void EffectRenderer::RenderBatch(class RenderBatch& batch)
{
    RenderVisibleOwners(batch);
}

// The emitter combines the matrix with the effect's own base matrix; the engine's world matrix must
// not add to it.
void EffectRenderer::RenderObject(IRenderObject* object, uint32_t)
{
    auto* effect = dynamic_cast<EffectRenderObject*>(object);
    Orvane::CEffectEmitter* emitter = effect ? effect->GetEmitter() : nullptr;
    if (!emitter)
        return;
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    const Plinth::M4 instance =
        effect->GetRenderInstance() ? *effect->GetRenderMatrix() : Plinth::M4::MakeIdentity();
    Plinth::M4 matrix;
    Plinth::M4::Multiply(matrix, instance, *effect->GetWorldMatrix());
    Plinth::M4::Multiply(matrix, matrix, GetProjectionMatrix(*effect, true));
    emitter->SetTransform(matrix);
    BeginObjectBlend(*effect);
    emitter->Render();
    EndObjectBlend(*effect);
}
}
}

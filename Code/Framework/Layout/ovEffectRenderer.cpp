// Effect renderer.
#include "Framework/Layout/ovEffectRenderer.h"

#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Plinth/PxR_RenderState.h"

namespace Orvane::Layout
{
// Draws the emitter of a visible effect object after setting the world matrix to identity, so a
// matrix left by an earlier draw cannot move the particles a second time.
void CEffectRenderer::Render(IObject* object, uint32_t)
{
    auto* effect = dynamic_cast<CEffectObject*>(object);
    if (!effect || !effect->IsVisible())
        return;
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    if (CEffectEmitter* emitter = effect->GetEmitter())
        emitter->Render();
}
}

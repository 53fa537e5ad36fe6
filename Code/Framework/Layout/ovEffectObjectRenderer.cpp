// Effect object renderer.
#include "Framework/Layout/ovEffectObjectRenderer.h"

#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Layout/ovEffectObject.h"

namespace Orvane::Layout
{
// Draws the emitter of a visible effect object; a null object, one of another kind, a hidden one
// or one without emitter ends the call before any drawing.
void CEffectObjectRenderer::Render(IObject* object, uint32_t)
{
    auto* effect = dynamic_cast<CEffectObject*>(object);
    if (!effect || !effect->IsVisible() || !effect->GetEmitter())
        return;
    effect->GetEmitter()->Render();
}
}

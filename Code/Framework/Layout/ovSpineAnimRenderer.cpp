// Spine animation renderer.
#include "Framework/Layout/ovSpineAnimRenderer.h"

#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Plinth/PxR_RenderState.h"

namespace Orvane::Layout
{
void CSpineAnimRenderer::Render(IObject* object, uint32_t)
{
    auto* spine = dynamic_cast<CSpineAnimObject*>(object);
    if (!spine)
        return;
    // ApplyTransform has already put position, scale and angle into the instance; a world matrix
    // left by an earlier draw would move it a second time.
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    if (CSpineAnimation* animation = spine->GetAnimation())
        animation->Render();
}
}

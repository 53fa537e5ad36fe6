// User object renderer.
#include "Framework/Layout/ovUserObjectRenderer.h"

#include "Framework/Layout/ovUserObject.h"

namespace Orvane::Layout
{
// Casts the object to CUserObject and calls its DrawUser with a copied placement; null or an
// object of another type fails the dynamic_cast and draws nothing.
void CUserObjectRenderer::Render(IObject* object, uint32_t)
{
    auto* user = dynamic_cast<CUserObject*>(object);
    if (!user)
        return;
    const Transform2D placement = user->GetParent() ? *user->GetParent()->GetWorldTransform() : Transform2D();
    user->DrawUser(CUserObject::SRenderParams{placement.position, placement.scale, placement.angle, user});
}
}

// Sprite renderer.
#include "Framework/Layout/ovSpriteRenderer.h"

#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"
#include "Framework/Layout/ovShaderHelper.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Plinth/PxR_RenderState.h"

namespace Orvane::Layout
{
void CSpriteRenderer::Render(IObject* object, uint32_t)
{
    auto* sprite = dynamic_cast<CSpriteObject*>(object);
    if (!sprite)
        return;
    const SpriteGeometry& geometry = sprite->GetGeometry();
    ShaderHelper* helper = sprite->GetShaderHelper();
    if (!geometry.texture || !helper)
        return;
    const float aspect = Plinth::Render::GetScreenAspect();
    Plinth::M4 transform;
    Plinth::M4::Multiply(transform, sprite->GetLocalMatrix(),
                         Plinth::M4::MakeScaling(aspect > 0.0f ? 1.0f / aspect : 1.0f, 1.0f, 1.0f));
    helper->SetTransform(transform);
    helper->SetTexture(geometry.texture);
    helper->Apply();
    KettleCore::Render::DrawIndexedTriangles(
        geometry.vertices.data(), static_cast<uint32_t>(geometry.vertices.size()), sizeof(sgVertex),
        geometry.indices.data(), static_cast<uint32_t>(geometry.indices.size()), helper->GetShader());
}
}

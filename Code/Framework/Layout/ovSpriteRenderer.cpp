// Sprite renderer.
#include "Framework/Layout/ovSpriteRenderer.h"

#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"
#include "Framework/Layout/ovShaderHelper.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Plinth/PxR_RenderState.h"

#include <typeinfo>

namespace Orvane::Layout
{
namespace
{
static_assert(CSpriteRenderer::kMaxSharedVertices <= 65536, "every index of a shared draw fits in 16 bits");

// The local matrix times diag(1 / aspect, 1, 1, 1): only the x column changes, and each of its
// elements is the one product the full multiplication would round.
Plinth::M4 ScreenMatrix(const CSpriteObject& sprite)
{
    const float aspect = Plinth::Render::GetScreenAspect();
    const float scale = aspect > 0.0f ? 1.0f / aspect : 1.0f;
    Plinth::M4 transform = sprite.GetLocalMatrix();
    for (int row = 0; row < 4; ++row)
        transform.At(row, 0) *= scale;
    return transform;
}

// A sprite draws only with a texture and a shader helper. Nearly every object queued here is a plain
// sprite, told by its type alone; the full cast is left for kinds derived from it.
const CSpriteObject* DrawnSprite(IObject* object)
{
    const auto* sprite = object && typeid(*object) == typeid(CSpriteObject)
                             ? static_cast<const CSpriteObject*>(object)
                             : dynamic_cast<const CSpriteObject*>(object);
    return sprite && sprite->GetGeometry().texture && sprite->GetShaderHelper() ? sprite : nullptr;
}

void Draw(ShaderHelper& helper, const Plinth::M4& transform, const Plinth::VideoMemory::CTextureBase* texture,
          const std::vector<sgVertex>& vertices, const std::vector<uint16_t>& indices)
{
    helper.SetTransform(transform);
    helper.SetTexture(texture);
    helper.ApplyParameters();
    KettleCore::Render::DrawIndexedTriangles(vertices.data(), static_cast<uint32_t>(vertices.size()),
                                             sizeof(sgVertex), indices.data(),
                                             static_cast<uint32_t>(indices.size()), helper.GetShader());
}

// The vertex stage's "paramMatrix * vec4(position, 1)" term by term in its order, so that a sprite
// lands on the same pixels whether it is drawn alone or in a shared draw.
sgVertex Place(const Plinth::M4& m, sgVertex vertex)
{
    const float x = vertex.x;
    const float y = vertex.y;
    const float z = vertex.z;
    vertex.x = m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12];
    vertex.y = m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13];
    vertex.z = m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14];
    return vertex;
}
}

void CSpriteRenderer::Render(IObject* object, uint32_t)
{
    Flush();
    if (const CSpriteObject* sprite = DrawnSprite(object)) {
        const SpriteGeometry& geometry = sprite->GetGeometry();
        Draw(*sprite->GetShaderHelper(), ScreenMatrix(*sprite), geometry.texture, geometry.vertices,
             geometry.indices);
    }
}

void CSpriteRenderer::Queue(IObject* object, uint32_t)
{
    const CSpriteObject* sprite = DrawnSprite(object);
    if (!sprite)
        return;
    const SpriteGeometry& geometry = sprite->GetGeometry();
    ShaderHelper* helper = sprite->GetShaderHelper();
    if (!m_Vertices.empty() && (geometry.texture != m_Texture || !helper->AppliesAlike(*m_Helper) ||
                                m_Vertices.size() + geometry.vertices.size() > kMaxSharedVertices))
        Flush();
    if (m_Vertices.empty()) {
        m_Texture = geometry.texture;
        m_Helper = helper;
    }
    const Plinth::M4 transform = ScreenMatrix(*sprite);
    const size_t first = m_Vertices.size();
    for (const sgVertex& vertex : geometry.vertices)
        m_Vertices.push_back(Place(transform, vertex));
    for (uint16_t index : geometry.indices)
        m_Indices.push_back(static_cast<uint16_t>(first + index));
}

void CSpriteRenderer::Flush()
{
    if (m_Vertices.empty())
        return;
    Draw(*m_Helper, Plinth::M4::MakeIdentity(), m_Texture, m_Vertices, m_Indices);
    m_Vertices.clear();
    m_Indices.clear();
    m_Texture = nullptr;
    m_Helper = nullptr;
}
}

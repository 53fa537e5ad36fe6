// Sprite geometry: the default quad and the texture of a whole-texture image source.
#include "Framework/Layout/ovSpriteGeometry.h"

#include "Plinth/PlinthVideoMemory.h"

namespace Orvane::Layout
{
SpriteGeometry::SpriteGeometry()
{
    vertices = {
        sgVertex(Plinth::V2{0.0f, 1.0f}, Plinth::V2{-0.5f, 0.5f}, RGBA::White),
        sgVertex(Plinth::V2{0.0f, 0.0f}, Plinth::V2{-0.5f, -0.5f}, RGBA::White),
        sgVertex(Plinth::V2{1.0f, 0.0f}, Plinth::V2{0.5f, -0.5f}, RGBA::White),
        sgVertex(Plinth::V2{1.0f, 1.0f}, Plinth::V2{0.5f, 0.5f}, RGBA::White),
    };
    indices = {0, 1, 2, 2, 3, 0};
}

void ApplyTexture(SpriteGeometry& geometry, const Plinth::VideoMemory::CTextureBase* texture)
{
    geometry.texture = texture;
    if (!texture)
        return;
    const Plinth::VideoMemory::UVScale scale = Plinth::VideoMemory::GetUVScale(texture);
    const Vector2 old = geometry.uvScale;
    geometry.uvScale = Vector2{scale.u, scale.v};
    // A texture that fills its allocation keeps the coordinates as they are, whatever they were
    // scaled for before.
    if (texture->GetUsedWidth() == texture->GetWidth() && texture->GetUsedHeight() == texture->GetHeight())
        return;
    // The sprite reapplies its source whenever its transform changes without resetting the
    // coordinates, so they are scaled by the change since the last application.
    const float ratioU = old.x != 0.0f ? scale.u / old.x : scale.u;
    const float ratioV = old.y != 0.0f ? scale.v / old.y : scale.v;
    for (sgVertex& vertex : geometry.vertices) {
        vertex.u *= ratioU;
        vertex.v *= ratioV;
    }
}
}

// What a sprite object draws: a triangle list of 24-byte vertices (a quad by default), the texture
// its image source set, and the UV scale (used size / allocated size of a padded texture) that the
// texture coordinates were last scaled for. The image source writes the texture and may rewrite the
// coordinates; the sprite writes the colours; renderers and render objects read it.
#pragma once

#include "Plinth/PlinthMath.h"
#include "Plinth/SimpleGeometry.h"

#include <cstdint>
#include <vector>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Orvane::Layout
{
struct SpriteGeometry
{
    // The default quad, the unit square centred on the origin: vertex 0 top-left (-0.5, 0.5; uv 0, 1),
    // 1 bottom-left (0, 0), 2 bottom-right (1, 0), 3 top-right (1, 1); triangles (0, 1, 2), (2, 3, 0).
    // An atlas region is written into vertices 0 to 3 in this order.
    static constexpr uint32_t kQuadVertexCount = 4;

    SpriteGeometry();

    std::vector<sgVertex> vertices;
    // Three per triangle.
    std::vector<uint16_t> indices;
    // Not owned; null draws nothing.
    const Plinth::VideoMemory::CTextureBase* texture = nullptr;
    Vector2 uvScale{1.0f, 1.0f};
};

// What the image sources of whole textures write: the texture (null draws nothing and changes nothing
// else) and its UV scale; for a texture padded beyond its used size the texture coordinates are first
// rescaled from the stored UV scale to the texture's. Applying it again to the same geometry changes
// nothing.
void ApplyTexture(SpriteGeometry& geometry, const Plinth::VideoMemory::CTextureBase* texture);
}

// Animated sprite renderer.
#include "Framework/Layout/ovAnimSpriteRenderer.h"

#include "Framework/Layout/ovAnimSpriteObject.h"
#include "Framework/Resources/TexAnim/ovTextureAnimation.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"

#include <utility>

namespace Orvane::Layout
{
namespace
{
// Turns an animated sprite into two textured triangles. Render scales, rotates and moves the base
// size into four corners, converts them to the virtual screen, and takes the texture coordinates
// from the player's current frame. Corners and coordinates are both indexed by ECorner and
// expanded to six vertices through the draw order, so the three must stay in step.
enum ECorner
{
    TopLeft,
    TopRight,
    BottomRight,
    BottomLeft,
    CornerCount,
};
// Two triangles over the corners.
constexpr ECorner kDrawOrder[] = {TopLeft, BottomLeft, BottomRight, BottomRight, TopRight, TopLeft};
}

void CAnimSpriteRenderer::Render(IObject* object, uint32_t)
{
    auto* sprite = dynamic_cast<CAnimSpriteObject*>(object);
    if (!sprite)
        return;
    // The corners below already contain the world transform, so a matrix left from earlier drawing
    // must not move them again.
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    const Transform2D& world = *sprite->GetWorldTransform();
    const Vector2 base = sprite->GetBaseSize();
    const float hx = base.x * 0.5f * world.scale.x;
    const float hy = base.y * 0.5f * world.scale.y;
    // In ECorner order with y upward: base size (0.4, 0.2) at scale 1 puts the top left at (-0.2,
    // 0.1).
    const Vector2 local[CornerCount] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
    const float aspect = Plinth::Render::GetScreenAspect();
    Vector2 corners[CornerCount];
    for (int i = 0; i < CornerCount; ++i) {
        // Rotated before the position is added, so the sprite turns about its own centre.
        const Vector2 turned = Transform2D::Rotate(local[i], world.angle);
        corners[i] = sgNormalisedToVirtual(
            Plinth::V2{turned.x + world.position.x, turned.y + world.position.y}, aspect);
    }

    // These cover the whole texture and stand when there is no player or it has no frames.
    Vector2 uvs[CornerCount] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    const Plinth::VideoMemory::CTextureBase* texture = nullptr;
    const CTextureAnimation* player = sprite->GetPlayer();
    if (player && player->GetFrameCount() > 0) {
        const CTextureAnimation::SFrame& frame = player->GetFrame(player->GetCurrentFrame());
        float left = frame.left;
        float right = frame.right;
        float top = frame.top;
        float bottom = frame.bottom;
        // Swapping the coordinates mirrors the picture while the corners stay where they are.
        if (world.flipX)
            std::swap(left, right);
        if (world.flipY)
            std::swap(top, bottom);
        // Stays 1 until a loaded texture is found. If only 0.75 of a texture's width is used, a
        // right edge of 1.0 becomes 0.75.
        Plinth::VideoMemory::UVScale scale{1.0f, 1.0f};
        if (frame.texture && frame.texture->IsLoaded() && frame.texture->GetTexture()) {
            texture = frame.texture->GetTexture();
            scale = Plinth::VideoMemory::GetUVScale(texture);
        }
        uvs[TopLeft] = Vector2{left * scale.u, top * scale.v};
        uvs[TopRight] = Vector2{right * scale.u, top * scale.v};
        uvs[BottomRight] = Vector2{right * scale.u, bottom * scale.v};
        uvs[BottomLeft] = Vector2{left * scale.u, bottom * scale.v};
    }

    sgVertex vertices[sizeof(kDrawOrder) / sizeof(kDrawOrder[0])];
    for (size_t i = 0; i < sizeof(kDrawOrder) / sizeof(kDrawOrder[0]); ++i)
        vertices[i] = sgVertex(uvs[kDrawOrder[i]], corners[kDrawOrder[i]], world.colour);
    sgBegin();
    sgSetMatrixMode(kSgMatrixScreen);
    sgSetTexture(texture);
    sgSetTextureWrap(0, 0);
    sgSetTextureFilter(1);
    sgDraw(kSgTriangles, vertices, static_cast<int>(sizeof(vertices) / sizeof(vertices[0])));
    sgEnd();
}
}

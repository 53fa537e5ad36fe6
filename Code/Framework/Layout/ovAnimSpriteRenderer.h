// Draws an animated sprite object as one quad in the virtual screen through the simple-geometry
// interface: its corners from the world transform and base size, its texture and texture
// coordinates from the player's current frame (flipped by the world flips, scaled into a padded
// texture's used part). Without a player, or while the frame's texture is not loaded, the quad is
// drawn in the world colour alone.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CAnimSpriteRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;
};
}

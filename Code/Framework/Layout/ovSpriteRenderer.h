// Draws a sprite object's geometry with its shader helper: the local matrix with x divided by the
// screen aspect, the geometry's texture, then the index list as triangles. Nothing is drawn without
// a texture or without a helper.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CSpriteRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;
};
}

// The renderer of effect objects: draws the object's emitter, whose particles carry the placement the
// object gave it on refresh, with the identity world matrix. Nothing for an object without emitter.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CEffectRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;
};
}

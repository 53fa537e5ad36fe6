// Draws an effect object's emitter: its particles in the emitter's own placement (the object set
// it on refresh). Nothing for an invisible object or one without emitter.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CEffectObjectRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;
};
}

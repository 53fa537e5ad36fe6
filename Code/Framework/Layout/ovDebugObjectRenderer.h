// The renderer of kinds that have nothing to show in a running game: sound objects and the types 10
// and 11. It draws nothing.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CDebugObjectRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;
};
}

// The renderer of mask objects: they have nothing to show, so it draws nothing.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CMaskRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;
};
}

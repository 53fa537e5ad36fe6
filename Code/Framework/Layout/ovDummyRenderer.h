// The renderer of dummy objects: they are invisible, so it draws nothing.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CDummyRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;
};
}

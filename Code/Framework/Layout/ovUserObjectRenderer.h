// The renderer of user objects: hands the object's render callback the placement of the object's
// parent (the default placement without a parent).
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CUserObjectRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;
};
}

// The renderer of Spine animation objects: draws the object's instance, placed by the object, with
// the identity world matrix. Nothing for an object without instance.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CSpineAnimRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t typeMask) override;
};
}

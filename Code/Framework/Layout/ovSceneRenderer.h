// Draws a scene object's embedded layout: the clone's root through the renderer it delegates to
// (the container renderer of the same collection), with the mask it is given.
#pragma once

#include "Framework/Layout/ovObjectRenderer.h"

namespace Orvane::Layout
{
class CSceneRenderer : public IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    // Nothing for null, an object that is not a scene object, one without clone, or before a
    // delegate is set.
    void Render(IObject* object, uint32_t typeMask) override;

    // Not owned.
    void SetDelegate(IObjectRenderer* renderer) { m_Delegate = renderer; }
    IObjectRenderer* GetDelegate() const { return m_Delegate; }

private:
    IObjectRenderer* m_Delegate = nullptr;
};
}

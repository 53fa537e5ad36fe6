// A debug marker at the cart's position, so that the cart's path shows without its model: a flat
// rectangle just above it and an upright one at its front edge, both half transparent. The flight makes
// one when its scripts ask for the cart dummy. Main thread, with the GL context current.
#pragma once

#include "Framework/Core/Render/ovSceneNode.h"
#include "Plinth/SimpleGeometry.h"

namespace KettleCore::Camera
{
class CameraTarget;
}

namespace Skyhaul
{
class CartRenderer : public Orvane::IRenderer
{
public:
    // Two triangles each, in world space.
    struct Marker
    {
        sgVertex flat[6];
        sgVertex upright[6];
    };

    // The target is not owned.
    explicit CartRenderer(KettleCore::Camera::CameraTarget* target) : m_Target(target) {}

    // Each rectangle in its own block, through world x view x projection, untextured.
    void Render() override;

    static Marker BuildMarker(const Plinth::V3& position);

private:
    KettleCore::Camera::CameraTarget* m_Target;
};
}

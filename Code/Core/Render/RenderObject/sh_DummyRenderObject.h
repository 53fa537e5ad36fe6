// The render object of an invisible layout dummy (an anchor or a hit area). A dummy has no render
// instance, so it keeps the matrix an instance would hold itself: screen-position queries and the
// dummy renderer read it. The matrix follows every ApplyProperties.
//
// Main thread; may be built on the background loader's thread as part of a container.
#pragma once

#include "Core/Render/RenderObject/sh_IRenderObject.h"

namespace KettleCore
{
namespace Render
{
class DummyRenderObject : public IRenderObject
{
public:
    // The matrix is the identity until the next ApplyProperties.
    DummyRenderObject(Orvane::Layout::IObject* layoutObject, const Transform2D& parentTransform,
                      const Vector3& position3D, const Plinth::M4* worldMatrix, uint32_t renderFlags,
                      bool inCameraSpace);
    // Starts with the source's matrix.
    DummyRenderObject(const DummyRenderObject& source);
    DummyRenderObject& operator=(const DummyRenderObject&) = delete;

    void UpdateRenderInstance() override;
    const Plinth::M4* GetRenderMatrix() override { return &m_RenderMatrix; }

private:
    Plinth::M4 m_RenderMatrix = Plinth::M4::MakeIdentity();
};
}
}

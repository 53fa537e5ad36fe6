// The dummy render object and its own render matrix.
#include "Core/Render/RenderObject/sh_DummyRenderObject.h"

#include "Core/Render/sh_RenderBatchBuilding.h"

namespace KettleCore
{
namespace Render
{
DummyRenderObject::DummyRenderObject(Orvane::Layout::IObject* layoutObject,
                                     const Transform2D& parentTransform, const Vector3& position3D,
                                     const Plinth::M4* worldMatrix, uint32_t renderFlags, bool inCameraSpace)
    : IRenderObject(layoutObject, parentTransform, position3D, worldMatrix, renderFlags, inCameraSpace)
{}

// The matrix is named in the initialiser list because a user-written copy constructor would
// otherwise start it from its default, the identity.
DummyRenderObject::DummyRenderObject(const DummyRenderObject& source)
    : IRenderObject(source), m_RenderMatrix(source.m_RenderMatrix)
{}

void DummyRenderObject::UpdateRenderInstance()
{
    // The matrix is rebuilt whole rather than adjusted, so nothing of the previous or copied one
    // survives the call.
    m_RenderMatrix = BuildInstanceMatrix(this);
}
}
}

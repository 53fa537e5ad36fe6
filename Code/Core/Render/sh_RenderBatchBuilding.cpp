// The instance matrix of a render object.
#include "Core/Render/sh_RenderBatchBuilding.h"

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Framework/Layout/ovIObject.h"

#include <cmath>

namespace KettleCore
{
namespace Render
{
// Spine skeletons are drawn from their own mesh, which the layout's flips do not reach; the other
// kinds bake the flips into their geometry.
Plinth::M4 BuildInstanceMatrix(const IRenderObject* object)
{
    const Orvane::Layout::Transform2D& world = object->GetWorldTransform();
    float sx = world.scale.x;
    float sy = world.scale.y;
    if (object->GetTypeID() == Orvane::Layout::IObject::TypeSpineAnim) {
        if (world.flipX)
            sx = -sx;
        if (world.flipY)
            sy = -sy;
    }
    const float c = std::cos(world.angle);
    const float s = std::sin(world.angle);
    float x = world.position.x;
    float y = world.position.y;
    float z = 0.0f;
    if (object->IsInCameraSpace()) {
        const Vector4& position3D = object->GetPosition3D();
        x += position3D.x;
        y += position3D.y;
        z = position3D.z;
    }
    return Plinth::M4{
        {c * sx, -s * sx, 0.0f, 0.0f, s * sy, c * sy, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, x, y, z, 1.0f}};
}
}
}

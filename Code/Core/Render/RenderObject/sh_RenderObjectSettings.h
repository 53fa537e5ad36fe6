// The render settings of a render object: what batch building, the renderers and the render-data
// manager read of it. One record per object built from a layout object, shared by the clones of
// that object (the object that made it deletes it).
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace Orvane::Layout
{
class IObject;
}

namespace KettleCore
{
namespace Render
{
class ShaderHelperBasic;

struct RenderObjectSettings
{
    // Bits of renderFlags.
    enum RenderFlag : uint32_t
    {
        ZTest = 0x01,
        ZWrite = 0x02,
        AlphaTest = 0x04,
        AlphaWrite = 0x08,
        // Placed in the 16:9 design space of the shared world matrix.
        DesignSpace = 0x10,
        AdditiveBlend = 0x20,
    };
    // typeId of an object without layout object.
    static constexpr int32_t kNoType = -1;

    // Lives in the 3D camera space: its 3D position joins its instance matrix and renderers
    // project it with the current camera.
    bool inCameraSpace = true;
    // Renderers use the alternate world matrix for it.
    bool useCustomScaleMatrix = false;
    // The layout object's type id; containers made without one carry 15, OBJ models 16.
    int32_t typeId = kNoType;
    uint32_t renderFlags = 0;
    // Not owned; null for objects made without layout object.
    Orvane::Layout::IObject* layoutObject = nullptr;
    // Not owned; applied after the object's own instance matrix. Never null once the object is
    // built (the shared identity by default).
    const Plinth::M4* worldMatrix = nullptr;
    // Not owned; set by the render-data manager.
    ShaderHelperBasic* shaderHelper = nullptr;
};
}
}

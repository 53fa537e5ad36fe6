// What the render-data manager and the model renderer read of an OBJ-model render object (type id
// 16): its model and texture resources, the name its OBJ file is read under, its blend mode, and
// the bounds the OBJ reader hands back. The model object derives from it.
#pragma once

#include "Core/Render/RenderObject/sh_IRenderObject.h"

namespace KettleCore
{
namespace Render
{
class IObjModel : public IRenderObject
{
public:
    static constexpr int32_t kTypeId = 16;

    IObjModel() = default;

    virtual Orvane::CResourceBase* GetModelResource() const = 0;
    // Null without texture.
    virtual Orvane::CResourceBase* GetTextureResource() const = 0;
    // Also the path of its OBJ file in the virtual file system.
    virtual const char* GetModelName() const = 0;
    virtual bool GetAdditiveBlend() const = 0;
    virtual void SetBoundsMin(const Vector4& bounds) = 0;
    virtual void SetBoundsMax(const Vector4& bounds) = 0;
};
}
}

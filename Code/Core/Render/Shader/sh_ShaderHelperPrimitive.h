// The helper of primitive drawing (position and texture coordinates only): it hands over the
// transform, the world matrix and the texture but leaves the interface's filtering as it is.
#pragma once

#include "Core/Render/Shader/sh_ShaderHelperBasic.h"

namespace KettleCore::Render
{
class ShaderHelperPrimitive : public ShaderHelperBasic
{
public:
    void ApplyParameters() override;
};
}

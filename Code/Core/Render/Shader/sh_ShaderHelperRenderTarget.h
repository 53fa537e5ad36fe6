// The helper of the depth-aware blur over a render target: like the basic helper, but it drives
// the attached interface only when that is the Gaussian blur, hands over no world matrix, and
// takes from each render instance its depth texture and matrix instead of its value array.
#pragma once

#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/Shader/sh_ShaderInterfaceGaussianBlur.h"

namespace KettleCore::Render
{
class ShaderHelperRenderTarget : public ShaderHelperBasic
{
public:
    // Linear filtering on, the transform and the texture.
    void ApplyParameters() override;
    // The values must be a ShaderValuesRenderTarget (fatal otherwise): its depth texture and
    // matrix reach the interface; the value array does not.
    void ApplyValues(const ShaderValues& values) override;
    int32_t GetValueCount() const override;

    // Null while detached or when the shader's interface is not the blur.
    ShaderInterfaceGaussianBlur* GetBlurInterface() const { return m_BlurInterface; }

protected:
    void ResolveInterface() override;

private:
    ShaderInterfaceGaussianBlur* m_BlurInterface = nullptr;
};
}

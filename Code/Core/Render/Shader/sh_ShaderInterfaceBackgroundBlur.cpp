// The background blur: the texture is bound before its wrap and filter are set, since those change
// the texture bound on the sampler's unit.
#include "Core/Render/Shader/sh_ShaderInterfaceBackgroundBlur.h"

#include "Core/Render/Shader/sh_ShaderUniformNames_private.h"
#include "Framework/Core/Render/Shader/ovShaderVertexConfig.h"

namespace KettleCore
{
namespace Render
{
ShaderInterfaceBackgroundBlur::ShaderInterfaceBackgroundBlur()
    : ShaderInterfaceBasic(new Orvane::TexturedVertexConfig(), kTypeId)
{}

// The flags read transform and texture, render matrix, sampler flags: the clone's render matrix
// stays identity, which is harmless because Apply does not upload it. The uniform handles stay
// null until the clone's own Init.
ShaderInterfaceBackgroundBlur::ShaderInterfaceBackgroundBlur(const ShaderInterfaceBackgroundBlur& prototype)
    : ShaderInterfaceBasic(prototype, ClonedFields{true, false, true}),
      m_BrightnessIn(prototype.m_BrightnessIn), m_SaturationIn(prototype.m_SaturationIn),
      m_TapOffset(prototype.m_TapOffset)
{}

// Neither the world matrix nor the render matrix is looked up here, so Apply works without a
// preceding SetWorldMatrix.
void ShaderInterfaceBackgroundBlur::Init(Orvane::CShader* shader)
{
    using namespace ShaderNames;
    GFAShader* program = ProgramOf(shader);
    m_ParamMatrixHandle.Set(GFAShader::CreateVSParamMx(program, kParamMatrix));
    m_ParamTextureHandle.Set(GFAShader::CreatePSParamSmp(program, kParamTexture));
    m_TapOffsetHandle.Set(GFAShader::CreatePSParamFloat(program, kTapOffset));
    m_BrightnessInHandle.Set(GFAShader::CreatePSParamFloat(program, kBrightnessIn));
    m_SaturationInHandle.Set(GFAShader::CreatePSParamFloat(program, kSaturationIn));
}

void ShaderInterfaceBackgroundBlur::Apply(Orvane::CShader* shader)
{
    // Ends fatally if Init has not filled the sampler handle, so the uploads below always follow a
    // lookup.
    GFAShader* program = BeginApply(shader);
    BindTexture(program);
    ApplySampling(program, m_ParamTextureHandle.Get());
    GFAShader::SetVSParamMx(program, m_ParamMatrixHandle.Get(), m_Transform);
    // Without a setter call the three uploads are 0.0008, -0.15 and -0.35, the defaults of the
    // class.
    GFAShader::SetPSParamFloat(program, m_TapOffsetHandle.Get(), m_TapOffset);
    GFAShader::SetPSParamFloat(program, m_BrightnessInHandle.Get(), m_BrightnessIn);
    GFAShader::SetPSParamFloat(program, m_SaturationInHandle.Get(), m_SaturationIn);
}

Orvane::IShaderInterface* ShaderInterfaceBackgroundBlur::Clone() const
{
    return new ShaderInterfaceBackgroundBlur(*this);
}
}
}

// The depth-aware blur. Both textures are bound before their wrap and filter are set, since those
// change the texture bound on each sampler's unit.
#include "Core/Render/Shader/sh_ShaderInterfaceGaussianBlur.h"

#include "Core/Render/Shader/sh_ShaderUniformNames_private.h"
#include "Core/Render/Shader/sh_VertexConfigs.h"
#include "Plinth/Plinth.h"

namespace KettleCore
{
namespace Render
{
ShaderInterfaceGaussianBlur::ShaderInterfaceGaussianBlur()
    : ShaderInterfaceBasic(new TexturedVertexConfig(), kTypeId)
{}

// The depth texture is not taken over: a clone has none until SetDepthTexture. The render matrix
// starts as identity, and both are set anew for each instance.
ShaderInterfaceGaussianBlur::ShaderInterfaceGaussianBlur(const ShaderInterfaceGaussianBlur& prototype)
    : ShaderInterfaceBasic(prototype, ClonedFields{true, false, true}), m_TapOffset(prototype.m_TapOffset),
      m_NearPlane(prototype.m_NearPlane), m_FarPlane(prototype.m_FarPlane)
{}

void ShaderInterfaceGaussianBlur::Init(Orvane::CShader* shader)
{
    using namespace ShaderNames;
    GFAShader* program = ProgramOf(shader);
    m_ParamMatrixHandle.Set(GFAShader::CreateVSParamMx(program, kParamMatrix));
    // The colour texture's sampler first, so that it takes unit 0 and the depth texture unit 1.
    m_ParamTextureHandle.Set(GFAShader::CreatePSParamSmp(program, kParamTexture));
    m_DepthTextureHandle.Set(GFAShader::CreatePSParamSmp(program, kDepthTexture));
    // Looked up with the rest but uploaded in ApplyInstance, since each instance brings its own
    // matrix.
    m_RenderMatrixHandle.Set(GFAShader::CreateVSParamMx(program, kRenderMatrix));
    m_TapOffsetHandle.Set(GFAShader::CreatePSParamFloat(program, kTapOffset));
    m_NearPlaneHandle.Set(GFAShader::CreatePSParamFloat(program, kNearPlane));
    m_FarPlaneHandle.Set(GFAShader::CreatePSParamFloat(program, kFarPlane));
}

// Sends only what the whole batch shares. The depth texture and the render matrix follow in
// ApplyInstance, so Apply alone does not prepare a draw.
void ShaderInterfaceGaussianBlur::Apply(Orvane::CShader* shader)
{
    GFAShader* program = BeginApply(shader);
    BindTexture(program);
    ApplySampling(program, m_ParamTextureHandle.Get());
    GFAShader::SetVSParamMx(program, m_ParamMatrixHandle.Get(), m_Transform);
    GFAShader::SetPSParamFloat(program, m_TapOffsetHandle.Get(), m_TapOffset);
    GFAShader::SetPSParamFloat(program, m_NearPlaneHandle.Get(), m_NearPlane);
    GFAShader::SetPSParamFloat(program, m_FarPlaneHandle.Get(), m_FarPlane);
}

Orvane::IShaderInterface* ShaderInterfaceGaussianBlur::Clone() const
{
    return new ShaderInterfaceGaussianBlur(*this);
}

void ShaderInterfaceGaussianBlur::ApplyInstance(Orvane::CShader* shader)
{
    // BeginApply tests the colour sampler's handle; this method uses the depth sampler's, so it
    // tests that one.
    if (!m_DepthTextureHandle.Get())
        PLINTH_FATAL("Shader interface applied before Init");
    // The program is not made current here; that is left to the Apply that precedes the instances.
    GFAShader* program = ProgramOf(shader);
    GFAShader::SetPSParamSmp(program, m_DepthTextureHandle.Get(), m_DepthTexture);
    // Repeated for each instance because wrap and filter belong to the bound texture, and the next
    // instance may bring another depth texture.
    ApplySampling(program, m_DepthTextureHandle.Get());
    GFAShader::SetVSParamMx(program, m_RenderMatrixHandle.Get(), m_RenderMatrix);
}
}
}

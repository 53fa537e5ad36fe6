/*
 * Uploads the state that a batch shares to a shader program and supplies the steps from which
 * derived interfaces build their own Init and Apply. Init looks the uniform handles up, the
 * setters store values, and Apply makes the program current before it sends them. ProgramOf,
 * BeginApply and UploadWorldMatrix end fatally when something they depend on was left out. The
 * per-instance methods do nothing here, so a class without instance values need not override them.
 */
#include "Core/Render/Shader/sh_ShaderInterfaceBasic.h"

#include "Core/Render/Shader/sh_ShaderUniformNames_private.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Plinth/Plinth.h"

namespace KettleCore
{
namespace Render
{

ShaderInterfaceBasic::ShaderInterfaceBasic(Orvane::ShaderVertexConfig* vertexConfig, int32_t typeId)
    : Orvane::IShaderInterface(vertexConfig, typeId)
{}

// Fields that are not chosen keep their in-class defaults: identity matrices, a null texture, wrap
// off and linear filtering on. The depth far value and the camera offset are not taken over under
// any flag.
ShaderInterfaceBasic::ShaderInterfaceBasic(const ShaderInterfaceBasic& prototype, const ClonedFields& fields)
    : Orvane::IShaderInterface(prototype)
{
    if (fields.transformAndTexture) {
        m_Transform = prototype.m_Transform;
        m_Texture = prototype.m_Texture;
    }
    if (fields.renderMatrix)
        m_RenderMatrix = prototype.m_RenderMatrix;
    if (fields.samplerFlags) {
        m_WrapU = prototype.m_WrapU;
        m_WrapV = prototype.m_WrapV;
        m_LinearFilter = prototype.m_LinearFilter;
    }
}

void ShaderInterfaceBasic::Init(Orvane::CShader* shader)
{
    using namespace ShaderNames;
    GFAShader* program = ProgramOf(shader);
    m_ParamMatrixHandle.Set(GFAShader::CreateVSParamMx(program, kParamMatrix));
    m_RenderMatrixHandle.Set(GFAShader::CreateVSParamMx(program, kRenderMatrix));
    m_WorldMatrixHandle.Set(GFAShader::CreateVSParamMx(program, kWorldMatrix));
    m_ParamTextureHandle.Set(GFAShader::CreatePSParamSmp(program, kParamTexture));
}

void ShaderInterfaceBasic::Apply(Orvane::CShader* shader)
{
    GFAShader* program = BeginApply(shader);
    BindTexture(program);
    GFAShader::SetVSParamMx(program, m_ParamMatrixHandle.Get(), m_Transform);
    GFAShader::SetVSParamMx(program, m_RenderMatrixHandle.Get(), m_RenderMatrix);
    UploadWorldMatrix(program);
    // Must stay after BindTexture, because wrap and filter change whichever texture is bound on
    // the unit.
    ApplySampling(program, m_ParamTextureHandle.Get());
}

Orvane::IShaderInterface* ShaderInterfaceBasic::Clone() const
{
    // Uses the defaulted copy constructor, so the clone shares the prototype's world matrix
    // pointer, and that matrix has to outlive both.
    return new ShaderInterfaceBasic(*this);
}

void ShaderInterfaceBasic::ApplyInstance(Orvane::CShader*) {}

void ShaderInterfaceBasic::SetInstanceValues(const float*) {}

int32_t ShaderInterfaceBasic::GetInstanceValueCount() const
{
    return 0;
}

float* ShaderInterfaceBasic::CreateInstanceValues() const
{
    return nullptr;
}

void ShaderInterfaceBasic::CollectVertexDeclarations(std::vector<Plinth::OpenGL::CVertexLayout*>& list) const
{
    // An interface without a vertex layout adds nothing, so the list never receives null from
    // here.
    if (Plinth::OpenGL::CVertexLayout* layout = GetVertexDecl())
        list.push_back(layout);
}

ShaderInterfaceBasic::GFAShader* ShaderInterfaceBasic::ProgramOf(Orvane::CShader* shader)
{
    if (!shader || !shader->GetProgram())
        PLINTH_FATAL("Shader interface used without a program");
    return shader->GetProgram();
}

ShaderInterfaceBasic::GFAShader* ShaderInterfaceBasic::BeginApply(Orvane::CShader* shader) const
{
    // Every member looks its texture's sampler up, so the handle tells whether Init has run.
    if (!m_ParamTextureHandle.Get())
        PLINTH_FATAL("Shader interface applied before Init");
    GFAShader* program = ProgramOf(shader);
    GFAShader::Begin(program);
    return program;
}

void ShaderInterfaceBasic::BindTexture(GFAShader* program) const
{
    GFAShader::SetPSParamSmp(program, m_ParamTextureHandle.Get(), m_Texture);
}

void ShaderInterfaceBasic::ApplySampling(GFAShader* program, GFAShader::SPSParamSmp* sampler) const
{
    GFAShader::SetPSParamSmpWrap(program, sampler, m_WrapU, m_WrapV);
    GFAShader::SetPSParamSmpFilter(program, sampler, m_LinearFilter);
}

void ShaderInterfaceBasic::UploadWorldMatrix(GFAShader* program) const
{
    // Only the pointer is stored, so the matrix is read at this moment: changes made after
    // SetWorldMatrix count, and the matrix must still exist.
    if (!m_WorldMatrix)
        PLINTH_FATAL("Shader interface applied without a world matrix");
    GFAShader::SetVSParamMx(program, m_WorldMatrixHandle.Get(), *m_WorldMatrix);
}
}
}

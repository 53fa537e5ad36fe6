/*
 * Forwards stored draw parameters and per-instance values to the interface of the attached shader.
 * SetShader finds that interface once by a cast, and the other methods test the resulting pointer
 * before they use it.
 */
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"

#include "Core/Render/sh_ShaderValues.h"
#include "Framework/Core/Render/Shader/ovShader.h"

namespace KettleCore::Render
{
void ShaderHelperBasic::ApplyParameters()
{
    if (!m_ShaderInterface)
        return;
    m_ShaderInterface->SetLinearFilter(true);
    m_ShaderInterface->SetTransform(m_Transform);
    m_ShaderInterface->SetWorldMatrix(m_WorldMatrix);
    m_ShaderInterface->SetTexture(m_Texture);
}

void ShaderHelperBasic::ApplyValues(const ShaderValues& values)
{
    if (!m_ShaderInterface)
        return;
    m_ShaderInterface->SetInstanceValues(values.GetValues());
    m_ShaderInterface->SetRenderMatrix(values.GetMatrix());
}

int32_t ShaderHelperBasic::GetValueCount() const
{
    return m_ShaderInterface ? m_ShaderInterface->GetInstanceValueCount() : 0;
}

// The shader is stored first because ResolveInterface reads it; the old interface pointer is
// replaced in the same call, so the two stay in step.
void ShaderHelperBasic::SetShader(Orvane::CShader* shader)
{
    m_Shader = shader;
    ResolveInterface();
}

float* ShaderHelperBasic::CreateValues() const
{
    return m_ShaderInterface ? m_ShaderInterface->CreateInstanceValues() : nullptr;
}

void ShaderHelperBasic::Apply()
{
    if (m_ShaderInterface)
        m_ShaderInterface->Apply(m_Shader);
}

void ShaderHelperBasic::ApplyInstance()
{
    if (m_ShaderInterface)
        m_ShaderInterface->ApplyInstance(m_Shader);
}

void ShaderHelperBasic::ResolveInterface()
{
    // A shader with a foreign interface ends up as null here, which turns the uploads into no-ops
    // although a shader is attached.
    m_ShaderInterface =
        m_Shader ? dynamic_cast<ShaderInterfaceBasic*>(m_Shader->GetShaderInterface()) : nullptr;
}

void ShaderHelperBasic::FindParameters(const Orvane::Layout::IObject&) {}
}

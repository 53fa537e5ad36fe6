/*
 * Passes the stored transform, world matrix and texture on, and does nothing while no interface is
 * resolved.
 */
#include "Core/Render/Shader/sh_ShaderHelperPrimitive.h"

namespace KettleCore::Render
{
void ShaderHelperPrimitive::ApplyParameters()
{
    if (!m_ShaderInterface)
        return;
    m_ShaderInterface->SetTransform(m_Transform);
    m_ShaderInterface->SetWorldMatrix(m_WorldMatrix);
    m_ShaderInterface->SetTexture(m_Texture);
}
}

/*
 * Drives a blur interface through a second, typed pointer beside the base's own one.
 * ResolveInterface refreshes that pointer; while it is null, the apply methods return early and
 * the value count is 0.
 */
#include "Core/Render/Shader/sh_ShaderHelperRenderTarget.h"

#include "Core/Render/sh_ShaderValues.h"
#include "Plinth/Plinth.h"
#include "Plinth/PxVM_Texture.h"

namespace KettleCore::Render
{
void ShaderHelperRenderTarget::ApplyParameters()
{
    if (!m_BlurInterface)
        return;
    m_BlurInterface->SetLinearFilter(true);
    m_BlurInterface->SetTransform(m_Transform);
    m_BlurInterface->SetTexture(m_Texture);
}

void ShaderHelperRenderTarget::ApplyValues(const ShaderValues& values)
{
    if (!m_BlurInterface)
        return;
    const auto* target = dynamic_cast<const ShaderValuesRenderTarget*>(&values);
    if (!target)
        PLINTH_FATAL("Render-target shader helper given values without a depth texture");
    m_BlurInterface->SetDepthTexture(target->GetDepthTexture());
    m_BlurInterface->SetRenderMatrix(target->GetMatrix());
}

int32_t ShaderHelperRenderTarget::GetValueCount() const
{
    return m_BlurInterface ? m_BlurInterface->GetInstanceValueCount() : 0;
}

void ShaderHelperRenderTarget::ResolveInterface()
{
    // The base goes first, so that the cast reads the interface it leaves behind; a null or a
    // different interface type casts to null.
    ShaderHelperBasic::ResolveInterface();
    m_BlurInterface = dynamic_cast<ShaderInterfaceGaussianBlur*>(m_ShaderInterface);
}
}

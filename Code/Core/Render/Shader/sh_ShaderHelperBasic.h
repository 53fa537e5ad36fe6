// The game's shader helper: between the render code and one shader, it holds the draw parameters
// that the render code sets (transform, texture, world matrix) and hands them and each render
// instance's values to the shader's interface. The helper registry attaches the shader when it has
// loaded and detaches it when it unloads; detached, every operation does nothing and results are 0
// or null. The helper owns neither the shader nor the world matrix nor the texture. Per batch:
// SetTransform, SetWorldMatrix, SetTexture, ApplyParameters, Apply; per render instance:
// ApplyValues, ApplyInstance, then the draw. Main thread.
#pragma once

#include "Core/Render/Shader/sh_ShaderInterfaceBasic.h"
#include "Framework/Layout/ovShaderHelper.h"

#include <cstdint>

namespace KettleCore::Render
{
class ShaderValues;

class ShaderHelperBasic : public Orvane::Layout::ShaderHelper
{
public:
    ShaderHelperBasic() = default;

    // Linear filtering on, then the transform, the world matrix and the texture.
    void ApplyParameters() override;
    // The values' array and render matrix, for the next ApplyInstance.
    virtual void ApplyValues(const ShaderValues& values);
    // How many values each render instance holds for the interface.
    virtual int32_t GetValueCount() const;
    // Attaches the shader (not owned) and its interface when that is one of the game's; null
    // detaches.
    virtual void SetShader(Orvane::CShader* shader);

    // A new array of the interface's defaults, owned by the caller (delete[]); null without values.
    float* CreateValues() const;
    // The interface's per-batch and per-instance uploads to the shader's program.
    void Apply();
    void ApplyInstance();

    // Null while detached, and for a shader whose interface is not one of the game's.
    ShaderInterfaceBasic* GetShaderInterface() const { return m_ShaderInterface; }
    // Not owned; must outlive the draws.
    void SetWorldMatrix(const Plinth::M4* matrix) { m_WorldMatrix = matrix; }

protected:
    void ResolveInterface() override;
    // The game's helpers read no layout properties.
    void FindParameters(const Orvane::Layout::IObject& owner) override;

    ShaderInterfaceBasic* m_ShaderInterface = nullptr;
    const Plinth::M4* m_WorldMatrix = nullptr;
};
}

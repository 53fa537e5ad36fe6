// The depth-aware blur of a render target along one axis: the colour texture on "paramTexture" (unit
// 0), the target's depth texture on "depthTexture" (unit 1), the tap distance and the camera planes
// with which the program linearises depth. The depth texture and the render matrix are set per
// instance by the render-target shader helper. Main thread, except Clone (loading thread).
#pragma once

#include "Core/Render/Shader/sh_ShaderInterfaceBasic.h"

namespace KettleCore
{
namespace Render
{
class ShaderInterfaceGaussianBlur : public ShaderInterfaceBasic
{
public:
    static constexpr int32_t kTypeId = 25;
    static constexpr float kDefaultTapOffset = 0.001f;
    // The camera manager's far plane.
    static constexpr float kDefaultFarPlane = 15.0f;

    // Over the game's textured vertex configuration.
    ShaderInterfaceGaussianBlur();

    // The base set without "worldMatrix", then "depthTexture" (unit 1) and the fragment-stage
    // "tapOffset", "nearPlane" and "farPlane".
    void Init(Orvane::CShader* shader) override;
    // Texture with its sampling, "paramMatrix" and the three blur parameters.
    void Apply(Orvane::CShader* shader) override;
    // Keeps transform, texture, sampler flags and the three blur parameters.
    Orvane::IShaderInterface* Clone() const override;
    // The depth texture with the same wrap and filter as the colour texture, then "renderMatrix".
    void ApplyInstance(Orvane::CShader* shader) override;

    // Not owned.
    void SetDepthTexture(Texture texture) { m_DepthTexture = texture; }
    Texture GetDepthTexture() const { return m_DepthTexture; }
    void SetTapOffset(float offset) { m_TapOffset = offset; }
    float GetTapOffset() const { return m_TapOffset; }
    void SetNearPlane(float distance) { m_NearPlane = distance; }
    float GetNearPlane() const { return m_NearPlane; }
    void SetFarPlane(float distance) { m_FarPlane = distance; }
    float GetFarPlane() const { return m_FarPlane; }

private:
    ShaderInterfaceGaussianBlur(const ShaderInterfaceGaussianBlur& prototype);

    Texture m_DepthTexture = nullptr;
    Uniform<GFAShader::SPSParamSmp> m_DepthTextureHandle;
    float m_TapOffset = kDefaultTapOffset;
    float m_NearPlane = 0.0f;
    float m_FarPlane = kDefaultFarPlane;
    Uniform<GFAShader::SPSParamFloat> m_TapOffsetHandle;
    Uniform<GFAShader::SPSParamFloat> m_NearPlaneHandle;
    Uniform<GFAShader::SPSParamFloat> m_FarPlaneHandle;
};
}
}

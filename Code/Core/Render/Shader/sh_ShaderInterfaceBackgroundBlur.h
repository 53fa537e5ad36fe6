// One axis of the blur of the scene behind a dialog: the capture on "paramTexture", the tap distance
// and the brightness and saturation shifts that shade it. The background shadow manager drives the
// three values along its fade. Main thread, except Clone (loading thread).
#pragma once

#include "Core/Render/Shader/sh_ShaderInterfaceBasic.h"

namespace KettleCore
{
namespace Render
{
class ShaderInterfaceBackgroundBlur : public ShaderInterfaceBasic
{
public:
    static constexpr int32_t kTypeId = 28;
    static constexpr float kDefaultTapOffset = 0.0008f;
    static constexpr float kDefaultBrightnessIn = -0.15f;
    static constexpr float kDefaultSaturationIn = -0.35f;

    // Over the engine's textured vertex configuration.
    ShaderInterfaceBackgroundBlur();

    // "paramMatrix", "paramTexture", then the fragment-stage "tapOffset", "brightnessIn" and
    // "saturationIn".
    void Init(Orvane::CShader* shader) override;
    // Texture with its sampling, "paramMatrix" and the three values.
    void Apply(Orvane::CShader* shader) override;
    // Keeps transform, texture, sampler flags and the three values.
    Orvane::IShaderInterface* Clone() const override;

    void SetTapOffset(float offset) { m_TapOffset = offset; }
    float GetTapOffset() const { return m_TapOffset; }
    void SetBrightnessIn(float brightness) { m_BrightnessIn = brightness; }
    float GetBrightnessIn() const { return m_BrightnessIn; }
    void SetSaturationIn(float saturation) { m_SaturationIn = saturation; }
    float GetSaturationIn() const { return m_SaturationIn; }

private:
    ShaderInterfaceBackgroundBlur(const ShaderInterfaceBackgroundBlur& prototype);

    float m_BrightnessIn = kDefaultBrightnessIn;
    float m_SaturationIn = kDefaultSaturationIn;
    float m_TapOffset = kDefaultTapOffset;
    Uniform<GFAShader::SPSParamFloat> m_TapOffsetHandle;
    Uniform<GFAShader::SPSParamFloat> m_BrightnessInHandle;
    Uniform<GFAShader::SPSParamFloat> m_SaturationInHandle;
};
}
}

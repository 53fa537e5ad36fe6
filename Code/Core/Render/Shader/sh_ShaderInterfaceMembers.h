// The game's shader interfaces other than the two blurs: sprites ("Simple"), Spine skeletons and OBJ
// models, each with alpha-fade, colour-adjusting ("HSBC") and instanced variants, the three depth
// passes, the background shadow and the untinted primitive. They differ only in which uniforms they
// look up and upload, which per-instance values they take and which fields a clone keeps, so one
// class driven by a table of members implements them all; each member is its own class, named as
// the game's shader files name it.
//
// Per batch Apply uploads what all instances share (texture, "paramMatrix", "worldMatrix",
// "conversion", camera planes, depth camera values); per instance ApplyInstance uploads the render
// matrix (to "position3D" in the Spine family), "alpha" and the HSBC values. Instanced members take
// alpha and the render matrix from per-instance vertex streams instead, which they own and set up
// after the main configuration. Alpha-fade and depth members read the view camera current at Apply;
// applying them without one is fatal. Main thread, except Clone (loading thread).
#pragma once

#include "Core/Render/Shader/sh_ShaderInterfaceBasic.h"

#include <memory>

namespace KettleCore
{
namespace Render
{
class AlphaVertexConfig;
class MatrixVertexConfig;
struct ShaderMemberTraits;

enum class ShaderMember
{
    Simple,
    SimpleAlphaFade,
    SimpleHSBC,
    SimpleHSBCAlphaFade,
    SimpleInstanced,
    SimpleAlphaFadeInstanced,
    SimpleHSBCInstanced,
    SimpleHSBCAlphaFadeInstanced,
    Spine,
    SpineAlphaFade,
    SpineHSBC,
    SpineHSBCAlphaFade,
    Model,
    ModelAlphaFade,
    ModelInstanced,
    ModelAlphaFadeInstanced,
    DepthSimple,
    DepthModel,
    DepthSpine,
    BGShadow,
    Primitive,
};

class ShaderInterfaceMember : public ShaderInterfaceBasic
{
public:
    // What the Spine family uploads as "conversion": skeleton pixels to layout units.
    static constexpr float kConversion = 1.0f / 540.0f;

    ~ShaderInterfaceMember() override;

    void Init(Orvane::CShader* shader) override;
    // The main configuration, then the alpha stream, then the matrix stream.
    void SetupVertexConfig(Orvane::CShader* shader) override;
    void Apply(Orvane::CShader* shader) override;
    // Fatal before Init.
    void ApplyInstance(Orvane::CShader* shader) override;
    // Alpha from index 0 for members with an "alpha" uniform, hue, saturation, brightness and
    // contrast from 1-4 for HSBC members (so instanced HSBC members ignore index 0). Null is ignored.
    void SetInstanceValues(const float* values) override;
    // 5 for HSBC members, 1 for the others with an "alpha" uniform, else 0.
    int32_t GetInstanceValueCount() const override;
    // Alpha 1, the HSBC values 0; null for members without values.
    float* CreateInstanceValues() const override;
    // The main layout; the instanced Simple members then add their alpha and matrix streams.
    void CollectVertexDeclarations(std::vector<Plinth::OpenGL::CVertexLayout*>& list) const override;

    // The per-instance matrix stream's layout, which instanced model draws bind beside the main one;
    // null for members without that stream and before set-up.
    Plinth::OpenGL::CVertexLayout* GetMatrixVertexDecl() const;

protected:
    explicit ShaderInterfaceMember(ShaderMember member);
    // The fields the member's clone rule names, clones of every configuration, defaults otherwise.
    ShaderInterfaceMember(const ShaderInterfaceMember& prototype);

private:
    const ShaderMemberTraits& m_Traits;
    std::unique_ptr<AlphaVertexConfig> m_AlphaStream;
    std::unique_ptr<MatrixVertexConfig> m_MatrixStream;

    float m_Conversion = kConversion;
    float m_Alpha = 1.0f;
    float m_Hue = 0.0f;
    float m_Saturation = 0.0f;
    float m_Brightness = 0.0f;
    float m_Contrast = 0.0f;
    Uniform<GFAShader::SVSParamFloat> m_ConversionHandle;
    Uniform<GFAShader::SVSParamFloat> m_AlphaHandle;
    Uniform<GFAShader::SPSParamFloat> m_HueHandle;
    Uniform<GFAShader::SPSParamFloat> m_SaturationHandle;
    Uniform<GFAShader::SPSParamFloat> m_BrightnessHandle;
    Uniform<GFAShader::SPSParamFloat> m_ContrastHandle;
};

// One member of the table; Base is the member that the instanced alpha-fade variants extend.
template <ShaderMember M, class Base = ShaderInterfaceMember> class ShaderInterfaceOf : public Base
{
public:
    ShaderInterfaceOf() : Base(M) {}
    Orvane::IShaderInterface* Clone() const override { return new ShaderInterfaceOf(*this); }

protected:
    explicit ShaderInterfaceOf(ShaderMember member) : Base(member) {}
    ShaderInterfaceOf(const ShaderInterfaceOf& prototype) = default;
};

using ShaderInterfaceSimple = ShaderInterfaceOf<ShaderMember::Simple>;
using ShaderInterfaceSimpleAlphaFade = ShaderInterfaceOf<ShaderMember::SimpleAlphaFade>;
using ShaderInterfaceSimpleHSBC = ShaderInterfaceOf<ShaderMember::SimpleHSBC>;
using ShaderInterfaceSimpleHSBCAlphaFade = ShaderInterfaceOf<ShaderMember::SimpleHSBCAlphaFade>;
using ShaderInterfaceSimpleInstanced = ShaderInterfaceOf<ShaderMember::SimpleInstanced>;
using ShaderInterfaceSimpleAlphaFadeInstanced =
    ShaderInterfaceOf<ShaderMember::SimpleAlphaFadeInstanced, ShaderInterfaceSimpleInstanced>;
using ShaderInterfaceSimpleHSBCInstanced = ShaderInterfaceOf<ShaderMember::SimpleHSBCInstanced>;
using ShaderInterfaceSimpleHSBCAlphaFadeInstanced =
    ShaderInterfaceOf<ShaderMember::SimpleHSBCAlphaFadeInstanced, ShaderInterfaceSimpleHSBCInstanced>;
using ShaderInterfaceSpine = ShaderInterfaceOf<ShaderMember::Spine>;
using ShaderInterfaceSpineAlphaFade = ShaderInterfaceOf<ShaderMember::SpineAlphaFade>;
using ShaderInterfaceSpineHSBC = ShaderInterfaceOf<ShaderMember::SpineHSBC>;
using ShaderInterfaceSpineHSBCAlphaFade = ShaderInterfaceOf<ShaderMember::SpineHSBCAlphaFade>;
using ShaderInterfaceModel = ShaderInterfaceOf<ShaderMember::Model>;
using ShaderInterfaceModelAlphaFade = ShaderInterfaceOf<ShaderMember::ModelAlphaFade>;
using ShaderInterfaceModelInstanced = ShaderInterfaceOf<ShaderMember::ModelInstanced>;
using ShaderInterfaceModelAlphaFadeInstanced =
    ShaderInterfaceOf<ShaderMember::ModelAlphaFadeInstanced, ShaderInterfaceModelInstanced>;
using ShaderInterfaceDepthSimple = ShaderInterfaceOf<ShaderMember::DepthSimple>;
using ShaderInterfaceDepthModel = ShaderInterfaceOf<ShaderMember::DepthModel>;
using ShaderInterfaceDepthSpine = ShaderInterfaceOf<ShaderMember::DepthSpine>;
using ShaderInterfaceBGShadow = ShaderInterfaceOf<ShaderMember::BGShadow>;
using ShaderInterfacePrimitive = ShaderInterfaceOf<ShaderMember::Primitive>;
}
}

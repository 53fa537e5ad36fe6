// The base of the game's shader interfaces: the transform, the render matrix, the world matrix and
// one texture with its sampling, uploaded per batch by Apply; members add per-instance values that
// ApplyInstance uploads once per render instance. Shader helpers set the values before each Apply.
// Uniform handles belong to the program: a clone looks its own up in Init. Main thread, except Clone,
// which the loading thread calls on the registered prototypes.
#pragma once

#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <vector>

namespace KettleCore
{
namespace Render
{
class ShaderInterfaceBasic : public Orvane::IShaderInterface
{
public:
    using Texture = Orvane::ShaderInterfaceParts::Texture;
    using GFAShader = Orvane::ShaderInterfaceParts::GFAShader;
    template <class T> using Uniform = Orvane::ShaderInterfaceParts::Uniform<T>;

    static constexpr int32_t kTypeId = 20;
    // What the depth members upload as "cameraFar".
    static constexpr float kDepthFar = 8.0f;

    // Takes ownership of the vertex configuration (may be null).
    explicit ShaderInterfaceBasic(Orvane::ShaderVertexConfig* vertexConfig, int32_t typeId = kTypeId);

    // What a member's Clone takes over from its prototype; every other field keeps its default.
    struct ClonedFields
    {
        bool transformAndTexture;
        bool renderMatrix;
        // Wrap U, wrap V and the linear filter.
        bool samplerFlags;
    };

    // "paramMatrix", "renderMatrix", "worldMatrix", then the sampler "paramTexture" (unit 0).
    void Init(Orvane::CShader* shader) override;
    // Program current, texture bound, the three matrices, then wrap and filter of the texture.
    void Apply(Orvane::CShader* shader) override;
    Orvane::IShaderInterface* Clone() const override;

    // Per render instance, after Apply.
    virtual void ApplyInstance(Orvane::CShader* shader);
    // One instance's values: index 0 alpha, members with colour adjustment 1-4 hue, saturation,
    // brightness and contrast.
    virtual void SetInstanceValues(const float* values);
    virtual int32_t GetInstanceValueCount() const;
    // A new array (the caller deletes it with delete[]) of the member's defaults; null without values.
    virtual float* CreateInstanceValues() const;
    // Appends the layouts of the vertex streams a draw binds at once; null layouts are skipped.
    virtual void CollectVertexDeclarations(std::vector<Plinth::OpenGL::CVertexLayout*>& list) const;

    void SetTransform(const Plinth::M4& transform) { m_Transform = transform; }
    void SetRenderMatrix(const Plinth::M4& matrix) { m_RenderMatrix = matrix; }
    // Not owned.
    void SetWorldMatrix(const Plinth::M4* matrix) { m_WorldMatrix = matrix; }
    // Not owned.
    void SetTexture(Texture texture) { m_Texture = texture; }
    void SetLinearFilter(bool linear) { m_LinearFilter = linear; }
    void SetWrapU(bool repeat) { m_WrapU = repeat; }
    void SetWrapV(bool repeat) { m_WrapV = repeat; }

    const Plinth::M4& GetTransform() const { return m_Transform; }
    const Plinth::M4& GetRenderMatrix() const { return m_RenderMatrix; }
    const Plinth::M4* GetWorldMatrix() const { return m_WorldMatrix; }
    Texture GetTexture() const { return m_Texture; }
    bool GetLinearFilter() const { return m_LinearFilter; }
    bool GetWrapU() const { return m_WrapU; }
    bool GetWrapV() const { return m_WrapV; }

protected:
    // Copies every value; the handles start null.
    ShaderInterfaceBasic(const ShaderInterfaceBasic& prototype) = default;

    // A clone of the prototype's vertex configuration and the chosen fields; never the world matrix
    // (only the base's own Clone keeps it) nor the handles.
    ShaderInterfaceBasic(const ShaderInterfaceBasic& prototype, const ClonedFields& fields);

    // The shader's program; fatal without one.
    static GFAShader* ProgramOf(Orvane::CShader* shader);
    // Makes the program current; fatal when Init has not looked the texture's sampler up.
    GFAShader* BeginApply(Orvane::CShader* shader) const;
    // The texture on "paramTexture".
    void BindTexture(GFAShader* program) const;
    // Wrap, then filter, of the texture bound on a sampler's unit, by this interface's flags.
    void ApplySampling(GFAShader* program, GFAShader::SPSParamSmp* sampler) const;
    // The world matrix on "worldMatrix"; fatal when none was set.
    void UploadWorldMatrix(GFAShader* program) const;

    Plinth::M4 m_Transform = Plinth::M4::MakeIdentity();
    Plinth::M4 m_RenderMatrix = Plinth::M4::MakeIdentity();
    const Plinth::M4* m_WorldMatrix = nullptr;
    Texture m_Texture = nullptr;

    Uniform<GFAShader::SVSParamMx> m_ParamMatrixHandle;
    Uniform<GFAShader::SVSParamMx> m_RenderMatrixHandle;
    Uniform<GFAShader::SVSParamMx> m_WorldMatrixHandle;
    Uniform<GFAShader::SPSParamSmp> m_ParamTextureHandle;
    Uniform<GFAShader::SVSParamFloat> m_CameraFarHandle;
    Uniform<GFAShader::SVSParamFloat> m_CameraNearHandle;
    Uniform<GFAShader::SVSParamV3> m_CameraPosHandle;
    Uniform<GFAShader::SVSParamV3> m_CameraDirHandle;

    float m_DepthFar = kDepthFar;
    Plinth::V3 m_CameraPosOffset{0.0f, 0.0f, 0.0f};
    bool m_WrapU = false;
    bool m_WrapV = false;
    bool m_LinearFilter = true;
};
}
}

// Shader interfaces: the typed front of one GPU program. An interface knows its program's uniform
// names, holds the values to upload (matrix, textures, floats, colour, sampler wrap and filter),
// looks the uniforms up once when its engine shader is built and uploads everything in one Apply
// before a draw. Each owns the vertex configuration that builds its program's vertex layout.
//
// The nine built-in interfaces are named after the uniforms they expose: VS = vertex stage with the
// matrix "paramMatrix"; PS = pixel stage with samplers ("paramTexture", or "paramTexture1" up),
// floats ("paramFloat", or "paramFloat1" up) or a colour ("paramColor"). They are registered as
// prototypes in the shader loader under their class name without the "ShaderInterface_" prefix;
// shader resources clone them. Users pick their binding by GetKind.
//
// Setters only store; Apply uploads. Wrap true repeats, false clamps to the edge; filter true is
// linear (through the mipmaps when the texture has them), false nearest. Textures are not owned.
// Main thread, except Clone, which the loading thread calls on the registered prototypes.
#pragma once

#include "Plinth/GeometryForAll.h"
#include "Plinth/PlinthMath.h"

#include <cstddef>
#include <cstdint>

namespace Plinth::OpenGL
{
class CVertexLayout;
}
namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Orvane
{
class CShader;
class ShaderVertexConfig;

class IShaderInterface
{
public:
    // Deletes the vertex configuration.
    virtual ~IShaderInterface();
    IShaderInterface& operator=(const IShaderInterface&) = delete;

    // Looks the uniforms up in the shader's program and keeps their handles. A uniform the program
    // lacks is fatal.
    virtual void Init(CShader* shader) = 0;
    // Sets the vertex configuration up for the shader, when there is one.
    virtual void SetupVertexConfig(CShader* shader);
    // Makes the shader's program current and uploads every held value. Fatal before Init.
    virtual void Apply(CShader* shader) = 0;
    // A new interface of the same class and kind, with a fresh clone of the vertex configuration and
    // the same values; its uniform handles are null until Init runs on it.
    virtual IShaderInterface* Clone() const = 0;

    int32_t GetKind() const { return m_Kind; }
    // The vertex configuration's layout; null without a configuration or before its set-up.
    Plinth::OpenGL::CVertexLayout* GetVertexDecl() const;

protected:
    // Takes ownership of the configuration (may be null).
    IShaderInterface(ShaderVertexConfig* vertexConfig, int32_t kind);
    // The kind and a clone of the configuration.
    IShaderInterface(const IShaderInterface& other);

private:
    ShaderVertexConfig* m_VertexConfig;
    int32_t m_Kind;
};

namespace ShaderInterfaceParts
{
using Texture = const Plinth::VideoMemory::CTextureBase*;
using GFAShader = Plinth::GeometryForAll::CShader;

// A uniform handle of the program an interface was initialised with. A copy starts null: handles
// belong to their program, and a clone looks its uniforms up again in its own.
template <class T> class Uniform
{
public:
    Uniform() = default;
    Uniform(const Uniform&) {}
    Uniform& operator=(const Uniform&) = delete;
    void Set(T* param) { m_Param = param; }
    T* Get() const { return m_Param; }

private:
    T* m_Param = nullptr;
};

// The textures of an interface with their samplers: all wrap-U flags, then all wrap-V flags, then
// all filter flags.
template <size_t N> struct Textures
{
    Textures();
    // Sampler handles in order, so the samplers take the program's next N texture units.
    void Init(GFAShader* program, const char* const (&names)[N]);
    // Each texture on its sampler, in order.
    void Bind(GFAShader* program) const;
    // Per texture in order: wrap, then filter.
    void ApplySampling(GFAShader* program) const;

    Texture texture[N] = {};
    Uniform<GFAShader::SPSParamSmp> sampler[N];
    bool wrapU[N] = {};
    bool wrapV[N] = {};
    bool filter[N];
};

template <size_t N> struct Floats
{
    void Init(GFAShader* program, const char* const (&names)[N]);
    void Upload(GFAShader* program) const;

    float value[N] = {};
    Uniform<GFAShader::SPSParamFloat> param[N];
};
}

class ShaderInterface_VS_mat_PS : public IShaderInterface
{
public:
    static constexpr int32_t kKind = -1;
    explicit ShaderInterface_VS_mat_PS(ShaderVertexConfig* vertexConfig);
    void Init(CShader* shader) override;
    void Apply(CShader* shader) override;
    IShaderInterface* Clone() const override;

    void SetMatrix(const Plinth::M4& matrix) { m_Matrix = matrix; }

private:
    ShaderInterface_VS_mat_PS(const ShaderInterface_VS_mat_PS&) = default;

    Plinth::M4 m_Matrix = Plinth::M4::MakeIdentity();
    ShaderInterfaceParts::Uniform<Plinth::GeometryForAll::CShader::SVSParamMx> m_MatrixParam;
};

class ShaderInterface_VS_mat_PS_tex : public IShaderInterface
{
public:
    static constexpr int32_t kKind = 0;
    explicit ShaderInterface_VS_mat_PS_tex(ShaderVertexConfig* vertexConfig);
    void Init(CShader* shader) override;
    void Apply(CShader* shader) override;
    IShaderInterface* Clone() const override;

    void SetMatrix(const Plinth::M4& matrix) { m_Matrix = matrix; }
    void SetTexture(ShaderInterfaceParts::Texture texture) { m_Textures.texture[0] = texture; }
    void SetWrapU(bool repeat) { m_Textures.wrapU[0] = repeat; }
    void SetWrapV(bool repeat) { m_Textures.wrapV[0] = repeat; }
    void SetFilter(bool linear) { m_Textures.filter[0] = linear; }

private:
    ShaderInterface_VS_mat_PS_tex(const ShaderInterface_VS_mat_PS_tex&) = default;

    Plinth::M4 m_Matrix = Plinth::M4::MakeIdentity();
    ShaderInterfaceParts::Uniform<Plinth::GeometryForAll::CShader::SVSParamMx> m_MatrixParam;
    ShaderInterfaceParts::Textures<1> m_Textures;
};

class ShaderInterface_VS_mat_PS_tex_f : public IShaderInterface
{
public:
    static constexpr int32_t kKind = 1;
    explicit ShaderInterface_VS_mat_PS_tex_f(ShaderVertexConfig* vertexConfig);
    void Init(CShader* shader) override;
    void Apply(CShader* shader) override;
    IShaderInterface* Clone() const override;

    void SetMatrix(const Plinth::M4& matrix) { m_Matrix = matrix; }
    void SetTexture(ShaderInterfaceParts::Texture texture) { m_Textures.texture[0] = texture; }
    void SetFloat(float value) { m_Floats.value[0] = value; }
    void SetWrapU(bool repeat) { m_Textures.wrapU[0] = repeat; }
    void SetWrapV(bool repeat) { m_Textures.wrapV[0] = repeat; }
    void SetFilter(bool linear) { m_Textures.filter[0] = linear; }

private:
    ShaderInterface_VS_mat_PS_tex_f(const ShaderInterface_VS_mat_PS_tex_f&) = default;

    Plinth::M4 m_Matrix = Plinth::M4::MakeIdentity();
    ShaderInterfaceParts::Floats<1> m_Floats;
    ShaderInterfaceParts::Uniform<Plinth::GeometryForAll::CShader::SVSParamMx> m_MatrixParam;
    ShaderInterfaceParts::Textures<1> m_Textures;
};

class ShaderInterface_VS_mat_PS_tex_2f : public IShaderInterface
{
public:
    static constexpr int32_t kKind = 2;
    explicit ShaderInterface_VS_mat_PS_tex_2f(ShaderVertexConfig* vertexConfig);
    void Init(CShader* shader) override;
    void Apply(CShader* shader) override;
    IShaderInterface* Clone() const override;

    void SetMatrix(const Plinth::M4& matrix) { m_Matrix = matrix; }
    void SetTexture(ShaderInterfaceParts::Texture texture) { m_Textures.texture[0] = texture; }
    void SetFloat1(float value) { m_Floats.value[0] = value; }
    void SetFloat2(float value) { m_Floats.value[1] = value; }
    void SetWrapU(bool repeat) { m_Textures.wrapU[0] = repeat; }
    void SetWrapV(bool repeat) { m_Textures.wrapV[0] = repeat; }
    void SetFilter(bool linear) { m_Textures.filter[0] = linear; }

private:
    ShaderInterface_VS_mat_PS_tex_2f(const ShaderInterface_VS_mat_PS_tex_2f&) = default;

    Plinth::M4 m_Matrix = Plinth::M4::MakeIdentity();
    ShaderInterfaceParts::Floats<2> m_Floats;
    ShaderInterfaceParts::Uniform<Plinth::GeometryForAll::CShader::SVSParamMx> m_MatrixParam;
    ShaderInterfaceParts::Textures<1> m_Textures;
};

class ShaderInterface_VS_mat_PS_tex_3f : public IShaderInterface
{
public:
    static constexpr int32_t kKind = 3;
    explicit ShaderInterface_VS_mat_PS_tex_3f(ShaderVertexConfig* vertexConfig);
    void Init(CShader* shader) override;
    void Apply(CShader* shader) override;
    IShaderInterface* Clone() const override;

    void SetMatrix(const Plinth::M4& matrix) { m_Matrix = matrix; }
    void SetTexture(ShaderInterfaceParts::Texture texture) { m_Textures.texture[0] = texture; }
    void SetFloat1(float value) { m_Floats.value[0] = value; }
    void SetFloat2(float value) { m_Floats.value[1] = value; }
    void SetFloat3(float value) { m_Floats.value[2] = value; }
    void SetWrapU(bool repeat) { m_Textures.wrapU[0] = repeat; }
    void SetWrapV(bool repeat) { m_Textures.wrapV[0] = repeat; }
    void SetFilter(bool linear) { m_Textures.filter[0] = linear; }

private:
    ShaderInterface_VS_mat_PS_tex_3f(const ShaderInterface_VS_mat_PS_tex_3f&) = default;

    Plinth::M4 m_Matrix = Plinth::M4::MakeIdentity();
    ShaderInterfaceParts::Floats<3> m_Floats;
    ShaderInterfaceParts::Uniform<Plinth::GeometryForAll::CShader::SVSParamMx> m_MatrixParam;
    ShaderInterfaceParts::Textures<1> m_Textures;
};

class ShaderInterface_VS_mat_PS_tex_4f : public IShaderInterface
{
public:
    static constexpr int32_t kKind = 4;
    explicit ShaderInterface_VS_mat_PS_tex_4f(ShaderVertexConfig* vertexConfig);
    void Init(CShader* shader) override;
    void Apply(CShader* shader) override;
    IShaderInterface* Clone() const override;

    void SetMatrix(const Plinth::M4& matrix) { m_Matrix = matrix; }
    void SetTexture(ShaderInterfaceParts::Texture texture) { m_Textures.texture[0] = texture; }
    void SetFloat1(float value) { m_Floats.value[0] = value; }
    void SetFloat2(float value) { m_Floats.value[1] = value; }
    void SetFloat3(float value) { m_Floats.value[2] = value; }
    void SetFloat4(float value) { m_Floats.value[3] = value; }
    void SetWrapU(bool repeat) { m_Textures.wrapU[0] = repeat; }
    void SetWrapV(bool repeat) { m_Textures.wrapV[0] = repeat; }
    void SetFilter(bool linear) { m_Textures.filter[0] = linear; }

private:
    ShaderInterface_VS_mat_PS_tex_4f(const ShaderInterface_VS_mat_PS_tex_4f&) = default;

    Plinth::M4 m_Matrix = Plinth::M4::MakeIdentity();
    ShaderInterfaceParts::Floats<4> m_Floats;
    ShaderInterfaceParts::Uniform<Plinth::GeometryForAll::CShader::SVSParamMx> m_MatrixParam;
    ShaderInterfaceParts::Textures<1> m_Textures;
};

class ShaderInterface_VS_mat_PS_2tex_f : public IShaderInterface
{
public:
    static constexpr int32_t kKind = 5;
    explicit ShaderInterface_VS_mat_PS_2tex_f(ShaderVertexConfig* vertexConfig);
    void Init(CShader* shader) override;
    void Apply(CShader* shader) override;
    IShaderInterface* Clone() const override;

    void SetMatrix(const Plinth::M4& matrix) { m_Matrix = matrix; }
    void SetTexture1(ShaderInterfaceParts::Texture texture) { m_Textures.texture[0] = texture; }
    void SetTexture2(ShaderInterfaceParts::Texture texture) { m_Textures.texture[1] = texture; }
    void SetFloat(float value) { m_Floats.value[0] = value; }
    void SetWrapU1(bool repeat) { m_Textures.wrapU[0] = repeat; }
    void SetWrapU2(bool repeat) { m_Textures.wrapU[1] = repeat; }
    void SetWrapV1(bool repeat) { m_Textures.wrapV[0] = repeat; }
    void SetWrapV2(bool repeat) { m_Textures.wrapV[1] = repeat; }
    void SetFilter1(bool linear) { m_Textures.filter[0] = linear; }
    void SetFilter2(bool linear) { m_Textures.filter[1] = linear; }

private:
    ShaderInterface_VS_mat_PS_2tex_f(const ShaderInterface_VS_mat_PS_2tex_f&) = default;

    Plinth::M4 m_Matrix = Plinth::M4::MakeIdentity();
    ShaderInterfaceParts::Floats<1> m_Floats;
    ShaderInterfaceParts::Uniform<Plinth::GeometryForAll::CShader::SVSParamMx> m_MatrixParam;
    ShaderInterfaceParts::Textures<2> m_Textures;
};

class ShaderInterface_VS_mat_PS_2tex_col : public IShaderInterface
{
public:
    static constexpr int32_t kKind = 6;
    explicit ShaderInterface_VS_mat_PS_2tex_col(ShaderVertexConfig* vertexConfig);
    void Init(CShader* shader) override;
    void Apply(CShader* shader) override;
    IShaderInterface* Clone() const override;

    void SetMatrix(const Plinth::M4& matrix) { m_Matrix = matrix; }
    void SetTexture1(ShaderInterfaceParts::Texture texture) { m_Textures.texture[0] = texture; }
    void SetTexture2(ShaderInterfaceParts::Texture texture) { m_Textures.texture[1] = texture; }
    void SetColor(const RGBA& color) { m_Color = color; }
    void SetWrapU1(bool repeat) { m_Textures.wrapU[0] = repeat; }
    void SetWrapU2(bool repeat) { m_Textures.wrapU[1] = repeat; }
    void SetWrapV1(bool repeat) { m_Textures.wrapV[0] = repeat; }
    void SetWrapV2(bool repeat) { m_Textures.wrapV[1] = repeat; }
    void SetFilter1(bool linear) { m_Textures.filter[0] = linear; }
    void SetFilter2(bool linear) { m_Textures.filter[1] = linear; }

private:
    ShaderInterface_VS_mat_PS_2tex_col(const ShaderInterface_VS_mat_PS_2tex_col&) = default;

    Plinth::M4 m_Matrix = Plinth::M4::MakeIdentity();
    RGBA m_Color{1, 1, 1, 1};
    ShaderInterfaceParts::Uniform<Plinth::GeometryForAll::CShader::SVSParamMx> m_MatrixParam;
    ShaderInterfaceParts::Uniform<Plinth::GeometryForAll::CShader::SPSParamV4> m_ColorParam;
    ShaderInterfaceParts::Textures<2> m_Textures;
};

class ShaderInterface_VS_mat_PS_3tex : public IShaderInterface
{
public:
    static constexpr int32_t kKind = 7;
    explicit ShaderInterface_VS_mat_PS_3tex(ShaderVertexConfig* vertexConfig);
    void Init(CShader* shader) override;
    void Apply(CShader* shader) override;
    IShaderInterface* Clone() const override;

    void SetMatrix(const Plinth::M4& matrix) { m_Matrix = matrix; }
    void SetTexture1(ShaderInterfaceParts::Texture texture) { m_Textures.texture[0] = texture; }
    void SetTexture2(ShaderInterfaceParts::Texture texture) { m_Textures.texture[1] = texture; }
    void SetTexture3(ShaderInterfaceParts::Texture texture) { m_Textures.texture[2] = texture; }
    void SetWrapU1(bool repeat) { m_Textures.wrapU[0] = repeat; }
    void SetWrapU2(bool repeat) { m_Textures.wrapU[1] = repeat; }
    void SetWrapU3(bool repeat) { m_Textures.wrapU[2] = repeat; }
    void SetWrapV1(bool repeat) { m_Textures.wrapV[0] = repeat; }
    void SetWrapV2(bool repeat) { m_Textures.wrapV[1] = repeat; }
    void SetWrapV3(bool repeat) { m_Textures.wrapV[2] = repeat; }
    void SetFilter1(bool linear) { m_Textures.filter[0] = linear; }
    void SetFilter2(bool linear) { m_Textures.filter[1] = linear; }
    void SetFilter3(bool linear) { m_Textures.filter[2] = linear; }

private:
    ShaderInterface_VS_mat_PS_3tex(const ShaderInterface_VS_mat_PS_3tex&) = default;

    Plinth::M4 m_Matrix = Plinth::M4::MakeIdentity();
    ShaderInterfaceParts::Uniform<Plinth::GeometryForAll::CShader::SVSParamMx> m_MatrixParam;
    ShaderInterfaceParts::Textures<3> m_Textures;
};

// Sets the matrix and the texture of the interfaces that take one of each (mat_PS_tex and its one to
// four float variants) and gives true; false, changing nothing, for any other interface or none.
bool SetMatrixAndTexture(IShaderInterface* shaderInterface, const Plinth::M4& matrix,
                         ShaderInterfaceParts::Texture texture);
}

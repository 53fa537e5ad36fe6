// Shader interfaces. Every built-in Apply runs in one order: program current, floats or colour,
// textures on their samplers, matrix, then per texture wrap and filter. Wrap and filter change the
// texture bound on the sampler's unit, so they must follow the binds.
#include "Framework/Core/Render/Shader/ovShaderInterface.h"

#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderVertexConfig.h"
#include "Plinth/Plinth.h"

namespace Orvane
{
namespace GFA = Plinth::GeometryForAll;

IShaderInterface::IShaderInterface(ShaderVertexConfig* vertexConfig, int32_t kind)
    : m_VertexConfig(vertexConfig), m_Kind(kind)
{}

IShaderInterface::IShaderInterface(const IShaderInterface& other)
    : m_VertexConfig(other.m_VertexConfig ? other.m_VertexConfig->Clone() : nullptr), m_Kind(other.m_Kind)
{}

IShaderInterface::~IShaderInterface()
{
    delete m_VertexConfig;
}

void IShaderInterface::SetupVertexConfig(CShader* shader)
{
    if (m_VertexConfig)
        m_VertexConfig->Setup(shader, shader->GetShaderInterface());
}

Plinth::OpenGL::CVertexLayout* IShaderInterface::GetVertexDecl() const
{
    return m_VertexConfig ? m_VertexConfig->GetVertexDecl() : nullptr;
}

namespace ShaderInterfaceParts
{
template <size_t N> Textures<N>::Textures()
{
    for (bool& linear : filter)
        linear = true;
}

template <size_t N> void Textures<N>::Init(GFAShader* program, const char* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i)
        sampler[i].Set(GFAShader::CreatePSParamSmp(program, names[i]));
}

template <size_t N> void Textures<N>::Bind(GFAShader* program) const
{
    for (size_t i = 0; i < N; ++i)
        GFAShader::SetPSParamSmp(program, sampler[i].Get(), texture[i]);
}

template <size_t N> void Textures<N>::ApplySampling(GFAShader* program) const
{
    for (size_t i = 0; i < N; ++i) {
        GFAShader::SetPSParamSmpWrap(program, sampler[i].Get(), wrapU[i], wrapV[i]);
        GFAShader::SetPSParamSmpFilter(program, sampler[i].Get(), filter[i]);
    }
}

template <size_t N> void Floats<N>::Init(GFAShader* program, const char* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i)
        param[i].Set(GFAShader::CreatePSParamFloat(program, names[i]));
}

template <size_t N> void Floats<N>::Upload(GFAShader* program) const
{
    for (size_t i = 0; i < N; ++i)
        GFAShader::SetPSParamFloat(program, param[i].Get(), value[i]);
}

template struct Textures<1>;
template struct Textures<2>;
template struct Textures<3>;
template struct Floats<1>;
template struct Floats<2>;
template struct Floats<3>;
template struct Floats<4>;
}

namespace
{
using ShaderInterfaceParts::Uniform;

constexpr const char* kMatrix = "paramMatrix";
constexpr const char* const kTexture[1] = {"paramTexture"};
constexpr const char* const kTexture12[2] = {"paramTexture1", "paramTexture2"};
constexpr const char* const kTexture123[3] = {"paramTexture1", "paramTexture2", "paramTexture3"};
constexpr const char* const kFloat[1] = {"paramFloat"};
constexpr const char* const kFloat12[2] = {"paramFloat1", "paramFloat2"};
constexpr const char* const kFloat123[3] = {"paramFloat1", "paramFloat2", "paramFloat3"};
constexpr const char* const kFloat1234[4] = {"paramFloat1", "paramFloat2", "paramFloat3", "paramFloat4"};
constexpr const char* kColor = "paramColor";

GFA::CShader* ProgramOf(CShader* shader)
{
    PLINTH_ASSERT(shader && shader->GetProgram());
    return shader->GetProgram();
}

// Every built-in looks the matrix up first, so its handle tells whether Init has run.
GFA::CShader* BeginApply(CShader* shader, const Uniform<GFA::CShader::SVSParamMx>& matrix)
{
    if (!matrix.Get())
        PLINTH_FATAL("Shader interface applied before Init");
    GFA::CShader* program = ProgramOf(shader);
    GFA::CShader::Begin(program);
    return program;
}

void InitMatrix(GFA::CShader* program, Uniform<GFA::CShader::SVSParamMx>& matrix)
{
    matrix.Set(GFA::CShader::CreateVSParamMx(program, kMatrix));
}

// What follows the floats or the colour in every textured Apply.
template <size_t N>
void FinishApply(GFA::CShader* program, const Uniform<GFA::CShader::SVSParamMx>& matrixParam,
                 const Plinth::M4& matrix, const ShaderInterfaceParts::Textures<N>& textures)
{
    textures.Bind(program);
    GFA::CShader::SetVSParamMx(program, matrixParam.Get(), matrix);
    textures.ApplySampling(program);
}
}

ShaderInterface_VS_mat_PS::ShaderInterface_VS_mat_PS(ShaderVertexConfig* vertexConfig)
    : IShaderInterface(vertexConfig, kKind)
{}

void ShaderInterface_VS_mat_PS::Init(CShader* shader)
{
    InitMatrix(ProgramOf(shader), m_MatrixParam);
}

void ShaderInterface_VS_mat_PS::Apply(CShader* shader)
{
    GFA::CShader* program = BeginApply(shader, m_MatrixParam);
    GFA::CShader::SetVSParamMx(program, m_MatrixParam.Get(), m_Matrix);
}

IShaderInterface* ShaderInterface_VS_mat_PS::Clone() const
{
    return new ShaderInterface_VS_mat_PS(*this);
}

ShaderInterface_VS_mat_PS_tex::ShaderInterface_VS_mat_PS_tex(ShaderVertexConfig* vertexConfig)
    : IShaderInterface(vertexConfig, kKind)
{}

void ShaderInterface_VS_mat_PS_tex::Init(CShader* shader)
{
    GFA::CShader* program = ProgramOf(shader);
    InitMatrix(program, m_MatrixParam);
    m_Textures.Init(program, kTexture);
}

void ShaderInterface_VS_mat_PS_tex::Apply(CShader* shader)
{
    GFA::CShader* program = BeginApply(shader, m_MatrixParam);
    FinishApply(program, m_MatrixParam, m_Matrix, m_Textures);
}

IShaderInterface* ShaderInterface_VS_mat_PS_tex::Clone() const
{
    return new ShaderInterface_VS_mat_PS_tex(*this);
}

ShaderInterface_VS_mat_PS_tex_f::ShaderInterface_VS_mat_PS_tex_f(ShaderVertexConfig* vertexConfig)
    : IShaderInterface(vertexConfig, kKind)
{}

void ShaderInterface_VS_mat_PS_tex_f::Init(CShader* shader)
{
    GFA::CShader* program = ProgramOf(shader);
    InitMatrix(program, m_MatrixParam);
    m_Textures.Init(program, kTexture);
    m_Floats.Init(program, kFloat);
}

void ShaderInterface_VS_mat_PS_tex_f::Apply(CShader* shader)
{
    GFA::CShader* program = BeginApply(shader, m_MatrixParam);
    m_Floats.Upload(program);
    FinishApply(program, m_MatrixParam, m_Matrix, m_Textures);
}

IShaderInterface* ShaderInterface_VS_mat_PS_tex_f::Clone() const
{
    return new ShaderInterface_VS_mat_PS_tex_f(*this);
}

ShaderInterface_VS_mat_PS_tex_2f::ShaderInterface_VS_mat_PS_tex_2f(ShaderVertexConfig* vertexConfig)
    : IShaderInterface(vertexConfig, kKind)
{}

void ShaderInterface_VS_mat_PS_tex_2f::Init(CShader* shader)
{
    GFA::CShader* program = ProgramOf(shader);
    InitMatrix(program, m_MatrixParam);
    m_Textures.Init(program, kTexture);
    m_Floats.Init(program, kFloat12);
}

void ShaderInterface_VS_mat_PS_tex_2f::Apply(CShader* shader)
{
    GFA::CShader* program = BeginApply(shader, m_MatrixParam);
    m_Floats.Upload(program);
    FinishApply(program, m_MatrixParam, m_Matrix, m_Textures);
}

IShaderInterface* ShaderInterface_VS_mat_PS_tex_2f::Clone() const
{
    return new ShaderInterface_VS_mat_PS_tex_2f(*this);
}

ShaderInterface_VS_mat_PS_tex_3f::ShaderInterface_VS_mat_PS_tex_3f(ShaderVertexConfig* vertexConfig)
    : IShaderInterface(vertexConfig, kKind)
{}

void ShaderInterface_VS_mat_PS_tex_3f::Init(CShader* shader)
{
    GFA::CShader* program = ProgramOf(shader);
    InitMatrix(program, m_MatrixParam);
    m_Textures.Init(program, kTexture);
    m_Floats.Init(program, kFloat123);
}

void ShaderInterface_VS_mat_PS_tex_3f::Apply(CShader* shader)
{
    GFA::CShader* program = BeginApply(shader, m_MatrixParam);
    m_Floats.Upload(program);
    FinishApply(program, m_MatrixParam, m_Matrix, m_Textures);
}

IShaderInterface* ShaderInterface_VS_mat_PS_tex_3f::Clone() const
{
    return new ShaderInterface_VS_mat_PS_tex_3f(*this);
}

ShaderInterface_VS_mat_PS_tex_4f::ShaderInterface_VS_mat_PS_tex_4f(ShaderVertexConfig* vertexConfig)
    : IShaderInterface(vertexConfig, kKind)
{}

void ShaderInterface_VS_mat_PS_tex_4f::Init(CShader* shader)
{
    GFA::CShader* program = ProgramOf(shader);
    InitMatrix(program, m_MatrixParam);
    m_Textures.Init(program, kTexture);
    m_Floats.Init(program, kFloat1234);
}

void ShaderInterface_VS_mat_PS_tex_4f::Apply(CShader* shader)
{
    GFA::CShader* program = BeginApply(shader, m_MatrixParam);
    m_Floats.Upload(program);
    FinishApply(program, m_MatrixParam, m_Matrix, m_Textures);
}

IShaderInterface* ShaderInterface_VS_mat_PS_tex_4f::Clone() const
{
    return new ShaderInterface_VS_mat_PS_tex_4f(*this);
}

ShaderInterface_VS_mat_PS_2tex_f::ShaderInterface_VS_mat_PS_2tex_f(ShaderVertexConfig* vertexConfig)
    : IShaderInterface(vertexConfig, kKind)
{}

void ShaderInterface_VS_mat_PS_2tex_f::Init(CShader* shader)
{
    GFA::CShader* program = ProgramOf(shader);
    InitMatrix(program, m_MatrixParam);
    m_Textures.Init(program, kTexture12);
    m_Floats.Init(program, kFloat);
}

void ShaderInterface_VS_mat_PS_2tex_f::Apply(CShader* shader)
{
    GFA::CShader* program = BeginApply(shader, m_MatrixParam);
    m_Floats.Upload(program);
    FinishApply(program, m_MatrixParam, m_Matrix, m_Textures);
}

IShaderInterface* ShaderInterface_VS_mat_PS_2tex_f::Clone() const
{
    return new ShaderInterface_VS_mat_PS_2tex_f(*this);
}

ShaderInterface_VS_mat_PS_2tex_col::ShaderInterface_VS_mat_PS_2tex_col(ShaderVertexConfig* vertexConfig)
    : IShaderInterface(vertexConfig, kKind)
{}

void ShaderInterface_VS_mat_PS_2tex_col::Init(CShader* shader)
{
    GFA::CShader* program = ProgramOf(shader);
    InitMatrix(program, m_MatrixParam);
    m_Textures.Init(program, kTexture12);
    m_ColorParam.Set(GFA::CShader::CreatePSParamV4(program, kColor));
}

void ShaderInterface_VS_mat_PS_2tex_col::Apply(CShader* shader)
{
    GFA::CShader* program = BeginApply(shader, m_MatrixParam);
    const Plinth::V4 color{m_Color.r / 255.0f, m_Color.g / 255.0f, m_Color.b / 255.0f, m_Color.a / 255.0f};
    GFA::CShader::SetPSParamV4(program, m_ColorParam.Get(), color);
    FinishApply(program, m_MatrixParam, m_Matrix, m_Textures);
}

IShaderInterface* ShaderInterface_VS_mat_PS_2tex_col::Clone() const
{
    return new ShaderInterface_VS_mat_PS_2tex_col(*this);
}

ShaderInterface_VS_mat_PS_3tex::ShaderInterface_VS_mat_PS_3tex(ShaderVertexConfig* vertexConfig)
    : IShaderInterface(vertexConfig, kKind)
{}

void ShaderInterface_VS_mat_PS_3tex::Init(CShader* shader)
{
    GFA::CShader* program = ProgramOf(shader);
    InitMatrix(program, m_MatrixParam);
    m_Textures.Init(program, kTexture123);
}

void ShaderInterface_VS_mat_PS_3tex::Apply(CShader* shader)
{
    GFA::CShader* program = BeginApply(shader, m_MatrixParam);
    FinishApply(program, m_MatrixParam, m_Matrix, m_Textures);
}

IShaderInterface* ShaderInterface_VS_mat_PS_3tex::Clone() const
{
    return new ShaderInterface_VS_mat_PS_3tex(*this);
}

namespace
{
template <class T>
bool SetValuesOf(IShaderInterface& shaderInterface, const Plinth::M4& matrix,
                 ShaderInterfaceParts::Texture texture)
{
    if (shaderInterface.GetKind() != T::kKind)
        return false;
    auto& typed = static_cast<T&>(shaderInterface);
    typed.SetMatrix(matrix);
    typed.SetTexture(texture);
    return true;
}
}

bool SetMatrixAndTexture(IShaderInterface* shaderInterface, const Plinth::M4& matrix,
                         ShaderInterfaceParts::Texture texture)
{
    if (!shaderInterface)
        return false;
    IShaderInterface& target = *shaderInterface;
    return SetValuesOf<ShaderInterface_VS_mat_PS_tex>(target, matrix, texture) ||
           SetValuesOf<ShaderInterface_VS_mat_PS_tex_f>(target, matrix, texture) ||
           SetValuesOf<ShaderInterface_VS_mat_PS_tex_2f>(target, matrix, texture) ||
           SetValuesOf<ShaderInterface_VS_mat_PS_tex_3f>(target, matrix, texture) ||
           SetValuesOf<ShaderInterface_VS_mat_PS_tex_4f>(target, matrix, texture);
}
}

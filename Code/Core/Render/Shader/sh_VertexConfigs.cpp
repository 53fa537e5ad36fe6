// The game's vertex configurations. The fixed tables are built on first use and shared by every
// configuration of their class.
#include "Core/Render/Shader/sh_VertexConfigs.h"

#include "Core/Render/Shader/sh_ShaderUniformNames_private.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Plinth/GeometryForAll.h"
#include "Plinth/Plinth.h"
#include "Plinth/Plinth_OpenGL_Program.h"

#include <GLES3/gl3.h>

namespace KettleCore
{
namespace Render
{
namespace
{
namespace GFA = Plinth::GeometryForAll;
using Element = GFA::CShader::SVertexDeclElement;

GFA::CShader* ProgramToLayOut(Orvane::CShader* shader)
{
    if (!shader || !shader->GetProgram())
        PLINTH_FATAL("Vertex configuration set up without a program");
    return shader->GetProgram();
}

template <size_t N>
Plinth::OpenGL::CVertexLayout* CreateLayout(GFA::CShader* program, uint32_t stride,
                                            const Element (&elements)[N])
{
    return GFA::CShader::CreateVertexDecl(program, stride, elements, static_cast<uint32_t>(N));
}

// The layout keeps a divisor in a byte; the engine's own tables are checked when they are built.
void CheckDivisor(const char* name, int32_t divisor)
{
    if (divisor < 0 || divisor > 0xFF)
        PLINTH_FATAL("Attribute \"%s\" divisor %d does not fit in a byte", name, static_cast<int>(divisor));
}
}

void TexturedVertexConfig::Setup(Orvane::CShader* shader, Orvane::IShaderInterface*)
{
    if (m_VertexDecl)
        return;
    static const Element kElements[] = {
        {ShaderNames::kPosition, GFA::ElementFloat4, 0, 0},
        {ShaderNames::kTexCoord, GFA::ElementFloat2, 20, 0},
        {ShaderNames::kColor, GFA::ElementUByte4Norm, 16, 0},
    };
    m_Program = ProgramToLayOut(shader);
    m_VertexDecl = CreateLayout(m_Program, kStride, kElements);
}

void PrimitiveVertexConfig::Setup(Orvane::CShader* shader, Orvane::IShaderInterface*)
{
    if (m_VertexDecl)
        return;
    static const Element kElements[] = {
        {ShaderNames::kPosition, GFA::ElementFloat3, 0, 0},
        {ShaderNames::kTexCoord, GFA::ElementFloat2, 12, 0},
    };
    m_Program = ProgramToLayOut(shader);
    m_VertexDecl = CreateLayout(m_Program, kStride, kElements);
}

void SpineShaderVertexConfig::Setup(Orvane::CShader* shader, Orvane::IShaderInterface*)
{
    if (m_VertexDecl)
        return;
    static const Element kElements[] = {
        {ShaderNames::kPosition, GFA::ElementFloat2, 0, 0},
        {ShaderNames::kTexCoord, GFA::ElementFloat2, 8, 0},
        {ShaderNames::kColor, GFA::ElementFloat4, 16, 0},
        {ShaderNames::kBone, GFA::ElementFloat4, 32, 0},
        {ShaderNames::kOffsetBone, GFA::ElementFloat2, 48, 0},
    };
    m_Program = ProgramToLayOut(shader);
    m_VertexDecl = CreateLayout(m_Program, kStride, kElements);
}

void MatrixVertexConfig::Setup(Orvane::CShader* shader, Orvane::IShaderInterface*)
{
    if (m_VertexDecl)
        return;
    CheckDivisor(ShaderNames::kRenderMatrix, m_Divisor);
    m_Program = ProgramToLayOut(shader);
    m_VertexDecl = GFA::CShader::CreateVertexDeclEmpty(m_Program, kStride, 4);
    // A mat4 attribute takes four consecutive locations, one per column; the index offset addresses them.
    const uint32_t flags = static_cast<uint32_t>(m_Divisor) << Plinth::OpenGL::kElementDivisorShift;
    for (uint32_t column = 0; column < 4; ++column)
        Plinth::OpenGL::CVertexLayout::AddElement(m_VertexDecl, &m_Program->GetProgram(),
                                                  ShaderNames::kRenderMatrix, column, 4, GL_FLOAT, false,
                                                  column * 16, flags);
}

void AlphaVertexConfig::Setup(Orvane::CShader* shader, Orvane::IShaderInterface*)
{
    if (m_VertexDecl)
        return;
    CheckDivisor(ShaderNames::kAlpha, m_Divisor);
    const Element elements[] = {
        {ShaderNames::kAlpha, GFA::ElementFloat1, 0, static_cast<uint64_t>(m_Divisor)}};
    m_Program = ProgramToLayOut(shader);
    m_VertexDecl = CreateLayout(m_Program, kStride, elements);
}
}
}

// What the shader tests share: a GL ES context on Mesa, stage sources over the engine's textured
// vertex, stand-in textures (a GL texture name and video-memory flags, answered by an installed
// binding query), the textured vertex itself, and readers of GL state (bound textures, texture
// parameters, uniform values).
#pragma once

#include "Plinth/DrawingGL.h"
#include "Plinth/GeometryForAll.h"
#include "Plinth/PlinthMath.h"
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ShaderTest
{
namespace GFA = Plinth::GeometryForAll;

// A vertex stage over the textured vertex layout that passes colour and texture coordinates on.
inline const char* const kVertexSource = R"(#version 300 es
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_TexCoord;
uniform mat4 paramMatrix;
out vec4 v_Color;
out vec2 v_TexCoord;
void main()
{
    v_Color = a_Color;
    v_TexCoord = a_TexCoord;
    gl_Position = paramMatrix * vec4(a_Position, 1.0);
})";

// A pixel stage that draws its texture tinted by the vertex colour.
inline const char* const kTexturedPixelSource = R"(#version 300 es
precision mediump float;
in vec4 v_Color;
in vec2 v_TexCoord;
uniform sampler2D paramTexture;
out vec4 o_Color;
void main() { o_Color = texture(paramTexture, v_TexCoord) * v_Color; })";

// A pixel stage that reads every uniform it declares and the texture coordinates, so that none is
// optimised away. Nothing here looks at the pixels.
inline std::string PixelSource(const std::vector<const char*>& samplers,
                               const std::vector<const char*>& floats, bool colour)
{
    std::string declarations;
    std::string body = "    vec4 c = v_Color + vec4(v_TexCoord, 0.0, 0.0);\n";
    for (const char* name : samplers) {
        declarations += std::string("uniform sampler2D ") + name + ";\n";
        body += std::string("    c *= texture(") + name + ", v_TexCoord);\n";
    }
    for (const char* name : floats) {
        declarations += std::string("uniform float ") + name + ";\n";
        body += std::string("    c.a *= ") + name + ";\n";
    }
    if (colour) {
        declarations += "uniform vec4 paramColor;\n";
        body += "    c *= paramColor;\n";
    }
    return "#version 300 es\nprecision highp float;\nin vec4 v_Color;\nin vec2 v_TexCoord;\n" + declarations +
           "out vec4 o_Color;\nvoid main()\n{\n" + body + "    o_Color = c;\n}\n";
}
using Texture = const Plinth::VideoMemory::CTextureBase*;

constexpr int kSize = 16;

struct FakeTexture
{
    GLuint name;
    uint32_t flags;
};

inline Texture AsTexture(const FakeTexture& texture)
{
    return reinterpret_cast<Texture>(&texture);
}

inline GFA::STextureBinding QueryFake(Texture texture)
{
    const FakeTexture* fake = reinterpret_cast<const FakeTexture*>(texture);
    return GFA::STextureBinding{fake->name, fake->flags};
}

// The engine's textured vertex: position, colour, texture coordinates (24 bytes).
struct SVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(SVertex) == 24, "the textured layout's stride");

// A full-screen quad as a triangle strip, one colour, texture coordinates 0..1.
inline std::vector<SVertex> FullQuad(RGBA colour)
{
    std::vector<SVertex> quad;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& c : corners)
        quad.push_back(SVertex{c[0], c[1], 0.0f, colour.r, colour.g, colour.b, colour.a, (c[0] + 1) / 2,
                               (c[1] + 1) / 2});
    return quad;
}

// The context, made current, with the stand-in textures' query installed; owns the textures.
class GLScope
{
public:
    GLScope()
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        DrawingGL::Prepare();
        m_GL = std::make_unique<TestSupport::HeadlessGL>(kSize, kSize);
        GFA::SetTextureBindingQuery(QueryFake);
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~GLScope()
    {
        GFA::SetTextureBindingQuery(nullptr);
        for (const auto& texture : m_Textures)
            glDeleteTextures(1, &texture->name);
        m_GL.reset();
    }
    GLScope(const GLScope&) = delete;
    GLScope& operator=(const GLScope&) = delete;

    bool IsValid() const { return m_GL->IsValid(); }
    uint32_t ReadPixel(int x, int y) const { return m_GL->ReadPixel(x, y); }

    // A 2x2 texture of one colour.
    const FakeTexture& MakeTexture(RGBA colour, uint32_t flags = 0)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const RGBA pixels[4] = {colour, colour, colour, colour};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_Textures.push_back(std::make_unique<FakeTexture>(FakeTexture{name, flags}));
        return *m_Textures.back();
    }

private:
    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
    std::vector<std::unique_ptr<FakeTexture>> m_Textures;
};

inline GLuint BoundTexture(GLuint unit)
{
    GLint bound = -1;
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return static_cast<GLuint>(bound);
}

// Leaves unit 0 active with the texture bound.
inline GLint TextureParameter(GLuint texture, GLenum parameter)
{
    GLint value = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

inline GLuint CurrentProgram()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLuint>(program);
}

inline std::vector<float> UniformFloats(GFA::CShader* program, const char* name, size_t count)
{
    std::vector<float> values(count, -1.0f);
    const GLuint programName = program->GetProgram().GetName();
    glGetUniformfv(programName, glGetUniformLocation(programName, name), values.data());
    return values;
}

inline GLint UniformInt(GFA::CShader* program, const char* name)
{
    GLint value = -1;
    const GLuint programName = program->GetProgram().GetName();
    glGetUniformiv(programName, glGetUniformLocation(programName, name), &value);
    return value;
}

inline std::vector<float> MatrixFloats(const Plinth::M4& matrix)
{
    return std::vector<float>(matrix.m, matrix.m + 16);
}
}

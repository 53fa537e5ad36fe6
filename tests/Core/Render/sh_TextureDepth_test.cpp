// The depth render target on Mesa: its surfaces and attachments, and a depth drawn into it read back
// by sampling the depth texture in a program on the screen.
#include "Core/Render/sh_TextureDepth.h"

#include "Plinth/GeometryForAll.h"
#include "Plinth/VideoMemoryFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
namespace GFA = Plinth::GeometryForAll;
namespace VM = Plinth::VideoMemory;
using KettleCore::Render::TextureDepth;

// A quad from the vertex index alone: x from left to right, at the depth given.
const char* const kQuadVertex = R"(#version 300 es
uniform vec4 quad;
void main()
{
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(mix(quad.x, quad.y, corner.x), corner.y * 2.0 - 1.0, quad.z, 1.0);
})";
const char* const kWhitePixel = R"(#version 300 es
precision mediump float;
out vec4 o_Color;
void main() { o_Color = vec4(1.0); })";
// The sampled depth as red.
const char* const kDepthPixel = R"(#version 300 es
precision highp float;
uniform sampler2D paramTexture;
out vec4 o_Color;
void main() { o_Color = vec4(texture(paramTexture, gl_FragCoord.xy / 64.0).r, 0.0, 0.0, 1.0); })";

struct ProgramDeleter
{
    void operator()(GFA::CShader* program) const { GFA::CShader::Destroy(program); }
};
using Program = std::unique_ptr<GFA::CShader, ProgramDeleter>;

class TextureDepthTest : public VideoMemoryTest::VideoMemoryGL
{
protected:
    // One quad from x0 to x1 (clip space) at clip depth z.
    static void DrawQuad(GFA::CShader* program, float x0, float x1, float z)
    {
        glUniform4f(glGetUniformLocation(program->GetProgram().GetName(), "quad"), x0, x1, z, 0.0f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    static GLint Attachment(GLenum attachment, GLenum parameter)
    {
        GLint value = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, parameter, &value);
        return value;
    }
    static uint8_t Red(uint32_t rgba) { return static_cast<uint8_t>(rgba >> 24); }
};

TEST_F(TextureDepthTest, DrawsIntoAColourImageAndADepthTextureOfItsSize)
{
    TextureDepth target("TextureDepth", 16, 8);
    ASSERT_NE(target.GetColourSurface(), nullptr);
    ASSERT_NE(target.GetDepthSurface(), nullptr);
    EXPECT_STREQ(target.GetColourSurface()->GetKey(), "COLORTEXTURE");
    EXPECT_STREQ(target.GetDepthSurface()->GetKey(), "DEPTHTEXTURE");
    EXPECT_EQ(target.GetDepthSurface()->GetKind(), Plinth::SurfaceDepthTexture);
    EXPECT_EQ(target.GetFlags(), VM::kTextureRenderTarget | VM::kTextureHasDepth);
    // The base's own surfaces are gone.
    EXPECT_EQ(Plinth::RenderSurfaceRegistry::Find("TextureDepth_$COLOR"), nullptr);
    EXPECT_EQ(Plinth::RenderSurfaceRegistry::Find("TextureDepth_$DEPTH_$STENCIL"), nullptr);
    const VM::CTextureBase* depth = target.GetDepthTexture();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetWidth(), 16u);
    EXPECT_EQ(depth->GetHeight(), 8u);

    VM::SetRenderTarget(&target);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(Attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_TEXTURE);
    EXPECT_EQ(static_cast<GLuint>(Attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)),
              VM::CTexture::GetGLName(depth));
    EXPECT_EQ(Attachment(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_NONE);
    VM::SetBackBufferTarget();
}

TEST_F(TextureDepthTest, ASamplerReadsTheDepthDrawnIntoTheTarget)
{
    TextureDepth target("TextureDepth", kScreen, kScreen);
    Program quads(GFA::CShader::Create(kQuadVertex, kWhitePixel));
    Program sampling(GFA::CShader::Create(kQuadVertex, kDepthPixel));
    GFA::CShader::SPSParamSmp* sampler = GFA::CShader::CreatePSParamSmp(sampling.get(), "paramTexture");

    const float far[4] = {0, 0, 0, 1};
    Plinth::ColourClears colours;
    colours.clear[0] = true;
    colours.colour[0] = far;
    Plinth::Render::ClearRenderTarget(target.GetFrameBuffer(), true, 1.0f, colours);
    VM::SetRenderTarget(&target);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    GFA::CShader::Begin(quads.get());
    // Window depth (z + 1) / 2: 0.5 on the left half, 0.25 on the right; the last quad lies behind
    // and must fail the depth test.
    DrawQuad(quads.get(), -1.0f, 0.0f, 0.0f);
    DrawQuad(quads.get(), 0.0f, 1.0f, -0.5f);
    DrawQuad(quads.get(), -1.0f, 1.0f, 0.8f);
    GFA::CShader::End(quads.get());

    VM::SetBackBufferTarget();
    glDisable(GL_DEPTH_TEST);
    GFA::CShader::Begin(sampling.get());
    GFA::CShader::SetPSParamSmp(sampling.get(), sampler, target.GetDepthTexture());
    DrawQuad(sampling.get(), -1.0f, 1.0f, 0.0f);
    GFA::CShader::End(sampling.get());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Depth is 24-bit; its red channel rounds to 8 bits.
    EXPECT_LE(std::abs(Red(Pixel(16, 32)) - 128), 1) << std::hex << Pixel(16, 32);
    EXPECT_LE(std::abs(Red(Pixel(48, 32)) - 64), 1) << std::hex << Pixel(48, 32);
}
}

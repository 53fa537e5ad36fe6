// Indexed triangles from client memory through the shipped default shader: what is drawn, what the
// observer sees, the program ended afterwards, and the calls that draw nothing.
#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"

#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Framework/SimpleShaderFixture.h"
#include "Plinth/VideoMemoryFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace Orvane;
namespace VM = Plinth::VideoMemory;

struct SVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

struct SDraw
{
    uint32_t vertexCount;
    uint32_t stride;
    uint32_t indexCount;
    GLint program;
};
std::vector<SDraw> g_Draws;

void Record(const void*, uint32_t vertexCount, uint32_t stride, const uint16_t*, uint32_t indexCount)
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    g_Draws.push_back(SDraw{vertexCount, stride, indexCount, program});
}

class DrawIndexedTriangles : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        m_Shader = std::make_unique<ShaderTest::SimpleShader>();
        ASSERT_NE(m_Shader->Get(), nullptr);
        g_Draws.clear();
        KettleCore::Render::SetDrawIndexedTrianglesObserver(&Record);
        m_Texture = VM::AcquireTexture(
            m_Group, "White",
            new VideoMemoryTest::TestData(VM::FormatRGBA8888, 2, 2, VideoMemoryTest::Solid(2, 2, 0xFFFFFFFF)),
            true);
        auto* textured = static_cast<ShaderInterface_VS_mat_PS_tex*>(m_Shader->Get()->GetShaderInterface());
        textured->SetMatrix(Plinth::M4::MakeIdentity());
        textured->SetTexture(m_Texture);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        KettleCore::Render::SetDrawIndexedTrianglesObserver(nullptr);
        m_Shader.reset();
        VideoMemoryGL::TearDown();
    }

    // The left half of the screen as two indexed triangles over four corners.
    static std::vector<SVertex> LeftHalf()
    {
        const uint8_t c[4] = {255, 0, 255, 255};
        return {{-1, -1, 0, c[0], c[1], c[2], c[3], 0, 0},
                {0, -1, 0, c[0], c[1], c[2], c[3], 1, 0},
                {0, 1, 0, c[0], c[1], c[2], c[3], 1, 1},
                {-1, 1, 0, c[0], c[1], c[2], c[3], 0, 1}};
    }

    std::unique_ptr<ShaderTest::SimpleShader> m_Shader;
    VM::CTextureBase* m_Texture = nullptr;
};
}

TEST_F(DrawIndexedTriangles, DrawsTheIndexedTrianglesAndEndsTheProgram)
{
    const std::vector<SVertex> quad = LeftHalf();
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    KettleCore::Render::DrawIndexedTriangles(quad.data(), 4, 24, indices, 6, m_Shader->Get());

    ASSERT_EQ(g_Draws.size(), 1u);
    EXPECT_EQ(g_Draws[0].vertexCount, 4u);
    EXPECT_EQ(g_Draws[0].indexCount, 6u);
    EXPECT_NE(g_Draws[0].program, 0);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(Pixel(kScreen / 4, kScreen / 2), TestSupport::Rgba(255, 0, 255));
    EXPECT_EQ(Pixel(kScreen * 3 / 4, kScreen / 2), TestSupport::Rgba(0, 0, 0));
}

TEST_F(DrawIndexedTriangles, TheResourceFormDrawsWithItsShaderAndNothingWhileUnloaded)
{
    const std::vector<SVertex> quad = LeftHalf();
    const uint16_t indices[3] = {0, 1, 2};
    KettleCore::Render::DrawIndexedTriangles(quad.data(), 4, 24, indices, 3, m_Shader->Resource());
    EXPECT_EQ(g_Draws.size(), 1u);

    m_Shader->Resource()->Unload();
    KettleCore::Render::DrawIndexedTriangles(quad.data(), 4, 24, indices, 3, m_Shader->Resource());
    KettleCore::Render::DrawIndexedTriangles(quad.data(), 4, 24, indices, 3,
                                             static_cast<CResourceShader*>(nullptr));
    KettleCore::Render::DrawIndexedTriangles(quad.data(), 4, 24, indices, 3, static_cast<CShader*>(nullptr));
    EXPECT_EQ(g_Draws.size(), 1u);
}

TEST_F(DrawIndexedTriangles, NoIndicesDrawNothing)
{
    const std::vector<SVertex> quad = LeftHalf();
    KettleCore::Render::DrawIndexedTriangles(quad.data(), 4, 24, nullptr, 0, m_Shader->Get());
    EXPECT_TRUE(g_Draws.empty());
    EXPECT_EQ(Pixel(kScreen / 4, kScreen / 2), TestSupport::Rgba(0, 0, 0));
}

TEST_F(DrawIndexedTriangles, AStrideOtherThanTheLayoutsIsFatal)
{
    const std::vector<SVertex> quad = LeftHalf();
    const uint16_t indices[3] = {0, 1, 2};
    EXPECT_DEATH(KettleCore::Render::DrawIndexedTriangles(quad.data(), 4, 32, indices, 3, m_Shader->Get()),
                 "Vertex stride 32 does not match the shader's layout \\(24\\)");
}

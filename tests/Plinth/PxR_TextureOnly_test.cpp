// The texture-only renderers, created by InitAll once linked: their attributes, the diffuse texture
// with its flags and ownership, the uploaded matrices and bone palette, and a textured quad drawn
// through them on Mesa.
#include "Plinth/PxR_TextureOnly.h"

#include "Plinth/PxR_Renderer.h"
#include "VideoMemoryFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace R = Plinth::Render;
namespace VM = Plinth::VideoMemory;
using Plinth::M4;

// Runs the plain and the skinned texture-only renderer in a real GL context. SetUp drops the
// renderers left from an earlier context and has InitAll build new ones, which the tests reach
// through m_Plain and m_Skin. A test then puts a texture and flags into common data and matrices
// into instance data, applies them, and reads the outcome back from GL as sampler parameters,
// uniforms or pixels. The read-back helpers look at whatever is current or bound, so ApplyCommon
// has to come before them. Common and instance data are destroyed before the texture they use is
// released.
class TextureOnlyGL : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the renderers that InitAll creates below need its
        // GL context.
        VideoMemoryGL::SetUp();
        // Runs once per test, so repeated calls in one process must do no harm.
        R::RegisterTextureOnlyRenderers();
        // Programs of an earlier context are no use in this one.
        for (R::CRenderer::CInitBase* init = R::CRenderer::CInitBase::GetFirst(); init;
             init = init->GetNext()) {
            // The null check matters: when no such renderer is registered Find returns null too,
            // and an initialiser without a renderer would then compare equal. Initialisers of
            // other renderers are left alone.
            if (init->GetRenderer() &&
                (R::RendererRegistry::Find("TextureOnly") == init->GetRenderer() ||
                 R::RendererRegistry::Find("TextureOnlySkin") == init->GetRenderer())) {
                init->Destroy(init->GetRenderer());
                // InitAll skips an initialiser that holds a renderer, so a pointer left here would
                // dangle and no new renderer would be made.
                init->SetRenderer(nullptr);
            }
        }
        R::CRenderer::InitAll(nullptr);
        m_Plain = R::RendererRegistry::Find("TextureOnly");
        m_Skin = R::RendererRegistry::Find("TextureOnlySkin");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers unchecked.
        ASSERT_NE(m_Plain, nullptr);
        ASSERT_NE(m_Skin, nullptr);
    }

    // Makes a 2 by 2 texture of one colour, red in the top byte and alpha in the lowest. The
    // caller holds its one owner and must give it back with ReleaseTexture on m_Group.
    VM::CTextureBase* MakeTexture(const char* name, uint32_t rgba)
    {
        return VM::AcquireTexture(
            m_Group, name,
            new VideoMemoryTest::TestData(VM::FormatRGBA8888, 2, 2, VideoMemoryTest::Solid(2, 2, rgba)),
            true);
    }

    static GLint CurrentProgram()
    {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    // Reads a parameter of the 2D texture on unit 0 and leaves that unit active. Texture 0 has
    // parameters of its own in GLES, so the check for a non-zero binding keeps a missing bind from
    // giving believable values.
    static GLint BoundTextureParameter(GLenum name)
    {
        glActiveTexture(GL_TEXTURE0);
        GLint texture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        EXPECT_NE(texture, 0);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    // Reads a float uniform of the current program, with room for one 4 by 4 matrix in column
    // order. If the name is unknown, GL writes nothing and the values stay at -1.
    static std::vector<float> Uniform(const char* name)
    {
        std::vector<float> values(16, -1.0f);
        const GLint location = glGetUniformLocation(GLuint(CurrentProgram()), name);
        EXPECT_GE(location, 0) << name;
        glGetUniformfv(GLuint(CurrentProgram()), location, values.data());
        return values;
    }

    // Both belong to their initialisers, not to the fixture, and stay valid until a later SetUp
    // destroys them.
    R::CRenderer* m_Plain = nullptr;
    R::CRenderer* m_Skin = nullptr;
};

TEST_F(TextureOnlyGL, BothRenderersDeclareTheirAttributesInTableOrder)
{
    const struct
    {
        R::CRenderer* renderer;
        std::vector<const char*> names;
        std::vector<uint32_t> types;
    } cases[] = {
        {m_Plain, {"a_Position", "a_TexCoord"}, {2, 1}},
        {m_Skin, {"a_Position", "a_TexCoord", "a_BoneIndex", "a_BoneWeight"}, {2, 1, 7, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer->GetName());
        EXPECT_STREQ(c.renderer->GetGroupName(), "Solids");
        // Both report the same limit, though the plain renderer declares no bone attributes.
        EXPECT_EQ(c.renderer->GetMaxBones(), Plinth::Render::kTextureOnlyMaxBones);
        const auto& attributes = c.renderer->GetAttributes();
        ASSERT_EQ(attributes.size(), c.names.size());
        for (size_t i = 0; i < attributes.size(); ++i) {
            EXPECT_STREQ(attributes[i].m_Name, c.names[i]);
            EXPECT_EQ(attributes[i].m_InputType, c.types[i]);
        }
    }
    EXPECT_EQ(m_Skin->GetAttributes()[2].m_Tag, R::MakeTag('B', 'I', '8', ' '));
}

TEST_F(TextureOnlyGL, TextureFlagsChooseFilteringAndWrappingPerAxis)
{
    VM::CTextureBase* texture = MakeTexture("Flags", 0xFF0000FF);
    // The rows show one bit per choice: 0x2 linear filtering, 0x4 repeat along U, 0x8 repeat along
    // V. So 0x6 is 0x2 + 0x4: linear, repeated along U and clamped along V.
    const struct
    {
        uint32_t flags;
        GLint filter;
        GLint wrapU;
        GLint wrapV;
    } cases[] = {
        {0x0, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {0x6, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE},
        {0xA, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_REPEAT},
        {0xC, GL_NEAREST, GL_REPEAT, GL_REPEAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The common data is new for each row but the texture is shared, so ApplyCommon has to set
        // all the parameters each time: the last row must bring back nearest filtering after a
        // linear one.
        R::CRenderer::CCommonData* data = m_Plain->CreateCommonData(m_Group);
        ASSERT_EQ(m_Plain->SetCommonTexture(data, "smpDiffuse", texture, c.flags), 0);
        m_Plain->ApplyCommon(data);
        EXPECT_EQ(BoundTextureParameter(GL_TEXTURE_MAG_FILTER), c.filter);
        EXPECT_EQ(BoundTextureParameter(GL_TEXTURE_WRAP_S), c.wrapU);
        EXPECT_EQ(BoundTextureParameter(GL_TEXTURE_WRAP_T), c.wrapV);
        m_Plain->DestroyCommonData(data);
    }
    VM::ReleaseTexture(m_Group, texture);
}

TEST_F(TextureOnlyGL, OnlyTheDiffuseSamplerIsAcceptedAndOnlyATextureLoadedByNameIsOwned)
{
    VM::CTextureBase* handed = MakeTexture("Handed", 0x00FF00FF);
    // A lookup by the name "Named" finds this texture, so the by-name call adds the "ID$" prefix
    // itself.
    VM::CTextureBase* named = MakeTexture("ID$Named", 0x0000FFFF);
    ASSERT_EQ(handed->GetOwnerCount(), 1u);
    ASSERT_EQ(named->GetOwnerCount(), 1u);

    R::CRenderer::CCommonData* byHand = m_Plain->CreateCommonData(m_Group);
    EXPECT_NE(m_Plain->SetCommonTexture(byHand, "smpOther", handed, 0), 0);
    // A refused sampler name returns non-zero and must not leave an extra owner on the texture.
    EXPECT_NE(m_Plain->SetCommonTextureByName(byHand, "smpOther", "Named", 0), 0);
    EXPECT_EQ(named->GetOwnerCount(), 1u);
    EXPECT_EQ(m_Plain->SetCommonTexture(byHand, "smpDiffuse", handed, 0), 0);
    // A texture handed over by pointer is only borrowed: its count stays at 1, so the caller has
    // to keep it until the common data is gone.
    EXPECT_EQ(handed->GetOwnerCount(), 1u);

    R::CRenderer::CCommonData* byName = m_Plain->CreateCommonData(m_Group);
    EXPECT_EQ(m_Plain->SetCommonTextureByName(byName, "smpDiffuse", "Named", 0), 0);
    EXPECT_EQ(named->GetOwnerCount(), 2u);

    m_Plain->DestroyCommonData(byHand);
    EXPECT_EQ(handed->GetOwnerCount(), 1u);
    // Gives back the owner that the by-name call took, 2 to 1; what is left is the test's own.
    m_Plain->DestroyCommonData(byName);
    EXPECT_EQ(named->GetOwnerCount(), 1u);
    VM::ReleaseTexture(m_Group, handed);
    VM::ReleaseTexture(m_Group, named);
}

TEST_F(TextureOnlyGL, InstancesUploadTheirMatrixAndBonePalette)
{
    VM::CTextureBase* texture = MakeTexture("Bones", 0xFFFFFFFF);
    R::CRenderer::CCommonData* common = m_Skin->CreateCommonData(m_Group);
    m_Skin->SetCommonTexture(common, "smpDiffuse", texture, 0);
    R::CRenderer::CInstanceData* instance = m_Skin->CreateInstanceData();

    // The parameters go in by address; both locals outlive the instance data that uses them.
    Plinth::CNamedParamM4 matrix("mxWVP", 0, nullptr, M4::MakeTranslation(1, 2, 3));
    R::CNamedParamM4Array bones(
        "mxBone", 0, nullptr,
        std::vector<M4>{M4::MakeUniformScaling(2), M4::MakeUniformScaling(3), M4::MakeUniformScaling(4)});
    m_Skin->SetInstanceMatrix(instance, "mxOther", &matrix);
    m_Skin->SetInstanceMatrix(instance, "mxWVP", &matrix);
    m_Skin->SetInstanceBones(instance, "mxBone", &bones);
    m_Skin->ApplyCommon(common);
    m_Skin->ApplyInstance(instance);
    // The parameter is named mxWVP but the shader's uniform mxWorldViewProj. Element 13 is the
    // second value of the fourth column, the y translation, hence 2.
    EXPECT_FLOAT_EQ(Uniform("mxWorldViewProj")[13], 2.0f);

    // The palette is built by index: element 0 takes bone 2 with scale 4 and element 1 takes bone
    // 0 with scale 2. Bone 1 is not used.
    const uint32_t indices[] = {2, 0};
    m_Skin->SetBoneMatrices(instance, indices, 2);
    EXPECT_FLOAT_EQ(Uniform("mxBone[0]")[0], 4.0f);
    EXPECT_FLOAT_EQ(Uniform("mxBone[1]")[0], 2.0f);
    // No bones: element 0 is the identity.
    m_Skin->SetBoneMatrices(instance, indices, 0);
    const M4 identity = M4::MakeIdentity();
    EXPECT_EQ(Uniform("mxBone[0]"), std::vector<float>(identity.m, identity.m + 16));
    // The call with no bones rewrites element 0 alone; element 1 keeps its earlier matrix.
    EXPECT_FLOAT_EQ(Uniform("mxBone[1]")[0], 2.0f);

    m_Skin->DestroyInstanceData(instance);
    m_Skin->DestroyCommonData(common);
    VM::ReleaseTexture(m_Group, texture);
}

TEST_F(TextureOnlyGL, AQuadDrawsInItsTextureColour)
{
    VM::CTextureBase* texture = MakeTexture("Quad", 0x30C060FF);
    R::CRenderer::CCommonData* common = m_Plain->CreateCommonData(m_Group);
    m_Plain->SetCommonTexture(common, "smpDiffuse", texture, 0);
    R::CRenderer::CInstanceData* instance = m_Plain->CreateInstanceData();
    Plinth::CNamedParamM4 matrix("mxWVP", 0, nullptr, M4::MakeUniformScaling(0.5f));
    m_Plain->SetInstanceMatrix(instance, "mxWVP", &matrix);

    glViewport(0, 0, kScreen, kScreen);
    // Depth test and culling are switched off so that state left by other drawing cannot hide the
    // quad.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Plain->ApplyCommon(common);
    m_Plain->ApplyInstance(instance);
    const GLuint program = GLuint(CurrentProgram());
    // Corners run counter-clockwise, as the triangle fan needs, with three floats each here and
    // two each in uvs.
    const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const GLint position = glGetAttribLocation(program, "a_Position");
    const GLint uv = glGetAttribLocation(program, "a_TexCoord");
    // A location of -1 would turn into a huge index in the casts below.
    ASSERT_GE(position, 0);
    ASSERT_GE(uv, 0);
    // With a buffer bound, GL would take the pointers below as offsets into it. With none it reads
    // the arrays from client memory, so they must live until the draw.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(GLuint(position));
    glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 0, positions);
    glEnableVertexAttribArray(GLuint(uv));
    glVertexAttribPointer(GLuint(uv), 2, GL_FLOAT, GL_FALSE, 0, uvs);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // An attribute left enabled would point at these local arrays after the test returns.
    glDisableVertexAttribArray(GLuint(position));
    glDisableVertexAttribArray(GLuint(uv));

    // Half the screen each way: the centre takes the texture, the corners stay black.
    EXPECT_EQ(Pixel(kScreen / 2, kScreen / 2), 0x30C060FFu);
    EXPECT_EQ(Pixel(2, 2), 0x000000FFu);
    m_Plain->DestroyInstanceData(instance);
    m_Plain->DestroyCommonData(common);
    VM::ReleaseTexture(m_Group, texture);
}
}

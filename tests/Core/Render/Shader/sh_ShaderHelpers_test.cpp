// The three shader helpers over real shader resources on Mesa: what each hands to its interface,
// what a detached helper leaves alone, and the render-target helper's depth texture reaching the
// blur from a depth render target.
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"

#include "Core/Render/Shader/sh_ShaderHelperPrimitive.h"
#include "Core/Render/Shader/sh_ShaderHelperRenderTarget.h"
#include "Core/Render/sh_ShaderValues.h"
#include "Core/Render/sh_TextureDepth.h"
#include "Framework/ShaderTestGL.h"
#include "ShaderHelperFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ShaderHelperTest;
using KettleCore::Render::ShaderHelperPrimitive;
using KettleCore::Render::ShaderHelperRenderTarget;
using KettleCore::Render::ShaderValues;
using KettleCore::Render::ShaderValuesRenderTarget;

namespace
{
namespace GFA = Plinth::GeometryForAll;
namespace VM = Plinth::VideoMemory;

// Every component of this translation differs from those of the instance matrix and of m_World, so
// a helper that handed over the wrong matrix would fail the comparison.
const Plinth::M4 kHelperTransform = Plinth::M4::MakeTranslation(1, 2, 3);
const Plinth::M4 kInstanceMatrix = Plinth::M4::MakeTranslation(-4, 5, -6);

// Compares exactly, without a tolerance: the helpers are expected to hand a matrix on unchanged,
// not to compute with it.
bool SameMatrix(const Plinth::M4& a, const Plinth::M4& b)
{
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i])
            return false;
    }
    return true;
}

struct HelperKind
{
    const char* title;
    // A factory rather than a shared instance, so each pass starts with a fresh helper. The caller
    // owns the result and puts it in a unique_ptr.
    std::function<ShaderHelperBasic*()> make;
};

const HelperKind kHelperKinds[] = {
    {"basic", [] { return new ShaderHelperBasic(); }},
    {"render target", [] { return new ShaderHelperRenderTarget(); }},
    {"primitive", [] { return new ShaderHelperPrimitive(); }},
};

class ShaderHelpersTest : public ShaderFiles
{
protected:
    void SetUp() override
    {
        ShaderFiles::SetUp();
        // One solid pixel is enough, because the tests here compare the texture's pointer and draw
        // nothing with it.
        m_Texture = VM::AcquireTexture(
            m_Group, "pixel",
            new VideoMemoryTest::TestData(VM::FormatRGBA8888, 1, 1, VideoMemoryTest::Solid(1, 1, 0xFF0000FF)),
            true);
    }
    // The helper with the draw parameters set.
    void Prepare(ShaderHelperBasic& helper)
    {
        helper.SetTransform(kHelperTransform);
        helper.SetWorldMatrix(&m_World);
        helper.SetTexture(m_Texture);
    }
    // GL reports the name as a signed integer, hence the cast before it is compared with program
    // names. A result of 0 means that no program is in use.
    static GLuint CurrentProgram()
    {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return static_cast<GLuint>(program);
    }

    // Handed to the helpers by address, and a test expects that same address back from the
    // interface. As a fixture member it outlives the helpers, which are locals of the tests.
    Plinth::M4 m_World = Plinth::M4::MakeTranslation(7, 8, 9);
    VM::CTextureBase* m_Texture = nullptr;
};

TEST_F(ShaderHelpersTest, DetachedHelpersLeaveTheirFormerInterfaceAndTheProgramAlone)
{
    Orvane::CResourceShader* resource = Shader("Shader:Recording", "Recording");
    Load(*resource);
    RecordingInterface* target = InterfaceOf<RecordingInterface>(*resource);
    ASSERT_NE(target, nullptr);
    for (const HelperKind& kind : kHelperKinds) {
        SCOPED_TRACE(kind.title);
        std::unique_ptr<ShaderHelperBasic> helper(kind.make());
        // Both passes use the same helper, with false first, so the first pass sees a helper that
        // has never had a shader and the second one that has just lost it.
        for (bool wasAttached : {false, true}) {
            SCOPED_TRACE(wasAttached ? "detached again" : "never attached");
            if (wasAttached) {
                helper->SetShader(resource->GetShader());
                helper->SetShader(nullptr);
            }
            // Set to false because an attached basic helper turns the filter on, so a helper still
            // writing to its former interface would show here.
            target->SetLinearFilter(false);
            Prepare(*helper);
            // With no program in use beforehand, an Apply that still reached the shader would
            // leave a nonzero program name.
            glUseProgram(0);
            // The render-target type serves all three kinds, since the render-target helper does
            // not accept plain ShaderValues when it drives a blur.
            ShaderValuesRenderTarget values;
            values.SetValues(2, new float[2]{0.5f, 0.5f});
            values.SetMatrix(kInstanceMatrix);

            helper->ApplyParameters();
            helper->ApplyValues(values);
            helper->Apply();
            helper->ApplyInstance();
            EXPECT_EQ(helper->GetShader(), nullptr);
            EXPECT_EQ(helper->GetShaderInterface(), nullptr);
            EXPECT_EQ(helper->GetValueCount(), 0);
            EXPECT_EQ(helper->CreateValues(), nullptr);
            EXPECT_FALSE(target->GetLinearFilter());
            EXPECT_EQ(target->GetWorldMatrix(), nullptr);
            EXPECT_EQ(target->GetTexture(), nullptr);
            EXPECT_EQ(target->m_Values, nullptr);
            EXPECT_EQ(target->m_Instances, 0);
            EXPECT_EQ(CurrentProgram(), 0u);
        }
    }
}

TEST_F(ShaderHelpersTest, ParametersReachTheInterfaceAndOnlyThePrimitiveHelperLeavesTheFilter)
{
    struct Case
    {
        const char* title;
        std::function<ShaderHelperBasic*()> make;
        // The interface's linear filter after ApplyParameters, having been false before. True
        // means that the helper turned it on, false that it left it alone.
        bool filterAfter;
    };
    const Case cases[] = {
        {"basic", [] { return new ShaderHelperBasic(); }, true},
        {"primitive", [] { return new ShaderHelperPrimitive(); }, false},
    };
    Orvane::CResourceShader* resource = Shader("Shader:Basic");
    Load(*resource);
    ShaderInterfaceBasic* target = InterfaceOf<ShaderInterfaceBasic>(*resource);
    ASSERT_NE(target, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<ShaderHelperBasic> helper(c.make());
        helper->SetShader(resource->GetShader());
        ASSERT_EQ(helper->GetShaderInterface(), target);
        // Both cases share this one interface, so what the first helper wrote is wiped here.
        // Otherwise the primitive case could pass on values left by the basic one.
        target->SetLinearFilter(false);
        target->SetTransform(Plinth::M4::MakeIdentity());
        target->SetWorldMatrix(nullptr);
        target->SetTexture(nullptr);
        Prepare(*helper);

        // This step only fills the interface's fields, which are checked next. The uniforms are
        // read back after Apply.
        helper->ApplyParameters();
        EXPECT_EQ(target->GetLinearFilter(), c.filterAfter);
        EXPECT_TRUE(SameMatrix(target->GetTransform(), kHelperTransform));
        EXPECT_EQ(target->GetWorldMatrix(), &m_World);
        EXPECT_EQ(target->GetTexture(), m_Texture);

        // Apply uploads through the shader's program.
        glUseProgram(0);
        helper->Apply();
        GFA::CShader* program = resource->GetShader()->GetProgram();
        EXPECT_EQ(CurrentProgram(), program->GetProgram().GetName());
        EXPECT_EQ(ShaderTest::UniformFloats(program, "paramMatrix", 16),
                  ShaderTest::MatrixFloats(kHelperTransform));
        EXPECT_EQ(ShaderTest::UniformFloats(program, "worldMatrix", 16), ShaderTest::MatrixFloats(m_World));
        // Apply leaves the program current, so it is ended before the next case.
        GFA::CShader::End(program);
    }
}

TEST_F(ShaderHelpersTest, TheBasicHelperPassesTheInstanceValuesAndMatrixAndTheInterfacesDefaults)
{
    Orvane::CResourceShader* resource = Shader("Shader:Recording", "Recording");
    Load(*resource);
    RecordingInterface* target = InterfaceOf<RecordingInterface>(*resource);
    ASSERT_NE(target, nullptr);
    ShaderHelperBasic helper;
    helper.SetShader(resource->GetShader());
    // The count of two and the defaults checked below come from the recording interface; the
    // helper only passes them through.
    EXPECT_EQ(helper.GetValueCount(), 2);
    // The array is newly made for the caller, who has to delete it.
    std::unique_ptr<float[]> defaults(helper.CreateValues());
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults[0], 1.0f);
    EXPECT_EQ(defaults[1], 0.25f);

    ShaderValues values;
    values.SetValues(2, new float[2]{0.5f, 0.75f});
    values.SetMatrix(kInstanceMatrix);
    helper.ApplyValues(values);
    // The pointers are equal, so the values are passed on without a copy and the block must stay
    // alive until the instance has been applied.
    EXPECT_EQ(target->m_Values, values.GetValues());
    EXPECT_TRUE(SameMatrix(target->GetRenderMatrix(), kInstanceMatrix));
    helper.ApplyInstance();
    EXPECT_EQ(target->m_Instances, 1);
}

TEST_F(ShaderHelpersTest, TheRenderTargetHelperHandsTheBlurOnlyTheDepthTextureAndMatrix)
{
    Orvane::CResourceShader* resource = Shader("Shader:Blur", "GaussianBlur");
    Load(*resource);
    RecordingBlur* blur = InterfaceOf<RecordingBlur>(*resource);
    ASSERT_NE(blur, nullptr);
    ShaderHelperRenderTarget helper;
    helper.SetShader(resource->GetShader());
    EXPECT_EQ(helper.GetBlurInterface(), blur);
    EXPECT_EQ(helper.GetValueCount(), 0);

    blur->SetLinearFilter(false);
    Prepare(helper);
    helper.ApplyParameters();
    EXPECT_TRUE(blur->GetLinearFilter());
    EXPECT_TRUE(SameMatrix(blur->GetTransform(), kHelperTransform));
    EXPECT_EQ(blur->GetTexture(), m_Texture);
    // Prepare did give the helper a world matrix, so null here shows that it was held back, not
    // that it was missing.
    EXPECT_EQ(blur->GetWorldMatrix(), nullptr);

    // Declared before the values, so the depth texture outlives the block that refers to it.
    KettleCore::Render::TextureDepth depth("TextureDepth", 8, 8);
    ShaderValuesRenderTarget values;
    values.SetValues(1, new float[1]{0.5f});
    values.SetMatrix(kInstanceMatrix);
    values.SetDepthTexture(depth.GetDepthTexture());
    helper.ApplyValues(values);
    EXPECT_EQ(blur->GetDepthTexture(), depth.GetDepthTexture());
    EXPECT_TRUE(SameMatrix(blur->GetRenderMatrix(), kInstanceMatrix));
    // The block above holds one value, yet none reaches the blur, which agrees with the value
    // count of 0.
    EXPECT_EQ(blur->m_Values, nullptr);

    // Detaching must also drop the typed blur pointer, not just the shader.
    helper.SetShader(nullptr);
    EXPECT_EQ(helper.GetBlurInterface(), nullptr);
}

// The helper is attached here, but to an interface that is not a blur. It then behaves as if
// detached: no value count, although the interface offers two values, and no parameters or values
// passed on.
TEST_F(ShaderHelpersTest, TheRenderTargetHelperDrivesNoInterfaceButTheBlur)
{
    Orvane::CResourceShader* resource = Shader("Shader:Recording", "Recording");
    Load(*resource);
    RecordingInterface* target = InterfaceOf<RecordingInterface>(*resource);
    ASSERT_NE(target, nullptr);
    ShaderHelperRenderTarget helper;
    helper.SetShader(resource->GetShader());
    EXPECT_EQ(helper.GetBlurInterface(), nullptr);
    EXPECT_EQ(helper.GetValueCount(), 0);
    target->SetLinearFilter(false);
    Prepare(helper);
    helper.ApplyParameters();
    ShaderValuesRenderTarget values;
    values.SetValues(2, new float[2]{0.5f, 0.5f});
    helper.ApplyValues(values);
    EXPECT_FALSE(target->GetLinearFilter());
    EXPECT_EQ(target->GetTexture(), nullptr);
    EXPECT_EQ(target->m_Values, nullptr);
}

TEST_F(ShaderHelpersTest, TheRenderTargetHelperNeedsRenderTargetValues)
{
    Orvane::CResourceShader* resource = Shader("Shader:Blur", "GaussianBlur");
    Load(*resource);
    ShaderHelperRenderTarget helper;
    helper.SetShader(resource->GetShader());
    ShaderValues values;
    // A blur is attached and the block is a plain ShaderValues, which has no depth texture to
    // offer, so the helper ends the process. The death test runs the call in a child process.
    EXPECT_DEATH(helper.ApplyValues(values),
                 "Render-target shader helper given values without a depth texture");
}
}

// The seat and model materials on Mesa: the GL state a scene node is drawn with, read back from the
// context while the node draws, starting from the opposite of what each material sets.
#include "Core/Render/sh_ModelRenderMaterial.h"
#include "Core/Render/sh_SeatRenderMaterial.h"

#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/SceneFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace R = Plinth::Render;

// Holds both the state read during the draw and the state a case expects. Both are
// brace-initialised by position, so reordering the fields means reordering ReadState and the case
// table too.
struct GLState
{
    bool depthTest;
    bool depthWrite;
    bool blend;
    bool alphaTest;
    GLint depthFunc;
    GLint blendSource;
    GLint blendDestination;
};

GLint ReadInt(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Needs a current context. The depth write mask is a value, not a capability, so glIsEnabled
// cannot report it. GLES3 has no alpha test capability either, so that flag comes from the render
// library.
GLState ReadState()
{
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    return GLState{glIsEnabled(GL_DEPTH_TEST) == GL_TRUE,
                   depthWrite == GL_TRUE,
                   glIsEnabled(GL_BLEND) == GL_TRUE,
                   R::IsAlphaTestEnabled(),
                   ReadInt(GL_DEPTH_FUNC),
                   ReadInt(GL_BLEND_SRC_RGB),
                   ReadInt(GL_BLEND_DST_RGB)};
}

// Runs a probe while it is drawn.
class ProbeNode : public Orvane::ISceneNode
{
public:
    explicit ProbeNode(std::function<void()> probe) : ISceneNode("Probe"), m_Probe(std::move(probe)) {}
    void Reset() override {}
    void Render() override { m_Probe(); }

private:
    std::function<void()> m_Probe;
};

// The factory runs inside the loop, so a material is created only when its case's turn comes.
struct MaterialCase
{
    const char* title;
    std::function<Orvane::ISceneMaterial*()> make;
    // Set before the draw, the opposite of what the material sets.
    bool depthTest;
    bool depthWrite;
    bool blend;
    GLState expected;
};

class RenderMaterials : public SceneTest::GLSuite
{
};

TEST_F(RenderMaterials, EachSetsItsStateForTheNodesPass)
{
    using KettleCore::Render::ModelRenderMaterial;
    using KettleCore::Render::SeatRenderMaterial;
    const MaterialCase cases[] = {
        {"seats",
         [] { return new SeatRenderMaterial("DefaultMaterial"); },
         false,
         false,
         false,
         {true, true, true, false, GL_ALWAYS, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
        // The blend function is the model material's to leave alone.
        {"models",
         [] { return new ModelRenderMaterial("ModelRenderMaterial"); },
         true,
         true,
         true,
         {false, false, false, false, GL_LEQUAL, GL_ONE, GL_ZERO}},
    };
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(c.title);
        c.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glDepthMask(c.depthWrite ? GL_TRUE : GL_FALSE);
        c.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        // Both cases start from these values. The seats must turn GL_LEQUAL into GL_ALWAYS and
        // GL_ONE, GL_ZERO into the alpha blend pair, while the models must show the same three
        // values during the draw.
        glDepthFunc(GL_LEQUAL);
        glBlendFunc(GL_ONE, GL_ZERO);
        R::EnableAlphaTest();

        // Zeroed so that a probe that never runs fails the case: the models expect four false
        // flags, which zeroes would match, but also GL_LEQUAL and GL_ONE, which are not zero. The
        // probe writes here by reference, so this is declared before the scene and outlives it.
        GLState during{};
        auto* node = new ProbeNode([&] { during = ReadState(); });
        node->SetMaterial(c.make());
        Orvane::CSceneManager scene;
        scene.AddNode("Default", node, true);
        scene.EnsureNodeSlots();
        scene.Render();

        // Compares the copy taken inside Render, so state changed after the node's draw has no
        // effect on the result.
        EXPECT_EQ(during.depthTest, c.expected.depthTest);
        EXPECT_EQ(during.depthWrite, c.expected.depthWrite);
        EXPECT_EQ(during.blend, c.expected.blend);
        EXPECT_EQ(during.alphaTest, c.expected.alphaTest);
        EXPECT_EQ(during.depthFunc, c.expected.depthFunc);
        EXPECT_EQ(during.blendSource, c.expected.blendSource);
        EXPECT_EQ(during.blendDestination, c.expected.blendDestination);
    }
}
}

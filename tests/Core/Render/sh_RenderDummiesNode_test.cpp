// The debug node of the render dummies in a scene's debug-info layer on Mesa: its renderers drawn in the
// order added, only while the render-dummies switch is on, over the scene (blended, no depth test), and
// a removed renderer no longer drawn.
#include "Core/Render/sh_RenderDummiesNode.h"

#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/SceneFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <string>

namespace RenderDummiesNodeTests
{
namespace
{
using KettleCore::Render::RenderDummiesNode;

// Logs its name, and "+depth" when it is drawn with the depth test on.
class LoggingRenderer : public Orvane::IRenderer
{
public:
    LoggingRenderer(const char* name, SceneTest::Log& log) : m_Name(name), m_Log(log) {}
    void Render() override
    {
        m_Log.Add(m_Name + (glIsEnabled(GL_DEPTH_TEST) ? "+depth" : "") +
                  (glIsEnabled(GL_BLEND) ? "" : "-blend"));
    }

private:
    std::string m_Name;
    SceneTest::Log& m_Log;
};

class RenderDummiesNodeGL : public SceneTest::GLSuite
{
protected:
    void TearDown() override { KettleCore::Render::SetDrawDummies(false); }
};

TEST_F(RenderDummiesNodeGL, DrawsItsRenderersOnlyWhileDummiesAreDrawn)
{
    SceneTest::Log log;
    LoggingRenderer a("a", log);
    LoggingRenderer b("b", log);
    Orvane::CSceneManager scene;
    auto* node = new RenderDummiesNode("Dummies");
    node->AddRenderer(&a);
    node->AddRenderer(&b);
    scene.AddNode(scene.GetDebugInfoLayerName().CStr(), node, true);
    scene.EnsureNodeSlots();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

    const struct
    {
        bool dummies;
        Orvane::IRenderer* removed;
        const char* drawn;
    } steps[] = {
        {false, nullptr, ""}, {true, nullptr, "a b"}, {true, &a, "b"}, {false, nullptr, ""}, {true, &a, "b"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.drawn);
        KettleCore::Render::SetDrawDummies(step.dummies);
        if (step.removed)
            node->RemoveRenderer(step.removed);
        scene.Render();
        EXPECT_EQ(log.Take(), step.drawn);
    }
}
}
}

// The debug menu's scene: its layer and node come and go with its scene group, its node draws the
// floor grid in the grid colour, and its update moves the current camera along the orbit.
#include "Framework/Core/Application/ovAS_DebugMenu.h"

#include "Framework/Core/Input/ovInputModule.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/ovEngineModules.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"

#include "InputTouchFixture.h"
#include "SceneFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace Orvane;

namespace
{
constexpr int kSize = 64;

class DebugMenuScene : public testing::Test
{
protected:
    void SetUp() override
    {
        DrawingGL::Prepare();
        m_GL = std::make_unique<TestSupport::HeadlessGL>(kSize, kSize);
        ASSERT_TRUE(m_GL->IsValid());
        glViewport(0, 0, kSize, kSize);
        Plinth::Render::Init();
        Plinth::Render::SetBackBufferSize(kSize, kSize, 0);
        sgInit();
        m_Render = std::make_unique<CRenderModule>();
        m_Render->Init();
        Scene().CreateGroup("DebugMenu_Group");
        Scene().SetActiveGroup("DebugMenu_Group");
        m_Menu.Enter();
        Scene().EnsureNodeSlots();
    }
    void TearDown() override
    {
        Scene().FreeNodeSlots();
        m_Menu.Leave();
        Scene().DestroyGroup("DebugMenu_Group");
        m_Render->Shutdown();
        m_Render.reset();
        sgExit();
        Plinth::Render::SetBackBufferSize(0, 0, 0);
        m_GL.reset();
    }

    CSceneManager& Scene() { return *m_Render->GetSceneManager(); }

    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
    std::unique_ptr<CRenderModule> m_Render;
    CAS_DebugMenu m_Menu{nullptr, nullptr};
};

TEST_F(DebugMenuScene, TheGridIsDrawnInItsColourUnderTheOrbitingCamera)
{
    m_Menu.Update(0.0f);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_Render->BeginScene();
    m_Render->RenderScene();
    sgFlush();

    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    int singleCoat = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
        if (r == 0 && g == 0 && b == 0)
            continue;
        ++lit;
        // Red 0x80, green and blue 0x40 at half alpha: every coat keeps red at twice green and blue.
        EXPECT_NEAR(r, 2 * g, 2) << "pixel " << i / 4;
        EXPECT_NEAR(g, b, 1) << "pixel " << i / 4;
        // One line over black; crossings are blended twice.
        if (std::abs(r - 64) <= 1 && std::abs(g - 32) <= 1)
            ++singleCoat;
    }
    EXPECT_GT(singleCoat, kSize);
    EXPECT_GT(lit, 2 * kSize) << "22 lines cross a 64x64 view";
}

TEST_F(DebugMenuScene, ItsNodeLivesInItsOwnLayerUntilItsGroupGoes)
{
    // The render module's system-information node stays throughout.
    constexpr size_t kEngineNodes = 1;
    EXPECT_EQ(Scene().GetNodeCount(), kEngineNodes + 1);
    // The layer exists already, so a second insertion elsewhere is ignored.
    Scene().InsertLayerAfter("DebugMenu", "Default");
    Scene().FreeNodeSlots();
    m_Menu.Leave();
    Scene().DestroyGroup("DebugMenu_Group");
    EXPECT_EQ(Scene().GetNodeCount(), kEngineNodes);
    // Entering again builds both afresh.
    Scene().CreateGroup("DebugMenu_Group");
    Scene().SetActiveGroup("DebugMenu_Group");
    m_Menu.Enter();
    EXPECT_EQ(Scene().GetNodeCount(), kEngineNodes + 1);
}

TEST_F(DebugMenuScene, UpdateMovesTheCurrentCameraAlongTheOrbit)
{
    const struct
    {
        float dt;
        float time;
        float x;
        float z;
    } steps[] = {
        {2.5f, 2.5f, 5.0f, 10.0f}, // a quarter: sin 2a is 0 again
        {1.25f, 3.75f, 3.5355339f, 8.0f},
        {6.25f, 0.0f, 0.0f, 10.0f}, // the orbit wraps at 10 s
        {10.5f, 0.5f, 1.5450850f, 11.1755705f},
    };
    CViewCamera* camera = CViewCamera::GetCurrent();
    ASSERT_EQ(camera, m_Render->GetViewCamera());
    for (const auto& s : steps) {
        SCOPED_TRACE(s.time);
        m_Menu.Update(s.dt);
        EXPECT_NEAR(m_Menu.GetAnimationTime(), s.time, 1e-4f);
        EXPECT_NEAR(camera->GetPosition().x, s.x, 1e-4f);
        EXPECT_FLOAT_EQ(camera->GetPosition().y, 20.0f);
        EXPECT_NEAR(camera->GetPosition().z, s.z, 1e-4f);
    }
}
}

namespace
{
// The menu's swipes through the touch buffer and the input module, without drawing.
class DebugMenuInput : public InputTest::TouchFixture
{
protected:
    void SetUp() override
    {
        TouchFixture::SetUp();
        m_Input.Init();
        m_Render = std::make_unique<CRenderModule>();
        m_Render->Init();
        for (const char* name : {"A", "B", "C"})
            m_Menu.AddEntry(name, 7);
        m_Menu.Enter();
    }
    void TearDown() override
    {
        m_Menu.Leave();
        m_Render->Shutdown();
        m_Render.reset();
        m_Input.Shutdown();
        TouchFixture::TearDown();
    }

    // One finger moved by (dx, dy) pixels over two frames, then lifted; the menu sees each frame.
    void Swipe(float dx, float dy)
    {
        Touch(1, InputTest::kBegan, 100, 50);
        Frame();
        Touch(1, InputTest::kMoved, 100 + dx, 50 + dy);
        Frame();
        Touch(1, InputTest::kEnded, 100 + dx, 50 + dy);
        Frame();
        Frame();
    }
    void Frame()
    {
        MergeTouches();
        m_Input.GetInputSystem()->Update(0.016f);
        m_Menu.HandleInput(0.016f);
    }

    CInputModule m_Input;
    std::unique_ptr<CRenderModule> m_Render;
    CAS_DebugMenu m_Menu{nullptr, nullptr};
};

TEST_F(DebugMenuInput, VerticalSwipesWalkTheEntriesAndWrapAround)
{
    // One direction steps forward, the other back; from the first entry, back wraps to the last.
    Swipe(0, 30);
    const int32_t one = m_Menu.GetSelectedIndex();
    Swipe(0, -30);
    EXPECT_EQ(m_Menu.GetSelectedIndex(), 0);
    Swipe(0, -30);
    const int32_t other = m_Menu.GetSelectedIndex();
    EXPECT_EQ(std::min(one, other), 1);
    EXPECT_EQ(std::max(one, other), 2);
}

TEST_F(DebugMenuInput, HorizontalSwipesChangeTheRunCountWithinItsLimits)
{
    const auto count = [this] { return m_Menu.GetEntries()[0].count; };
    Swipe(30, 0);
    const uint32_t afterOne = count();
    ASSERT_NE(afterOne, 1u);
    // The direction that lowered it from 1 reaches 0 and stays; the other climbs to 100 at most.
    const float fewer = afterOne == 0 ? 30.0f : -30.0f;
    Swipe(fewer, 0);
    Swipe(fewer, 0);
    EXPECT_EQ(count(), 0u);
    for (int i = 0; i < 102; ++i)
        Swipe(-fewer, 0);
    EXPECT_EQ(count(), 100u);
}
}

// The start state's logo sequence on its own: the logos made on Enter from the entries, one after
// another as each finishes, drawn from the node the state puts in the system-info layer, and gone on
// Leave. A long start delay keeps the state from handing over, which would need an application.
#include "Framework/Core/Application/ovAS_Start.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Application/ovLogoBase.h"
#include "Framework/Core/Application/ovLogoConfig.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"
#include "SceneFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Orvane;

namespace
{
constexpr int kSize = 32;

class StartLogos : public testing::Test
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
        m_Config.SetRootPath("Data/");
        m_Start = std::make_unique<CAS_Start>(nullptr, &m_Config, 0, nullptr);
        m_Start->SetStartDelay(100.0f);
    }
    void TearDown() override
    {
        m_Start.reset();
        m_Render->Shutdown();
        m_Render.reset();
        sgExit();
        Plinth::Render::SetBackBufferSize(0, 0, 0);
        m_GL.reset();
    }

    // The colours of the drawn frame, cleared to black first.
    std::vector<uint8_t> Draw()
    {
        CSceneManager& scene = *m_Render->GetSceneManager();
        scene.EnsureNodeSlots();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_Render->BeginScene();
        m_Render->RenderScene();
        sgFlush();
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static CLogoConfig* Timed(CLogoConfig* config, float showTime, RGBA background)
    {
        config->showTime = showTime;
        config->fadeTime = 0.0f;
        config->backgroundColor = background;
        return config;
    }

    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
    std::unique_ptr<CRenderModule> m_Render;
    CAppConfig m_Config;
    std::unique_ptr<CAS_Start> m_Start;
};

TEST_F(StartLogos, LogosPlayInTurnAndEachFillsTheScreenWithItsBackground)
{
    Timed(m_Start->AddLogo_Directory("Logos/First"), 0.25f, RGBA(200, 40, 10, 255));
    Timed(m_Start->AddLogo_TexAnim("Logos/Second"), 0.5f, RGBA(10, 40, 200, 255));
    m_Start->Enter();
    CLogoBase* first = m_Start->GetCurrentLogo();
    ASSERT_NE(first, nullptr);
    // Neither kind loads anything from its path.
    EXPECT_EQ(first->GetResource(), nullptr);

    struct Frame
    {
        float dt;
        int red;
        int blue;
    };
    const Frame frames[] = {
        // The first logo's time is up at the second frame, which the second logo already shows.
        {0.125f, 200, 10}, {0.125f, 10, 200}, {0.125f, 10, 200}, {0.25f, 10, 200}, {0.125f, 0, 0},
    };
    for (const Frame& frame : frames) {
        m_Start->Update(frame.dt);
        if (!m_Start->GetCurrentLogo())
            break;
        const std::vector<uint8_t> pixels = Draw();
        for (size_t i = 0; i < pixels.size(); i += 4) {
            ASSERT_EQ(pixels[i], frame.red) << "pixel " << i / 4;
            ASSERT_EQ(pixels[i + 2], frame.blue) << "pixel " << i / 4;
        }
    }
    EXPECT_EQ(m_Start->GetCurrentLogo(), nullptr);
    // After the last logo the node draws nothing.
    const std::vector<uint8_t> after = Draw();
    EXPECT_EQ(after[0] + after[1] + after[2], 0);
    m_Start->Leave();
    EXPECT_EQ(m_Start->GetLogoCount(), 0u);
}

TEST_F(StartLogos, PictureAndSkeletonLogosMakeTheirResourcesBelowTheRootPath)
{
    m_Start->AddLogo_Texture("Logos/Studio.jpt");
    m_Start->AddLogo_SpineAnim("Logos/Mascot.json");
    m_Start->Enter();
    CLogoBase* picture = m_Start->GetCurrentLogo();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetResource(), nullptr);
    EXPECT_STREQ(picture->GetResource()->GetPath().CStr(), "Data/Logos/Studio.jpt");
    EXPECT_NE(dynamic_cast<CResourceTexture*>(picture->GetResource()), nullptr);
    EXPECT_FALSE(picture->GetResource()->IsLoaded());
    // Unloaded content leaves the background alone on screen, for the logo's whole time.
    const std::vector<uint8_t> pixels = Draw();
    EXPECT_EQ(pixels[0] + pixels[1] + pixels[2], 3 * 255);
    for (int i = 0; i < 9; ++i)
        m_Start->Update(0.125f);
    CLogoBase* skeleton = m_Start->GetCurrentLogo();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(skeleton, picture);
    ASSERT_NE(skeleton->GetResource(), nullptr);
    EXPECT_STREQ(skeleton->GetResource()->GetPath().CStr(), "Data/Logos/Mascot.json");
    EXPECT_NE(dynamic_cast<CResourceSpineAnim*>(skeleton->GetResource()), nullptr);
    m_Start->Leave();
}
}

// The system volume's layout of every object kind, as the build packs it: it loads with the debug
// menu's resource group, holds one object of each kind with its resource loaded, and draws like its
// golden image.
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/DrawingScreen.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/SimpleGeometry.h"
#include "support/GoldenImage.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvane;
using Orvane::Layout::CLayout2D;

constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr const char* kGolden = SKYHAUL_TEST_DATA "layout/sample_kinds.png";
// Enough for rounding between GL drivers, not for a missing or moved object.
constexpr TestSupport::SGoldenTolerance kTolerance{24, 0.01};
// Frames of 0.05 s before the picture: the sparks are out and the skeleton has moved.
constexpr int kFrames = 10;
constexpr float kFrameTime = 0.05f;

class SampleKindsLayout : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Screen = std::make_unique<DrawingScreenTest::DrawingScreen>(kWidth, kHeight);
        ASSERT_TRUE(m_Screen->IsValid());
        Plinth::VirtualFileSystem::Mount(&m_System, Plinth::VirtualFileSystem::kMountFront);
        Plinth::VirtualFileSystem::Mount(&m_Shaders, Plinth::VirtualFileSystem::kMountBack);
        m_Context = std::make_unique<CAppContext>();
        m_Module = std::make_unique<CAssetModule>("");
        m_Module->SetContext(m_Context.get(), &m_Dispatcher);
        m_Module->Init();
        CResourceManager* manager = m_Module->GetResourceManager();
        manager->CreateGroup("DebugMenu");
        manager->LoadDescriptors("System/Configs/DebugMenu.res", "DebugMenu");
        manager->RequestGroup("DebugMenu", true, false);
        manager->LoadSyncRequested();
        m_Resource = manager->GetResource<CResourceLayout2D>("Layout2D:System.Layouts.SampleKinds");
    }
    void TearDown() override
    {
        m_Layout.reset();
        if (m_Module) {
            m_Module->GetResourceManager()->ReleaseGroup("DebugMenu", true, false);
            m_Module->Shutdown();
        }
        m_Module.reset();
        Plinth::VirtualFileSystem::Unmount(&m_Shaders);
        Plinth::VirtualFileSystem::Unmount(&m_System);
        m_Screen.reset();
    }

    // RGBA rows, top row first.
    std::vector<uint8_t> Draw()
    {
        m_Layout.reset(m_Resource->GetLayout()->Clone());
        for (int i = 0; i < kFrames; ++i)
            m_Layout->Update(kFrameTime);
        CLayout2DRenderer renderer(m_Layout.get());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer.Render();
        sgFlush();
        return m_Screen->ReadRows();
    }

    std::unique_ptr<DrawingScreenTest::DrawingScreen> m_Screen;
    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Shaders{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
    std::unique_ptr<CAppContext> m_Context;
    CEventDispatcher m_Dispatcher;
    std::unique_ptr<CAssetModule> m_Module;
    CResourceLayout2D* m_Resource = nullptr;
    std::unique_ptr<CLayout2D> m_Layout;
};

TEST_F(SampleKindsLayout, HoldsOneObjectOfEveryKindWithItsResourceLoaded)
{
    ASSERT_NE(m_Resource, nullptr);
    ASSERT_TRUE(m_Resource->IsLoaded());
    const CLayout2D* layout = m_Resource->GetLayout();
    ASSERT_NE(layout, nullptr);
    std::vector<int32_t> kinds;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        const Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        kinds.push_back(object->GetTypeID());
        EXPECT_TRUE(object->ResourcesAvailable()) << object->GetName();
    }
    std::sort(kinds.begin(), kinds.end());
    // Every kind but text, which the engine does not have yet; two sprites (a texture and an atlas).
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 1, 2, 3, 5, 6, 7, 8, 9, 15, 16}));
    // A copy, as the debug menu shows it, starts its skeleton and its sparks by itself.
    m_Layout.reset(layout->Clone());
    auto* hero = dynamic_cast<const Layout::CSpineAnimObject*>(m_Layout->FindObject("root/Hero"));
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->AnimationIsPlaying());
    auto* sparks = dynamic_cast<const Layout::CEffectObject*>(m_Layout->FindObject("root/Sparks"));
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(sparks->GetEmitter(), nullptr);
    EXPECT_TRUE(sparks->GetEmitter()->IsActive());
}

TEST_F(SampleKindsLayout, DrawsLikeItsGoldenImage)
{
    ASSERT_NE(m_Resource, nullptr);
    ASSERT_TRUE(m_Resource->IsLoaded());
    const std::vector<uint8_t> pixels = Draw();
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 60 ? 1 : 0;
    EXPECT_GT(lit, 400) << "the sprites, the flip-book, the skeleton and the sparks";

    TestSupport::ExpectLikeGoldenImage(pixels, kWidth, kHeight, kGolden, kTolerance);
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}

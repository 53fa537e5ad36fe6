// The system volume's layout of every object kind, as the build packs it: it loads with the debug
// menu's resource group, holds one object of each kind with its resource loaded, and draws like its
// golden image. SKYHAUL_UPDATE_GOLDEN=1 writes the image afresh instead of comparing (check it by eye
// before committing it).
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
#include "Plinth/Multiview_private.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/Thread.h"
#include "Plinth/VideoMemoryFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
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
// A pixel matches when no channel is further off than this, and the image when at most this share of
// its pixels do not: enough for rounding between GL drivers, not for a missing or moved object.
constexpr int kChannelTolerance = 24;
constexpr double kMismatchShare = 0.01;
// Frames of 0.05 s before the picture: the sparks are out and the skeleton has moved.
constexpr int kFrames = 10;
constexpr float kFrameTime = 0.05f;

class SizedDrawingPlatform : public VideoMemoryTest::DrawingPlatform
{
public:
    int GetScreenWidth() const override { return kWidth; }
    int GetScreenHeight() const override { return kHeight; }
};

class SampleKindsLayout : public testing::Test
{
protected:
    void SetUp() override
    {
        DrawingGL::Prepare();
        m_GL = std::make_unique<TestSupport::HeadlessGL>(kWidth, kHeight);
        ASSERT_TRUE(m_GL->IsValid());
        Plinth::SetMainThread();
        Plinth::Multiview::Detail::Reset();
        Plinth::ScreenMetrics::ResetAspectLimits();
        glViewport(0, 0, kWidth, kHeight);
        Plinth::Render::SetBackBufferSize(kWidth, kHeight, 0);
        Plinth::Platform::SetPlatform(&m_Platform);
        Plinth::Render::Init();
        sgInit();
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
        sgExit();
        Plinth::VideoMemory::Shutdown();
        Plinth::Multiview::Detail::Reset();
        Plinth::Platform::SetPlatform(nullptr);
        Plinth::Render::SetBackBufferSize(0, 0, 0);
        m_GL.reset();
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
        std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        std::vector<uint8_t> flipped(rows.size());
        const size_t stride = size_t(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&rows[size_t(kHeight - 1 - y) * stride], stride, &flipped[size_t(y) * stride]);
        return flipped;
    }

    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
    SizedDrawingPlatform m_Platform;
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

    if (const char* update = std::getenv("SKYHAUL_UPDATE_GOLDEN"); update && *update == '1') {
        ASSERT_NE(stbi_write_png(kGolden, kWidth, kHeight, 4, pixels.data(), kWidth * 4), 0) << kGolden;
        GTEST_SKIP() << "wrote " << kGolden;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* golden = stbi_load(kGolden, &width, &height, &channels, 4);
    ASSERT_NE(golden, nullptr) << kGolden;
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    int mismatched = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(pixels[i + c]) - int(golden[i + c])) > kChannelTolerance) {
                ++mismatched;
                break;
            }
        }
    }
    stbi_image_free(golden);
    EXPECT_LE(mismatched, int(kMismatchShare * kWidth * kHeight)) << "pixels off by more than the tolerance";
}
}

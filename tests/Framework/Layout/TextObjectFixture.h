// What the text block, text object and text renderer tests share on Mesa: a small screen with a GL
// context, the system and shader volumes as the build packs them, the asset module (which makes the
// text system with its glyph cache and drawer), the system volume's main font, print font and dictionary
// loaded, and read-back of the screen with golden pictures in tests/data/text compared with a stated
// tolerance. SKYHAUL_WRITE_GOLDEN=1 in the environment writes the pictures instead (check them by eye
// before committing).
#pragma once

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Language.h"
#include "Plinth/Multiview_private.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/TextView/FontRegistry.h"
#include "Plinth/TextView/TextSystem.h"
#include "Plinth/Thread.h"
#include "Plinth/VideoMemoryFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TextObjectTest
{
using namespace Orvane;

constexpr const char* kMainFont = "Font:System.Fonts.Main";
constexpr const char* kPrintFont = "Font:System.Fonts.DejaVuSansMono";
constexpr const char* kSystemDictionary = "Dictionary:System.Configs.SystemDictionary";

// The screen's size as the platform reports it; a test may change it to make contexts of other sizes.
template <int Width, int Height> class SizedDrawingPlatform : public VideoMemoryTest::DrawingPlatform
{
public:
    int GetScreenWidth() const override { return width; }
    int GetScreenHeight() const override { return height; }

    int width = Width;
    int height = Height;
};

template <int Width, int Height> class TextScreen : public testing::Test
{
protected:
    static constexpr int kWidth = Width;
    static constexpr int kHeight = Height;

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
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        Plinth::VirtualFileSystem::Mount(&m_System, Plinth::VirtualFileSystem::kMountFront);
        Plinth::VirtualFileSystem::Mount(&m_Shaders, Plinth::VirtualFileSystem::kMountBack);
        m_Context = std::make_unique<CAppContext>();
        m_Dispatcher.AddHandler(m_Context.get(), true);
        m_Module = std::make_unique<CAssetModule>("");
        m_Module->SetContext(m_Context.get(), &m_Dispatcher);
        ASSERT_TRUE(m_Module->Init());
        CResourceManager* manager = m_Module->GetResourceManager();
        manager->CreateGroup("System");
        manager->LoadDescriptors("System/Configs/SystemResources.res", "System");
        m_Font = manager->GetResource<CResourceFont>(kMainFont);
        m_PrintFont = manager->GetResource<CResourceFont>(kPrintFont);
        m_Dictionary = manager->GetResource<CResourceDictionary>(kSystemDictionary);
        ASSERT_NE(m_Font, nullptr);
        ASSERT_NE(m_PrintFont, nullptr);
        ASSERT_NE(m_Dictionary, nullptr);
        manager->RequestResource(m_Font, false, false);
        manager->RequestResource(m_PrintFont, false, false);
        manager->RequestResource(m_Dictionary, false, false);
        manager->LoadSyncRequested();
        ASSERT_TRUE(m_Font->IsLoaded());
        ASSERT_TRUE(m_PrintFont->IsLoaded());
        ASSERT_TRUE(m_Dictionary->IsLoaded());
        ASSERT_NE(Plinth::Text::TextSystem::Instance(), nullptr);
        ASSERT_NE(Plinth::Text::TextSystem::Instance()->PeekGlyphCache(), nullptr);
        ClearScreen();
    }
    void TearDown() override
    {
        if (m_Module) {
            CResourceManager* manager = m_Module->GetResourceManager();
            if (m_Font)
                manager->ReleaseResource(m_Font, false, false);
            if (m_PrintFont)
                manager->ReleaseResource(m_PrintFont, false, false);
            if (m_Dictionary)
                manager->ReleaseResource(m_Dictionary, false, false);
            manager->UnloadUnused();
            m_Module->Shutdown();
        }
        m_Module.reset();
        m_Dispatcher.Clear();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        Plinth::VirtualFileSystem::Unmount(&m_Shaders);
        Plinth::VirtualFileSystem::Unmount(&m_System);
        sgExit();
        Plinth::VideoMemory::Shutdown();
        Plinth::Multiview::Detail::Reset();
        Plinth::Platform::SetPlatform(nullptr);
        Plinth::Render::SetBackBufferSize(0, 0, 0);
        m_GL.reset();
    }

    // The main font's regular face in the font registry.
    uint32_t MainFontIndex() const { return m_Font->GetFaceRegistryIndex(CResourceFont::FaceRegular); }

    static void ClearScreen()
    {
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The screen as RGBA bytes, top row first.
    static std::vector<uint8_t> Screen()
    {
        std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        std::vector<uint8_t> flipped(rows.size());
        const size_t stride = size_t(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&rows[size_t(kHeight - 1 - y) * stride], stride, &flipped[size_t(y) * stride]);
        return flipped;
    }

    std::unique_ptr<TestSupport::HeadlessGL> m_GL;
    SizedDrawingPlatform<Width, Height> m_Platform;
    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Shaders{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
    std::unique_ptr<CAppContext> m_Context;
    CEventDispatcher m_Dispatcher;
    std::unique_ptr<CAssetModule> m_Module;
    CResourceFont* m_Font = nullptr;
    // LegacyFnt.
    CResourceFont* m_PrintFont = nullptr;
    CResourceDictionary* m_Dictionary = nullptr;
};
}

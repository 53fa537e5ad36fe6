// Releasing a device-font resource the player-name helper made: with the asset module running the
// font's request is undone, its listeners hear the unload and the manager forgets its name; without
// a resource manager it stays registered; a null font changes nothing.
#include "Src/UI/sh_PlayerNameFont.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/TextView/TextSystem.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Orvane::CResourceBase;
using Orvane::CResourceFont;
using Orvane::CResourceManager;

class Journal : public Orvane::ResourceLoadingListener
{
public:
    void OnLoadStarted(CResourceBase*) override { events.push_back("load started"); }
    void OnLoadFinished(CResourceBase*) override { events.push_back("load finished"); }
    void OnUnloadStarted(CResourceBase*) override { events.push_back("unload started"); }
    void OnUnloadFinished(CResourceBase*) override { events.push_back("unload finished"); }
    std::vector<std::string> events;
};

class PlayerNameFont : public testing::Test
{
protected:
    void SetUp() override
    {
        Plinth::VirtualFileSystem::Mount(&m_Archive, Plinth::VirtualFileSystem::kMountFront);
    }
    void TearDown() override { Plinth::VirtualFileSystem::Unmount(&m_Archive); }

    // As the helper makes it: a device font registered under its full name and requested once.
    static CResourceFont* MakeDeviceFont(CResourceManager& manager, const char* name)
    {
        CResourceFont::Params params;
        params.format = CResourceFont::FormatCoreText;
        params.faceFiles[CResourceFont::FaceRegular] = "DejaVu Sans";
        auto* font = new CResourceFont("", "", params, &manager, 3, nullptr, nullptr, nullptr);
        manager.AddResource(name, font);
        manager.RequestResource(font, true, true);
        return font;
    }

    CVolumePkf_Ios m_Archive{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
};

TEST_F(PlayerNameFont, DestroyingAFontReleasesUnloadsAndForgetsIt)
{
    TestSupport::LogCapture log;
    Orvane::CAssetModule assets("");
    assets.SetContext(&m_Context, &m_Dispatcher);
    ASSERT_TRUE(assets.Init());
    CResourceManager& manager = *assets.GetResourceManager();
    CResourceFont* font = MakeDeviceFont(manager, "Font:Device.Emoji");
    EXPECT_EQ(font->GetRequestCount(), 1);
    ASSERT_TRUE(font->Load());
    font->FinishLoad();
    ASSERT_TRUE(font->IsLoaded());
    Journal journal;
    font->AddLoadingListener(&journal);

    Skyhaul::DestroyFontResource(nullptr);
    EXPECT_TRUE(manager.HasResource("Font:Device.Emoji"));
    EXPECT_TRUE(journal.events.empty());

    Skyhaul::DestroyFontResource(font);
    EXPECT_FALSE(manager.HasResource("Font:Device.Emoji"));
    // Unloaded first, then deleted, which unloads once more as every kind's destructor does.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"unload started", "unload finished", "unload started",
                                                        "unload finished"}));
    assets.Shutdown();
}

TEST_F(PlayerNameFont, WithoutAResourceManagerTheFontIsReleasedAndUnloadedButStaysRegistered)
{
    // The faces register in the text system, which must outlive the manager that deletes the font.
    struct TextSystemScope
    {
        TextSystemScope() { Plinth::Text::TextSystem::Create(); }
        ~TextSystemScope() { Plinth::Text::TextSystem::Destroy(); }
    } textSystem;
    CResourceManager manager;
    CResourceFont* font = MakeDeviceFont(manager, "Font:Device.Text");
    ASSERT_TRUE(font->Load());
    font->FinishLoad();
    Journal journal;
    font->AddLoadingListener(&journal);
    ASSERT_EQ(Orvane::CAssetModule::GetInstance(), nullptr);
    Skyhaul::DestroyFontResource(font);
    EXPECT_EQ(font->GetRequestCount(), 0);
    EXPECT_FALSE(font->IsLoaded());
    EXPECT_EQ(journal.events, (std::vector<std::string>{"unload started", "unload finished"}));
    EXPECT_EQ(manager.GetResource("Font:Device.Text"), font);
    font->RemoveLoadingListener(&journal);
}
}

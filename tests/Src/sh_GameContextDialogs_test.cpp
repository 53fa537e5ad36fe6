// The dialogs' layouts as the management state's preparation has the game context request them over
// the packed volumes: their trees through the game's resource manager and the dialog group for the
// textures below them, once per context, released with the context.
#include "Core/Utilities/Resources/sh_ResourceManager.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;

class GameContextDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        VFS::Mount(&m_System, VFS::kMountFront);
        VFS::Mount(&m_Game, VFS::kMountFront);
        m_Assets.SetContext(&m_Context, &m_Dispatcher);
        ASSERT_TRUE(m_Assets.Init());
        m_Resources = m_Assets.GetResourceManager();
        // As the management state's preparation registers them.
        m_Resources->LoadDescriptors(Skyhaul::GameContext::kDialogResourceList,
                                     Skyhaul::GameContext::kDialogResourceGroup);
    }
    void TearDown() override
    {
        m_Assets.Shutdown();
        VFS::Unmount(&m_Game);
        VFS::Unmount(&m_System);
        Skyhaul::StateChanger::ResetStates();
    }

    int32_t Requests(const char* name) const
    {
        const Orvane::CResourceBase* resource = m_Resources->GetResource(name);
        return resource ? resource->GetRequestCount() : -1;
    }

    TestSupport::ScopedUserDefaults m_UserDefaults;
    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Game{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
    Orvane::CResourceManager* m_Resources = nullptr;
};

TEST_F(GameContextDialogsTest, TheDialogLayoutsAreRequestedOncePerContextAndReleasedWithIt)
{
    // What the resource manager's trees add to the dialog group's own requests.
    const struct
    {
        const char* name;
        int32_t trees;
    } cases[] = {
        {"Layout2D:GUI.Units.StartScreen", 1},
        {"Layout2D:GUI.Units.ManagementScreen", 1},
        {"Layout2D:GUI.Units.HUD_Menu", 1},
        {"Scene:GUI.HUD.PoorInternetConnection", 1},
        // Below the management screen's layout, each of the five HUD layouts, the options screen's, the
        // sample popup's, the four popups of the dialog manager, the sample unit's and its frame's, the
        // control sample's, the win screen's, the task list's and its help's, the daily quest screen's, the
        // location present's, download's and coming-soon teaser's, the two free-unlock popups', the daily
        // present's, the tournament final-rank popup's, the tournament popup's, the two level info popups',
        // the unlimited-fuel popup's, the location completed screen's, the terms popup's, the name
        // entry's, the rate popup's, the account popup's, the achievements screen's and the profile
        // screen's.
        {"Layout2D:GUI.Skins.Button", 38},
        // Below each of the five HUD layouts, the piggy bank popup's, its win-screen popup's, the win
        // screen's and its reward panel's.
        {"Layout2D:GUI.HUD.Counter", 9},
        {"Texture:GUI.Textures.Blank", 0},
    };
    m_Resources->RequestGroup(Skyhaul::GameContext::kDialogResourceGroup, true, false);
    std::vector<int32_t> group;
    for (const auto& c : cases)
        group.push_back(Requests(c.name));
    m_Resources->ReleaseGroup(Skyhaul::GameContext::kDialogResourceGroup, true, false);
    EXPECT_GT(group.back(), 0) << "the units' texture is held";

    auto context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
    ASSERT_NE(KettleCore::Utilities::ResourceManager::GetInstance(), nullptr);
    // Every preparation of the management state asks again.
    context->RequestDialogResources();
    context->RequestDialogResources();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Requests(cases[i].name), group[i] + cases[i].trees) << cases[i].name;

    context.reset();
    EXPECT_EQ(KettleCore::Utilities::ResourceManager::GetInstance(), nullptr);
    for (const auto& c : cases)
        EXPECT_EQ(Requests(c.name), 0) << c.name;
}
}

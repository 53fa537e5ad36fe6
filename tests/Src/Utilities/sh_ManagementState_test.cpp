/*
 * Checks the separate steps that bring up the management screen: blur shaders and language fonts,
 * resource preparation, the saved language, the UI configuration, and the choice between the first
 * level and the map. The choice is read from two places, the state requested from StateChanger and
 * the events a listening handler collects from the dispatcher. For those events to arrive, the
 * context must be initialised and its event helper joined to the dispatcher first. Much of the
 * state involved is static, such as state ids, game configuration, start location and current
 * language, so the fixtures and table loops set it before use and clear what would leak.
 */
#include "Src/Utilities/sh_ManagementState.h"

#include "Core/Camera/sh_CameraPlanes.h"
#include "Core/Render/Shader/ShaderHelperFixture.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Application/ovApplicationState.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/ResourceTestKind.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/Language.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/GameAssetsRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/SaveSlotFixture.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"
#include "support/TempDir.h"
#include "support/ZFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using KettleCore::Render::ShaderHelperRegistry;
using KettleCore::Render::ShaderInterfaceGaussianBlur;

class ManagementStateBlurTest : public ShaderHelperTest::ShaderFiles
{
};

// Both render-target blurs take the settings' tap offset and the cameras' planes.
TEST_F(ManagementStateBlurTest, TheLoadedRenderTargetBlursTakeTheTapOffsetAndTheCameraPlanes)
{
    ShaderHelperRegistry registry;
    KettleCore::Render::RegisterGameShaderHelpers(registry);
    Orvane::CResourceShader* horizontal = Shader("Shader:Shaders.RTBlur.RTBlur_H", "GaussianBlur");
    Orvane::CResourceShader* vertical = Shader("Shader:Shaders.RTBlur.RTBlur_V", "GaussianBlur");
    Load(*horizontal);
    Load(*vertical);
    // SetUpRenderTargetBlurs is given nothing but the registry, so both shaders must be loaded and
    // reported to it beforehand for their interfaces to be reached.
    registry.OnLoadFinished(horizontal);
    registry.OnLoadFinished(vertical);

    Skyhaul::ManagementState::SetUpRenderTargetBlurs(registry, 0.004f);
    for (Orvane::CResourceShader* resource : {horizontal, vertical}) {
        SCOPED_TRACE(resource->GetName());
        const ShaderInterfaceGaussianBlur* blur = InterfaceOf<ShaderInterfaceGaussianBlur>(*resource);
        ASSERT_NE(blur, nullptr);
        EXPECT_FLOAT_EQ(blur->GetTapOffset(), 0.004f);
        EXPECT_FLOAT_EQ(blur->GetNearPlane(), KettleCore::Camera::kNearPlane);
        EXPECT_FLOAT_EQ(blur->GetFarPlane(), KettleCore::Camera::kFarPlane);
    }
    registry.Clear();
}

// The switcher's slots name only the fonts the manager has: here the Japanese pair and the Korean
// placeholder.
TEST(ManagementStateFontsTest, TheLanguageFontSlotsNameTheFontsThatExist)
{
    namespace Helper = Skyhaul::ResourceHelper;
    using Slot = Helper::LanguageSlot;
    Orvane::CResourceManager resources;
    for (const char* name :
         {"Font:GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.Empty_JP", "Font:GUI.Fonts.Empty_KO"})
        resources.AddResource(name, ResourceTest::MakeResource(name, &resources));
    // A leftover name is planted in a slot whose fonts do not exist, to show that the setup
    // empties such a slot and does not just pass over it.
    Helper::SetActiveFont(Slot::Chinese, "Font:Stale");
    Skyhaul::ManagementState::SetUpLanguageFonts(&resources);
    EXPECT_EQ(Helper::GetResourceManager(), &resources);
    // Each slot has two names, the real font and the placeholder that starts out active. Korean
    // has its placeholder only, so its language name is empty while its active name is filled; a
    // font the manager lacks gives an empty name, not a dangling one.
    const struct
    {
        Slot slot;
        const char* language;
        const char* active;
    } cases[] = {{Slot::Japanese, "Font:GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.Empty_JP"},
                 {Slot::Korean, "", "Font:GUI.Fonts.Empty_KO"},
                 {Slot::Chinese, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.slot));
        EXPECT_EQ(Helper::GetLanguageFontName(c.slot), c.language);
        EXPECT_EQ(Helper::GetActiveFont(c.slot), c.active);
    }
    // The helper keeps the manager's address, as checked above, and this manager is a local about
    // to be destroyed.
    Skyhaul::ManagementState::SetUpLanguageFonts(nullptr);
}
}

namespace ManagementStateTests
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using Skyhaul::GameData;
using Skyhaul::ManagementState;
using Skyhaul::StateChanger;

// The ids differ from one another so that a requested id tells which state was asked for.
constexpr int32_t kManagementId = 1;
constexpr int32_t kMapId = 2;
constexpr int32_t kFlightId = 3;

// Hears every engine event type, and each "UpdateLuaLocationData" with its location.
class HeardEvents : public Orvane::IEventHandler
{
public:
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // The cast gives null for a plain engine event, which then goes to types. A game event
        // with another name goes there too, so types holds everything but the location updates.
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (game && std::string(game->GetName()) == ManagementState::kLocationDataEvent)
            locations.push_back(game->GetArg<int32_t>("LocationNumber"));
        else
            types.push_back(event.GetType());
        return 1;
    }
    // Accepting every type keeps an unexpected event from being filtered out before the test can
    // see it.
    bool AcceptsEvent(uint32_t) override { return true; }

    std::vector<int32_t> locations;
    std::vector<uint32_t> types;
};

// The state over the packed game volume, its context initialised as entering would, with a bus that
// delivers to the test.
class ManagementStateTest : public testing::Test, protected TestSupport::GameAssetsRig
{
protected:
    void SetUp() override
    {
        StateChanger::ResetStates();
        StateChanger::SetManagementStateId(kManagementId);
        StateChanger::SetMapStateId(kMapId);
        StateChanger::SetFlightStateId(kFlightId);
        StateChanger::SetCurrentStateId(kManagementId);
        Skyhaul::StandInLog::Clear();
        GameData::SetGameConfig(m_NoConfig);
        // A fatal failure inside a helper returns from that helper only. The wrapper ends this
        // setup as well, so no state is built over assets that failed to mount.
        ASSERT_NO_FATAL_FAILURE(SetUpAssets(nullptr));
        m_State = std::make_unique<ManagementState>(nullptr, nullptr, 0, nullptr);
        m_AssetDispatcher.AddHandler(&m_Heard, true);
    }
    // The handler leaves first, so nothing sent during the teardown reaches it. The context is
    // fetched while the state still exists, then deleted by the test after the state, which does
    // not delete it itself. The assets go after both.
    void TearDown() override
    {
        m_AssetDispatcher.RemoveHandler(&m_Heard);
        Skyhaul::GameContext* context = m_State->GetGameContext();
        m_State.reset();
        delete context;
        TearDownAssets();
        GameData::SetGameConfig(m_NoConfig);
        ManagementState::SetStartLocation(0);
        // The context's update computes the shared matrices for this test's screen; the next screen
        // computes its own.
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        StateChanger::ResetStates();
        Skyhaul::StandInLog::Clear();
    }

    Skyhaul::GameContext& Context() { return *m_State->GetGameContext(); }
    // The context is initialised before its event helper is used, and the helper then gets this
    // fixture's dispatcher, which is how location events reach m_Heard. It is not part of SetUp
    // because the preparation test runs without it.
    void InitContext()
    {
        Context().Init();
        Context().GetEventHelper()->Init(Skyhaul::EventHelper::kFirstGameId, &m_AssetDispatcher);
    }

    nlohmann::json m_NoConfig;
    TestSupport::ScopedUserDefaults m_UserDefaults;
    HeardEvents m_Heard;
    std::unique_ptr<ManagementState> m_State;
};

// A new player enters location 1's first level when the fuel pays for it; too little fuel or level 2
// unlocked sends the player to the map, which is not asked for again while it is current.
TEST_F(ManagementStateTest, TheStartDecisionEntersLocationOneOnlyForANewPlayerWithTheFuel)
{
    InitContext();
    // The level costs 4 fuel, so the rows with 4 and 3 sit on either side of the limit and show
    // that having exactly the price is enough.
    nlohmann::json config = nlohmann::json::parse(R"({"locations": {"1": {"levels": {
        "1": {"low": 10, "medium": 20, "high": 30, "fuel": 4}}}}})");
    GameData::SetGameConfig(config);
    // In the second row the location event goes out although the fuel falls short and no level is
    // entered. With level 2 unlocked no event is sent at all, and the last row asks for nothing
    // because the map is already current.
    const struct
    {
        const char* name;
        int32_t unlocked;
        int32_t fuel;
        int32_t current;
        bool entered;
        std::vector<int32_t> dispatched;
        int32_t requested;
    } cases[] = {
        {"new player, fuel enough", 1, 4, kManagementId, true, {1}, kFlightId},
        {"new player, too little fuel", 1, 3, kManagementId, false, {1}, kMapId},
        {"level 2 unlocked", 2, 9, kManagementId, false, {}, kMapId},
        {"level 2 unlocked, on the map", 2, 9, kMapId, false, {}, StateChanger::kNoRequest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameData* data = GameData::GetInstance();
        // Each row starts from a fresh player, no location context, no pending request and no
        // heard events. Otherwise the location entered by the first row would still be found by
        // the rows that expect none.
        data->Reset();
        data->UnlockLevelsUpTo(1, c.unlocked);
        data->SetFuel(c.fuel);
        Context().ReleaseLocationContext();
        StateChanger::ClearRequest();
        StateChanger::SetCurrentStateId(c.current);
        m_Heard.locations.clear();

        EXPECT_EQ(ManagementState::EnterStartLocation(1), c.entered);
        EXPECT_EQ(m_Heard.locations, c.dispatched);
        EXPECT_EQ(StateChanger::GetRequestedStateId(), c.requested);
        // The first row leaves 1 in both values, so the zeros in the later rows also show that an
        // earlier start does not stay behind.
        EXPECT_EQ(ManagementState::GetStartLocation(), c.entered ? 1 : 0);
        EXPECT_EQ(ManagementState::GetStartLevel(), c.entered ? 1 : 0);
        const Skyhaul::LocationContext* location = Context().GetLocationContext();
        EXPECT_EQ(location ? location->GetLocationNumber() : 0, c.entered ? 1 : 0);
    }
}

// The decision waits for the first frame with the player data and is made once: a player with level 2
// unlocked goes to the map then, and a later frame asks for nothing.
TEST_F(ManagementStateTest, TheStartDecisionRunsOnceAtTheFirstFrameWithThePlayerData)
{
    InitContext();
    // With level 2 unlocked the answer is the map, which shows up as a plain state request and
    // needs neither fuel nor a level in the configuration.
    GameData::GetInstance()->UnlockLevelsUpTo(1, 2);
    TestSupport::ContentHelperRig content;
    ASSERT_TRUE(content.InstallGameConfig(nlohmann::json::object()));
    Skyhaul::Nimbrel_Helper bridge;
    Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
    // The first update runs without the player data and must leave the decision open, not use it
    // up.
    Skyhaul::Nimbrel_Helper::SetPlayerDataReady(false);
    m_State->Update(0.02f);
    EXPECT_EQ(StateChanger::GetRequestedStateId(), StateChanger::kNoRequest);
    Skyhaul::Nimbrel_Helper::SetPlayerDataReady(true);
    m_State->Update(0.02f);
    EXPECT_EQ(StateChanger::GetRequestedStateId(), kMapId);
    // With the request cleared and the management state still current, a decision made a second
    // time would ask for the map again and be seen.
    StateChanger::ClearRequest();
    m_State->Update(0.02f);
    EXPECT_EQ(StateChanger::GetRequestedStateId(), StateChanger::kNoRequest);
    // The bridge is a local, so the static pointer to it must be cleared before it goes out of
    // scope.
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    Skyhaul::Nimbrel_Helper::ResetAnswers();
    Skyhaul::Application::ResetPauseState();
}

// "EnterManagement" prepares the state again: the shader interfaces and the base lists are not
// registered a second time.
TEST_F(ManagementStateTest, ASecondPreparationRegistersNoShaderInterfaceOrResourceListAgain)
{
    std::vector<std::string> read;
    // The reader notes each file name and reports success without adding a resource, so the order
    // of the lists can be checked without loading their contents.
    m_Resources->SetDescriptorReader(
        [&read](Orvane::CResourceManager&, const char* file, std::vector<Orvane::CResourceBase*>&) {
            read.emplace_back(file);
            return true;
        });
    const auto* loader = dynamic_cast<const Orvane::CResourceShader::CLoader*>(
        m_Resources->FindLoader(Orvane::CResourceShader::kKindName));
    ASSERT_NE(loader, nullptr);
    // Interfaces may already be registered before the state prepares, so the test counts from here
    // and not from zero.
    const size_t before = loader->GetShaderInterfaceCount();
    const std::vector<std::string> lists = {
        "Config/ResourceList_SyncLoad.res", "Config/ResourceList.res",  "Config/ResourceListDialogs.res",
        "Environments/Resources.res",       "GUI/Map/ResourceList.res", "Config/CustomShaders_iOS.res",
        "Config/ResourceList_iOS.res"};
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(entry);
        m_State->Prepare("Management");
        EXPECT_EQ(loader->GetShaderInterfaceCount(), before + 23);
        EXPECT_NE(loader->FindShaderInterface("Primitive"), nullptr);
        // The names are not cleared between the passes. In the second pass the same seven names in
        // the same order therefore mean that no list was read again, just as the count stays at 23
        // more and not 46.
        EXPECT_EQ(read, lists);
        const uint32_t* sync = m_State->GetResourceGroups().Find(ManagementState::kSyncResourceGroup);
        ASSERT_NE(sync, nullptr);
        EXPECT_EQ(*sync, Orvane::GROUP_LOAD_ON_ENTER);
    }
}

class SavedLanguageTest : public LuaScriptsOn<TestSupport::SaveSlotFixture>
{
protected:
    SavedLanguageTest() : LuaScriptsOn("SavedLanguage") {}
    void SetUp() override
    {
        // The base fixture comes first, as the settings are initialised over its save slot. The
        // bus is then joined to the local dispatcher so that a language change is heard.
        LuaScriptsOn::SetUp();
        m_Bus.Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        m_Dispatcher.AddHandler(&m_Heard, true);
        m_Settings.Init();
    }
    void TearDown() override
    {
        m_Dispatcher.RemoveHandler(&m_Heard);
        LuaScriptsOn::TearDown();
    }

    // The dispatcher is declared before the bus that is given its address, so it is destroyed
    // after it.
    Orvane::CEventDispatcher m_Dispatcher;
    Skyhaul::EventHelper m_Bus;
    HeardEvents m_Heard;
    Skyhaul::SavesHelper m_Settings;
};

// The slot was registered in German; the engine runs in American English unless the case says otherwise.
TEST_F(SavedLanguageTest, AChosenSavedLanguageBecomesCurrentAndAnUnchosenOneIsOverwritten)
{
    using namespace Plinth::Language;
    // The saved language wins only if the player chose it; otherwise the engine's current one is
    // written over it. The third row shows that applying a language that is already current sends
    // no event.
    const struct
    {
        const char* name;
        int32_t current;
        bool chosen;
        int32_t currentAfter;
        int32_t savedAfter;
        bool changeEvent;
    } cases[] = {
        {"chosen", LANG_US, true, LANG_DE, LANG_DE, true},
        {"not chosen", LANG_US, false, LANG_US, LANG_US, false},
        {"the same", LANG_DE, true, LANG_DE, LANG_DE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The saved language is set again for each row because the unchosen case overwrites it
        // with the engine's.
        Skyhaul::SavesHelper::SetLanguage(kLanguage);
        Skyhaul::SavesHelper::SetLanguageChosen(c.chosen);
        SetCurrent(c.current);
        // Clearing comes after SetCurrent so that an event caused by the row's own preparation is
        // not counted.
        m_Heard.types.clear();
        ManagementState::ApplySavedLanguage();
        EXPECT_EQ(GetCurrent(), c.currentAfter);
        EXPECT_EQ(Skyhaul::SavesHelper::GetLanguage(), c.savedAfter);
        const std::vector<uint32_t> expected =
            c.changeEvent ? std::vector<uint32_t>{Orvane::EventLanguageChanged} : std::vector<uint32_t>{};
        // The whole list is compared, so a repeated change event or one of another type fails too.
        EXPECT_EQ(m_Heard.types, expected);
    }
}

class UIConfigTest : public testing::Test
{
protected:
    // Mounted at the front, the temporary directory is searched before any other volume. Mount
    // takes the address of a member, so TearDown has to unmount it before the fixture is
    // destroyed.
    void SetUp() override { VFS::Mount(&m_Volume, VFS::kMountFront); }
    void TearDown() override { VFS::Unmount(&m_Volume); }

    TestSupport::TempDir m_Dir;
    // The volume is built from the directory's path, so m_Dir must stay declared above it.
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    Orvane::UI::Manager m_UI;
};

TEST_F(UIConfigTest, TheCompressedFormIsReadWhenThePlainFileDoesNotExist)
{
    // Only the compressed file is written, so finding the Menu unit means that the loader fell
    // back to it, unpacked it and parsed the result.
    m_Dir.WriteFile(
        "Config/UI_Config.xml.z",
        TestSupport::ZFile(R"(<UI><Units><Unit ID="Menu" ResourceID="Layout2D:Menu"/></Units></UI>)"));
    ManagementState::LoadUIConfig(m_UI, nullptr);
    EXPECT_NE(m_UI.GetUnitDescription("Menu"), nullptr);
}

TEST_F(UIConfigTest, NeitherFormStopsTheProgram)
{
    // The statement runs in a child process, so its end does not take the test program down and
    // the volume is still unmounted here. The directory is empty, and the text is matched against
    // what the child wrote to its error output.
    EXPECT_DEATH(ManagementState::LoadUIConfig(m_UI, nullptr), "UI_Config.xml doesn't exist");
}
}
}

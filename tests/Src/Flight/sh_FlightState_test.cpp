// The flight state over a headless game context, the packed game volume and the bridge's stand-in with
// its answers: the build over several updates behind the start screen, the updates a pause or a store
// payment leaves, the return to the map that a player-data update asks for, a viewport change during the
// build, the location's groups and fonts, and what leaving releases.
#include "Src/Flight/sh_FlightState.h"

#include "Core/Camera/sh_CameraController.h"
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Rendering/sh_ContainerRenderObjectLoader.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovAsyncLoader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/Thread.h"
#include "Plinth/ViewCamera.h"
#include "Src/Flight/sh_FlightManager.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/GameAssetsRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Platform/sh_StoreGlue.h"
#include "Src/Render/sh_GraphicsQualityProbe.h"
#include "Src/Render/sh_PlaneRenderManager.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ItemUpgradeDialog.h"
#include "Src/UI/Units/sh_Pause.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"
#include "support/SaveRecordWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <tinyxml2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace FlightStateTests
{
namespace
{
using Skyhaul::FlightState;
using Skyhaul::StateChanger;

constexpr int32_t kManagementStateId = 1;
constexpr int32_t kMapStateId = 2;
constexpr int32_t kFlightStateId = 3;
constexpr float kDt = 0.02f;
// Bounds a wait for a save report that never comes.
constexpr float kSaveWaitSeconds = 20.0f;

constexpr const char* kAnswers = R"({"session": {"open": true}, "playerData": {"coins": 40},
                                     "gameConfig": {}, "termsAccepted": true})";

// Location 6 has a resource list and a layout list that does not parse, and no characters list.
constexpr const char* kLocationSixResources = R"(<Resources>
    <Directory Path="Environments\Location_06\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_06.Config.Flight" FileName="Flight"/>
    </Directory>
</Resources>
)";

class SaveFolderPlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit SaveFolderPlatform(std::string dir) : m_Dir(std::move(dir))
    {
        Plinth::Platform::SetPlatform(this);
    }
    ~SaveFolderPlatform() override { Plinth::Platform::SetPlatform(nullptr); }
    const char* GetSavePath() override { return m_Dir.c_str(); }

private:
    std::string m_Dir;
};

// Counts its updates; the flight state's camera manager updates every controller it holds.
class CountingController : public KettleCore::Camera::CameraController
{
public:
    explicit CountingController(CViewCamera* camera) : CameraController(camera) {}
    void Update(float dt) override
    {
        ++updates;
        lastDt = dt;
    }
    int updates = 0;
    float lastDt = -1.0f;
};

class FlightStateTest : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    void SetUp() override
    {
        StateChanger::ResetStates();
        StateChanger::SetManagementStateId(kManagementStateId);
        StateChanger::SetMapStateId(kMapStateId);
        StateChanger::SetFlightStateId(kFlightStateId);
        StateChanger::SetCurrentStateId(kMapStateId);
        Skyhaul::Application::ResetPauseState();
        Skyhaul::GameplayManager::SetState(0);
        Skyhaul::StandInLog::Clear();
        m_Dir.WriteFile("Environments/Location_06/Resources.res", kLocationSixResources);
        m_Dir.WriteFile("Environments/Location_06/ResourcesLayout.res", "<Resources><Directory");
        m_Dir.WriteFile("Environments/Location_06/Config/Flight.lua", "Flight = {}\n");
        ASSERT_NO_FATAL_FAILURE(SetUpGame());
        // The layouts' shader needs the shader volume and a GL context, which these tests have not: left
        // out, it cannot keep the background loader busy.
        m_Resources->AddSkip("Shader:Shaders.Simple");
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/ResourceListDialogs.res", "ResourcesDialogs"}});

        // The settings record, where the graphics quality's decision is kept, saved in a folder of its own.
        m_Saves.Init();
        m_Saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, TestSupport::SaveOffsets::kRecordSize,
                             new Skyhaul::DataIniter);
        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        // As the management state does before the context's Init: the start screen comes from it.
        tinyxml2::XMLDocument units;
        ASSERT_EQ(Orvane::LoadXmlDocument("Config/UI_Config.xml", units), tinyxml2::XML_SUCCESS);
        m_GameContext->GetUIManager()->LoadUnits(units, m_Resources);
        m_GameContext->Init();
        std::string error;
        m_Bridge = Skyhaul::Nimbrel_Helper::FromAnswers(kAnswers, "A.json", error);
        ASSERT_NE(m_Bridge, nullptr) << error;
        Skyhaul::Nimbrel_Helper::SetInstance(m_Bridge.get());
        m_Bridge->Start();
        m_State = std::make_unique<FlightState>(nullptr, nullptr, m_GameContext.get());
        m_CameraBefore = CViewCamera::GetCurrent();
        CViewCamera::SetCurrent(&m_Camera);
        m_Camera.LookAt(Plinth::V3{0.0f, 0.0f, 5.0f}, Plinth::V3{0.0f, 0.0f, 0.0f},
                        Plinth::V3{0.0f, 0.0f, 1.0f});
    }

    void TearDown() override
    {
        m_State.reset();
        // The tests after these draw through the camera that was current before.
        CViewCamera::SetCurrent(m_CameraBefore);
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        m_Bridge.reset();
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        if (m_GameContext) {
            Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
            if (scripts->IsInFlight()) {
                scripts->ClearFlightObjects();
                scripts->LeaveFlightEnvironment();
                scripts->ResumeGlobalEnvironment();
            }
        }
        m_GameContext.reset();
        EXPECT_TRUE(m_Saves.WaitUntilIdle(kSaveWaitSeconds));
        m_Saves.Shutdown();
        TearDownGame();
        Skyhaul::SetPurchaseInProgress(false);
        Skyhaul::SetDeviceModel(nullptr);
        Skyhaul::GraphicsQualityProbe::ForgetDeviceAnswer();
        Skyhaul::Application::ResetPauseState();
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        StateChanger::ResetStates();
        Skyhaul::GameplayManager::SetState(0);
        Skyhaul::StandInLog::Clear();
    }

    // As the application switches from the map: Prepare, the map's Leave entering the flight's script
    // environment, the groups loaded, then Enter.
    void EnterFlight(int32_t location)
    {
        m_GameContext->GetOrCreateLocationContext(location);
        StateChanger::RequestState(kFlightStateId);
        m_State->Prepare("FlightState");
        m_GameContext->GetScriptManager()->EnterFlightEnvironment();
        StateChanger::ClearRequest();
        for (const auto& group : m_State->GetResourceGroups())
            if (group.value != Orvane::GROUP_LOAD_NONE)
                m_Resources->RequestGroup(group.key.c_str(), true, false);
        // The layouts the flight requests are loaded already, so that its background pass ends at the
        // next update instead of when the loader's thread is done.
        char layouts[32];
        std::snprintf(layouts, sizeof layouts, "Loc%02d_ResourcesLayout", location);
        m_Resources->RequestGroup(layouts, true, false);
        m_Resources->LoadSyncRequested();
        m_State->Enter();
    }

    // Runs the manager's updates until its background pass is complete, waiting between them for the
    // loader to hand something over.
    void FinishLoading()
    {
        for (;;) {
            m_Resources->Update(kDt);
            if (m_Resources->IsLoadingComplete())
                return;
            Plinth::WaitUntil([this] { return m_Resources->GetAsyncLoader()->HasWorkForMainThread(); });
        }
    }

    // One frame as the application runs it, once the background loading and the plane render manager's
    // container loader of the frames before are done: the asset module's update, then the state's.
    void Frame()
    {
        FinishLoading();
        const Skyhaul::PlaneRenderManager* planeRender = m_State->GetPlaneRenderManager();
        if (planeRender && planeRender->GetLoadingState() == Skyhaul::PlaneRenderManager::kLoading)
            Plinth::WaitUntil([planeRender] { return planeRender->GetContainerLoader().IsIdle(); });
        m_State->HandleInput(kDt);
        m_State->Update(kDt);
    }

    // Frames until the start screen is gone, after which the built flight runs its frame.
    void PassStartScreen()
    {
        Skyhaul::DialogManager* dialogs = m_GameContext->GetDialogManager();
        for (int frame = 0; frame < 100 && dialogs->IsStartScreenShown(); ++frame)
            Frame();
        ASSERT_FALSE(dialogs->IsStartScreenShown());
    }

    // Frames until the flight is built, with the player data ready; the frames taken.
    int BuildFlight()
    {
        m_Bridge->Update(0.0f);
        int frames = 0;
        while (!m_State->IsFlightBuilt() && frames < 20) {
            Frame();
            ++frames;
        }
        EXPECT_TRUE(m_State->IsFlightBuilt());
        return frames;
    }

    TestSupport::TempDir m_SaveDir;
    SaveFolderPlatform m_SavePlatform{m_SaveDir.Path()};
    Orvane::CSaveModule m_Saves;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    std::unique_ptr<Skyhaul::Nimbrel_Helper> m_Bridge;
    std::unique_ptr<FlightState> m_State;
    // The engine's camera, which the flight's camera manager starts over.
    CViewCamera m_Camera{CViewCamera::kAspectModeFixed, 1.0f, 0.5f, 40.0f, 1.0f};
    CViewCamera* m_CameraBefore = nullptr;
};

// The start screen alone moves while the background loading runs; then the dialogs are requested, the
// player data awaited, and the four build steps run one an update, the last polled until the scripts
// have their renderers; the session then starts under the name "Flight".
TEST_F(FlightStateTest, TheFlightIsBuiltOneStepAnUpdateAfterTheLoadingTheDialogsAndThePlayerData)
{
    EnterFlight(1);
    Skyhaul::StartScreen* startScreen = m_GameContext->GetDialogManager()->GetStartScreen();
    ASSERT_NE(startScreen, nullptr);
    m_GameContext->GetDialogManager()->ShowStartScreen();
    m_GameContext->GetDialogManager()->Update(kDt);
    BusEvent("SessionStarted").SetArg("Name", "none");

    m_Resources->LoadAsyncRequested();
    Skyhaul::StandInLog::Clear();
    for (int i = 0; i < 500 && !startScreen->IsActive(); ++i)
        m_State->Update(kDt);
    EXPECT_TRUE(startScreen->IsActive()) << "the start screen fades in on the flight's updates";
    EXPECT_FALSE(m_State->AreDialogsRequested());
    EXPECT_FALSE(Skyhaul::StandInLog::Contains("ChallengeManager::Update(0.02)")) << "the context waits";

    Frame();
    EXPECT_TRUE(m_State->AreDialogsRequested());
    EXPECT_TRUE(Skyhaul::StandInLog::Contains("ChallengeManager::Update(0.02)"));
    Frame();
    EXPECT_EQ(m_State->GetFlightManager(), nullptr) << "no player data yet";

    m_Bridge->Update(0.0f);
    ASSERT_TRUE(m_Bridge->IsPlayerDataReady());
    for (int32_t next : {1, 2}) {
        Frame();
        EXPECT_EQ(m_State->GetBuildStep(), next);
    }
    // Step 2 waits for the plane render manager's containers, however long they take.
    for (int frame = 0; frame < 20 && m_State->GetBuildStep() == 2; ++frame)
        Frame();
    EXPECT_EQ(m_State->GetBuildStep(), 3);
    EXPECT_FALSE(m_State->IsFlightBuilt());
    ASSERT_NE(m_State->GetFlightManager(), nullptr);
    EXPECT_EQ(m_GameContext->GetGameplayManager(), m_State->GetGameplayManager());
    EXPECT_FALSE(StateChanger::IsStateReady());
    // Location 1's flight script has its renderers on its third poll.
    Frame();
    Frame();
    EXPECT_FALSE(m_State->IsFlightBuilt());
    Frame();
    EXPECT_TRUE(m_State->IsFlightBuilt());
    EXPECT_EQ(m_State->GetBuildStep(), 0) << "the end of the build resets the state";
    EXPECT_TRUE(StateChanger::IsStateReady());
    EXPECT_STREQ(BusEvent("SessionStarted").GetArg<const char*>("Name"), "Flight");
    // The engine's camera looks from (3, 3, 3) at the origin, y up, and gets its own pose back when the
    // flight is left; the cart camera that location 1's script switched to drives a copy of it.
    KettleCore::Camera::CameraManager* cameras = m_State->GetCameraManager();
    ASSERT_NE(cameras, nullptr);
    const KettleCore::Camera::CameraController* cart =
        cameras->GetCameraController(cameras->GetCartCameraID());
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(CViewCamera::GetCurrent(), cart->GetViewCamera());
    EXPECT_NE(cart->GetViewCamera(), &m_Camera);
    EXPECT_EQ(m_State->GetFlightManager()->GetCameraManager(), cameras);
    const KettleCore::Camera::CameraController* free =
        cameras->GetCameraController(cameras->GetFreeCameraID());
    ASSERT_NE(free, nullptr);
    EXPECT_FLOAT_EQ(free->GetInitialPosition().y, 3.0f)
        << "the free camera starts where the engine's looks from";
    EXPECT_NE(cameras->GetCameraController(cameras->GetFollowingCameraID()), nullptr);
    EXPECT_FLOAT_EQ(m_Camera.GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(m_Camera.GetPosition().y, 3.0f);
    EXPECT_FLOAT_EQ(m_Camera.GetPosition().z, 3.0f);
    EXPECT_NEAR(m_Camera.GetDirection().x, -0.57735f, 1e-4f);
    EXPECT_GT(m_Camera.GetUp().y, 0.5f);
    StateChanger::RequestState(kMapStateId);
    m_State->Leave();
    EXPECT_FLOAT_EQ(m_Camera.GetPosition().z, 5.0f);
    EXPECT_FLOAT_EQ(m_Camera.GetPosition().x, 0.0f);
}

// A pause of the application or a store payment leaves only the server manager's update: its queued
// task runs, and neither the context nor the build moves.
TEST_F(FlightStateTest, AFlightLeftDuringItsBuildStartsTheNextOneFromTheFirstStep)
{
    EnterFlight(1);
    m_Bridge->Update(0.0f);
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(m_State->GetBuildStep(), 2);
    StateChanger::RequestState(kMapStateId);
    m_State->Leave();
    EXPECT_EQ(m_State->GetBuildStep(), 0);

    EnterFlight(1);
    m_Bridge->Update(0.0f);
    for (int frame = 0; frame < 5 && m_State->GetBuildStep() < 2; ++frame)
        Frame();
    EXPECT_EQ(m_State->GetBuildStep(), 2);
    EXPECT_NE(m_GameContext->GetGameplayManager(), nullptr);
    EXPECT_NE(m_State->GetPlaneRenderManager(), nullptr);
}

TEST_F(FlightStateTest, APauseOrAStorePaymentUpdatesOnlyTheServerManager)
{
    const struct
    {
        const char* name;
        bool inactive;
        bool payment;
    } cases[] = {{"paused", true, false}, {"payment", false, true}};
    EnterFlight(1);
    m_Bridge->Update(0.0f);
    Frame();
    ASSERT_TRUE(m_State->AreDialogsRequested());
    ASSERT_EQ(m_State->GetBuildStep(), 0);
    Skyhaul::Application::SetStarted();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Skyhaul::Application::SetInactive(c.inactive);
        Skyhaul::SetPurchaseInProgress(c.payment);
        bool ran = false;
        m_GameContext->GetServerManager()->QueueMainThreadTask([&ran] { ran = true; });
        Skyhaul::StandInLog::Clear();
        const int32_t step = m_State->GetBuildStep();
        Frame();
        EXPECT_TRUE(ran);
        EXPECT_EQ(m_State->GetBuildStep(), step);
        EXPECT_FALSE(Skyhaul::StandInLog::Contains("ChallengeManager::Update(0.02)"));
        Skyhaul::Application::SetInactive(false);
        Skyhaul::SetPurchaseInProgress(false);
        Frame();
        EXPECT_EQ(m_State->GetBuildStep(), step + 1) << "the build goes on once the pause ends";
    }
}

// Player data replaced before the flight is built changes nothing; once built, the next update asks
// for the map and clears the request. No unit is a popup yet, so the hold behind one is not shown.
TEST_F(FlightStateTest, PlayerDataUpdatedReturnsToTheMapOnlyOnceTheFlightIsBuilt)
{
    EnterFlight(1);
    const Skyhaul::Event& updated = BusEvent("PLAYER_DATA_UPDATED");
    EXPECT_EQ(m_State->HandleEvent(updated), 3);
    EXPECT_FALSE(m_State->IsReturnToMapPending());
    BuildFlight();
    EXPECT_FALSE(m_State->IsReturnToMapPending());
    EXPECT_EQ(StateChanger::GetRequestedStateId(), StateChanger::kNoRequest);

    EXPECT_EQ(m_State->HandleEvent(updated), 3);
    EXPECT_TRUE(m_State->IsReturnToMapPending());
    Frame();
    EXPECT_FALSE(m_State->IsReturnToMapPending());
    EXPECT_EQ(StateChanger::GetRequestedStateId(), kMapStateId);
}

// A viewport change during the build updates the camera manager, once it exists, with no time passed.
TEST_F(FlightStateTest, AViewportChangeDuringTheBuildUpdatesTheCameraManagerWithNoTime)
{
    EnterFlight(1);
    const Orvane::CEvent viewport(Orvane::EventViewportChanged);
    EXPECT_EQ(m_State->HandleEvent(viewport), 3) << "nothing to update before the first step";
    m_Bridge->Update(0.0f);
    Frame();
    Frame();
    KettleCore::Camera::CameraManager* cameras = m_State->GetCameraManager();
    ASSERT_NE(cameras, nullptr);
    ASSERT_FALSE(m_State->IsFlightBuilt());
    CountingController counting(CViewCamera::GetCurrent());
    const int32_t id = cameras->AddCamera(CViewCamera::GetCurrent(), &counting);
    EXPECT_EQ(m_State->HandleEvent(viewport), 3);
    EXPECT_EQ(counting.updates, 1);
    EXPECT_EQ(counting.lastDt, 0.0f);
    cameras->RemoveCamera(id);
}

// Build step 2 waits, however many updates the containers take, until the flight script accepts the
// plane render manager's containers; until then every update, and a viewport change with no time
// passed, asks the script again.
TEST_F(FlightStateTest, BuildStepTwoWaitsUntilTheScriptAcceptsThePlaneRenderManagersContainers)
{
    EnterFlight(1);
    m_Bridge->Update(0.0f);
    Frame();
    Frame();
    ASSERT_EQ(m_State->GetBuildStep(), 1);
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    const auto asked = [l] {
        lua_getglobal(l, "asked");
        const auto count = static_cast<int>(lua_tointeger(l, -1));
        lua_pop(l, 1);
        return count;
    };
    ASSERT_EQ(luaL_dostring(l, "accept, asked = false, 0\n"
                               "function Flight:FinishLoadContainerRenderObjects()\n"
                               "    asked = asked + 1\n"
                               "    return accept\n"
                               "end"),
              LUA_OK);
    Skyhaul::PlaneRenderManager* manager = m_State->GetPlaneRenderManager();
    ASSERT_NE(manager, nullptr);
    for (int frame = 0; frame < 50 && asked() < 3; ++frame) {
        Frame();
        EXPECT_EQ(m_State->GetBuildStep(), 2);
    }
    EXPECT_EQ(asked(), 3);
    EXPECT_NE(manager->GetLoadingState(), Skyhaul::PlaneRenderManager::kAccepted);

    EXPECT_EQ(m_State->HandleEvent(Orvane::CEvent(Orvane::EventViewportChanged)), 3);
    EXPECT_EQ(asked(), 4) << "the viewport change updates the manager";
    ASSERT_EQ(luaL_dostring(l, "accept = true"), LUA_OK);
    Frame();
    EXPECT_EQ(m_State->GetBuildStep(), 2) << "accepted after this update's step";
    EXPECT_EQ(manager->GetLoadingState(), Skyhaul::PlaneRenderManager::kAccepted);
    Frame();
    EXPECT_EQ(m_State->GetBuildStep(), 3);
}

// Prepare enters the location's groups and the common ones with their modes, one entry per name
// whatever its case, and the characters' group of a location without its list too; the layout list
// that does not parse is skipped with a message. Without a name it does nothing.
TEST_F(FlightStateTest, PrepareEntersTheGroupsWithTheirModesWhateverTheCaseAndWithoutACharactersList)
{
    TestSupport::LogCapture log;
    m_GameContext->GetOrCreateLocationContext(6);
    m_State->Prepare(nullptr);
    EXPECT_EQ(m_State->GetResourceGroups().Size(), 0u) << "a switch without a name prepares nothing";
    m_State->Prepare("FlightState");
    EXPECT_TRUE(m_Resources->HasGroup("Loc06_Resources"));
    EXPECT_FALSE(m_Resources->HasGroup("Loc06_ResourcesCharacters"));
    EXPECT_TRUE(m_Resources->HasGroup("LocationModels"));
    EXPECT_NE(log.Text().find("Location_06/ResourcesLayout.res"), std::string::npos) << log.Text();

    Orvane::CNameTable<uint32_t>& groups = m_State->GetResourceGroups();
    const size_t entries = groups.Size();
    const struct
    {
        const char* name;
        uint32_t mode;
    } modes[] = {{"Loc06_Resources", 2}, {"loc06_rESOURCEScharacters", 2},
                 {"RESOURCES", 2},       {"environmentresources", 2},
                 {"CustomShaders", 1},   {"resourcessync", 1},
                 {"Resources_iOS", 2}};
    for (const auto& c : modes) {
        SCOPED_TRACE(c.name);
        const uint32_t* mode = groups.Find(c.name);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(*mode, c.mode);
    }
    EXPECT_EQ(groups.Find("Loc06_ResourcesLayout"), nullptr);
    // Set again in another case, a group keeps its one entry.
    m_State->SetResourceGroup("resources", Orvane::GROUP_LOAD_ON_ENTER);
    m_State->SetResourceGroup("ResourcesSYNC", Orvane::GROUP_LOAD_IN_BACKGROUND);
    EXPECT_EQ(groups.Size(), entries);
    EXPECT_EQ(*groups.Find("Resources"), Orvane::GROUP_LOAD_ON_ENTER);
    EXPECT_EQ(*groups.Find("ResourcesSync"), Orvane::GROUP_LOAD_IN_BACKGROUND);
}

// The location's fonts take the placeholders' places while the flight runs: each placeholder keeps the
// name the resource manager knows it by, and leaving exchanges them back.
TEST_F(FlightStateTest, TheLocationFontsStandInForThePlaceholdersUntilTheFlightIsLeft)
{
    Skyhaul::ResourceHelper::SetResourceManager(m_Resources);
    const struct
    {
        const char* font;
        const char* placeholder;
        Skyhaul::ResourceHelper::LanguageSlot slot;
    } pairs[] = {{"Font:Environments.Location_01.GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.Empty_JP",
                  Skyhaul::ResourceHelper::LanguageSlot::Japanese},
                 {"Font:Environments.Location_01.GUI.Fonts.Yuanti_ZH", "Font:GUI.Fonts.Empty_ZH-HANS",
                  Skyhaul::ResourceHelper::LanguageSlot::Chinese},
                 {"Font:Environments.Location_01.GUI.Fonts.NanumGothicBold_KO", "Font:GUI.Fonts.Empty_KO",
                  Skyhaul::ResourceHelper::LanguageSlot::Korean}};
    m_Resources->LoadDescriptors("Environments/Location_01/Resources.res", "Loc01_Resources");
    std::vector<std::string> fontPaths;
    std::vector<std::string> placeholderPaths;
    for (const auto& pair : pairs) {
        auto* font = m_Resources->GetResource<Orvane::CResourceFont>(pair.font);
        auto* placeholder = m_Resources->GetResource<Orvane::CResourceFont>(pair.placeholder);
        ASSERT_NE(font, nullptr) << pair.font;
        ASSERT_NE(placeholder, nullptr) << pair.placeholder;
        fontPaths.emplace_back(font->GetPath().CStr());
        placeholderPaths.emplace_back(placeholder->GetPath().CStr());
        ASSERT_NE(fontPaths.back(), placeholderPaths.back());
    }

    EnterFlight(1);
    EXPECT_TRUE(Skyhaul::ResourceHelper::AreLocationFontsActive());
    for (size_t i = 0; i < std::size(pairs); ++i) {
        SCOPED_TRACE(pairs[i].placeholder);
        const auto* placeholder = m_Resources->GetResource<Orvane::CResourceFont>(pairs[i].placeholder);
        const auto* font = m_Resources->GetResource<Orvane::CResourceFont>(pairs[i].font);
        EXPECT_STREQ(placeholder->GetName(), pairs[i].placeholder);
        EXPECT_STREQ(font->GetName(), pairs[i].font);
        EXPECT_EQ(placeholder->GetPath().CStr(), fontPaths[i]);
        EXPECT_EQ(Skyhaul::ResourceHelper::GetActiveFont(pairs[i].slot), pairs[i].font);
    }

    StateChanger::RequestState(kMapStateId);
    m_State->Leave();
    EXPECT_FALSE(Skyhaul::ResourceHelper::AreLocationFontsActive());
    m_Resources->LoadDescriptors("Environments/Location_01/Resources.res", "Loc01_Resources");
    for (size_t i = 0; i < std::size(pairs); ++i) {
        SCOPED_TRACE(pairs[i].placeholder);
        const auto* placeholder = m_Resources->GetResource<Orvane::CResourceFont>(pairs[i].placeholder);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_STREQ(placeholder->GetName(), pairs[i].placeholder);
        EXPECT_EQ(placeholder->GetPath().CStr(), placeholderPaths[i]);
        const auto* font = m_Resources->GetResource<Orvane::CResourceFont>(pairs[i].font);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetPath().CStr(), fontPaths[i]);
    }
}

// Leaving releases and deletes the location's groups, unregisters the flight's actions, ends the session
// and restarts the scripts only when the map is next.
TEST_F(FlightStateTest, LeavingReleasesTheLocationAndRestartsTheScriptsOnlyForTheMap)
{
    const struct
    {
        const char* name;
        int32_t next;
        bool restarted;
    } cases[] = {{"to the map", kMapStateId, true}, {"to the management", kManagementStateId, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterFlight(1);
        EXPECT_GE(BuildFlight(), 5) << "the dialogs' request, then one step an update";
        Orvane::UI::Registry* registry = m_GameContext->GetUIManager()->GetRegistry();
        for (const char* action : FlightState::kActions)
            EXPECT_NE(registry->FindAction(action), nullptr) << action;
        EXPECT_TRUE(m_Resources->HasGroup("Loc01_Resources"));
        EXPECT_TRUE(m_Resources->IsGroupRequested("Loc01_Resources"));
        BusEvent("SessionStopped").SetArg("Name", "none");

        StateChanger::RequestState(c.next);
        m_State->Leave();
        for (const char* group :
             {"Loc01_Resources", "Loc01_ResourcesCharacters", "Loc01_ResourcesLayout", "LocationModels"})
            EXPECT_FALSE(m_Resources->HasGroup(group)) << group;
        EXPECT_EQ(*m_State->GetResourceGroups().Find("Loc01_Resources"), Orvane::GROUP_LOAD_NONE);
        for (const char* action : FlightState::kActions)
            EXPECT_EQ(registry->FindAction(action), nullptr) << action;
        EXPECT_STREQ(BusEvent("SessionStopped").GetArg<const char*>("Name"), "Flight");
        EXPECT_EQ(m_GameContext->GetGameplayManager(), nullptr);
        EXPECT_EQ(m_State->GetFlightManager(), nullptr);
        EXPECT_FALSE(m_State->IsFlightBuilt());
        EXPECT_EQ(StateChanger::GetRequestedStateId(), StateChanger::kNoRequest);
        Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
        EXPECT_EQ(scripts->IsInFlight(), !c.restarted);
        if (scripts->IsInFlight()) {
            scripts->ClearFlightObjects();
            scripts->LeaveFlightEnvironment();
            scripts->ResumeGlobalEnvironment();
        }
    }
}

// Location 1's souvenir scripts are bound once the flight has loaded, the pause screen builds its
// souvenir panels from the same helper, and leaving forgets them.
TEST_F(FlightStateTest, TheSouvenirHelperIsBoundForThePauseAndItemScreensAndClearedOnLeave)
{
    EnterFlight(1);
    BuildFlight();
    Skyhaul::SouvenirHelper* souvenirs = m_State->GetSouvenirHelper();
    EXPECT_EQ(souvenirs->GetSouvenirNames(), (Skyhaul::SouvenirHelper::NameMap{{7, "PostcardSpawner"}}));
    EXPECT_EQ(souvenirs->GetUnlockLevel("PostcardSpawner"), 3);
    auto* pause = dynamic_cast<Skyhaul::Pause*>(m_GameContext->GetDialogManager()->FindUnit("PauseLoc01"));
    ASSERT_NE(pause, nullptr);
    if (!pause->GetLayout())
        pause->CreateLayout();
    EXPECT_NE(pause->GetControl("PostcardSpawner-refill"), nullptr);
    auto* items =
        dynamic_cast<Skyhaul::ItemUpgradeDialog*>(m_GameContext->GetDialogManager()->FindUnit("ItemUpgrade"));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetSouvenirHelper(), souvenirs);

    StateChanger::RequestState(kMapStateId);
    m_State->Leave();
    EXPECT_TRUE(souvenirs->GetSouvenirNames().empty());
}

// Only frames of a running level that no unit holds count; the eleventh starts the probe, which decides
// 75 updates later and is not started again.
TEST_F(FlightStateTest, TheQualityProbeStartsOnTheEleventhFrameOfARunningLevelNotHeldByAUnit)
{
    Skyhaul::SavesHelper::SetQualityProbeDone(false);
    ASSERT_FALSE(Skyhaul::SavesHelper::IsQualityProbeDone());
    EnterFlight(1);
    BuildFlight();
    const Skyhaul::GraphicsQualityProbe* probe = m_State->GetQualityProbe();
    ASSERT_NE(probe, nullptr);
    PassStartScreen();
    const struct
    {
        uint32_t state;
        bool counts;
    } frames[] = {{0x0, false}, {0x1, true},         {0x1 | 0x4, false}, {0x1 | 0x4 | 0x10, true},
                  {0x2, false}, {0x4 | 0x10, false}, {0x1 | 0x10, true}};
    int counted = 0;
    for (int i = 0; counted < 10; ++i) {
        const auto& frame = frames[i % std::size(frames)];
        SCOPED_TRACE(frame.state);
        Skyhaul::GameplayManager::SetState(frame.state);
        Frame();
        counted += frame.counts ? 1 : 0;
        ASSERT_FALSE(probe->IsRunning()) << "after " << counted << " qualifying frames";
    }
    Skyhaul::GameplayManager::SetState(0x1 | 0x4);
    Frame();
    EXPECT_FALSE(probe->IsRunning());
    Skyhaul::GameplayManager::SetState(0x1);
    Frame();
    EXPECT_TRUE(probe->IsRunning()) << "the eleventh";

    for (int update = 1; update < 75; ++update)
        Frame();
    EXPECT_TRUE(probe->IsRunning());
    Frame();
    EXPECT_FALSE(probe->IsRunning());
    EXPECT_TRUE(Skyhaul::SavesHelper::IsQualityProbeDone());
    EXPECT_TRUE(m_GameContext->GetSavesHelper()->IsDirty()) << "saved with the next update";
    for (int update = 0; update < 12; ++update)
        Frame();
    EXPECT_FALSE(probe->IsRunning()) << "a decided quality is not measured again";
}

// An old model, whatever its case, or a quality decided in an earlier run never starts the probe.
TEST_F(FlightStateTest, TheQualityProbeNeverStartsOnAnOldModelOrOnceDecided)
{
    const struct
    {
        const char* name;
        const char* model;
        bool decided;
    } cases[] = {{"old model", "IPHONE6,2", false}, {"decided", nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Skyhaul::GraphicsQualityProbe::ForgetDeviceAnswer();
        Skyhaul::SetDeviceModel(c.model);
        Skyhaul::SavesHelper::SetQualityProbeDone(c.decided);
        ASSERT_EQ(Skyhaul::SavesHelper::IsQualityProbeDone(), c.decided);
        EnterFlight(1);
        BuildFlight();
        PassStartScreen();
        Skyhaul::GameplayManager::SetState(0x1);
        for (int update = 0; update < 30; ++update) {
            Frame();
            ASSERT_FALSE(m_State->GetQualityProbe()->IsRunning()) << update;
        }
        EXPECT_EQ(Skyhaul::SavesHelper::IsQualityProbeDone(), c.decided);
        Skyhaul::GameplayManager::SetState(0);
        StateChanger::RequestState(kMapStateId);
        m_State->Leave();
        Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
        if (scripts->IsInFlight()) {
            scripts->ClearFlightObjects();
            scripts->LeaveFlightEnvironment();
            scripts->ResumeGlobalEnvironment();
        }
    }
}

// Location 1's script asks for the cart's marker, which goes with the flight; a "RenderCartDummy" that
// is not true when the build reads it at its last step gives none.
TEST_F(FlightStateTest, TheCartMarkerIsMadeOnlyWhenTheScriptsAskForIt)
{
    const struct
    {
        const char* name;
        const char* change;
        bool made;
    } cases[] = {{"the script's true", "", true},
                 {"false", "system.RenderCartDummy = false", false},
                 {"not a boolean", "system.RenderCartDummy = 1", false},
                 {"no system table", "system = nil", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterFlight(1);
        m_Bridge->Update(0.0f);
        for (int frame = 0; frame < 20 && m_State->GetBuildStep() != 3; ++frame)
            Frame();
        ASSERT_EQ(m_State->GetBuildStep(), 3);
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        lua_getglobal(l, "system");
        const int saved = luaL_ref(l, LUA_REGISTRYINDEX);
        ASSERT_EQ(luaL_dostring(l, c.change), LUA_OK);
        BuildFlight();
        EXPECT_EQ(m_State->GetCartRenderer() != nullptr, c.made);
        lua_rawgeti(l, LUA_REGISTRYINDEX, saved);
        lua_setglobal(l, "system");
        luaL_unref(l, LUA_REGISTRYINDEX, saved);
        StateChanger::RequestState(kManagementStateId);
        m_State->Leave();
        EXPECT_EQ(m_State->GetCartRenderer(), nullptr) << "gone with the flight";
        Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
        if (scripts->IsInFlight()) {
            scripts->ClearFlightObjects();
            scripts->LeaveFlightEnvironment();
            scripts->ResumeGlobalEnvironment();
        }
    }
}
}
}

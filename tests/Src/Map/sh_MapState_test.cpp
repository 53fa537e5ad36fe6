// The map state over a headless game context, the packed game volume, a scene without GL and the
// bridge's stand-in with its answers: the entry behind the start screen while the resources load, the
// build once the player data is ready, the configuration read once, the deep links, the account
// reminder, the touches during a video ad, the quick start of a new player, and what leaving and quitting
// release.
#include "Src/Map/sh_MapState.h"

#include "Core/Render/sh_RenderDataNode.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovAsyncLoader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/Thread.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/GameAssetsRig.h"
#include "Src/Map/sh_ZoomRenderer.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_MapBasicUnit.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"
#include "support/MemoryPlatform.h"
#include "support/SaveRecordWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MapStateTests
{
namespace
{
using Skyhaul::MapState;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::StandInLog;
using Skyhaul::StateChanger;

constexpr int32_t kManagementStateId = 1;
constexpr int32_t kMapStateId = 2;
constexpr int32_t kFlightStateId = 3;
constexpr float kDt = 0.02f;
constexpr float kSaveWaitSeconds = 20.0f;
constexpr const char* kSceneGroup = "MapStateUnderTest";
// 2023-11-14 22:13:20 UTC.
constexpr uint32_t kServerSeconds = 1700000000u;
constexpr int32_t kMapTutorial = 1;

// Level 1's fuel is 4; the player has 9 and level 2 of location 1 unlocked, so nobody is sent into a
// level unless a test makes a new player of them.
constexpr const char* kAnswers = R"({"session": {"open": true},
    "playerData": {"coins": 40, "fuel": 9, "locScore": {"1": {"1": -1, "2": -1}}},
    "gameConfig": {"locations": {"1": {"levels": {"1": {"low": 10, "medium": 20, "high": 30, "fuel": 4}}}}},
    "termsAccepted": true})";

// Units the deep links open that the game's data does not declare.
constexpr const char* kLinkUnits = R"(<UIConfig><Units>
    <Unit ID="Shop" ResourceID="Layout2D:GUI.Units.PopupSample" Class="Shop"/>
    <Unit ID="OilRig_1" ResourceID="Layout2D:GUI.Units.PopupSample" Class="Base"/>
    <Unit ID="OilRig_2" ResourceID="Layout2D:GUI.Units.PopupSample" Class="Base"/>
    <Unit ID="Popup_HarbrookID" ResourceID="Layout2D:GUI.Units.PopupSample" Class="Base" Popup="true"/>
    <Unit ID="InputProbe" ResourceID="Layout2D:GUI.Units.PopupSample" Class="MapStateInputProbe"/>
</Units></UIConfig>)";

class SaveFolderPlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit SaveFolderPlatform(std::string dir) : m_Dir(std::move(dir))
    {
        Plinth::Platform::SetPlatform(this);
    }
    ~SaveFolderPlatform() override { Plinth::Platform::SetPlatform(nullptr); }
    const char* GetSavePath() override { return m_Dir.c_str(); }
    void OpenLink(const char* url) override { links.emplace_back(url ? url : ""); }

    std::vector<std::string> links;

private:
    std::string m_Dir;
};

// What the state asks the application for.
class RequestRecorder : public Orvane::CAppEventHandler<Orvane::CApplicationEvent>
{
public:
    void HandleEvent(const Orvane::CApplicationEvent& event) override { types.push_back(event.type); }
    std::vector<uint32_t> types;
};

// Counts the input the dialog units are handed.
class InputProbe : public Skyhaul::BaseUnit
{
public:
    bool ProcessInput(Orvane::CMappedInput& input) override
    {
        ++g_Inputs;
        return BaseUnit::ProcessInput(input);
    }
    static int g_Inputs;
};
int InputProbe::g_Inputs = 0;

class MapStateTest : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    void SetUp() override
    {
        StateChanger::ResetStates();
        StateChanger::SetManagementStateId(kManagementStateId);
        StateChanger::SetMapStateId(kMapStateId);
        StateChanger::SetFlightStateId(kFlightStateId);
        StateChanger::SetCurrentStateId(kManagementStateId);
        Skyhaul::Application::ResetPauseState();
        MapState::ResetProcessState();
        StandInLog::Clear();
        ASSERT_NO_FATAL_FAILURE(SetUpGame());
        m_Resources->AddSkip("Shader:Shaders.Simple");
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/ResourceListDialogs.res", "ResourcesDialogs"}});
        m_Resources->LoadDescriptors("GUI/Map/ResourceList.res", MapState::kMapResourceGroup);
        Skyhaul::ResourceHelper::SetResourceManager(m_Resources);

        m_Saves.Init();
        m_Saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, TestSupport::SaveOffsets::kRecordSize,
                             new Skyhaul::DataIniter);
        m_Render = std::make_unique<Orvane::CRenderModule>();
        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
        ui->GetRegistry()->RegisterUnitFactory(
            "MapStateInputProbe", new Orvane::GenericTypedFactory<Orvane::UI::Unit, InputProbe>());
        for (const char* text : {static_cast<const char*>(nullptr), kLinkUnits}) {
            tinyxml2::XMLDocument units;
            if (text)
                ASSERT_EQ(units.Parse(text), tinyxml2::XML_SUCCESS);
            else
                ASSERT_EQ(Orvane::LoadXmlDocument("Config/UI_Config.xml", units), tinyxml2::XML_SUCCESS);
            ui->LoadUnits(units, m_Resources);
        }
        m_GameContext->Init();
        ASSERT_NO_FATAL_FAILURE(StartBridge(kAnswers));
        m_State = std::make_unique<MapState>(nullptr, nullptr, m_GameContext.get());
        m_State->SetRequestReceiver(&m_Requests);
        InputProbe::g_Inputs = 0;
        m_Cache = std::make_unique<Nimbrel::Utils::Utils>(nullptr, m_CachePlatform);
    }

    void TearDown() override
    {
        if (m_InScene)
            LeaveMap();
        m_State.reset();
        m_Cache.reset();
        Nimbrel_Helper::SetInstance(nullptr);
        m_Bridge.reset();
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        m_GameContext.reset();
        m_Render.reset();
        EXPECT_TRUE(m_Saves.WaitUntilIdle(kSaveWaitSeconds));
        m_Saves.Shutdown();
        TearDownGame();
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
        Skyhaul::Application::ResetPauseState();
        Nimbrel_Helper::ResetAnswers();
        MapState::ResetProcessState();
        StateChanger::ResetStates();
        StandInLog::Clear();
    }

    void StartBridge(const char* answers)
    {
        std::string error;
        m_Bridge = Nimbrel_Helper::FromAnswers(answers, "A.json", error);
        ASSERT_NE(m_Bridge, nullptr) << error;
        Nimbrel_Helper::SetInstance(m_Bridge.get());
        m_Bridge->Start();
        Nimbrel_Helper::SetServerTime(kServerSeconds);
    }

    Orvane::CSceneManager& Scene() const { return *m_Render->GetSceneManager(); }
    Skyhaul::DialogManager& Dialogs() const { return *m_GameContext->GetDialogManager(); }

    // As the application switches to the map: Prepare, the groups requested (those loaded on entry at
    // once, the others in the background unless sync), the state's scene group, then Enter.
    void EnterMap(bool sync = true)
    {
        m_State->Prepare("MapState");
        for (const auto& group : m_State->GetResourceGroups())
            if (group.value != Orvane::GROUP_LOAD_NONE && m_Resources->HasGroup(group.key.c_str()))
                m_Resources->RequestGroup(group.key.c_str(), true, false);
        if (sync)
            m_Resources->LoadSyncRequested();
        else
            m_Resources->LoadAsyncRequested();
        Scene().CreateGroup(kSceneGroup);
        Scene().SetActiveGroup(kSceneGroup);
        m_InScene = true;
        m_State->Enter();
    }

    // As the application leaves the state: Leave, then the state's scene group goes.
    void LeaveMap()
    {
        m_State->Leave();
        Scene().DestroyGroup(kSceneGroup);
        m_InScene = false;
    }

    void FinishLoading()
    {
        for (;;) {
            m_Resources->Update(kDt);
            if (m_Resources->IsLoadingComplete())
                return;
            Plinth::WaitUntil([this] { return m_Resources->GetAsyncLoader()->HasWorkForMainThread(); });
        }
    }

    void Frame()
    {
        FinishLoading();
        m_State->HandleInput(kDt);
        m_State->Update(kDt);
    }

    // Frames until the map is built, the player data reported ready.
    void BuildMap()
    {
        m_Bridge->Update(0.0f);
        for (int frame = 0; frame < 10 && !m_State->IsBuilt(); ++frame)
            Frame();
        ASSERT_TRUE(m_State->IsBuilt());
    }

    void PassStartScreen()
    {
        for (int frame = 0; frame < 200 && Dialogs().IsStartScreenShown(); ++frame)
            Frame();
        ASSERT_FALSE(Dialogs().IsStartScreenShown());
    }

    // The map's first tutorial, which starts with the map's tutorials and holds the links and the
    // reminder while it runs, done as for a returning player.
    void CompleteMapTutorial() { Skyhaul::TutorialManager::GetInstance()->AddCompleted(kMapTutorial); }

    // Entered, built and past the start screen, with the account reminder kept quiet.
    void RunMap()
    {
        Nimbrel_Helper::SetLoggedIn(MapState::kAccountProvider, true);
        CompleteMapTutorial();
        EnterMap();
        ASSERT_NO_FATAL_FAILURE(BuildMap());
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
    }

    std::string TopUnit() const
    {
        const char* top = Dialogs().GetTopUnitId();
        return top ? top : "";
    }

    std::vector<std::string> LayerNames() const
    {
        std::vector<std::string> names;
        for (const CString& name : Scene().GetLayerNames())
            names.emplace_back(name.CStr());
        return names;
    }

    static size_t IndexOf(const std::vector<std::string>& names, const char* name)
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return i;
        ADD_FAILURE() << "no layer " << name;
        return names.size();
    }

    static bool IsGarbageCollectorRunning()
    {
        return lua_gc(Orvane::LuaState::GetCurrent()->m_Interpreter, LUA_GCISRUNNING, 0) != 0;
    }

    TestSupport::TempDir m_SaveDir;
    SaveFolderPlatform m_Platform{m_SaveDir.Path()};
    Orvane::CSaveModule m_Saves;
    std::unique_ptr<Orvane::CRenderModule> m_Render;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    std::unique_ptr<Nimbrel_Helper> m_Bridge;
    std::unique_ptr<MapState> m_State;
    RequestRecorder m_Requests;
    bool m_InScene = false;
    // The cached strings the reminder keeps its day in.
    TestSupport::MemoryPlatform m_CachePlatform;
    std::unique_ptr<Nimbrel::Utils::Utils> m_Cache;
};

// While the background loading runs only the start screen moves; the first frame after it requests the
// dialog layouts, and the map unit comes only once the player data is ready. The build makes the
// session's units and the one map unit "Map" over the zoom renderer, shows the HUD's map mode, starts the
// session "Map", stops the Lua collector and lets the start screen go.
TEST_F(MapStateTest, TheMapIsBuiltBehindTheStartScreenOnlyOnceLoadedAndThePlayerDataIsReady)
{
    Nimbrel_Helper::SetPlayerDataReady(false);
    EnterMap(false);
    Skyhaul::StartScreen* startScreen = Dialogs().GetStartScreen();
    ASSERT_NE(startScreen, nullptr);
    Dialogs().ShowStartScreen();
    Dialogs().Update(kDt);
    BusEvent("SessionStarted").SetArg("Name", "none");
    StandInLog::Clear();
    for (int i = 0; i < 500 && !startScreen->IsActive(); ++i)
        m_State->Update(kDt);
    EXPECT_TRUE(startScreen->IsActive()) << "the start screen fades in on the map's updates";
    EXPECT_FALSE(m_State->AreResourcesRequested());
    EXPECT_FALSE(StandInLog::Contains("ChallengeManager::Update(0.02)")) << "the context waits";

    Frame();
    EXPECT_TRUE(m_State->AreResourcesRequested());
    EXPECT_TRUE(StandInLog::Contains("ChallengeManager::Update(0.02)"));
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(m_State->GetMapUnit(), nullptr) << "no player data yet";
    EXPECT_FALSE(StateChanger::IsStateReady());

    Nimbrel_Helper::SetPlayerDataReady(true);
    m_Bridge->Update(0.0f);
    Frame();
    ASSERT_TRUE(m_State->IsBuilt());
    const Skyhaul::MapBasicUnit* unit = m_State->GetMapUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_STREQ(unit->GetName(), Skyhaul::MapBasicUnit::kUnitId);
    EXPECT_EQ(unit->GetZoomRenderer(), Skyhaul::ZoomRenderer::GetInstance());
    Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
    EXPECT_EQ(ui->FindUnit("Map"), nullptr) << "the state's unit is the only one";
    EXPECT_NE(ui->FindUnit("UnitSample"), nullptr) << "the session's units";
    EXPECT_TRUE(StandInLog::Contains("DialogManager::RestoreUnitOrder()"));
    EXPECT_GT(Skyhaul::ZoomRenderer::GetInstance()->GetColumns(), 0) << "the configuration is read";
    EXPECT_TRUE(Skyhaul::ZoomRenderer::GetInstance()->IsRegisteredAsEventHandler());
    EXPECT_EQ(Dialogs().GetHudHelper()->GetCurrentMode(), Skyhaul::HudHelper::kModeMap);
    EXPECT_STREQ(BusEvent("SessionStarted").GetArg<const char*>("Name"), "Map");
    EXPECT_TRUE(StateChanger::IsStateReady());
    EXPECT_FALSE(IsGarbageCollectorRunning());
    ASSERT_NO_FATAL_FAILURE(PassStartScreen());
}

// Prepare lists the state's groups with their modes; a switch without a name prepares nothing.
TEST_F(MapStateTest, PrepareListsTheFiveGroupsWithTheirLoadModes)
{
    m_State->Prepare(nullptr);
    EXPECT_EQ(m_State->GetResourceGroups().Size(), 0u);
    m_State->Prepare("MapState");
    const struct
    {
        const char* name;
        uint32_t mode;
    } groups[] = {{"CustomShaders", 1},
                  {"MapResouceList", 2},
                  {"Resources", 2},
                  {"ResourcesSync", 1},
                  {"Resources_iOS", 2}};
    EXPECT_EQ(m_State->GetResourceGroups().Size(), std::size(groups));
    for (const auto& group : groups) {
        SCOPED_TRACE(group.name);
        const uint32_t* mode = m_State->GetResourceGroups().Find(group.name);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(*mode, group.mode);
    }
}

// The map lies under the default layer, the units' layer over it; the map's node draws the zoom renderer
// and the tutorial's map nodes sit on the tutorial layer.
TEST_F(MapStateTest, EnteringPutsTheMapUnderTheDefaultLayerAndTheUnitsOverTheMap)
{
    EnterMap();
    const std::vector<std::string> layers = LayerNames();
    EXPECT_LT(IndexOf(layers, MapState::kMapLayer), IndexOf(layers, "Default"));
    EXPECT_GT(IndexOf(layers, MapState::kNavigationLayer), IndexOf(layers, MapState::kMapLayer));
    const std::vector<Orvane::ISceneNode*> map = Scene().GetLayerNodes(MapState::kMapLayer);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.front(), m_State->GetMapRenderNode());
    EXPECT_STREQ(map.front()->GetName().CStr(), MapState::kMapRenderNode);
    const std::vector<Orvane::ISceneNode*> units = Scene().GetLayerNodes(MapState::kNavigationLayer);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_STREQ(units.front()->GetName().CStr(), Skyhaul::GameContext::kUIRenderNodeName);
    Skyhaul::TutorialManager* tutorials = Skyhaul::TutorialManager::GetInstance();
    ASSERT_NE(tutorials->GetMapAnimationNode(), nullptr);
    const std::vector<Orvane::ISceneNode*> tutorial = Scene().GetLayerNodes(MapState::kTutorialLayer);
    const Orvane::ISceneNode* animations = tutorials->GetMapAnimationNode();
    EXPECT_NE(std::find(tutorial.begin(), tutorial.end(), animations), tutorial.end());
    EXPECT_NE(std::find(tutorial.begin(), tutorial.end(), tutorials->GetTutorialNode()), tutorial.end());
    EXPECT_EQ(StateChanger::GetCurrentStateId(), kMapStateId);
}

// The zoom renderer keeps the configuration the first build read: a second entry and build leave its
// levels and its zoom as they were.
TEST_F(MapStateTest, ASecondEntryDoesNotReadTheMapConfigurationAgain)
{
    RunMap();
    Skyhaul::ZoomRenderer* zoom = Skyhaul::ZoomRenderer::GetInstance();
    const std::vector<Skyhaul::ZoomRenderer::MapLayer*> layers = zoom->GetLayers();
    ASSERT_FALSE(layers.empty());
    ASSERT_GT(zoom->GetMaximumZoom(), zoom->GetMinimumZoom());
    zoom->SetZoomLevel(zoom->GetMaximumZoom());
    const float zoomed = zoom->GetZoomLevel();
    LeaveMap();
    EXPECT_FALSE(zoom->IsRegisteredAsEventHandler());

    EnterMap();
    ASSERT_NO_FATAL_FAILURE(BuildMap());
    EXPECT_EQ(zoom->GetLayers(), layers);
    EXPECT_FLOAT_EQ(zoom->GetZoomLevel(), zoomed) << "a new grid would have gone to the minimum";
    EXPECT_TRUE(zoom->IsRegisteredAsEventHandler());
}

// Each deep link is handled on the frame after it arrives; those that finish are forgotten, a tournament
// popup's waits for its tournament. Addresses open only for http and https, and a refused one is logged
// by its scheme, never whole.
TEST_F(MapStateTest, DeepLinksOpenTheirUnitsOrAddressesAndAreForgottenOnceFinished)
{
    RunMap();
    Skyhaul::GameConfigs::GetInstance()->SetOilRigConfig(
        2, {{"0", {{0, 10}}}, {"1", {{0, 20}}}, {"2", {{0, 3}}}});
    Skyhaul::GameConfigs::GetInstance()->SetOilRigConfig(
        1, {{"0", {{0, 10}}}, {"1", {{0, 20}}}, {"2", {{0, 3}}}});
    Nimbrel_Helper::SetServerTimeMs(static_cast<int64_t>(kServerSeconds) * 1000);
    const std::function<void()> none = [] {};
    const std::function<void()> rigTwoReady = [] {
        Skyhaul::GameData* data = Skyhaul::GameData::GetInstance();
        data->SetOilRigState(2, -1);
        data->SetOilRigCollectTime(2, static_cast<int64_t>(kServerSeconds) * 1000 - 3 * 3600 * 1000);
    };
    TestSupport::TournamentRig tourneys(*Skyhaul::TournamentManager::GetInstance());
    const std::function<void()> tournamentAtSeven = [&tourneys] { tourneys.Place(7, 0, "seven-cup"); };
    const struct
    {
        const char* name;
        std::string link;
        std::function<void()> setUp;
        std::string top;
        std::string arguments;
        bool pending;
        std::string opened;
    } cases[] = {
        {"shop on a tab", "Menu:Shop:Gems", none, "Shop", "Gems", false, ""},
        {"shop without one", "Menu:Shop", none, "Shop", "", false, ""},
        {"no rig ready: rig 1", "Menu:OilRig_1", none, "OilRig_1", "1", false, ""},
        {"the ready rig", "Menu:OilRig_1", rigTwoReady, "OilRig_2", "2", false, ""},
        {"a tournament not known yet", "Menu:TournamentPopup:7", none, "", "", true, ""},
        {"the tournament known", "Menu:TournamentPopup:7", tournamentAtSeven, "TournamentPopup", "7", false,
         ""},
        {"a unit the manager has not", "Menu:NoSuchUnit:1", none, "", "", false, ""},
        {"no unit named", "Menu:", none, "", "", false, ""},
        {"an https address", "Link:https://example.com/news?a=1", none, "", "", false,
         "https://example.com/news?a=1"},
        {"a file address", "Link:file:///etc/passwd", none, "", "", false, ""},
        {"an http scheme without a host", "Link:http:x", none, "", "", false, ""},
        {"neither kind", "Elsewhere", none, "", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().HideAllUnitsNow();
        m_Platform.links.clear();
        c.setUp();
        Nimbrel_Helper::SetPendingDeepLink(c.link);
        TestSupport::LogCapture log;
        Frame();
        EXPECT_EQ(m_Bridge->HasPendingDeepLink(), c.pending);
        EXPECT_EQ(TopUnit(), c.top);
        if (!c.top.empty()) {
            const Skyhaul::BaseUnit* unit = Dialogs().FindUnit(c.top.c_str());
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(std::string(unit->GetArguments()), c.arguments);
        }
        if (const auto* shop = dynamic_cast<const Skyhaul::ShopMenu*>(Dialogs().FindUnit(c.top.c_str())))
            EXPECT_EQ(shop->GetPendingTab(), c.arguments.empty() ? "Coins" : c.arguments);
        EXPECT_EQ(m_Platform.links,
                  c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
        EXPECT_EQ(log.Text().find("/etc/passwd"), std::string::npos) << log.Text();
    }
    TestSupport::LogCapture log;
    Nimbrel_Helper::SetPendingDeepLink("Link:file:///etc/passwd");
    Frame();
    EXPECT_TRUE(log.Contains("scheme \"file\"")) << log.Text();
}

// The popup comes at most once a calendar day (local day of the server clock) for an unlinked account;
// any other run gets the notification, with "Gift" only while unlinked, and only once a run. Its tap
// toggles the account's login.
TEST_F(MapStateTest, TheAccountReminderShowsThePopupOnceADayAndOtherwiseOneNotificationARun)
{
    const std::time_t now = static_cast<std::time_t>(kServerSeconds);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string today = std::to_string(local.tm_yday);
    Skyhaul::SavesHelper::SaveCacheString(MapState::kAccountDayKey, "400");
    Skyhaul::NotificationManager* notifications = Skyhaul::NotificationManager::GetInstance();
    ASSERT_NE(notifications, nullptr);
    CompleteMapTutorial();
    const struct
    {
        const char* name;
        bool linked;
        bool newRun;
        bool popup;
        bool notification;
        const char* text;
    } runs[] = {
        {"first run of the day", false, true, true, false, ""},
        {"a second map in that run", false, false, false, false, ""},
        {"another run the same day", false, true, false, true, "Gift"},
        {"a linked account", true, true, false, true, ""},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        if (run.newRun)
            MapState::ResetProcessState();
        Nimbrel_Helper::SetAccountLinked(MapState::kAccountProvider, run.linked);
        Dialogs().FlushPendingUnits();
        StandInLog::Clear();
        EnterMap();
        ASSERT_NO_FATAL_FAILURE(BuildMap());
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        Frame();
        const std::vector<std::string> popups = Dialogs().GetQueuedPopups();
        const bool popupShownOrQueued =
            TopUnit() == Skyhaul::DialogManager::kAccountPopupId ||
            std::find(popups.begin(), popups.end(), Skyhaul::DialogManager::kAccountPopupId) != popups.end();
        EXPECT_EQ(popupShownOrQueued, run.popup);
        EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString(MapState::kAccountDayKey), today);
        std::vector<std::string> added;
        for (const std::string& call : StandInLog::GetCalls())
            if (call.rfind("NotificationManager::AddNotification(12,", 0) == 0)
                added.push_back(call);
        const std::vector<std::string> expected =
            run.notification
                ? std::vector<std::string>{std::string("NotificationManager::AddNotification(12, 4, ") +
                                           run.text + ")"}
                : std::vector<std::string>{};
        EXPECT_EQ(added, expected);
        if (run.notification) {
            ASSERT_TRUE(notifications->IsNotificationInQueue(MapState::kAccountNotificationType));
            const Skyhaul::NotificationData& shown = notifications->GetQueue().back();
            ASSERT_EQ(shown.type, MapState::kAccountNotificationType);
            StandInLog::Clear();
            Skyhaul::NotificationData tapped(shown);
            tapped.action.Execute();
            EXPECT_TRUE(StandInLog::Contains("Nimbrel_Helper::ToggleLogin(8)"));
        }
        LeaveMap();
    }
}

// While a video ad plays no touch reaches the dialog units, the first that the map hands it to.
TEST_F(MapStateTest, TouchesAreIgnoredWhileAVideoAdPlays)
{
    RunMap();
    Orvane::UI::ActionParameters show;
    show.SetTargetUnit("InputProbe");
    Dialogs().ShowUnit(&show);
    ASSERT_EQ(TopUnit(), "InputProbe");
    Orvane::CMappedInput input;
    const struct
    {
        bool videoAd;
        int inputs;
    } cases[] = {{true, 0}, {false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.videoAd);
        InputProbe::g_Inputs = 0;
        Skyhaul::GameData::GetInstance()->SetVideoAdShowing(c.videoAd);
        m_State->OnMappedInput(input);
        EXPECT_EQ(InputProbe::g_Inputs, c.inputs);
    }
}

// On the first built frame a player who has not unlocked level 2 of location 1 and has its fuel goes
// straight into it; with too little fuel the map stays, without a location.
TEST_F(MapStateTest, ANewPlayerWithEnoughFuelGoesStraightIntoTheFirstLevel)
{
    const struct
    {
        const char* name;
        int32_t fuel;
        int32_t requested;
    } cases[] = {{"fuel enough", 4, kFlightStateId}, {"too little fuel", 3, StateChanger::kNoRequest}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterMap();
        ASSERT_NO_FATAL_FAILURE(BuildMap());
        Skyhaul::GameData* data = Skyhaul::GameData::GetInstance();
        data->Reset();
        data->SetFuel(c.fuel);
        ASSERT_LT(data->GetLastUnlockedLevel(1), 2);
        StateChanger::ClearRequest();
        Frame();
        EXPECT_EQ(StateChanger::GetRequestedStateId(), c.requested);
        const Skyhaul::LocationContext* location = m_GameContext->GetLocationContext();
        EXPECT_EQ(location != nullptr, c.requested == kFlightStateId);
        StateChanger::ClearRequest();
        Frame();
        EXPECT_EQ(StateChanger::GetRequestedStateId(), StateChanger::kNoRequest) << "only the first frame";
        LeaveMap();
        StateChanger::SetCurrentStateId(kManagementStateId);
    }
}

// Leaving takes down what the entry and the build made: the map unit and its node, the session's units,
// the tutorial's map nodes, the renderer's registration and the state's; the session "Map" stops.
TEST_F(MapStateTest, LeavingReleasesWhatTheEntryAndTheBuildMade)
{
    const Orvane::CResourceBase* layout = m_Resources->GetResource("Layout2D:GUI.Units.HUD_Map");
    ASSERT_NE(layout, nullptr);
    const int32_t requests = layout->GetRequestCount();
    EnterMap();
    LeaveMap();
    EXPECT_EQ(layout->GetRequestCount(), requests) << "left before the first frame: nothing was requested";

    RunMap();
    EXPECT_GT(layout->GetRequestCount(), requests) << "the dialog layouts are requested again";
    BusEvent("SessionStopped").SetArg("Name", "none");
    StandInLog::Clear();
    Skyhaul::TutorialManager* tutorials = Skyhaul::TutorialManager::GetInstance();
    ASSERT_NE(tutorials->GetMapAnimationNode(), nullptr);
    ASSERT_TRUE(m_State->IsRegisteredAsEventHandler());
    Skyhaul::OfferManager* offers = Skyhaul::OfferManager::GetInstance();
    ASSERT_NE(offers, nullptr);
    TestSupport::OfferScriptsRig::AddScriptTo(*m_Resources, m_Dir, TestSupport::OfferScriptsRig::kPlainScript,
                                              TestSupport::OfferScriptsRig::kPlainModule);
    ASSERT_NO_FATAL_FAILURE(TestSupport::OfferScriptsRig::Run(*Skyhaul::ServerManager::GetInstance(), *offers,
                                                              TestSupport::OfferScriptsRig::Offer(5)));

    m_State->Leave();
    EXPECT_EQ(m_State->GetMapUnit(), nullptr);
    EXPECT_EQ(m_State->GetMapRenderNode(), nullptr);
    EXPECT_TRUE(Scene().GetLayerNodes(MapState::kMapLayer).empty());
    EXPECT_FALSE(m_State->IsBuilt());
    EXPECT_FALSE(m_State->AreResourcesRequested());
    EXPECT_FALSE(m_State->IsRegisteredAsEventHandler());
    EXPECT_FALSE(Skyhaul::ZoomRenderer::GetInstance()->IsRegisteredAsEventHandler());
    EXPECT_EQ(m_GameContext->GetUIManager()->FindUnit("PopupSample"), nullptr);
    EXPECT_EQ(tutorials->GetMapAnimationNode(), nullptr);
    EXPECT_FALSE(offers->HasOffer(5)) << "the offers go with the map";
    EXPECT_STREQ(BusEvent("SessionStopped").GetArg<const char*>("Name"), "Map");
    EXPECT_EQ(layout->GetRequestCount(), requests);
    EXPECT_NE(Skyhaul::GameContext::GetInstance(), nullptr) << "no quit was asked for";
    Scene().DestroyGroup(kSceneGroup);
    m_InScene = false;
}

// "QuitGame" makes every map frame ask the application to advance, and the Leave that follows deletes
// the game context.
TEST_F(MapStateTest, QuittingFromTheMapAdvancesTheApplicationAndDeletesTheGameContext)
{
    RunMap();
    Orvane::UI::ActionParameters quit;
    Dialogs().QuitGame(&quit);
    EXPECT_TRUE(MapState::IsQuitRequested());
    Frame();
    Frame();
    EXPECT_EQ(m_Requests.types, (std::vector<uint32_t>{Orvane::CApplicationEvent::Advance,
                                                       Orvane::CApplicationEvent::Advance}));

    Skyhaul::GameContext* context = m_GameContext.release();
    LeaveMap();
    EXPECT_EQ(Skyhaul::GameContext::GetInstance(), nullptr);
    EXPECT_FALSE(MapState::IsQuitRequested());
    (void)context;
}
}
}

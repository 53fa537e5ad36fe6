// The game's data volume as the build packs it, in front of the system volume: the UI configuration's
// units over the layouts of the dialog group, the buttons of each state's screen and the actions they
// fire, the poor-connection indicator beside them, the scripted click-through's clicks landing on the
// buttons it means, the scripts the game context and the map buttons run, and the game
// configuration's own files.
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Script/ovResourceScript.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_StateUnitTree.h"
#include "Platform/InputScript.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/Network/sh_NetworkConnectionManager.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvane;
using Orvane::UI::ActionParameters;

namespace VFS = Plinth::VirtualFileSystem;

// Mounts the system and game volumes, loads three resource groups and the UI configuration into a
// UI manager, and checks what comes out. Recorders stand in for the game's actions and append text
// to g_DataVolumeActions, so what a button fires can be compared as a string. GameDataVolume holds
// that set-up; ClickThrough adds touch input and plays parsed script events into the unit shown
// last, and GameScripts runs the mounted Lua scripts. Set-up goes from volumes to assets to
// manager, and teardown goes back the other way.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
// The step for the input and unit updates, and also the factor that turns a script's frame number
// into a touch time: frame 120 gives about 2 seconds.
constexpr float kFrameTime = 1.0f / 60.0f;
// Compared as text with the name the script reports, so the single backslashes that these escapes
// produce must match it exactly.
constexpr const char* kMapScript = "Scripts\\CommonScripts\\EnterMap.lua";

// What the game's actions were asked, "<action> <acting unit> [<script>]" each.
std::vector<std::string> g_DataVolumeActions;

// Adds the script name only when the parameters carry a script, so "EnterFlight ManagementScreen"
// has two words while an EnterMap entry has three. The recorders that need more call this first
// and then extend back(), which is the entry just pushed.
void RecordAction(const char* action, const ActionParameters* parameters)
{
    const CScript* script = parameters->GetScript();
    g_DataVolumeActions.push_back(std::string(action) + " " + parameters->GetActiveUnit() +
                                  (script ? std::string(" ") + script->GetName().CStr() : ""));
}
void RecordEnterManagement(ActionParameters* parameters)
{
    RecordAction("EnterManagement", parameters);
}
void RecordEnterMap(ActionParameters* parameters)
{
    RecordAction("EnterMap", parameters);
}
void RecordEnterFlight(ActionParameters* parameters)
{
    RecordAction("EnterFlight", parameters);
}
void RecordRunScript(ActionParameters* parameters)
{
    RecordAction("RunScript", parameters);
}
void RecordShow(ActionParameters* parameters)
{
    RecordAction("Show", parameters);
    g_DataVolumeActions.back() += std::string(" ") + parameters->GetTargetUnit();
}
void RecordHide(ActionParameters* parameters)
{
    RecordAction("Hide", parameters);
    // Without a fade nothing is added, so the two ways of hiding give different text. The sample
    // popup's Close button expects "Hide PopupSample fade".
    g_DataVolumeActions.back() += parameters->GetFade() ? " fade" : "";
}
void RecordRestartLevel(ActionParameters* parameters)
{
    RecordAction("RestartLevel", parameters);
    g_DataVolumeActions.back() += std::string(" ") + parameters->GetArguments();
}
void RecordPlayNextLevel(ActionParameters* parameters)
{
    RecordAction("PlayNextLevel", parameters);
}
void RecordShowLevelInfo(ActionParameters* parameters)
{
    RecordAction("ShowLevelInfo", parameters);
    g_DataVolumeActions.back() += std::string(" ") + parameters->GetTargetUnit();
}
void RecordShowControlSample(ActionParameters* parameters)
{
    RecordAction("ShowControlSample", parameters);
    g_DataVolumeActions.back() += std::string(" ") + parameters->GetTargetUnit();
}
void RecordShowListSample(ActionParameters* parameters)
{
    RecordAction("ShowListSample", parameters);
    g_DataVolumeActions.back() += std::string(" ") + parameters->GetTargetUnit();
}
void RecordSendButtonInputEvent(ActionParameters* parameters)
{
    RecordAction("SendButtonInputEvent", parameters);
    // The arguments are what tells some buttons apart: Hello and AddCoins on the management screen
    // fire the same action from the same unit and differ only in "hello" and "add_coins".
    g_DataVolumeActions.back() += std::string(" ") + parameters->GetArguments();
}
void RecordReplayableTutorialsRun(ActionParameters* parameters)
{
    RecordAction("ReplayableTutorialsRun", parameters);
    g_DataVolumeActions.back() += std::string(" ") + parameters->GetArguments();
}
void RecordReplayableTutorialsExit(ActionParameters* parameters)
{
    RecordAction("ReplayableTutorialsExit", parameters);
}

// Holds the volumes, the asset module and the UI manager for one test. Units are handed out as
// plain pointers: the manager destroys them in TearDown, so a test must not delete them or keep
// them past its end.
class GameDataVolume : public testing::Test
{
protected:
    void SetUp() override
    {
        // The list is a global and would otherwise still hold the entries of the test before.
        g_DataVolumeActions.clear();
        VFS::Mount(&m_System, VFS::kMountFront);
        // Both mounts go to the front, so the one made last is searched first. Swapping these two
        // lines would put the system volume ahead of the game's.
        VFS::Mount(&m_Game, VFS::kMountFront);
        m_Assets.SetContext(&m_Context, &m_Dispatcher);
        // A failed assertion here leaves SetUp at once. GoogleTest then skips the test body but
        // still calls TearDown, which therefore has to cope with a manager that was never made.
        ASSERT_TRUE(m_Assets.Init());
        m_Resources = m_Assets.GetResourceManager();
        // The groups as the management state declares them; the sample's as the UI sample does.
        const char* const lists[][2] = {{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                                        {"Config/ResourceListDialogs.res", "ResourcesDialogs"},
                                        {"System/Configs/UISample.res", "UISample"}};
        for (const auto& list : lists) {
            // The descriptors come first because they create the group that the next line requests
            // by name. A request only marks the group; the loading is done for all three lists
            // together by LoadSyncRequested below.
            m_Resources->LoadDescriptors(list[0], list[1]);
            m_Resources->RequestGroup(list[1], true, false);
        }
        m_Resources->LoadSyncRequested();

        // The game context registers its actions before the management state reads the configuration.
        m_Manager = std::make_unique<UI::Manager>();
        using Callable = FunctionFunction<void, ActionParameters*>;
        // The strings must be spelled as the configuration spells its actions. A button whose
        // action has another name would not reach its recorder, and its entry would be missing
        // from the list.
        m_Manager->GetRegistry()->RegisterAction("EnterManagement", Callable(&RecordEnterManagement));
        m_Manager->GetRegistry()->RegisterAction("EnterMap", Callable(&RecordEnterMap));
        m_Manager->GetRegistry()->RegisterAction("EnterFlight", Callable(&RecordEnterFlight));
        m_Manager->GetRegistry()->RegisterAction("RunScript", Callable(&RecordRunScript));
        m_Manager->GetRegistry()->RegisterAction("SendButtonInputEvent",
                                                 Callable(&RecordSendButtonInputEvent));
        m_Manager->GetRegistry()->RegisterAction("Show", Callable(&RecordShow));
        m_Manager->GetRegistry()->RegisterAction("Hide", Callable(&RecordHide));
        m_Manager->GetRegistry()->RegisterAction("RestartLevel", Callable(&RecordRestartLevel));
        m_Manager->GetRegistry()->RegisterAction("PlayNextLevel", Callable(&RecordPlayNextLevel));
        m_Manager->GetRegistry()->RegisterAction("ShowLevelInfo", Callable(&RecordShowLevelInfo));
        m_Manager->GetRegistry()->RegisterAction("ShowControlSample", Callable(&RecordShowControlSample));
        m_Manager->GetRegistry()->RegisterAction("ShowListSample", Callable(&RecordShowListSample));
        m_Manager->GetRegistry()->RegisterAction("ReplayableTutorialsRun",
                                                 Callable(&RecordReplayableTutorialsRun));
        m_Manager->GetRegistry()->RegisterAction("ReplayableTutorialsExit",
                                                 Callable(&RecordReplayableTutorialsExit));
        tinyxml2::XMLDocument document;
        ASSERT_EQ(LoadXmlDocument("Config/UI_Config.xml", document), tinyxml2::XML_SUCCESS);
        m_Manager->LoadUnits(document, m_Resources);
        // These are the same three ids that ClickThrough binds to the touch conditions, which is
        // how a unit made by Create recognises the mapped input.
        m_Ids.Pointer = UITest::kPointerAction;
        m_Ids.Press = UITest::kPressAction;
        m_Ids.Release = UITest::kReleaseAction;
    }
    void TearDown() override
    {
        // The manager is null if SetUp stopped early. The units go first, while the resources
        // behind their layouts are still loaded; shutting the assets down before this would take
        // those away from under them.
        if (m_Manager)
            m_Manager->DestroyAllUnits();
        m_Manager.reset();
        m_Assets.Shutdown();
        // The file system was given the addresses of these two members, so both must be unmounted
        // before the fixture is destroyed.
        VFS::Unmount(&m_Game);
        VFS::Unmount(&m_System);
    }

    // Takes the layout resource and the class from the unit's description in the configuration.
    // The result is null for an id that the configuration lacks, and also when the unit made is
    // not a BasicUnit, so callers check it before use.
    UI::BasicUnit* Create(const char* id)
    {
        const UI::UnitDescription* description = m_Manager->GetUnitDescription(id);
        if (!description)
            return nullptr;
        return dynamic_cast<UI::BasicUnit*>(m_Manager->CreateUnit(
            id, description->ResourceID.c_str(), description->Class.c_str(), m_Resources, &m_Ids));
    }

    // The macro and the path are joined as adjacent string literals, so the macro has to end with
    // its own separator.
    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Game{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    CEventDispatcher m_Dispatcher;
    CAppContext m_Context;
    CAssetModule m_Assets{""};
    // Borrowed from m_Assets in SetUp, not owned.
    CResourceManager* m_Resources = nullptr;
    std::unique_ptr<UI::Manager> m_Manager;
    // Create passes the address of this member on to the units. It is declared after m_Manager and
    // so destroyed before it, which is why TearDown destroys the units explicitly instead of
    // leaving that to the destructors.
    UI::InputIds m_Ids;
};

TEST_F(GameDataVolume, EveryUnitHasItsLayoutLoadedAndTheGameUnitsTheirsInTheDialogGroup)
{
    struct Case
    {
        const char* id;
        // Empty for the sample's units, which take the engine's default class.
        const char* className;
        // Whether the layout belongs to the group "ResourcesDialogs". The two rows with false are
        // the sample units, whose layouts come from the group "UISample".
        bool dialog;
        // Loaded only while shown: the unit makes its layout at each showing.
        bool onDemand = false;
    };
    const Case cases[] = {
        {"StartScreen", "StartScreen", true},
        {"ManagementScreen", "Base", true},
        {"HUD_Menu", "HUD_Menu", true},
        {"HUD_Map", "HUD_Map", true},
        {"HUD_Game", "HUD_Game", true},
        {"HUD_Tournament", "HUD_Tournament", true},
        {"HUD_ReplayableTutorials", "HUD_ReplayableTutorials", true},
        {"PopupSample", "Base", true},
        {"Popup_ErrorMessage", "Base", true},
        {"Popup_RequestNotResponding", "Base", true},
        {"Popup_InvalidDate", "Base", true},
        {"Popup_QuitConfirmation", "Base", true},
        {"Popup_MultipleDevicesConflict", "Base", true},
        {"Popup_InvalidName", "Base", true},
        {"Popup_NoInternet", "Base", true},
        {"Popup_AccountBanned", "Base", true},
        {"Popup_PlayerUnderMaintenance", "Base", true},
        {"Popup_ServerNotRespondingClose", "Base", true},
        {"Popup_ServerUnderMaintenance", "Base", true},
        {"Popup_VersionNotSupported", "Base", true},
        {"Popup_DeepLinkOfferExpired", "Base", true},
        {"Popup_DeepLinkOfferAlreadyClaimed", "Base", true},
        {"Popup_TermsOfService", "PopupTermsOfService", true},
        {"UnitSample", "Base", true},
        {"ControlSample", "Base", true},
        {"ListSample", "Base", true},
        {"NameEntry", "Base", true},
        {"SampleUnit", "", false},
        {"SamplePopup", "", false},
        {"Options", "Options", true},
        {"WinScreen", "WinScreen", true},
        {"TaskList", "TaskList", true},
        {"TaskHelp", "Base", true},
        {"DailyQuests", "DailyQuests", true},
        {"TutorialReplayableNext", "TutorialReplayableNextUnit", true},
        // Bound at each showing, in the flight whose apparatus and pictures it shows.
        {"ApparatusUpgrade", "ApparatusUpgradeDialog", true, true},
        {"SeatUpgrade", "SeatUpgradeDialog", true, true},
        {"ItemUpgrade", "ItemUpgradeDialog", true, true},
        {"SeatsSelection", "SeatsSelection", true, true},
        {"LocationPresentScreen", "LocationPresentScreen", true},
        {"PresentScreen", "PresentScreen", true},
        {"DailyRewardUnit", "DailyRewardUnit", true},
        {"LocationDownload", "LocationDownload", true},
        {"LocationComingSoon", "LocationComingSoonUnit", true},
        {"Popup_LocationUnlocked", "PopupLocationUnlocked", true},
        {"Popup_AllLocationsUnlocked", "PopupAllLocationsUnlocked", true},
        {"Popup_PiggyBankMain", "PopupPiggyBankMain", true},
        {"PiggyWinScreen", "PopupPiggyWinscreen", true},
        {"PiggyPopUp_Page1", "PiggyPopUp_Page1", true},
        {"PiggyPopUp_Page2", "PiggyPopUp_Page2", true},
        {"Popup_PiggyBreakOpen", "PopupPiggyBreakOpen", true},
        {"Popup_UnlimitedFuel", "UnlimitedFuelPopup", true},
        {"LocationCompleted", "LocationCompleted", true},
        {"NavigationButtonsFlight", "NavigationButtonsFlight", true},
        {"Map", "MapBasicUnit", true},
        {"Popup_CoinsNotEnough", "PopupCoinsNotEnough", true, true},
        {"Popup_CoinsGemsNotEnough", "PopupCoinsGemsNotEnough", true, true},
        {"Popup_GemsNotEnough", "PopupGemsNotEnough", true, true},
        {"Popup_FuelNotEnough", "PopupFuelNotEnough", true, true},
        {"Popup_ResourcesAdded", "PopupResourcesAdded", true},
        {"Popup_RateApp", "RateApp", true},
        {"Popup_HarbrookID", "HBIDPopup", true},
        {"Popup_InviteFriendsInfo", "PopupInviteFriendsInfo", true},
        {"InviteFriends", "InviteFriends", true},
        {"Popup_FinalRank", "PopupFinalRank", true},
        {"TournamentPopup", "TournamentPopup", true},
        {"DailyTournamentPopup", "TournamentPopup", true},
        {"PopupLevelInfo", "PopupLevelInfo", true},
        {"PopupLevelInfoChallenge", "PopupLevelInfoChallenge", true},
        {"LevelSelection", "LevelSelectionUnit", true},
        {"LanguageSelection", "LanguageSelectionUnit", true},
        {"Achievements", "Achievements", true},
        {"PlayerProfileAvatarSelection", "PlayerProfileAvatarSelectionUnit", true},
        {"Shop", "Shop", true},
        {"PopupRefund", "PopupRefund", true},
    };
    const std::vector<CResourceBase*>* dialogs = m_Resources->GetGroupResources("ResourcesDialogs");
    ASSERT_NE(dialogs, nullptr);
    // The lookups below only prove that the rows of the table exist in the configuration.
    // Comparing the sizes covers the other direction: a unit added to the configuration without a
    // row here fails at this line.
    EXPECT_EQ(m_Manager->GetUnitDescriptions().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const UI::UnitDescription* description = m_Manager->GetUnitDescription(c.id);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->Class, c.className);
        CResourceBase* layout = m_Resources->GetResource(description->ResourceID.c_str());
        ASSERT_NE(layout, nullptr) << description->ResourceID;
        // Two booleans that must differ: a layout loaded on demand must not be loaded yet, and any
        // other must be. For "Map" that is true against false, for "SeatUpgrade" false against
        // true.
        EXPECT_NE(layout->IsLoaded(), c.onDemand);
        // The count must be exactly 1, so a layout listed twice in the dialog group fails just as
        // a missing one does.
        EXPECT_EQ(std::count(dialogs->begin(), dialogs->end(), layout), c.dialog ? 1 : 0);
        // Does for one layout what SetUp did for whole groups, so that the checks below and Create
        // find it loaded as they find the others.
        if (c.onDemand) {
            m_Resources->RequestResource(layout, true, false);
            m_Resources->LoadSyncRequested();
            EXPECT_TRUE(layout->IsLoaded());
        }
        // Requesting a dialog layout's tree reaches only layouts with children of their own.
        if (c.dialog)
            EXPECT_TRUE(layout->HasChildren());
        UI::BasicUnit* unit = Create(c.id);
        ASSERT_NE(unit, nullptr);
        EXPECT_NE(unit->GetLayout(), nullptr);
    }
}

TEST_F(GameDataVolume, EachScreenAndThePopupFireTheirButtonsActionsAndTheMapButtonsCarryTheirScript)
{
    struct Case
    {
        const char* unit;
        // Button id to the text its recorder leaves. The whole map is compared, so a button that
        // is missing, new or renamed fails as well as one with another action.
        std::map<std::string, std::string> fired;
    };
    // Starts with a space because RecordAction puts one before the script name: "EnterMap
    // HUD_Menu" plus this gives the full entry for the Map button in that unit.
    const std::string mapScript = std::string(" ") + kMapScript;
    const Case cases[] = {
        {"ManagementScreen",
         {{"Map", "EnterMap ManagementScreen" + mapScript},
          {"Flight", "EnterFlight ManagementScreen"},
          {"Hello", "SendButtonInputEvent ManagementScreen hello"},
          {"AddCoins", "SendButtonInputEvent ManagementScreen add_coins"},
          {"Options", "Show ManagementScreen Options"},
          {"Sample", "Show ManagementScreen UnitSample"},
          {"Controls", "ShowControlSample ManagementScreen ControlSample"},
          {"Lists", "ShowListSample ManagementScreen ListSample"},
          {"Name", "Show ManagementScreen NameEntry"}}},
        {"HUD_Map", {{"FuelButton", "Show HUD_Map Shop"}}},
        {"HUD_Menu",
         {{"Map", "EnterMap HUD_Menu" + mapScript},
          {"Restart", "RestartLevel HUD_Menu 1"},
          {"Next", "PlayNextLevel HUD_Menu"},
          {"Info", "ShowLevelInfo HUD_Menu PauseLoc01"},
          {"Tasks", "Show HUD_Menu TaskList"}}},
        {"HUD_Game",
         {{"PauseButton", "ShowLevelInfo HUD_Game PauseLoc01"}, {"TasksButton", "Show HUD_Game TaskList"}}},
        {"HUD_Tournament", {{"Map", "EnterMap HUD_Tournament" + mapScript}}},
        {"HUD_ReplayableTutorials",
         {{"ReplayableTutorialsButtonPrevious", "ReplayableTutorialsRun HUD_ReplayableTutorials Previous"},
          {"ReplayableTutorialsButtonCurrent", "ReplayableTutorialsRun HUD_ReplayableTutorials Current"},
          {"ReplayableTutorialsButtonNext", "ReplayableTutorialsRun HUD_ReplayableTutorials Next"},
          {"CloseButton", "ReplayableTutorialsExit HUD_ReplayableTutorials"}}},
        {"PopupSample", {{"Close", "Hide PopupSample fade"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        UI::BasicUnit* unit = Create(c.unit);
        ASSERT_NE(unit, nullptr);
        // The loop below sees only the buttons. Equal counts show that the unit has no control of
        // another kind that the loop would pass over.
        EXPECT_EQ(unit->GetControls().size(), unit->GetButtons().size()) << "buttons only";
        std::map<std::string, std::string> fired;
        for (const auto& [id, button] : unit->GetButtons()) {
            // Cleared for each button, so the size afterwards is the number of actions that this
            // one button fired.
            g_DataVolumeActions.clear();
            // Runs the action directly, with no touch involved; whether a touch lands on the right
            // button is left to ClickThrough.
            button->ExecuteAction();
            // No entry, or two of them, gives a text that no expected value equals. This also
            // keeps index 0 from being read in an empty list.
            fired[id] = g_DataVolumeActions.size() == 1 ? g_DataVolumeActions[0] : "(no single action)";
        }
        EXPECT_EQ(fired, c.fired);
    }
}

// The connection watch draws it in the map and flight scenes, so it stays loaded with the dialogs.
TEST_F(GameDataVolume, ThePoorConnectionIndicatorLoadsWithTheDialogs)
{
    // Looked up by the constant that the connection manager itself declares, so a change of the
    // name there is followed here.
    auto* indicator =
        m_Resources->GetResource<CResourceLayout2D>(Skyhaul::NetworkConnectionManager::kLayoutName);
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->IsLoaded());
    ASSERT_NE(indicator->GetLayout(), nullptr);
    EXPECT_EQ(indicator->GetLayout()->GetObjectCount(), 2u);
    const std::vector<CResourceBase*>* dialogs = m_Resources->GetGroupResources("ResourcesDialogs");
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(std::count(dialogs->begin(), dialogs->end(), indicator), 1);
}

TEST_F(GameDataVolume, TheGameConfigurationReadsTheGamesOwnFilesFromTheSyncGroup)
{
    // Nothing passes this object to configs, yet it is read after the load. It is made first so
    // that it already exists while the configuration loads.
    Skyhaul::GameData data;
    Skyhaul::GameConfigs configs;
    // Has to be in place before Load, or messages logged during the load would be missed. Any text
    // with the prefix "GameConfigs:" then counts as a failure, and the captured log is printed
    // with it.
    TestSupport::LogCapture log;
    configs.Load(nullptr);
    configs.LoadConfigs();
    EXPECT_FALSE(log.Contains("GameConfigs:")) << log.Text();

    std::vector<std::string> languages;
    // Index and id are joined into one string, such as "2 DE", so one comparison covers the
    // values, their order and their number, and a mismatch prints in readable form.
    for (const auto& [index, language] : configs.GetAvailableLanguages())
        languages.push_back(std::to_string(index) + " " + language.id);
    EXPECT_EQ(languages, (std::vector<std::string>{"0 US", "1 UK", "2 DE", "3 FR"}));
    std::vector<int32_t> locations;
    for (const Skyhaul::GameConfigs::LocationRequirement& location : configs.GetLocationRequirements())
        locations.push_back(location.number);
    EXPECT_EQ(locations, (std::vector<int32_t>{1, 2, 3}));
    // The numbering starts at 1. The check for 4 after the loop shows that the configuration stops
    // at three buttons and that a number past the end gives null, not the last button.
    for (int32_t number = 1; number <= 3; ++number) {
        const Skyhaul::GameConfigs::FuelExchangeButton* button = configs.GetFuelExchangeButton(number);
        ASSERT_NE(button, nullptr) << number;
        EXPECT_GT(button->fuelAmount, 0) << number;
    }
    EXPECT_EQ(configs.GetFuelExchangeButton(4), nullptr);
    for (int32_t rig = 1; rig <= 3; ++rig) {
        const Skyhaul::GameConfigs::OilRig* tables = configs.GetOilRigConfig(rig);
        ASSERT_NE(tables, nullptr) << rig;
        EXPECT_EQ(tables->size(), 3u) << rig;
    }
    EXPECT_EQ(configs.GetOilRigConfig(4), nullptr);
    const Skyhaul::GameConfigs::PriceTag tag = configs.GetPriceTagX1("S2", "R1");
    // 4.99 has no exact binary form, so this allows the few units in the last place that a parsed
    // decimal may be off by.
    EXPECT_FLOAT_EQ(tag.value, 4.99f);
    EXPECT_EQ(tag.tier, 3);
    EXPECT_EQ(data.GetSmilesPerGemsClaim(), 10);
    EXPECT_EQ(data.GetGemsPerClaim(), 5);
    EXPECT_EQ(data.GetLocationUnlockGiftFuel(), 20u);
}

// The clicks of the click-through, driven through the platform's view controller on the window's
// screen into the unit each one is meant for.
class ClickThrough : public GameDataVolume
{
protected:
    void SetUp() override
    {
        // The base set-up fills m_Manager and m_Ids, which Show relies on through Create. If one
        // of its assertions fails, only the base function returns, and the lines below still run.
        GameDataVolume::SetUp();
        ResetTouches();
        // The screen size is global state. The script's touch positions refer to a window of this
        // size, and TearDown puts it back to 0 by 0 for the tests that follow.
        Plinth::ScreenMetrics::SetScreenSize(kScreenWidth, kScreenHeight);
        CInputBindingSet* set = m_Input.NewBindingSet();
        using Condition = FunctionFunction<bool, Plinth::V2&>;
        set->AddPointer(UITest::kPointerAction, Condition(&UITest::PointerAt));
        set->AddPointer(UITest::kPressAction, Condition(&UITest::PressAt));
        set->AddPointer(UITest::kReleaseAction, Condition(&UITest::ReleaseAt));
        // The listener calls back into this object. m_Input is a member of the same fixture, so
        // the two go away together.
        m_Input.AddListener(FunctionMember<void, ClickThrough, CMappedInput&>(this, &ClickThrough::OnInput));
    }
    void TearDown() override
    {
        ResetTouches();
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        GameDataVolume::TearDown();
    }
    // Two updates are needed because a lift is reported one update after the one that merged it.
    // After a single update, a lift left over from an earlier test could still reach the next unit
    // shown.
    static void ResetTouches()
    {
        Plinth::Input::ResetTouches();
        Plinth::Input::UpdateTouches();
        Plinth::Input::UpdateTouches();
    }

    void OnInput(CMappedInput& input)
    {
        // Input that arrives before the first Show has no unit to go to and is dropped.
        if (m_Shown)
            m_Shown->ProcessInput(input);
    }
    // The frames as the program pumps them: the frame's scripted touches, the touch buffer's merge, the
    // input module, then the unit's update. The buffer reports a lift in the frame after the one that
    // merged it.
    void Play(const std::vector<Platform::ScriptedEvent>& events, int first, int last)
    {
        // Both ends are included. The whole list is scanned for each frame, so events outside the
        // range are left out and several events in one frame keep the order of the script.
        for (int frame = first; frame <= last; ++frame) {
            const double time = frame * kFrameTime;
            for (const Platform::ScriptedEvent& event : events) {
                if (event.frame != frame)
                    continue;
                if (event.kind == Platform::ScriptedEvent::Kind::Down)
                    m_View.TouchesBegan(event.id, event.x, event.y, time);
                else if (event.kind == Platform::ScriptedEvent::Kind::Up)
                    m_View.TouchesEnded(event.id, event.x, event.y, time);
            }
            Plinth::Input::UpdateTouches();
            m_Input.Update(kFrameTime);
            m_Shown->Update(kFrameTime);
        }
    }
    void Show(const char* id)
    {
        m_Shown = Create(id);
        ASSERT_NE(m_Shown, nullptr);
        // The unit is activated and updated once before any touch is played. From here on OnInput
        // forwards to this unit alone, even if an earlier one still exists in the manager.
        m_Shown->Activate(false);
        m_Shown->Update(kFrameTime);
    }

    Platform::ViewController m_View;
    CInputSystem m_Input;
    UI::BasicUnit* m_Shown = nullptr;
};

// The map's location button and the statistics screen's "Play" are controls of the game's own, which
// this volume's engine units do not make; the program's run of the same input goes through them.
TEST_F(ClickThrough, PressesHelloCoinsAndMapOnTheSampleBenchThenMapInTheFlight)
{
    const std::string source = TestSupport::ReadFile(SKYHAUL_GAME_TEST_DATA "ClickThrough.input");
    ASSERT_FALSE(source.empty());
    std::vector<Platform::ScriptedEvent> events;
    std::string error;
    // Events in seven pairs: pair 0 is the logo tap, and pairs 1 to 6 belong to the six rows of
    // the table below.
    ASSERT_TRUE(Platform::ParseInputScript(source, events, error)) << error;
    // Each click a down and an up, the first one the tap that skips the studio logo.
    ASSERT_EQ(events.size(), 14u);
    // Even positions must be downs and odd ones ups, since the loop further down finds both halves
    // of a click by position alone.
    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ(events[i].kind,
                  i % 2 ? Platform::ScriptedEvent::Kind::Up : Platform::ScriptedEvent::Kind::Down);
    const struct
    {
        const char* unit;
        std::string fired;
    } clicks[] = {{"ManagementScreen", "SendButtonInputEvent ManagementScreen hello"},
                  {"ManagementScreen", "SendButtonInputEvent ManagementScreen add_coins"},
                  {"ManagementScreen", std::string("EnterMap ManagementScreen ") + kMapScript},
                  {nullptr, ""},
                  {nullptr, ""},
                  {"HUD_Menu", std::string("EnterMap HUD_Menu ") + kMapScript}};
    for (size_t i = 0; i < std::size(clicks); ++i) {
        // The rows without a unit are not played, but they must stay in the table: the row number
        // picks the events, so removing them would give the HUD_Menu row the events of an earlier
        // click.
        if (!clicks[i].unit)
            continue;
        SCOPED_TRACE(clicks[i].unit);
        Show(clicks[i].unit);
        g_DataVolumeActions.clear();
        // Row 0 uses events 2 and 3, row 5 uses 12 and 13, the last of the 14. The extra frame is
        // there because the lift is reported one frame after it was merged; ending on the frame of
        // the lift would leave the button unreleased.
        Play(events, events[2 + 2 * i].frame, events[3 + 2 * i].frame + 1);
        // Compared with a list of one, so a click that fires nothing, fires twice or also hits a
        // neighbouring button fails.
        EXPECT_EQ(g_DataVolumeActions, std::vector<std::string>{clicks[i].fired});
    }
}

class GameScripts : public LuaScriptsOn<GameDataVolume>
{
protected:
    GameScripts() : LuaScriptsOn("GameScripts") {}

    // Gives null when the resource is not declared, so the tests assert on the result before they
    // execute it.
    CScript* Script(const char* name) const
    {
        auto* resource = m_Resources->GetResource<CResourceScript>(name);
        return resource ? resource->GetScript() : nullptr;
    }
};

TEST_F(GameScripts, TheGameContextTableKeepsTheContextItsInitIsGivenAndTheMapScriptRuns)
{
    CScript* context = Script("Script:CommonScripts.GameContext");
    CScript* map = Script("Script:CommonScripts.EnterMap");
    ASSERT_NE(context, nullptr);
    ASSERT_NE(map, nullptr);
    // The two scripts run in this order, and the GameContext table they leave behind is used by
    // the Lua chunk at the end of the test.
    EXPECT_EQ(context->Execute(true), 0);
    EXPECT_EQ(map->Execute(true), 0);
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
    // As the game context calls it: the function of the table, with the table first.
    Run("local context = {}\n"
        "assert(type(GameContext) == 'table' and type(GameContext.Init) == 'function')\n"
        "GameContext.Init(GameContext, context)\n"
        "assert(GameContext.context == context)\n");
}

// Location 1's lists as the flight declares them: the fonts stand in for the global placeholders, the
// pause scene loads with the location's layouts, and the session loads units the configuration has and
// shows none of them at its start, where the HUD shows itself.
TEST_F(GameDataVolume, LocationOnesListsDeclareItsFontsItsPauseSceneAndItsTutorials)
{
    // Each pair is a list file and the group it declares. These come on top of the groups from
    // SetUp, which stay loaded.
    const char* const lists[][2] = {
        {"Environments/Location_01/Resources.res", "Loc01_Resources"},
        {"Environments/Location_01/Characters/ResourceList.res", "Loc01_ResourcesCharacters"},
        {"Environments/Location_01/ResourcesLayout.res", "Loc01_ResourcesLayout"}};
    for (const auto& list : lists) {
        m_Resources->LoadDescriptors(list[0], list[1]);
        // Checked before the request, so a list that declares its group under another name is
        // reported with its path.
        EXPECT_TRUE(m_Resources->HasGroup(list[1])) << list[0];
        m_Resources->RequestGroup(list[1], true, false);
    }
    m_Resources->LoadSyncRequested();
    // The fonts are only looked up by name and type. Being loaded is checked for the pause scene
    // alone, further down.
    for (const char* name :
         {"Font:Environments.Location_01.GUI.Fonts.MeiryoBold_JP",
          "Font:Environments.Location_01.GUI.Fonts.Yuanti_ZH",
          "Font:Environments.Location_01.GUI.Fonts.NanumGothicBold_KO", "Font:GUI.Fonts.Empty_JP",
          "Font:GUI.Fonts.Empty_ZH-HANS", "Font:GUI.Fonts.Empty_KO", "Font:System.Fonts.DejaVuSansMono"})
        EXPECT_NE(m_Resources->GetResource<CResourceFont>(name), nullptr) << name;
    auto* pause = m_Resources->GetResource<CResourceLayout2D>("Scene:GUI.Pause.Loc01");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->IsLoaded());
    EXPECT_NE(m_Resources->GetResource<CResourceScript>("Script:Environments.Location_01.Config.Tutorials"),
              nullptr);

    tinyxml2::XMLDocument session;
    ASSERT_EQ(LoadXmlDocument("Config/UI_Session_Flight.xml", session), tinyxml2::XML_SUCCESS);
    UI::StateUnitTree tree;
    // FirstChildElement passes over an XML declaration or a comment, so the tree gets the root
    // element even if the document opens with one of those.
    tree.Load(session.FirstChildElement());
    EXPECT_TRUE(tree.GetInitialUnits().empty());
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(tree.GetUnitsToLoad().empty());
    // Compares two files: the names come from the flight session, the descriptions from the UI
    // configuration that SetUp loaded. A unit renamed in only one of them is reported here by
    // name.
    for (const std::string& unit : tree.GetUnitsToLoad())
        EXPECT_NE(m_Manager->GetUnitDescription(unit.c_str()), nullptr) << unit;
}
}

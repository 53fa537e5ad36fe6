// The world map's application state. Entering sets up the map's layers and nodes; the first frames
// stream the dialog resources in and wait for the player data, then the map is built: the session's
// units and the map unit "Map" over the zoom renderer, with the HUD's map mode over both. While the map
// runs the state drives the game context, routes touches to the map unit and the zoom renderer, opens
// deep links, reminds the player of the account once a day and sends a new player straight into the
// first level. Leaving releases what entering and building made; quitting from the map deletes the
// game context. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Framework/Core/Application/ovApplicationState.h"
#include "Framework/UI/ovUI_Control.h"
#include "Src/UI/sh_SessionUnitList.h"

#include <cstdint>
#include <memory>
#include <string>

class CFont;

namespace Orvane
{
class CRenderNode;
struct CApplicationEvent;
template <typename TEvent> class CAppEventHandler;
}

namespace KettleCore::Utilities
{
class BackgroundShadowManager;
}

namespace Skyhaul
{
class DialogManager;
class GameContext;
class MapBasicUnit;
class StartScreen;
class ZoomRenderer;

class MapState : public Orvane::IApplicationState, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "MapState";
    static constexpr const char* kMapLayer = "Map";
    static constexpr const char* kNavigationLayer = "NavigationSystem";
    static constexpr const char* kTutorialLayer = "Tutorial";
    static constexpr const char* kMapRenderNode = "MapRenderNode";
    static constexpr const char* kMapRenderMaterial = "DebugMat";
    static constexpr const char* kOverTopNode = "OverTopNode";
    static constexpr const char* kOverTopMaterial = "2DMat";
    static constexpr const char* kMapResourceGroup = "MapResouceList";
    static constexpr const char* kDialogLayoutList = "Config/ResourceListDialogs.res";
    static constexpr const char* kSessionUnits = "XmlFile:Config.UI_Session_Map";
    static constexpr const char* kSessionName = "Map";
    static constexpr const char* kDebugFont = "Font:System.Fonts.DejaVuSansMono";
    static constexpr float kDebugFontPosition = 1812.0f;
    // The events the built map hands to the map unit.
    static constexpr const char* kEvents[] = {"PLAYER_DATA_UPDATED", "ACHIEVEMENTS_UPDATED",
                                              "DAILYREWARDS_UPDATED", "FRIENDS_UPDATED"};
    // The groups Prepare lists, with their load modes.
    struct ResourceGroup
    {
        const char* name;
        uint32_t mode;
    };
    static constexpr ResourceGroup kResourceGroups[] = {{"CustomShaders", Orvane::GROUP_LOAD_ON_ENTER},
                                                        {kMapResourceGroup, Orvane::GROUP_LOAD_IN_BACKGROUND},
                                                        {"Resources", Orvane::GROUP_LOAD_IN_BACKGROUND},
                                                        {"ResourcesSync", Orvane::GROUP_LOAD_ON_ENTER},
                                                        {"Resources_iOS", Orvane::GROUP_LOAD_IN_BACKGROUND}};
    // The location a new player is sent into on the first built frame.
    static constexpr int32_t kQuickStartLocation = 1;
    // The account reminder: the day it last showed the popup, the provider of the player account and
    // the notification shown on the other days.
    static constexpr const char* kAccountDayKey = "hbid_check_day";
    static constexpr int32_t kAccountProvider = 8;
    static constexpr int32_t kAccountNotificationType = 12;
    static constexpr float kAccountNotificationSeconds = 4.0f;
    static constexpr const char* kAccountNotificationText = "Gift";
    // The two kinds of deep link.
    static constexpr const char* kMenuLink = "Menu:";
    static constexpr const char* kAddressLink = "Link:";
    static constexpr const char* kShopUnit = "Shop";
    static constexpr const char* kOilRigUnit = "OilRig_";
    static constexpr const char* kTournamentPopup = "TournamentPopup";
    static constexpr const char* kDailyTournamentPopup = "DailyTournamentPopup";

    MapState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context);
    ~MapState() override;

    // With a name, lists the state's groups (kResourceGroups): the shaders and the management state's
    // always-loaded group, whose scripts the screens' actions hold, are loaded during the switch; the
    // map's own group (its configuration and the coarsest pictures) and the common ones in the
    // background, which the first frames wait for.
    void Prepare(const char* name) override;
    void Enter() override;
    void Leave() override;
    // The shared touch slots, which the zoom renderer reads, once the map is built.
    void HandleInput(float dt) override;
    // Nothing while a video ad shows; the start screen alone while it is active; then the tutorials,
    // the dialog units and, while no dialog unit is shown, the map unit and the zoom renderer.
    void OnMappedInput(Orvane::CMappedInput& input) override;
    void Update(float dt) override;
    // On every entry and build: no location context, the background shade afresh, the consent request
    // pending, the load timer at 0 and no quit request.
    void ResetEntryState();
    // The built map's unit refreshes its badges; always 3.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

    // The dialog layouts requested and queued for the background loader; the glyph cache cleared.
    void RequestMapResources();
    void BuildMap();
    // The bridge's pending deep link: "Menu:<unit>[:<argument>]" shows the unit, "Link:<address>"
    // opens an http or https address; every other link, and every refused one, is dropped.
    void HandleDeepLink();
    // Whether the link is finished; false keeps it for the next frame (a tournament popup whose
    // tournament is not known yet).
    bool OpenMenuUnit(const std::string& unit, const std::string& argument);
    // The popup "Popup_HarbrookID" once a calendar day for an unlinked account, otherwise a notification.
    void ShowAccountReminder();

    // The dialog manager's "QuitGame": the map asks the application to advance, and its Leave then
    // deletes the game context.
    static void OnQuitGame();
    static bool IsQuitRequested();
    // The process-wide flags back to their start; for tests.
    static void ResetProcessState();

    // Where the quit's advance request goes; the application unless a test says otherwise.
    void SetRequestReceiver(Orvane::CAppEventHandler<Orvane::CApplicationEvent>* receiver)
    {
        m_RequestReceiver = receiver;
    }
    bool AreResourcesRequested() const { return m_ResourcesRequested; }
    bool IsBuilt() const { return m_Built; }
    float GetLoadTimer() const { return m_LoadTimer; }
    MapBasicUnit* GetMapUnit() const { return m_MapUnit.get(); }
    // Owned by the scene once added; null outside the state or without a scene.
    Orvane::CRenderNode* GetMapRenderNode() const { return m_MapRenderNode; }

private:
    void AddTutorialNodes();
    void CreateSessionUnits();
    void CreateMapUnit();
    void HideMapBackground();
    // Steps b to e of a built frame; the zoom renderer only while no dialog unit is shown unless always.
    void UpdateBuiltMap(float dt, bool zoomAlways);
    // Step f of a built frame: a deep link, or once a run the account reminder.
    void UpdateLinksAndReminder();
    bool OpenTournamentPopup(const std::string& unit, const std::string& argument);
    void RemoveMapRenderNode();
    // The end of Leave on a quit: the game context deleted and the application's glue released.
    void QuitFromMap();
    static void ResetQuitRequest();

    Orvane::CAppEventHandler<Orvane::CApplicationEvent>* m_RequestReceiver = nullptr;
    CFont* m_DebugFont = nullptr;
    float m_LoadTimer = 0.0f;
    bool m_FirstReadyFrame = true;
    bool m_ResourcesRequested = false;
    bool m_Built = false;
    KettleCore::Utilities::BackgroundShadowManager* m_BackgroundShadow = nullptr;
    DialogManager* m_DialogManager = nullptr;
    StartScreen* m_StartScreen = nullptr;
    GameContext* m_GameContext;
    ZoomRenderer* m_ZoomRenderer = nullptr;
    Orvane::CRenderNode* m_MapRenderNode = nullptr;
    std::unique_ptr<MapBasicUnit> m_MapUnit;
    // The UI manager keeps a pointer to the tree while the session's units live.
    SessionUnitList m_SessionUnits;
    // The session's units and the map unit keep a pointer to it.
    Orvane::UI::InputIds m_UnitInputIds;
};
}

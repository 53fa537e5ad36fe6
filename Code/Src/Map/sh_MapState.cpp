// The map state: its entry, frames, build and leave. The deep links and the account reminder are in
// sh_MapState_Links.cpp.
#include "Src/Map/sh_MapState.h"

#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Utilities/Input/sh_TouchSlots.h"
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Core/Utilities/Resources/sh_ResourceManager.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/Font.h"
#include "Plinth/Log.h"
#include "Plinth/Timer.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Map/sh_ZoomRenderer.h"
#include "Src/Network/Privacy/sh_PrivacyAdmob.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_MapBasicUnit.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/Utilities/sh_ManageRenderNode.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/Utilities/sh_StateResources.h"
#include "Src/Utilities/sh_StateScreen.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <lua5.3/lua.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
// Runs the world map from entry to leave. Enter prepares the layers, render nodes and event
// subscriptions. Update is then a ladder of early returns: pause, loading, requesting the dialog
// layouts, waiting for the player data, building, and at last the running map.
// m_ResourcesRequested and m_Built record how far the ladder has got; HandleInput and HandleEvent
// do nothing until the build is done. Leave clears both flags and undoes the setup in an order set
// by which object points to which, and on a quit it ends by deleting the game context.
constexpr const char* kMapStateMapPart = "MapPart";
// HideMapBackground hides the layout objects whose "MapPart" property equals this text exactly.
constexpr const char* kMapStateBackgroundPart = "Background";

// Looked up afresh at each use instead of being stored. It is null without a render module, so
// callers test it before touching the scene.
Orvane::CSceneManager* MapStateScene()
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}
}

MapState::MapState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context)
    : Orvane::IApplicationState(application, config), EventHandler(kHandlerName),
      m_RequestReceiver(application), m_GameContext(context)
{
    // A null context is accepted: the shadow manager then stays null as well, and the methods
    // below test for both.
    if (m_GameContext)
        m_BackgroundShadow = m_GameContext->GetBackgroundShadowManager();
    m_RequiredModules = {Orvane::MODULE_ASSET,  Orvane::MODULE_DEBUG, Orvane::MODULE_INPUT,
                         Orvane::MODULE_RENDER, Orvane::MODULE_SAVE,  Orvane::MODULE_SOUND};
}

MapState::~MapState()
{
    // Covers a state destroyed without a Leave; after an ordinary Leave the handler is already
    // unregistered and this does nothing.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
}

void MapState::Prepare(const char* name)
{
    if (!name)
        return;
    for (const ResourceGroup& group : kResourceGroups)
        SetResourceGroup(group.name, group.mode);
}

void MapState::Enter()
{
    StateChanger::SetCurrentStateId(StateChanger::GetMapStateId());
    Manager::OnStateEnterAll(GetStateId());
    // Armed again on each entry, so the start location is tried once per visit and not once per
    // process.
    m_FirstReadyFrame = true;

    // The state also runs without a scene: the nodes below are then not made and m_MapRenderNode
    // stays null, which CreateMapUnit and RemoveMapRenderNode both test.
    Orvane::CSceneManager* scene = MapStateScene();
    if (scene) {
        // The map lies under the HUD and the units. The units' layer goes where the UI render node puts
        // its own, over the map: beneath it the map's picture would cover every dialog.
        InsertStateLayers(*scene, kMapLayer, kNavigationLayer);
    }
    m_DebugFont = PrepareDebugFont(kDebugFont, kDebugFontPosition);

    m_ZoomRenderer = ZoomRenderer::GetInstance();
    if (scene) {
        // On the last layer, over the map and the units whose objects it draws; the state's scene group
        // takes it when the state is left.
        const Orvane::FunctionFunction<void> draw(&DrawUnitAnimations);
        auto* overTop = new Orvane::CQuickNode(kOverTopNode, &draw);
        overTop->SetMaterial(new Orvane::C2DMaterial(kOverTopMaterial));
        scene->AddNode(scene->GetDebugInfoLayerName().CStr(), overTop, true);

        // Only the zoom renderer can join now. The map unit's layout renderer follows in
        // CreateMapUnit, because the unit does not exist before the build.
        m_MapRenderNode = new Orvane::CRenderNode(kMapRenderNode);
        if (m_ZoomRenderer)
            m_MapRenderNode->AddRenderer(m_ZoomRenderer);
        m_MapRenderNode->SetMaterial(new Orvane::C2DMaterial(kMapRenderMaterial));
        scene->AddNode(kMapLayer, m_MapRenderNode, true);
    }

    // Borrowed from the game context and fetched anew on each entry; QuitFromMap clears these
    // pointers together with the context.
    m_DialogManager = m_GameContext ? m_GameContext->GetDialogManager() : nullptr;
    m_StartScreen = m_DialogManager ? m_DialogManager->GetStartScreen() : nullptr;
    if (ManageRenderNode* node = m_GameContext ? m_GameContext->GetUIRenderNode() : nullptr)
        node->AddToScene(kNavigationLayer);
    AddTutorialNodes();

    // Events can arrive from here on, long before the map unit exists; HandleEvent drops them
    // until the build is done.
    RegisterAsEventHandler();
    for (const char* event : kEvents)
        SubscribeToEvent(event);
    // Also clears a quit request left over from before the entry, which the first Update would
    // otherwise act on.
    ResetEntryState();
    Plinth::Log("Entered the map state\n");
}

void MapState::AddTutorialNodes()
{
    TutorialManager* tutorials = TutorialManager::GetInstance();
    Orvane::CSceneManager* scene = MapStateScene();
    if (!tutorials || !scene)
        return;
    // Made before GetMapAnimationNode is asked for below. That node may still be null and is then
    // left out, while the tutorial node is added in either case.
    tutorials->CreateAnimationNode();
    // The dialog manager's layers hold it; without them it goes over the default layer, as theirs would.
    scene->InsertLayerAfter(kTutorialLayer, scene->GetDefaultLayerName().CStr());
    if (tutorials->GetMapAnimationNode())
        scene->AddNode(kTutorialLayer, tutorials->GetMapAnimationNode(), false);
    scene->AddNode(kTutorialLayer, tutorials->GetTutorialNode(), false);
}

void MapState::ResetEntryState()
{
    if (m_GameContext)
        m_GameContext->ReleaseLocationContext();
    if (m_BackgroundShadow)
        m_BackgroundShadow->Reset();
    ConsentPopupPending = true;
    m_LoadTimer = 0.0f;
    ResetQuitRequest();
}

void MapState::Update(float dt)
{
    Application::UpdatePauseState();
    // While paused only the server manager is ticked. The quit check, the load timer and the build
    // stand still until the pause ends, which UpdatePauseState has to notice first.
    if (Application::IsPaused()) {
        if (ServerManager* server = m_GameContext ? m_GameContext->GetServerManager() : nullptr)
            server->Update(dt);
        return;
    }
    // Nothing is torn down here; this only asks the application to move on. The flag stays set, so
    // the request is repeated on each unpaused frame until the flag is cleared, normally by
    // QuitFromMap at the end of Leave.
    if (IsQuitRequested() && m_RequestReceiver)
        m_RequestReceiver->HandleEvent(Orvane::CApplicationEvent(Orvane::CApplicationEvent::Advance));

    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    // This gate serves twice: first for the groups listed by Prepare, then for the dialog layouts
    // that RequestMapResources queues. Without a resource manager there is nothing to wait for and
    // the frame goes on.
    if (resources && !resources->IsLoadingComplete()) {
        if (m_StartScreen)
            m_StartScreen->Update(dt);
        // The map keeps following the renderer behind the start screen of a switch.
        if (m_Built)
            UpdateBuiltMap(dt, true);
        return;
    }
    if (m_BackgroundShadow)
        m_BackgroundShadow->Update(dt);
    if (m_GameContext)
        m_GameContext->Update(dt);
    if (m_DebugFont)
        m_DebugFont->SetPosition(kDebugFontPosition, kDebugFontPosition);
    // Counts only frames that were neither paused nor stopped at the loading gate above.
    m_LoadTimer += dt;

    // The frame ends after the request, so the next Update meets the loading gate with the layouts
    // queued. Going straight on to the build could create units before their layouts are there.
    if (!m_ResourcesRequested) {
        RequestMapResources();
        return;
    }
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // Asked again on each frame; the build does not start before the player data is ready.
    if (!bridge || !bridge->IsPlayerDataReady())
        return;
    // The build takes a frame of its own. The state is reported ready only after BuildMap has
    // returned, and the start location, the links and the reminder wait for a later Update.
    if (!m_Built) {
        BuildMap();
        m_Built = true;
        Plinth::Timer::ResetFrameTime();
        StateChanger::SetStateReady(true);
        return;
    }
    // The flag is dropped before the call, so the start location is tried only once, in the first
    // Update that gets past the build.
    if (m_FirstReadyFrame) {
        m_FirstReadyFrame = false;
        ManagementState::EnterStartLocation(kQuickStartLocation);
    }
    UpdateBuiltMap(dt, false);
    UpdateLinksAndReminder();
}

void MapState::UpdateBuiltMap(float dt, bool zoomAlways)
{
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->Update(dt);
    // A shown dialog unit normally freezes the zoom and the scrolling. With zoomAlways, as Update
    // passes while resources load, the renderer moves on regardless of the dialogs.
    if (m_ZoomRenderer && (zoomAlways || !(m_DialogManager && m_DialogManager->IsAnyUnitShown())))
        m_ZoomRenderer->Update(dt);
    if (!m_MapUnit)
        return;
    // Copied after the renderer's own update and before the unit's, so objects and picture agree
    // within the frame. One factor serves both axes: a zoom of 1.5 scales the objects by {1.5,
    // 1.5}.
    if (m_ZoomRenderer) {
        const float zoom = m_ZoomRenderer->GetZoomLevel();
        m_MapUnit->ScaleMapObjects(Plinth::V2{zoom, zoom});
        m_MapUnit->SetMapOffset(m_ZoomRenderer->GetOffset());
    }
    m_MapUnit->Update(dt);
}

void MapState::RequestMapResources()
{
    // Leave releases this same list when m_ResourcesRequested is set; keep the two calls paired if
    // the list changes.
    RequestListedLayoutTrees({kDialogLayoutList}, GetConfig());
    KettleCore::Utilities::TextHelper::ClearGlyphCache();
    m_ResourcesRequested = true;
}

// The order matters: the renderer is ready before the map unit receives it, the session's units
// exist before their order is restored, and the input ids filled by CreateSessionUnits are needed
// by CreateMapUnit.
void MapState::BuildMap()
{
    // The renderer goes with the game context: a context made again in the same process (as tests do)
    // has a renderer without the configuration, which is then read for it.
    if (m_ZoomRenderer && (m_ZoomRenderer->GetColumns() == 0 || m_ZoomRenderer->GetRows() == 0))
        m_ZoomRenderer->LoadConfig(ZoomRenderer::kConfigResource);
    if (m_ZoomRenderer) {
        m_ZoomRenderer->Activate();
        m_ZoomRenderer->RebuildVisibleLayers();
        // A step of zero time brings the renderer up to date without moving anything.
        m_ZoomRenderer->Update(0.0f);
    }
    CreateSessionUnits();
    if (m_DialogManager) {
        m_DialogManager->LoadOptions();
        m_DialogManager->RestoreUnitOrder();
    }
    CreateMapUnit();
    Orvane::UI::Manager* ui = m_GameContext ? m_GameContext->GetUIManager() : nullptr;
    if (ui)
        ui->ShowInitialUnits();
    if (TutorialManager* tutorials = TutorialManager::GetInstance()) {
        tutorials->CallRegisterAsEventHandler();
        tutorials->LoadMapTutorials();
        tutorials->LoadAnimationLayouts();
    }
    ResetEntryState();
    EventHelper::SendEvent("SessionStarted", "Name", kSessionName);
    if (ScriptManager* scripts = ScriptManager::GetInstance())
        scripts->CollectGarbageStop();
    // LUA_GCSTOP turns off the interpreter's automatic collector, so no automatic collection step
    // falls into a map frame. Garbage then grows until a collection is run explicitly or the
    // collector is restarted.
    if (Orvane::LuaState* lua = Orvane::LuaState::GetCurrent())
        lua_gc(lua->m_Interpreter, LUA_GCSTOP, 0);
}

void MapState::CreateSessionUnits()
{
    Orvane::UI::Manager* ui = m_GameContext ? m_GameContext->GetUIManager() : nullptr;
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!ui)
        return;
    // The context needs no test here, since a non-null UI manager can only have come from it.
    const GameContext::TouchActionIds& touch = m_GameContext->GetTouchActionIds();
    m_UnitInputIds.Pointer = touch.held;
    m_UnitInputIds.Press = touch.pressed;
    m_UnitInputIds.Release = touch.released;
    // If the list fails to load, the existing units stay as they are and the HUD units below are
    // still created.
    if (m_SessionUnits.Load(resources, kSessionUnits)) {
        // The session's units replace every unit there is, the HUD's among them.
        if (m_DialogManager)
            m_DialogManager->ForgetHudUnits();
        ui->CreateUnits(&m_SessionUnits, resources, &m_UnitInputIds);
    }
    // The HUD's map mode lies over the map, with its counters and its ways to the other states.
    if (m_DialogManager) {
        m_DialogManager->CreateHudUnits();
        if (HudHelper* hud = m_DialogManager->GetHudHelper())
            hud->SwitchHudMode(hud->GetCurrentMode(), HudHelper::kModeMap);
    }
}

void MapState::CreateMapUnit()
{
    Orvane::UI::Manager* ui = m_GameContext ? m_GameContext->GetUIManager() : nullptr;
    const Orvane::UI::UnitDescription* description =
        ui ? ui->GetUnitDescription(MapBasicUnit::kUnitId) : nullptr;
    // The map goes on without its unit: m_MapUnit stays null, and drawing, input and events each
    // test for that.
    if (!description) {
        Plinth::Log("MapState: no unit description \"%s\"; the map has no unit\n", MapBasicUnit::kUnitId);
        return;
    }
    auto unit = std::make_unique<MapBasicUnit>();
    unit->Init(description->ID.c_str(), description->ResourceID.c_str(),
               Orvane::CAssetModule::FindResourceManager(), ui->GetRegistry(), &m_UnitInputIds);
    unit->Activate(false);
    // After the activation, which makes a deferred layout and with it the renderer; drawn after the
    // zoom renderer, so over the map's picture.
    if (m_MapRenderNode && unit->GetLayoutRenderer())
        m_MapRenderNode->AddRenderer(unit->GetLayoutRenderer());
    unit->SetZoomRenderer(m_ZoomRenderer);
    // The unit becomes the state's only now that it is fully set up. HideMapBackground reads
    // m_MapUnit, so it has to come after this move.
    m_MapUnit = std::move(unit);
    HideMapBackground();
}

void MapState::HideMapBackground()
{
    Orvane::Layout::CLayout2D* layout = m_MapUnit ? m_MapUnit->GetLayout() : nullptr;
    if (!layout)
        return;
    // The unit is drawn after the zoom renderer, so a visible background object would cover the
    // map's picture. The loop does not stop at a match, so several such objects are all hidden; an
    // object without the property gives null and is skipped.
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        const char* part = object->GetStringPropertyValue(kMapStateMapPart);
        if (part && std::strcmp(part, kMapStateBackgroundPart) == 0)
            object->SetVisible(false);
    }
}

void MapState::HandleInput(float)
{
    if (m_ResourcesRequested && m_Built)
        KettleCore::Utilities::TouchSlots::GetInstance()->Update();
}

void MapState::OnMappedInput(Orvane::CMappedInput& input)
{
    // The dialogs get the input first. Even when they let it through, a shown unit keeps it from
    // the map, so a drag over a dialog does not scroll the map beneath.
    if (!RouteInputToDialogs(input, m_StartScreen, m_ResourcesRequested && m_Built, m_GameContext, this) ||
        (m_DialogManager && m_DialogManager->IsAnyUnitShown()))
        return;
    if (m_MapUnit)
        m_MapUnit->ProcessInput(input);
    // A touch on the notification banner still reaches the map unit but is kept from the zoom
    // renderer, so it neither scrolls nor zooms.
    const bool bannerTouched = m_GameContext && m_GameContext->IsNotificationTouched();
    if (m_ZoomRenderer && !bannerTouched)
        m_ZoomRenderer->OnMappedInput(input);
}

int32_t MapState::HandleEvent(const Orvane::CEvent& event)
{
    if (!m_Built || !m_MapUnit)
        return 3;
    if (EventHelper::IsEventNamed(event, "PLAYER_DATA_UPDATED") ||
        EventHelper::IsEventNamed(event, "ACHIEVEMENTS_UPDATED"))
        m_MapUnit->RefreshAll(false);
    else if (EventHelper::IsEventNamed(event, "DAILYREWARDS_UPDATED"))
        m_MapUnit->UpdateDailyRewardsBadge();
    else if (EventHelper::IsEventNamed(event, "FRIENDS_UPDATED"))
        m_MapUnit->UpdateInviteFriends();
    return 3;
}

// The node holds the map unit's layout renderer, so it leaves the scene before the unit goes.
void MapState::RemoveMapRenderNode()
{
    if (!m_MapRenderNode)
        return;
    if (Orvane::CSceneManager* scene = MapStateScene())
        scene->RemoveNode(m_MapRenderNode);
    m_MapRenderNode = nullptr;
}

void MapState::Leave()
{
    // First of all, so that no event reaches the map unit while it is being taken apart.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    Manager::OnStateLeaveAll(GetStateId());
    if (m_DialogManager) {
        m_DialogManager->HideAllUnitsNow();
        m_DialogManager->FlushPendingUnits();
        if (HudHelper* hud = m_DialogManager->GetHudHelper())
            hud->HideNow();
    }
    if (m_BackgroundShadow)
        m_BackgroundShadow->Reset();
    if (OfferManager* offers = OfferManager::GetInstance())
        offers->RemoveAllOffers();
    if (TutorialManager* tutorials = TutorialManager::GetInstance()) {
        tutorials->TerminateTutorials();
        tutorials->ReleaseMapAnimations();
    }
    // A map left while its first frames still waited for the loading has requested no trees.
    const bool requested = m_ResourcesRequested;
    // The old value is kept in a local because both flags fall before the teardown, while the
    // release below still has to know whether there was a request.
    m_ResourcesRequested = false;
    m_Built = false;
    if (requested)
        ReleaseListedLayoutTrees({kDialogLayoutList}, GetConfig());
    // The renderer is only put to sleep, not destroyed; the next build activates it again.
    if (m_ZoomRenderer)
        m_ZoomRenderer->Deactivate();
    if (Orvane::UI::Manager* ui = m_GameContext ? m_GameContext->GetUIManager() : nullptr) {
        // The dialog manager gives up its HUD units before they are destroyed, so it is not left
        // pointing at dead ones.
        if (m_DialogManager)
            m_DialogManager->ForgetHudUnits();
        ui->DestroyAllUnits();
    }
    RemoveMapRenderNode();
    m_MapUnit.reset();
    EventHelper::SendEvent("SessionStopped", "Name", kSessionName);
    // Comes before ClearRequest, so the pending request can still be acted on.
    EnterFlightEnvironmentIfRequested();
    StateChanger::ClearRequest();
    m_DebugFont = nullptr;
    // Last, because the steps above still use the game context that a quit deletes.
    if (IsQuitRequested())
        QuitFromMap();
}

void MapState::QuitFromMap()
{
    ResetQuitRequest();
    if (GameContext* context = m_GameContext) {
        // The scene group that still lists them goes after this Leave; their owner goes now.
        if (Orvane::CSceneManager* scene = MapStateScene()) {
            if (ManageRenderNode* node = context->GetUIRenderNode())
                scene->RemoveNode(node);
            if (TutorialManager* tutorials = TutorialManager::GetInstance())
                scene->RemoveNode(tutorials->GetTutorialNode());
        }
        // Each pointer that depends on the context is cleared before the delete, so nothing that
        // runs during the destruction can reach a dying object through this state. The state
        // deletes the context it was given, so no other owner may do so.
        m_GameContext = nullptr;
        m_DialogManager = nullptr;
        m_StartScreen = nullptr;
        m_ZoomRenderer = nullptr;
        m_BackgroundShadow = nullptr;
        delete context;
    }
    Plinth::Log("MapState: quit; the game context is deleted\n");
    // Only after the context is gone, so its destruction still runs with the application up.
    if (Application* application = Application::GetInstance())
        application->Shutdown();
}
}

// The flight state.
#include "Src/Flight/sh_FlightState.h"

#include "Core/Camera/sh_CameraHelper.h"
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Camera/sh_CameraTargetRenderer.h"
#include "Core/Camera/sh_FollowingCameraController.h"
#include "Core/Camera/sh_FreeCameraController.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Render/sh_RenderDummiesNode.h"
#include "Core/Utilities/Debug/sh_DebugMover.h"
#include "Core/Utilities/Input/sh_TouchSlots.h"
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Core/Utilities/Resources/sh_ResourceManager.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Core/ovModuleIds.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/Font.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/Timer.h"
#include "Plinth/ViewCamera.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_CartRenderer.h"
#include "Src/Flight/sh_FlightManager.h"
#include "Src/Flight/sh_FlightSampleScene.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Network/Privacy/sh_PrivacyAdmob.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Render/sh_GraphicsQualityProbe.h"
#include "Src/Render/sh_PlaneRenderManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Sound/sh_SoundCurator.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ItemUpgradeDialog.h"
#include "Src/UI/Units/sh_KitchenUpgradeDialog.h"
#include "Src/UI/Units/sh_Pause.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/UI/sh_OverTopObjects.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/Utilities/sh_ManageRenderNode.h"
#include "Src/Utilities/sh_ManagementState.h"
#include "Src/Utilities/sh_StateResources.h"
#include "Src/Utilities/sh_StateScreen.h"
#include "Src/sh_Application.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_GameManager.h"
#include "Src/sh_Manager.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <lua5.3/lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace Skyhaul
{
namespace
{
// Scene layers of the state. Enter gives the gameplay and navigation names to InsertStateLayers,
// then puts the cart's slider layer after navigation and the cameras' layer after the slider's. A
// layer name has to be inserted before a node is added to it.
constexpr const char* kGameplayLayer = "Gameplay";
constexpr const char* kCartSliderLayer = "CartSlider";
constexpr const char* kCamerasLayer = "Cameras";
constexpr const char* kNavigationLayer = "NavigationSystem";
constexpr const char* kDialogLayoutList = "Config/ResourceListDialogs.res";
// Prepare creates this group when it is absent; Leave empties and deletes it.
constexpr const char* kLocationModelsGroup = "LocationModels";

// Pairs a location's own font with the placeholder that the language asks for. The font name is a
// pattern filled with the location number, so location 3 gives
// "Font:Environments.Location_03.GUI.Fonts.MeiryoBold_JP" in the first row.
struct LocationFont
{
    const char* font;
    const char* placeholder;
    ResourceHelper::LanguageSlot slot;
};
constexpr LocationFont kLocationFonts[] = {
    {"Font:Environments.Location_%02d.GUI.Fonts.MeiryoBold_JP", "Font:GUI.Fonts.Empty_JP",
     ResourceHelper::LanguageSlot::Japanese},
    {"Font:Environments.Location_%02d.GUI.Fonts.Yuanti_ZH", "Font:GUI.Fonts.Empty_ZH-HANS",
     ResourceHelper::LanguageSlot::Chinese},
    {"Font:Environments.Location_%02d.GUI.Fonts.NanumGothicBold_KO", "Font:GUI.Fonts.Empty_KO",
     ResourceHelper::LanguageSlot::Korean},
};

// The groups entered before the state's Enter, in this order, with their load modes.
struct GroupMode
{
    const char* name;
    // When true, name is a pattern that needs the location number before it names a group; when
    // false, it is used as it stands.
    bool perLocation;
    uint32_t mode;
};
// Prepare walks this table from top to bottom. Leave sets the two per-location groups to no
// loading and deletes them, so they come back only through the next Prepare.
constexpr GroupMode kGroupModes[] = {
    {"Loc%02d_Resources", true, Orvane::GROUP_LOAD_IN_BACKGROUND},
    {"Loc%02d_ResourcesCharacters", true, Orvane::GROUP_LOAD_IN_BACKGROUND},
    {"Resources", false, Orvane::GROUP_LOAD_IN_BACKGROUND},
    {"EnvironmentResources", false, Orvane::GROUP_LOAD_IN_BACKGROUND},
    {"CustomShaders", false, Orvane::GROUP_LOAD_ON_ENTER},
    {"ResourcesSync", false, Orvane::GROUP_LOAD_ON_ENTER},
    {"Resources_iOS", false, Orvane::GROUP_LOAD_IN_BACKGROUND},
};

// The eye stands on the diagonal and looks at the origin, where the sample crates are, from about
// 5.2 units away (the square root of 27). SetupCameras gives this pose to the engine's camera and
// to the current controller.
constexpr Plinth::V3 kCameraPosition{3.0f, 3.0f, 3.0f};
constexpr Plinth::V3 kCameraTarget{0.0f, 0.0f, 0.0f};
constexpr Plinth::V3 kCameraUp{0.0f, 1.0f, 0.0f};

// The fourth component is 0 for positions as well as directions, matching what SetupCameras does
// when it copies the default camera's vectors.
Plinth::V4 ToV4(const Plinth::V3& v)
{
    return Plinth::V4{v.x, v.y, v.z, 0.0f};
}

// Gives null when there is no render module, so callers test the result before they touch layers
// or nodes.
Orvane::CSceneManager* Scene()
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}

// "system".RenderCartDummy of the flight's script state; anything but true leaves the marker out.
bool IsCartDummyAsked()
{
    Orvane::LuaState* lua = Orvane::LuaState::GetCurrent();
    if (!lua || !lua->m_Interpreter)
        return false;
    // The stack must end as it began. lua_getglobal pushes one value even when the global is
    // missing (nil), and the last lua_pop takes it off; the field is pushed and popped only inside
    // the table branch.
    lua_State* l = lua->m_Interpreter;
    lua_getglobal(l, "system");
    bool asked = false;
    if (lua_istable(l, -1)) {
        lua_getfield(l, -1, "RenderCartDummy");
        // The type test comes first because lua_toboolean alone takes any value but nil and false
        // as true: the number 0 or a string would otherwise turn the marker on.
        asked = lua_isboolean(l, -1) && lua_toboolean(l, -1) != 0;
        lua_pop(l, 1);
    }
    lua_pop(l, 1);
    return asked;
}

// The engine's exchange swaps the resources' names too; the manager still finds each under its own
// name, so the names are put back and only what the fonts are made of changes places.
void ExchangeFontParams(Orvane::CResourceFont& a, Orvane::CResourceFont& b)
{
    const char* nameA = a.GetName();
    const char* nameB = b.GetName();
    a.Swap(b);
    a.SetName(nameA);
    b.SetName(nameB);
}
}

FlightState::FlightState(Orvane::CApplication* application, Orvane::CAppConfig* config, GameContext* context)
    : Orvane::IApplicationState(application, config), EventHandler("FlightState"), m_GameContext(context)
{
    // Without a context the shadow manager is never set here, which is why its later uses are
    // guarded. The state uses it but does not delete it.
    if (m_GameContext)
        m_BackgroundShadowManager = m_GameContext->GetBackgroundShadowManager();
    m_RequiredModules = {Orvane::MODULE_ASSET,  Orvane::MODULE_DEBUG, Orvane::MODULE_INPUT,
                         Orvane::MODULE_RENDER, Orvane::MODULE_SAVE,  Orvane::MODULE_SOUND};
}

FlightState::~FlightState()
{
    // Leave normally does all this already. Repeating it here does no harm: with no flight manager
    // RemovePassengers finds no plane, and DestroyFlightObjects only resets pointers that are
    // already empty.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    RemovePassengers();
    DestroyFlightObjects();
}

// The passengers' looks sit in the render manager's seat containers, which go first.
void FlightState::RemovePassengers()
{
    if (Plane* plane = m_FlightManager ? m_FlightManager->GetPlane() : nullptr)
        plane->RemovePassengers();
}

// Reads the location from the context at each call and falls back to 0 without one. Prepare, the
// font exchange and Leave each ask again, so they deal with the same groups and fonts only as long
// as the location does not change between them.
int32_t FlightState::GetLocation()
{
    GameContext* context = GameContext::GetInstance();
    LocationContext* location = context ? context->GetLocationContext() : nullptr;
    return location ? location->GetCurrentLocation() : 0;
}

// Readies the resources before Enter: descriptors first, then the groups' load modes, then the
// fonts, which are looked up by name in the resource manager. The name serves only as a guard;
// null leaves everything as it was.
void FlightState::Prepare(const char* name)
{
    if (!name)
        return;
    const int32_t location = GetLocation();
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    const std::string root = GetConfig() ? GetConfig()->GetRootPath().CStr() : "";
    for (const DescriptorList& list : kDescriptorLists) {
        const std::string file = LocationResourceName(list.file, location);
        // Existence is tested with the root path in front, but the manager gets the path without
        // it. A location that lacks one of the lists is passed over, and Leave makes the same test
        // before it unloads.
        if (resources && Plinth::VirtualFileSystem::Exists((root + file).c_str()))
            resources->LoadDescriptors(file.c_str(), LocationResourceName(list.group, location).c_str());
    }
    // The string made for a per-location name lives until the end of this full expression, so its
    // pointer is valid during the call and no longer.
    for (const GroupMode& group : kGroupModes)
        SetResourceGroup(group.perLocation ? LocationResourceName(group.name, location).c_str() : group.name,
                         group.mode);
    InstallLocationFonts();
    if (resources && !resources->HasGroup(kLocationModelsGroup))
        resources->CreateGroup(kLocationModelsGroup);

    // Loaded once in the life of the state object: Leave does not unload this list, unlike the
    // location's own, so a second flight finds the descriptors still there. The group's load mode
    // is set again each time all the same.
    if (resources && !m_SampleDescriptorsLoaded) {
        resources->LoadDescriptors(FlightSampleScene::kResourceList, FlightSampleScene::kResourceGroup);
        m_SampleDescriptorsLoaded = true;
    }
    SetResourceGroup(FlightSampleScene::kResourceGroup, Orvane::GROUP_LOAD_ON_ENTER);
}

namespace
{
// Swaps the contents of each location font with its placeholder, and so undoes itself when it is
// called again for the same location. After the first call the resource named
// "Font:GUI.Fonts.Empty_JP" holds the location's Japanese font; after the second it is empty
// again. InstallLocationFonts and RemoveLocationFonts must therefore stay paired.
void ExchangeLocationFonts(int32_t location)
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!resources)
        return;
    for (const LocationFont& pair : kLocationFonts) {
        auto* font =
            resources->GetResource<Orvane::CResourceFont>(LocationResourceName(pair.font, location).c_str());
        auto* placeholder = resources->GetResource<Orvane::CResourceFont>(pair.placeholder);
        // With either font of a pair missing nothing is swapped, and the other languages still get
        // theirs.
        if (font && placeholder)
            ExchangeFontParams(*font, *placeholder);
    }
}
}

// Exchanges the contents, then names the active font for all three language slots, and only then
// has the languages switched, so that the switch finds every slot filled in.
void FlightState::InstallLocationFonts()
{
    const int32_t location = GetLocation();
    ExchangeLocationFonts(location);
    for (const LocationFont& pair : kLocationFonts)
        ResourceHelper::SetActiveFont(pair.slot, LocationResourceName(pair.font, location).c_str());
    ResourceHelper::SwitchLanguageFonts();
    ResourceHelper::SetLocationFontsActive(true);
}

// Must run while the location's group is still held. Leave calls it before ReleaseGroup, so that
// the placeholders have their own contents back before the location's fonts are let go.
void FlightState::RemoveLocationFonts()
{
    ExchangeLocationFonts(GetLocation());
    ResourceHelper::RestoreLanguageFontRequests();
    ResourceHelper::SetLocationFontsActive(false);
}

// Sets up only what can stand before the resources are in: layers, nodes, the debug font, the
// borrowed unit pointers and the sample scene. The flight itself is built later, step by step,
// from Update.
void FlightState::Enter()
{
    StateChanger::SetCurrentStateId(StateChanger::GetFlightStateId());
    Manager::OnStateEnterAll(GetStateId());

    if (Orvane::CSceneManager* scene = Scene()) {
        // The cabin first: the HUD, the units, the cart's slider and the cameras' marks are drawn over
        // it, all under the HUD's effects when the dialog manager has set up its layers.
        InsertStateLayers(*scene, kGameplayLayer, kNavigationLayer);
        scene->InsertLayerAfter(kCartSliderLayer, kNavigationLayer);
        scene->InsertLayerAfter(kCamerasLayer, kCartSliderLayer);
    }

    m_DebugFont = PrepareDebugFont(kDebugFont, kDebugFontPosition);

    if (Orvane::CSceneManager* scene = Scene()) {
        const Orvane::FunctionMember<void, FlightState> draw(this, &FlightState::DrawOverTop);
        auto* overTop = new Orvane::CQuickNode("OverTopNode", &draw);
        overTop->SetMaterial(new Orvane::C2DMaterial("2DMat"));
        // The last argument gives the node to the scene, so nothing here keeps or deletes it. The
        // cart marker's node is added with false instead, and the state then has to remove and
        // delete it.
        scene->AddNode(scene->GetDebugInfoLayerName().CStr(), overTop, true);

        // A plain pointer to a node the scene owns. Leave sets it to null and does not delete it.
        m_CartSliderNode = new KettleCore::Render::RenderDataNode("CartSlider");
        m_CartSliderNode->SetMaterial(new Orvane::C2DMaterial("DebugMat"));
        // Adds the culling flag to those the node already has; setting it alone would drop the
        // others.
        m_CartSliderNode->SetFlags(m_CartSliderNode->GetFlags() | Orvane::ISceneNode::kFlagCulling);
        scene->AddNode(kCartSliderLayer, m_CartSliderNode, true);
    }

    // Both pointers are borrowed and taken anew on each entry. The start screen is needed early,
    // since Update drives it while resources are still loading.
    m_DialogManager = m_GameContext ? m_GameContext->GetDialogManager() : nullptr;
    m_StartScreen = m_DialogManager ? m_DialogManager->GetStartScreen() : nullptr;
    if (m_GameContext)
        if (ManageRenderNode* node = m_GameContext->GetUIRenderNode())
            node->AddToScene(kNavigationLayer);

    if (Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager()) {
        // Made after the layers, because AddToLayer expects the gameplay layer to exist. The state
        // owns the scene and its node, and Leave destroys them.
        m_SampleScene = std::make_unique<FlightSampleScene>(*resources);
        m_SampleScene->AddToLayer(kGameplayLayer);
    }

    m_UpdateCount = 0;
    RegisterAsEventHandler();
    SubscribeToEvent("PLAYER_DATA_UPDATED");
    SubscribeToEvent("EventViewportChanged");
    Plinth::Log("Entered the flight state\n");
}

// The over-top objects hold themselves back while the start screen shows.
void FlightState::DrawOverTop()
{
    DrawUnitAnimations();
}

// A row of gates, each of which may end the frame: pause, the way back to the map, loading, the
// dialogs' resources, the player's data, the build and the start screen. Only a frame that passes
// them all moves the flight. Work placed lower down therefore starts later and stops more often.
void FlightState::Update(float dt)
{
    // Counts paused and loading updates too; it serves the log lines only.
    ++m_UpdateCount;
    Application::UpdatePauseState();
    if (Application::IsPaused()) {
        if (ServerManager* server = m_GameContext ? m_GameContext->GetServerManager() : nullptr)
            server->Update(dt);
        return;
    }
    // HandleEvent sets the flag, and the switch waits here while a popup is the top unit, so the
    // player is not taken away from under it. The frame ends at once, since the state is about to
    // be left.
    if (m_ReturnToMapPending && !(m_DialogManager && m_DialogManager->IsTopUnitPopup())) {
        m_ReturnToMapPending = false;
        StateChanger::EnterMapState(nullptr);
        return;
    }
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    // While resources load, the start screen is the only thing updated, so the build below cannot
    // begin with half of them.
    if (resources && !resources->IsLoadingComplete()) {
        if (m_StartScreen)
            m_StartScreen->Update(dt);
        return;
    }
    if (m_BackgroundShadowManager)
        m_BackgroundShadowManager->Update(dt);
    if (m_GameContext)
        m_GameContext->Update(dt);
    if (m_DebugFont)
        m_DebugFont->SetPosition(kDebugFontPosition, kDebugFontPosition);
    // Done once per flight, after the first loading is complete. Returning here sends the next
    // update through the loading check again before the build can start.
    if (!m_DialogsRequested) {
        RequestDialogResources();
        m_DialogsRequested = true;
        KettleCore::Utilities::TextHelper::ClearGlyphCache();
        return;
    }
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // A missing bridge holds the build just as unready data does, and the check also applies to a
    // flight that is already running.
    if (!bridge || !bridge->IsPlayerDataReady())
        return;
    if (!m_FlightBuilt) {
        // At most one build step runs per update. The frame time is reset when the last step ends,
        // so the long build does not weigh on the frames that follow, and only then is the state
        // reported ready.
        if (BuildStep()) {
            m_FlightBuilt = true;
            Plinth::Timer::ResetFrameTime();
            StateChanger::SetStateReady(true);
        } else if (m_PlaneRenderManager) {
            // Step 2 waits for the render manager's loading state, and step 3 for the plane's
            // renderers, so the manager needs its updates during the build as well.
            m_PlaneRenderManager->Update(dt);
        }
        return;
    }
    // The flight is built by now but stands still behind the start screen.
    if (m_DialogManager && m_DialogManager->IsStartScreenShown())
        return;
    if (TutorialManager* tutorials = TutorialManager::GetInstance())
        tutorials->Update(dt);
    // Read before the flight manager's update, so the rest of the frame goes by the state it began
    // with even if that update changes it.
    const uint32_t state = GameplayManager::GetState();
    if (m_FlightManager)
        m_FlightManager->Update(dt);
    const bool levelHeld = (state & (0x2u | 0x4u)) != 0;
    const bool navigationOnTop =
        (state & 0x10u) != 0 && m_DialogManager && m_DialogManager->GetActiveUnitCount() == 2;
    // Planes and cameras stop while bit 0x2 or 0x4 is set, except when bit 0x10 is set too and
    // exactly two units are active. State 0x1 updates them; 0x5 does not; 0x15 does with two
    // active units, but not with three.
    if (!levelHeld || navigationOnTop) {
        if (m_PlaneRenderManager)
            m_PlaneRenderManager->Update(dt);
        if (m_CameraManager)
            m_CameraManager->UpdateControllers(dt);
    }
    UpdateQualityProbe(state);
    if (m_DebugMover)
        m_DebugMover->Update(dt);
    if (Plane* plane = m_FlightManager ? m_FlightManager->GetPlane() : nullptr)
        if (plane->GetRenderManager())
            plane->UpdateOverlays();
    if (m_SampleScene)
        m_SampleScene->Update(dt);
}

// Only a running level that is not held by a unit is measured; the probe begins once ten such frames
// have passed, so that the level's first frames do not count.
void FlightState::UpdateQualityProbe(uint32_t state)
{
    if (!m_QualityProbe)
        return;
    // Comes before the tests below, so a probe that has started goes on even when the level is
    // held.
    m_QualityProbe->Update();
    // Bit 0x10 lifts the hold of 0x4: state 0x5 counts as paused, state 0x15 as running. The
    // number of active units is not asked here, unlike in Update.
    const bool pausedByUnit = (state & 0x4u) != 0 && (state & 0x10u) == 0;
    if (!GraphicsQualityProbe::IsNewDevice() || SavesHelper::IsQualityProbeDone() ||
        m_QualityProbe->IsRunning() || (state & 0x1u) == 0 || pausedByUnit)
        return;
    // The old value is compared, so it passes as 0 to 9 in ten updates and the eleventh starts the
    // probe. Updates that fail the tests above neither add to the counter nor clear it, so the ten
    // need not be in a row.
    if (m_ProbeStartCounter++ >= 10) {
        Plinth::Log("FlightState: quality probe starts in update %d\n", m_UpdateCount);
        m_QualityProbe->Start();
        m_ProbeStartCounter = 0;
    }
}

// Asks for the dialogs' layout trees and the current location's. Leave releases both.
void FlightState::RequestDialogResources()
{
    RequestListedLayoutTrees(
        {"Config\\ResourceListDialogs.res",
         LocationResourceName("Environments\\Location_%02d\\ResourcesLayout.res", GetLocation())},
        GetConfig());
}

// Runs one step and returns true only when the last is done. Step 0 makes the objects, step 1 sets
// up flight and cameras, step 2 makes the units and loads the game, and the default branch
// finishes. A step that has to wait returns false without moving m_BuildStep, so it is tried again
// in the next update.
bool FlightState::BuildStep()
{
    // Steps 2 and 3 are polled until the render manager and the scripts are ready; each is named once.
    if (m_BuildStep != m_LoggedBuildStep)
        Plinth::Log("FlightState: build step %d in update %d\n", m_BuildStep, m_UpdateCount);
    m_LoggedBuildStep = m_BuildStep;
    switch (m_BuildStep) {
    case 0:
        // The camera manager and the mover come first because the objects after them keep plain
        // pointers to them. DestroyFlightObjects lets go of the users before these two.
        m_CameraManager = std::make_unique<KettleCore::Camera::CameraManager>();
        m_CameraHelper = std::make_unique<KettleCore::Camera::CameraHelper>(m_CameraManager.get());
        m_DebugMover = std::make_unique<KettleCore::Utilities::DebugMover>();
        m_CameraTargetRenderer =
            std::make_unique<KettleCore::Camera::CameraTargetRenderer>(m_DebugMover.get());
        m_PlaneRenderManager = std::make_unique<PlaneRenderManager>();
        m_PlaneRenderManager->Setup();
        m_PlaneRenderManager->SetCameraManager(m_CameraManager.get());
        m_GameplayManager = std::make_unique<GameplayManager>();
        m_GameplayManager->SetCameraManager(m_CameraManager.get());
        if (m_GameContext)
            m_GameContext->SetGameplayManager(m_GameplayManager.get());
        m_QualityProbe = std::make_unique<GraphicsQualityProbe>(m_PlaneRenderManager.get());
        m_FlightManager = std::make_unique<FlightManager>();
        m_FlightManager->Setup(m_GameContext, m_PlaneRenderManager.get());
        // The cart and the plane come from the flight manager, so the render manager can be given
        // them only after its Setup.
        m_PlaneRenderManager->SetCart(m_FlightManager->GetCart());
        m_PlaneRenderManager->SetPlane(m_FlightManager->GetPlane());
        m_BuildStep = 1;
        return false;
    case 1:
        // SetupCameras calls the flight manager's InitCameras, so Init goes first.
        m_FlightManager->Init();
        SetupCameras();
        m_BuildStep = 2;
        return false;
    case 2: {
        // Leaves before anything below has run, so polling cannot register actions or create units
        // twice.
        if (m_PlaneRenderManager->GetLoadingState() != PlaneRenderManager::kAccepted)
            return false;
        const int32_t location = GetLocation();
        m_SouvenirHelper.Bind();
        RegisterActions();
        // Must precede CreateDialogUnits: the session's units replace all others, and HUD units
        // made earlier would be lost.
        CreateSessionUnits();
        CreateDialogUnits(location);
        if (HudHelper* hud = m_DialogManager ? m_DialogManager->GetHudHelper() : nullptr)
            hud->InitForFlight();
        if (TutorialManager* tutorials = TutorialManager::GetInstance()) {
            Plane* plane = m_FlightManager->GetPlane();
            // The slider belongs to the plane, so Leave takes it back from the tutorials before
            // the plane is destroyed.
            tutorials->SetCartSlider(plane ? plane->GetCartSlider() : nullptr);
            tutorials->EnterFlight();
            if (Orvane::UI::Manager* ui = m_GameContext ? m_GameContext->GetUIManager() : nullptr)
                ui->ShowInitialUnits();
            tutorials->CallRegisterAsEventHandler();
            tutorials->LoadLocationTutorials(location);
        }
        m_GameplayManager->LoadPlayerStats();
        if (UpgradeManager* upgrades = m_FlightManager->GetUpgradeManager())
            upgrades->ApplySeatUpgradeRewards();
        m_GameplayManager->LoadPlaneEnvironment();
        m_FlightManager->LoadGame();
        // Request, load, finish, in this order and within one update: the synchronous load can
        // only take in what has been requested before it.
        m_FlightManager->RequestBaseResources();
        ResourceHelper::LoadSyncRequested();
        m_FlightManager->FinishLoadResources();
        m_BuildStep = 3;
        return false;
    }
    default:
        // Polled until the renderers are set up; nothing after it has run while it returns false.
        if (!m_FlightManager->SetupPlaneRenderers())
            return false;
        if (IsCartDummyAsked()) {
            m_CartRenderer = std::make_unique<CartRenderer>(m_FlightManager->GetCart());
            if (Orvane::CSceneManager* scene = Scene()) {
                m_CartMarkerNode = std::make_unique<KettleCore::Render::RenderDummiesNode>("CartMarker");
                m_CartMarkerNode->AddRenderer(m_CartRenderer.get());
                // Added without giving the node away. It also points to the cart renderer, so
                // DestroyFlightObjects takes it out of the scene and deletes it before that
                // renderer.
                scene->AddNode(scene->GetDebugInfoLayerName().CStr(), m_CartMarkerNode.get(), false);
            }
        }
        if (Orvane::CSceneManager* scene = Scene())
            scene->ReserveNodeSlots(static_cast<int>(scene->GetNodeCount()));
        // Also puts m_BuildStep back to 0. That does not start a new build, because returning true
        // below makes Update set m_FlightBuilt.
        Reset();
        EventHelper::SendEvent("SessionStarted", "Name", "Flight");
        Plinth::Log("FlightState: SessionStarted\n");
        // A zero step lets the render manager take up the reset state without any time passing.
        m_PlaneRenderManager->Update(0.0f);
        m_LoggedBuildStep = -1;
        if (ScriptManager* scripts = ScriptManager::GetInstance())
            scripts->CollectGarbageStop();
        // Stops Lua's automatic collector, so collection does not interrupt the flight. Script
        // garbage then piles up until the collector is restarted or a collection is asked for.
        if (Orvane::LuaState* lua = Orvane::LuaState::GetCurrent())
            lua_gc(lua->m_Interpreter, LUA_GCSTOP, 0);
        return true;
    }
}

// Binds UI action names to member functions through plain pointers to the gameplay and dialog
// managers. Leave unregisters the names in kActions before it destroys the gameplay manager.
void FlightState::RegisterActions()
{
    Orvane::UI::Manager* ui = m_GameContext ? m_GameContext->GetUIManager() : nullptr;
    if (!ui)
        return;
    using Parameters = Orvane::UI::ActionParameters*;
    using GameplayAction = Orvane::FunctionMember<void, GameplayManager, Parameters>;
    Orvane::UI::Registry* registry = ui->GetRegistry();
    GameplayManager* gameplay = m_GameplayManager.get();
    registry->RegisterAction("PlayNextLevel", GameplayAction(gameplay, &GameplayManager::PlayNextLevel));
    registry->RegisterAction("RestartLevel", GameplayAction(gameplay, &GameplayManager::RestartLevel));
    registry->RegisterAction("ReplayableTutorialsRun",
                             GameplayAction(gameplay, &GameplayManager::ReplayableTutorialsRun));
    registry->RegisterAction("ReplayableTutorialsExit",
                             GameplayAction(gameplay, &GameplayManager::ReplayableTutorialsExit));
    registry->RegisterAction("Resume", GameplayAction(gameplay, &GameplayManager::OnResumeAction));
    if (m_DialogManager)
        registry->RegisterAction("ShowLevelInfo", Orvane::FunctionMember<void, DialogManager, Parameters>(
                                                      m_DialogManager, &DialogManager::ShowUnit));
}

void FlightState::CreateSessionUnits()
{
    Orvane::UI::Manager* ui = m_GameContext ? m_GameContext->GetUIManager() : nullptr;
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    if (!ui || !m_SessionUnits.Load(resources, kSessionUnits))
        return;
    // The context needs no test here: without one, ui would be null and the method would have
    // returned.
    const GameContext::TouchActionIds& touch = m_GameContext->GetTouchActionIds();
    m_UnitInputIds.Pointer = touch.held;
    m_UnitInputIds.Press = touch.pressed;
    m_UnitInputIds.Release = touch.released;
    // The session's units replace every unit there is, the HUD's among them.
    if (m_DialogManager)
        m_DialogManager->ForgetHudUnits();
    // The input ids are passed by address, which is why they sit in a member and not in a local
    // that would end with this call.
    ui->CreateUnits(&m_SessionUnits, resources, &m_UnitInputIds);
}

void FlightState::CreateDialogUnits(int32_t location)
{
    if (!m_DialogManager)
        return;
    m_DialogManager->CreateHudUnits();
    m_DialogManager->LoadOptions();
    m_DialogManager->RestoreUnitOrder();
    m_DialogManager->GetLocationStatistics(location);
    // The unit name and the scene both carry the location: location 3 gives "PauseLoc03" and
    // "Scene:GUI.Pause.Loc03".
    BaseUnit* pause =
        m_DialogManager->LoadUnit(LocationResourceName("PauseLoc%02i", location).c_str(),
                                  LocationResourceName("Scene:GUI.Pause.Loc%02i", location).c_str(), "Pause");
    // The cast gives null both when no unit was loaded and when it is of another type; either way
    // the managers are not handed over. The souvenir helper is a member of the state, so the unit
    // only borrows it.
    if (auto* pauseScreen = dynamic_cast<Pause*>(pause)) {
        pauseScreen->SetUpgradeManager(m_FlightManager ? m_FlightManager->GetUpgradeManager() : nullptr);
        pauseScreen->SetSouvenirManager(&m_SouvenirHelper);
    }
    if (auto* items =
            dynamic_cast<ItemUpgradeDialog*>(m_DialogManager->FindOrCreateUnit(ItemUpgradeDialog::kUnitName)))
        items->SetSouvenirHelper(&m_SouvenirHelper);
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    const struct
    {
        const char* scene;
        const char* unit;
    } upgrades[] = {{"Scene:Environments.Location_%02d.KitchenUpgrade", "KitchenUpgrade"},
                    {"Scene:Environments.Location_%02d.PantryUpgrade", "PantryUpgrade"}};
    // Not every location has these scenes, so one that the resource manager does not know is
    // skipped. The unit's name stays the same in all locations; only the scene changes.
    for (const auto& upgrade : upgrades) {
        const std::string scene = LocationResourceName(upgrade.scene, location);
        if (!resources || !resources->HasResource(scene.c_str()))
            continue;
        BaseUnit* overlay = m_DialogManager->LoadUnit(upgrade.unit, scene.c_str(), "KitchenUpgradeDialog");
        if (auto* kitchen = dynamic_cast<KitchenUpgradeDialog*>(overlay))
            kitchen->SetUpgradeManager(m_FlightManager ? m_FlightManager->GetUpgradeManager() : nullptr);
    }
}

void FlightState::SetupCameras()
{
    using namespace KettleCore::Camera;
    CViewCamera* viewCamera = CViewCamera::GetCurrent();
    if (!viewCamera || !m_CameraManager)
        return;
    // Saved before LookAt moves the camera; afterwards the saved pose would be the flight's own,
    // and DestroyFlightObjects could not give the earlier one back.
    m_EngineCamera = {viewCamera->GetPosition(), viewCamera->GetDirection(), viewCamera->GetUp(),
                      viewCamera->GetNear(), viewCamera->GetFar()};
    m_EngineCameraSaved = true;
    viewCamera->LookAt(kCameraPosition, kCameraTarget, kCameraUp);
    // Until a switch the engine's camera, the manager's default, is the current one.
    const int32_t currentId = m_CameraManager->GetCurrentCameraID() >= 0
                                  ? m_CameraManager->GetCurrentCameraID()
                                  : m_CameraManager->GetDefaultCameraID();
    if (CameraController* current = m_CameraManager->GetCameraController(currentId)) {
        current->SetInitialPosition(ToV4(kCameraPosition));
        current->SetInitialLookAtTarget(ToV4(kCameraTarget));
        current->SetInitialUpDirection(ToV4(kCameraUp));
        current->SetInitialFov(viewCamera->GetFov());
        // Comes after the initial values, so that the controller starts from them and not from the
        // ones it had.
        current->Reset();
    }
    CViewCamera* defaultCamera = m_CameraManager->GetDefaultCamera();
    FreeCameraController* freeCamera = m_CameraHelper->CreateFreeCameraController();
    // The free camera starts from the default camera's pose, so switching to it does not make the
    // view jump. Without a default camera it keeps its own initial values.
    if (defaultCamera) {
        const auto withoutW = [](const Plinth::V4& v) { return Plinth::V4{v.x, v.y, v.z, 0.0f}; };
        freeCamera->SetInitialPosition(withoutW(defaultCamera->GetPosition()));
        freeCamera->SetInitialLookAtTarget(withoutW(defaultCamera->GetTarget()));
        freeCamera->SetInitialUpDirection(withoutW(defaultCamera->GetUp()));
        freeCamera->SetInitialFov(defaultCamera->GetFov());
    }
    m_CameraManager->SetFreeCameraID(m_CameraHelper->AddCamera(freeCamera));
    FollowingCameraController* following = m_CameraHelper->CreateFollowingCameraController();
    // The following camera keeps a pointer to the mover, so the mover has to outlive the helper
    // that deletes the controllers.
    following->SetTarget(m_DebugMover.get());
    m_CameraManager->SetFollowingCameraID(m_CameraHelper->AddCamera(following));
    // The flight manager gets the cameras last, when the free and following cameras already have
    // their ids in the camera manager.
    if (m_FlightManager) {
        m_FlightManager->SetCameraManager(m_CameraManager.get());
        m_FlightManager->SetCameraHelper(m_CameraHelper.get());
        m_FlightManager->InitCameras();
    }
}

void FlightState::OnMappedInput(Orvane::CMappedInput& input)
{
    if (CViewCamera* camera = CViewCamera::GetCurrent())
        camera->Apply();
    // The dialogs come first, and a false result ends the matter here. The third argument stays
    // false until the dialogs are requested and the flight is built. What is left reaches the
    // flight only when input is allowed and no unit is shown.
    if (!RouteInputToDialogs(input, m_StartScreen, m_DialogsRequested && m_FlightBuilt, m_GameContext, this))
        return;
    GameManager* game = GameManager::GetInstance();
    if (m_FlightManager && game && game->IsInputAllowed() &&
        !(m_DialogManager && m_DialogManager->IsAnyUnitShown()))
        m_FlightManager->CheckInput(input);
}

void FlightState::HandleInput(float)
{
    if (m_DialogsRequested && m_FlightBuilt)
        KettleCore::Utilities::TouchSlots::GetInstance()->Update();
}

int32_t FlightState::HandleEvent(const Orvane::CEvent& event)
{
    if (EventHelper::IsEventNamed(event, "PLAYER_DATA_UPDATED")) {
        // Before the build is finished the event is ignored. Afterwards it only sets a flag, and
        // Update leaves for the map at a moment when no popup is on top.
        if (m_FlightBuilt)
            m_ReturnToMapPending = true;
    } else if (event.GetType() == Orvane::EventViewportChanged) {
        // The zero step fits planes and cameras to the new viewport without moving time on. It
        // works even when Update is held by a pause or by the start screen.
        if (m_PlaneRenderManager)
            m_PlaneRenderManager->Update(0.0f);
        if (m_CameraManager)
            m_CameraManager->UpdateControllers(0.0f);
    }
    return 3;
}

// Brings whatever objects exist back to their starting state without destroying them. BuildStep
// calls it as the build ends.
void FlightState::Reset()
{
    if (m_DebugMover)
        m_DebugMover->Reset();
    m_BuildStep = 0;
    if (m_BackgroundShadowManager)
        m_BackgroundShadowManager->Reset();
    ConsentPopupPending = true;
    if (m_CameraManager)
        m_CameraManager->Reset();
    if (m_FlightManager)
        m_FlightManager->Reset();
    if (m_PlaneRenderManager)
        m_PlaneRenderManager->Reset();
}

// Takes the flight down from its users to what they use: events and tutorials, units and
// passengers, flight objects, then resources, groups and descriptors. It also has to work for a
// flight left in mid-build, so each object is tested before use.
void FlightState::Leave()
{
    // First, so that events sent further down, such as SessionStopped, do not come back to this
    // state.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    Manager::OnStateLeaveAll(GetStateId());
    if (m_DialogManager)
        m_DialogManager->FlushPendingUnits();
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        if (bridge->HasPendingNotificationAction())
            bridge->ClearPendingNotificationAction();
    if (OfferManager* offers = OfferManager::GetInstance())
        offers->RemoveAllOffers();
    if (m_BackgroundShadowManager)
        m_BackgroundShadowManager->Reset();
    if (TutorialManager* tutorials = TutorialManager::GetInstance()) {
        tutorials->TerminateTutorials();
        tutorials->ReleaseLocationAnimations();
        // The slider goes with the plane.
        tutorials->SetCartSlider(nullptr);
    }
    // The same state object serves the next flight, and Enter does not clear these two. Left true,
    // they would make Update skip the dialogs' request and the build.
    m_DialogsRequested = false;
    m_FlightBuilt = false;
    // A flight left during its build, for want of its script, would start the next one mid-build.
    m_BuildStep = 0;
    m_LoggedBuildStep = -1;
    if (SoundCurator* curator = SoundCurator::GetInstance())
        curator->Unload();
    if (m_FlightManager)
        m_FlightManager->ReleaseBaseResources();

    // Taken once for the names below, so that the release, the unloading and the deletion all
    // speak of the same groups.
    const int32_t location = GetLocation();
    ReleaseListedLayoutTrees({kDialogLayoutList}, GetConfig());
    RemoveLocationFonts();
    ReleaseListedLayoutTrees(
        {LocationResourceName("Environments/Location_%02d/ResourcesLayout.res", location)}, GetConfig());
    RemovePassengers();

    // Actions go first, so that no unit can call into managers about to be destroyed. Units are
    // then hidden, and the dialog manager forgets the HUD's before DestroyAllUnits takes them
    // away.
    if (Orvane::UI::Manager* ui = m_GameContext ? m_GameContext->GetUIManager() : nullptr) {
        for (const char* action : kActions)
            ui->GetRegistry()->UnregisterAction(action);
        if (m_DialogManager) {
            m_DialogManager->HideAllUnitsNow();
            if (HudHelper* hud = m_DialogManager->GetHudHelper())
                hud->HideNow();
            m_DialogManager->ForgetHudUnits();
        }
        ui->DestroyAllUnits();
    }

    EventHelper::SendEvent("SessionStopped", "Name", "Flight");

    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    const std::string groups[] = {LocationResourceName("Loc%02d_Resources", location),
                                  LocationResourceName("Loc%02d_ResourcesCharacters", location)};
    for (const std::string& group : groups) {
        // Find gives a pointer into the state's own table, or null for a group it does not list.
        // With the mode at none, the group is not loaded again through a stale entry when another
        // location is prepared.
        if (uint32_t* mode = GetResourceGroups().Find(group.c_str()))
            *mode = Orvane::GROUP_LOAD_NONE;
        if (resources)
            resources->ReleaseGroup(group.c_str(), true, false);
    }

    // The scene layer does not own this node, so it has to go here and not with the nodes that the
    // scene group takes later.
    m_SampleScene.reset();
    DestroyFlightObjects();
    // The scene group takes the state's nodes when the application has left the state.
    m_CartSliderNode = nullptr;
    m_DebugFont = nullptr;
    m_SouvenirHelper.Clear();

    // Only the way to the map ends the scripts' flight environment. The request has to be read
    // before ClearRequest below.
    if (StateChanger::GetRequestedStateId() == StateChanger::GetMapStateId())
        if (ScriptManager* scripts = ScriptManager::GetInstance()) {
            scripts->ClearFlightObjects();
            scripts->LeaveFlightEnvironment();
            scripts->ResumeGlobalEnvironment();
        }
    StateChanger::ClearRequest();

    // Follows the destruction of the units and flight objects, since resources they still held
    // would not count as unused.
    if (resources) {
        for (const std::string& group : groups)
            resources->UnloadUnusedGroup(group.c_str());
        resources->UnloadUnusedGroup(kLocationModelsGroup);
        resources->UnloadUnused();
    }
    if (KettleCore::Render::RenderDataManager* renderData = KettleCore::Render::GetRenderDataManager())
        renderData->ReleaseStateRenderData(GetStateId());
    if (!resources)
        return;
    if (resources->HasGroup(kLocationModelsGroup))
        resources->DeleteGroupResources(kLocationModelsGroup);
    // Asked again because the group may no longer be there once its resources are deleted.
    if (resources->HasGroup(kLocationModelsGroup))
        resources->DeleteGroup(kLocationModelsGroup);
    for (const std::string& group : groups)
        resources->DeleteGroup(group.c_str());
    const std::string root = GetConfig() ? GetConfig()->GetRootPath().CStr() : "";
    for (const DescriptorList& list : kDescriptorLists) {
        const std::string file = LocationResourceName(list.file, location);
        // Repeats Prepare's test, so lists that were never loaded for this location are not
        // unloaded.
        if (!Plinth::VirtualFileSystem::Exists((root + file).c_str()))
            continue;
        resources->UnloadDescriptors(file.c_str());
        resources->DeleteGroup(LocationResourceName(list.group, location).c_str());
    }
    Plinth::Log("FlightState: released the groups of location %d\n", location);
}

// The helper deletes the controllers and their cameras, switching back to the engine's camera first.
// The other states draw through that camera too, so it gets back the pose and the planes it had; its
// controller cannot restore the pose, since a camera that was never aimed has no look-at target.
void FlightState::DestroyFlightObjects()
{
    // The node goes even when there is no scene left to remove it from.
    if (m_CartMarkerNode) {
        if (Orvane::CSceneManager* scene = Scene())
            scene->RemoveNode(m_CartMarkerNode.get());
        m_CartMarkerNode.reset();
    }
    // Goes before the flight manager and the camera manager, since it was given the cart, the
    // plane and the cameras that belong to them.
    m_PlaneRenderManager.reset();
    m_CartRenderer.reset();
    m_QualityProbe.reset();
    // Clears the context's pointer only while it still names this manager, so one set by somebody
    // else stays.
    if (m_GameplayManager && m_GameContext && m_GameContext->GetGameplayManager() == m_GameplayManager.get())
        m_GameContext->SetGameplayManager(nullptr);
    m_GameplayManager.reset();
    m_FlightManager.reset();
    if (m_DebugMover)
        m_DebugMover->Disable();
    // The helper's controllers refer to the mover and to the camera manager, so it goes before
    // both.
    m_CameraHelper.reset();
    // The engine's camera is reached as the manager's default, so this has to come before the
    // manager is reset. Nothing was saved if the build never got as far as SetupCameras.
    if (m_CameraManager && m_EngineCameraSaved)
        if (CViewCamera* engineCamera = m_CameraManager->GetDefaultCamera()) {
            const EngineCameraPose& pose = m_EngineCamera;
            // LookAt wants a point, but a direction was saved, so the target is the position plus
            // the direction: position (1, 2, 3) with direction (0, 0, -1) gives the target (1, 2,
            // 2).
            engineCamera->LookAt(Plinth::V3{pose.position.x, pose.position.y, pose.position.z},
                                 Plinth::V3{pose.position.x + pose.direction.x,
                                            pose.position.y + pose.direction.y,
                                            pose.position.z + pose.direction.z},
                                 Plinth::V3{pose.up.x, pose.up.y, pose.up.z});
            engineCamera->SetNearFar(pose.nearDistance, pose.farDistance);
        }
    m_EngineCameraSaved = false;
    m_CameraManager.reset();
    m_CameraTargetRenderer.reset();
    m_DebugMover.reset();
}
}

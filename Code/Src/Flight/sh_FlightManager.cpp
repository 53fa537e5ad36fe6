// Flight manager.
#include "Src/Flight/sh_FlightManager.h"

#include "Core/Camera/sh_CameraHelper.h"
#include "Core/Event/sh_Event.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDummiesNode.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/Passengers/sh_Passenger.h"
#include "Src/Flight/Passengers/sh_PassengerRenderer.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_CartCameraController.h"
#include "Src/Flight/sh_CartSlider.h"
#include "Src/Flight/sh_ControllerRegistry.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Flight/sh_ItemHolder.h"
#include "Src/Flight/sh_ItemStatusTable.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/Flight/sh_RequestManager.h"
#include "Src/Flight/sh_Waypoint.h"
#include "Src/Flight/sh_WaypointSetRenderer.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Script/sh_ScriptTableCall.h"
#include "Src/Sound/sh_SoundCurator.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/Units/sh_SeatsSelectionDialog.h"
#include "Src/UI/Units/sh_UpgradeDialog.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_Manager.h"
#include "Src/sh_StateChanger.h"

#include <lua5.3/lua.hpp>

#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Builds one flight from Lua scripts and C++ objects, drives it frame by frame and takes it down
// again. Setup runs the scripts first and then creates the objects, handing them pointers to one
// another; Init lets the script's own Init work on them before waypoints and apparatus are set up.
// Each frame Update advances the plane, the gameplay manager and the script, while CheckInput
// gives one pair of item holder offsets to the apparatus manager, the holder and the gameplay
// manager. Bus events arrive through HandleEvent. The row layouts that scripts pass to
// ParseSeatsLayout become the plane's passengers.
constexpr int32_t kTouchPressed = 43;
constexpr int32_t kTouchReleased = 44;
constexpr int32_t kTouchHeld = 49;

// Resource and global name of each common flight script, in the order they run.
struct CommonScript
{
    const char* resource;
    const char* global;
};
constexpr CommonScript kCommonScripts[] = {
    {"Script:CommonScripts.FlightBase", "FlightBase"},
    {"Script:CommonScripts.PassengerInstructions", "PassengerInstructions"},
    {"Script:CommonScripts.PassengerSystem", "PassengerSystem"},
    {"Script:CommonScripts.Passenger", "Passenger"},
    {"Script:CommonScripts.Tournament.TournamentLevelGenerator", "TournamentLevelGenerator"},
};

// The apparatus controllers' prototypes.
constexpr const char* kApparatusRegistryScript = "Script:CommonScripts.ApparatusRegistry";
constexpr const char* kApparatusRegistryName = "ApparatusRegistry";

// One Spine object per passenger character; the seats draw copies of them.
constexpr const char* kPassengersScene = "Scene:Environments.Location_%02d.Passengers";

// "SeatPlace": seat number, an unused field and the side, between '/'.
struct SeatPlace
{
    int32_t number = 0;
    int32_t side = 0;
};

// Starts from zeros, so a null text or a field that sscanf cannot read leaves 0 rather than
// garbage. "4/0/1" gives number 4 and side 1; "4" alone gives number 4 and side 0.
void ReadSeatPlace(const char* text, SeatPlace& seat)
{
    int fields[3] = {0, 0, 0};
    if (text)
        std::sscanf(text, "%d/%d/%d", &fields[0], &fields[1], &fields[2]);
    // The middle field is parsed only to reach the third one, so it must stay in the format.
    seat.number = fields[0];
    seat.side = fields[2];
}

// "SeatPlaceClass": the lowest and the highest seat class, between '-'.
void ReadSeatPlaceClass(const char* text, int32_t& lowest, int32_t& highest)
{
    // A missing property leaves both bounds at 0, which AddSeatPlace takes as "no seat class".
    // "1-3" gives lowest 1 and highest 3.
    int fields[2] = {0, 0};
    if (text)
        std::sscanf(text, "%d-%d", &fields[0], &fields[1]);
    lowest = fields[0];
    highest = fields[1];
}

// Looks up an already loaded layout by name. A resource that is absent, or present without a
// layout, is logged and comes back as null, so the caller must be ready to pass null on.
Orvane::Layout::CLayout2D* FindLayout(const std::string& name)
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    auto* resource = resources ? resources->GetResource<Orvane::CResourceLayout2D>(name.c_str()) : nullptr;
    if (!resource || !resource->GetLayout())
        Plinth::Log("FlightManager: layout \"%s\" is not loaded\n", name.c_str());
    return resource ? resource->GetLayout() : nullptr;
}

UpgradeManager* FindUpgradeManager()
{
    return Manager::Find<UpgradeManager>();
}

// Null when there is no render module, which lets the set-up and teardown of the dummies node be
// skipped rather than fail.
Orvane::CSceneManager* RenderScene()
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}

// "system".RenderDummies of the flight's script state, when the scripts set it.
void ReadRenderDummiesSwitch()
{
    // Each lua_get call below pushes exactly one value, nil included, and each is paired with a
    // pop so that the stack ends at the height it had on entry.
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    if (!l)
        return;
    lua_getglobal(l, "system");
    if (lua_istable(l, -1)) {
        lua_getfield(l, -1, "RenderDummies");
        // Nil means that the scripts never set the switch, so the current setting is kept; an
        // explicit false turns the dummies off.
        if (!lua_isnil(l, -1))
            KettleCore::Render::SetDrawDummies(lua_toboolean(l, -1) != 0);
        lua_pop(l, 1);
    }
    // Outside the table check on purpose: the global was pushed even when it is nil or not a
    // table.
    lua_pop(l, 1);
}
}

// The upgrade manager is looked up once and kept as a plain pointer. It is not owned here, so the
// destructor only releases its flight scripts.
FlightManager::FlightManager() : EventHandler(kHandlerName), m_UpgradeManager(FindUpgradeManager()) {}

FlightManager::~FlightManager()
{
    // Leaving the bus first keeps events from reaching the handlers while the objects they use are
    // being destroyed.
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    // Runs before anything is reset, so the script's Terminate can still reach the plane, the item
    // holder and the other objects through this manager.
    CallHook(m_TerminateHook);
    m_PlayContext.reset();
    m_ControllerRegistry.reset();
    m_ItemStatusTable.reset();
    m_ApparatusManager.reset();
    m_ItemHolder.reset();
    m_RequestManager.reset();
    // The node exists only if Setup created the plane first, so m_Plane needs no check here. The
    // node lists a renderer that it gets from the plane and is itself listed in the scene, so both
    // links are cut before the node and then the plane are destroyed.
    if (m_DummiesNode) {
        m_DummiesNode->RemoveRenderer(m_Plane->GetWaypointSetRenderer());
        if (Orvane::CSceneManager* scene = RenderScene())
            scene->RemoveNode(m_DummiesNode.get());
        m_DummiesNode.reset();
    }
    // The plane goes last of the owned objects, because the request manager was constructed with a
    // pointer to it.
    m_Plane.reset();
    if (m_UpgradeManager)
        m_UpgradeManager->ReleaseFlightScripts();
    // The name must match the one GetLuaClassDef registers. The check covers a script manager that
    // is already gone by the time the flight is destroyed.
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::FlightManager");
}

void FlightManager::Setup(GameContext* gameContext, PlaneRenderManager* renderManager)
{
    m_GameContext = gameContext;
    // Events can be delivered from here on, while most members are still null; the handlers
    // therefore check each object before they use it.
    RegisterAsEventHandler();
    for (const char* name : {"CartMoved", "OnLevelStart", "PAUSE_APP", "SessionStarted"})
        SubscribeToEvent(name);

    const LocationContext* location = gameContext ? gameContext->GetLocationContext() : nullptr;
    // Stays 0 without a game context or location context. The number fills the two-digit field of
    // the resource names, so location 7 asks for "Location_07".
    m_Location = location ? location->GetLocationNumber() : 0;

    ScriptManager* scripts = ScriptManager::GetInstance();
    if (scripts)
        for (const CommonScript& script : kCommonScripts)
            scripts->ExecuteFlightScript(script.resource, script.global);

    // Runs after the common scripts. The hooks are cached straight afterwards because the script
    // has to run before its "Flight" table can be read.
    const std::string flight = LocationResourceName(kFlightScript, m_Location);
    if (scripts && scripts->IsScriptLoaded(flight.c_str())) {
        scripts->ExecuteFlightScript(flight.c_str(), "Flight");
        CacheHooks();
    } else {
        // Location scripts come in downloaded packages: without one the build could never finish.
        Plinth::Log("FlightManager: location %d has no flight script \"%s\"; back to the map\n", m_Location,
                    flight.c_str());
        // Set-up carries on after this request, so the objects below still exist; with no "Flight"
        // table cached, the hook calls simply do nothing.
        StateChanger::EnterMapState(nullptr);
    }

    if (scripts && scripts->IsScriptLoaded("Script:CommonScripts.GameplayBase"))
        scripts->ExecuteFlightScript("Script:CommonScripts.GameplayBase", "GameplayBase");

    // Stays null when the location has no gameplay script; GameplayManager::Init receives it in
    // that state too.
    Orvane::CScript* gameplayScript = nullptr;
    const std::string gameplay = LocationResourceName(kGameplayScript, m_Location);
    if (scripts && scripts->IsScriptLoaded(gameplay.c_str())) {
        gameplayScript = scripts->ExecuteFlightScript(gameplay.c_str(), "Gameplay");
        scripts->AddLuaFlightObject("ApparatusNames");
    }
    // The location context ran the items' scripts in the environment it was made in, which a flight
    // environment never is; the pause screen's incomes read them here.
    if (scripts) {
        // The scripts are run for what they leave in the Lua state. The returned script object is
        // not needed, and deleting it here keeps it from leaking.
        for (const std::string& path : LocationContext::GetItemScriptPaths(m_Location))
            delete scripts->RunScriptFile(path.c_str());
        scripts->AddLuaFlightObject(LocationContext::kItemTypeTable);
        scripts->AddLuaFlightObject(LocationContext::kItemParametersTable);
    }

    m_PlayContext = std::make_unique<PlayContext>();
    // The callback captures a plain pointer, so the gameplay manager has to stay alive for as long
    // as the play context can report coins.
    if (GameplayManager* gameplay = gameContext ? gameContext->GetGameplayManager() : nullptr)
        m_PlayContext->SetCoinsChangedCallback(
            [gameplay](int32_t coins, bool animate) { gameplay->OnLevelCoinsChanged(coins, animate); });

    // The plane comes before the request manager, which takes it in its constructor; the plane
    // then gets the request manager back through a setter, which closes the circle.
    m_Plane = std::make_unique<Plane>(m_Location);
    m_Plane->SetRenderManager(renderManager);
    m_RequestManager = std::make_unique<RequestManager>(m_Plane.get());
    m_Plane->SetRequestManager(m_RequestManager.get());
    // Until the plane render manager reads the switch, the flight's set-up does.
    ReadRenderDummiesSwitch();
    // The waypoint renderer comes from the plane, so the node can be made only after it. Without a
    // scene no node is made, and the destructor skips its removal.
    if (Orvane::CSceneManager* scene = RenderScene()) {
        m_DummiesNode = std::make_unique<KettleCore::Render::RenderDummiesNode>("PlaneWaypoints");
        m_DummiesNode->AddRenderer(m_Plane->GetWaypointSetRenderer());
        scene->AddNode(scene->GetDebugInfoLayerName().CStr(), m_DummiesNode.get(), false);
    }

    m_ControllerRegistry = std::make_unique<ControllerRegistry>();
    m_ItemStatusTable = std::make_unique<ItemStatusTable>();
    m_ItemHolder = std::make_unique<ItemHolder>();

    SoundCurator* curator = gameContext ? gameContext->GetSoundCurator() : nullptr;
    if (curator)
        curator->LoadLocationSounds(m_Location);
    // The curator may be null here, when there is no game context or it holds no curator.
    m_Plane->GetCart()->SetSoundCurator(curator);

    Orvane::CScript* apparatusScript =
        scripts ? scripts->ExecuteFlightScript("Script:CommonScripts.ApparatusManager", "ApparatusManager")
                : nullptr;
    m_ApparatusManager = std::make_unique<ApparatusManager>();
    // The registry, status table, item holder and play context must all exist by now, since the
    // apparatus manager is handed their pointers. The registry still has no prototypes at this
    // point; they are registered below.
    m_ApparatusManager->Setup(m_ControllerRegistry.get(), m_ItemStatusTable.get(), m_ItemHolder.get(),
                              m_PlayContext.get(), apparatusScript, "ApparatusManager");
    m_Plane->SetApparatusManager(m_ApparatusManager.get());

    Orvane::CScript* registryScript =
        scripts ? scripts->ExecuteFlightScript(kApparatusRegistryScript, kApparatusRegistryName) : nullptr;
    m_ControllerRegistry->Register(registryScript, kApparatusRegistryName);

    // Set late, so until this line the event handlers see no gameplay manager and skip it.
    m_GameplayManager = gameContext ? gameContext->GetGameplayManager() : nullptr;
    if (m_GameplayManager) {
        m_GameplayManager->SetApparatusManager(m_ApparatusManager.get());
        // Comes after the flight's objects are created because it receives this manager, through
        // whose getters they can be reached.
        m_GameplayManager->Init(gameContext, this, gameplayScript, "Gameplay");
    }

    // Done once all the flight's scripts have run; the destructor undoes it with
    // ReleaseFlightScripts.
    if (m_UpgradeManager)
        m_UpgradeManager->BindFlightScripts();
}

// Reads the functions once from the global "Flight" table, so that per-frame calls need no lookup
// by name. A function that a script assigns to the table later is not picked up for these hooks.
void FlightManager::CacheHooks()
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    m_ScriptSelf =
        state && state->GetGlobals() ? state->GetGlobals()->GetField("Flight") : Orvane::LuaObject();
    // Without the table the hooks keep their default, invalid state, which is what the callers
    // test for.
    if (!m_ScriptSelf.IsValid())
        return;
    m_InitHook = m_ScriptSelf.GetField("Init");
    m_CheckInputHook = m_ScriptSelf.GetField("CheckInput");
    m_UpdateHook = m_ScriptSelf.GetField("Update");
    m_ResetHook = m_ScriptSelf.GetField("Reset");
    m_SetupPlaneRenderersHook = m_ScriptSelf.GetField("SetupPlaneRenderers");
    m_InitCamerasHook = m_ScriptSelf.GetField("InitCameras");
    m_TerminateHook = m_ScriptSelf.GetField("Terminate");
}

void FlightManager::CallHook(const Orvane::LuaObject& hook) const
{
    if (hook.IsValid())
        hook.Call(m_ScriptSelf);
}

// Looks the function up at each call, so these loading steps need no cached hook.
void FlightManager::CallNamed(const char* name) const
{
    CallTableMethod(m_ScriptSelf, name);
}

// The order matters. The request manager gets the gameplay manager before the script's Init runs,
// and the script is passed this manager as its argument. The cart and its slider take the plane's
// waypoints only afterwards, so waypoints that the script adds in Init are included. The apparatus
// is refreshed last, on the finished set-up.
void FlightManager::Init()
{
    if (m_RequestManager)
        m_RequestManager->Init(m_GameplayManager);
    if (m_InitHook.IsValid())
        m_InitHook.Call(m_ScriptSelf, this);
    if (m_Plane) {
        m_Plane->GetCart()->SetupWaypoints(m_Plane->GetWaypoints());
        m_Plane->GetCartSlider()->SetupWaypoints(m_Plane->GetWaypoints());
    }
    if (m_ApparatusManager)
        m_ApparatusManager->RefreshApparatus();
}

void FlightManager::InitCameras()
{
    CallHook(m_InitCamerasHook);
}

void FlightManager::LoadGame()
{
    CallNamed("LoadGame");
}

void FlightManager::RequestBaseResources()
{
    CallNamed("RequestBaseResources");
}

void FlightManager::FinishLoadResources()
{
    CallNamed("FinishLoadResources");
}

void FlightManager::ReleaseBaseResources()
{
    CallNamed("ReleaseBaseResources");
}

bool FlightManager::SetupPlaneRenderers()
{
    if (!m_SetupPlaneRenderersHook.IsValid())
        return false;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    // Pushes the function and then the table as its single argument; Call(1, 1) uses both up and
    // leaves one result.
    m_SetupPlaneRenderersHook.Push();
    m_ScriptSelf.Push();
    // A script error counts as "not ready", the same answer as a false result.
    if (m_SetupPlaneRenderersHook.Call(1, 1) != 0)
        return false;
    const bool ready = lua_toboolean(l, -1) != 0;
    // This method is polled, so a result left behind would make the Lua stack grow with every
    // poll.
    lua_pop(l, 1);
    return ready;
}

void FlightManager::Update(float dt)
{
    const bool paused = GameplayManager::HasState(GameplayManager::kPaused);
    // Without a dialog manager the count stays 0, and so dialogs never hold back the script's
    // Update.
    const DialogManager* dialogs = m_GameContext ? m_GameContext->GetDialogManager() : nullptr;
    const int activeUnits = dialogs ? dialogs->GetActiveUnitCount() : 0;
    // The plane stands still in a plain pause but keeps moving when the pause is combined with
    // navigation. The gameplay manager is updated in either case.
    if (m_Plane && !(paused && !GameplayManager::HasState(GameplayManager::kNavigation)))
        m_Plane->Update(dt);
    if (m_GameplayManager)
        m_GameplayManager->Update(dt);
    // Stricter than the plane's rule: the script also waits while a dialog unit is active, and
    // navigation does not lift the pause for it.
    if (activeUnits == 0 && !paused && m_UpdateHook.IsValid())
        m_UpdateHook.Call(m_ScriptSelf, dt);
}

bool FlightManager::FilterInput(const Orvane::CMappedInput& input, Orvane::CMappedInput& filtered)
{
    // The target is reused from frame to frame, so pointers left from the previous frame have to
    // go first.
    filtered.Clear();
    bool copied = false;
    for (int32_t action : {kTouchPressed, kTouchHeld, kTouchReleased})
        if (input.GetPointer(action)) {
            // Only the fact that the action happened is kept. The real position is replaced, so a
            // touch at (300, 200) also arrives as (0, 2).
            filtered.AddPointer(action, Plinth::V2{0.0f, 2.0f});
            copied = true;
        }
    return copied;
}

void FlightManager::CheckInput(Orvane::CMappedInput& input)
{
    // Touches count only while a level runs. The item holder is needed as well, because it
    // supplies the offsets.
    if (!GameplayManager::IsLevelRunning() || !m_ItemHolder)
        return;
    // Read once before anyone handles the input, so that the apparatus manager, the holder and the
    // gameplay manager work with the same values even if one of them changes the offset.
    const float offsetX = m_ItemHolder->GetOffsetX();
    const float offsetY = m_ItemHolder->GetOffsetY();
    if (m_ApparatusManager) {
        const TutorialManager* tutorial = TutorialManager::GetInstance();
        // While the tutorial holds the input, the apparatus manager gets the filtered copy, or no
        // call at all in a frame without touch actions. The item holder, gameplay manager and
        // slider below still get the full input.
        if (!tutorial || tutorial->IsInputFree())
            m_ApparatusManager->CheckInput(input, offsetX, offsetY);
        else if (FilterInput(input, m_FilteredInput))
            m_ApparatusManager->CheckInput(m_FilteredInput, offsetX, offsetY);
    }
    m_ItemHolder->CheckInput(input, offsetX, offsetY);
    if (m_GameplayManager)
        m_GameplayManager->CheckInput(input, offsetX, offsetY);
    if (CartSlider* slider = m_Plane ? m_Plane->GetCartSlider() : nullptr)
        slider->HandleInput(input);
    // Dropped last, so that the release itself is still handled with the offset that applied
    // during the touch.
    if (input.GetPointer(kTouchReleased))
        m_ItemHolder->RemoveOffset();
}

void FlightManager::Reset()
{
    // The gameplay manager is reset before the script's hook. A level start uses the opposite
    // order: the hook first, then Start.
    if (m_GameplayManager)
        m_GameplayManager->Reset(false);
    CallHook(m_ResetHook);
}

// At most one branch runs, and the return value is the same whether or not a name matched.
int32_t FlightManager::HandleEvent(const Orvane::CEvent& event)
{
    if (EventHelper::IsEventNamed(event, "CartMoved")) {
        if (m_GameplayManager)
            m_GameplayManager->OnCartMoved();
    } else if (EventHelper::IsEventNamed(event, "OnLevelStart")) {
        OnLevelStart(event);
    } else if (EventHelper::IsEventNamed(event, "PAUSE_APP")) {
        // The release comes at the position the holder converted last: that position run through the
        // conversion again would move the held item.
        if (m_ItemHolder && GameplayManager::IsLevelRunning())
            m_ItemHolder->ReleasePointer();
    } else if (EventHelper::IsEventNamed(event, "SessionStarted")) {
        OnSessionStarted(event);
    }
    return 3;
}

void FlightManager::OnLevelStart(const Orvane::CEvent& event)
{
    const auto& levelStart = static_cast<const Event&>(event);
    // Scripts may register the event without the argument.
    if (!levelStart.HasArg("Restarting")) {
        Plinth::Log("FlightManager: \"OnLevelStart\" without \"Restarting\" skipped\n");
        return;
    }
    // The mix, the script and then the gameplay manager are brought to their starting state before
    // the HUD is told. The synchronous load runs last, after all of these steps.
    if (SoundCurator* curator = m_GameContext ? m_GameContext->GetSoundCurator() : nullptr)
        curator->ResetMix();
    CallHook(m_ResetHook);
    if (m_GameplayManager)
        m_GameplayManager->Start(levelStart.GetArg<bool>("Restarting"));
    if (HudHelper* hud = DialogManager::FindHudHelper())
        hud->OnLevelStart();
    ResourceHelper::LoadSyncRequested();
}

void FlightManager::OnSessionStarted(const Orvane::CEvent& event)
{
    const auto& session = static_cast<const Event&>(event);
    if (!session.HasArg("Name")) {
        Plinth::Log("FlightManager: \"SessionStarted\" without \"Name\" skipped\n");
        return;
    }
    DialogManager* dialogs = DialogManager::GetInstance();
    // Sessions with another name are ignored, as are all sessions while no dialog manager exists.
    if (std::string(session.GetArg<const char*>("Name")) != "Flight" || !dialogs)
        return;
    // Units that do not exist, or are not upgrade dialogs, fail the cast and are skipped.
    for (const char* name : {"ApparatusUpgrade", "ItemUpgrade", "SeatUpgrade"})
        if (auto* dialog = dynamic_cast<UpgradeDialog*>(dialogs->FindUnit(name)))
            dialog->SetUpgradeManager(m_UpgradeManager);
    // The seats overlay is made on demand when first shown, so it is made here to be given its manager.
    if (auto* seats =
            dynamic_cast<SeatsSelectionDialog*>(dialogs->FindOrCreateUnit(SeatsSelectionDialog::kUnitName)))
        seats->SetUpgradeManager(m_UpgradeManager);
}

ItemHolder* FlightManager::InitItemHolder(const char* scriptResource)
{
    if (!m_ItemHolder)
        return nullptr;
    ScriptManager* scripts = ScriptManager::GetInstance();
    Orvane::CScript* script =
        scripts && scriptResource ? scripts->ExecuteFlightScript(scriptResource, "ItemHolder") : nullptr;
    // A null script is handed on as well, and the holder's Init is still called. The returned
    // pointer remains owned by this manager.
    m_ItemHolder->SetScript(script, "ItemHolder");
    m_ItemHolder->CallInit(m_PlayContext.get());
    return m_ItemHolder.get();
}

void FlightManager::InitCart(const char*) {}

CartCameraController* FlightManager::CreateCartCameraController() const
{
    if (!m_CameraHelper)
        return nullptr;
    auto* controller = new CartCameraController();
    controller->SetViewCamera(m_CameraHelper->CloneViewCamera());
    return controller;
}

Cart* FlightManager::GetCart() const
{
    return m_Plane ? m_Plane->GetCart() : nullptr;
}

// Example: "SeatPlace" 4/0/1 with "SeatPlaceClass" 1-3 in row 5 makes one passenger for row 5,
// side 1, seat 4, and registers that same passenger for classes 1, 2 and 3. The caller must have
// checked that the plane exists.
void FlightManager::AddSeatPlace(KettleCore::Render::IRenderObject* place, int32_t row)
{
    Orvane::Layout::IObject* object = place->GetLayoutObject();
    SeatPlace seat;
    ReadSeatPlace(GetObjectStringProperty(object, "SeatPlace", nullptr), seat);
    int32_t lowestClass = 0;
    int32_t highestClass = 0;
    ReadSeatPlaceClass(GetObjectStringProperty(object, "SeatPlaceClass", nullptr), lowestClass, highestClass);
    const Waypoint* waypoint = m_Plane->FindWaypointByRowNr(row);
    // A row without a waypoint gives the index -1.
    auto* passenger = new Passenger(row, seat.side, seat.number, waypoint ? waypoint->GetData()->index : -1);
    passenger->GetRenderer()->SetPlaceholder(place);
    passenger->GetRenderer()->SetCharactersLayout(
        FindLayout(LocationResourceName(kPassengersScene, m_Location)));
    // The place only marks where the passenger is drawn, so it must not show itself.
    place->SetVisible(false, false);
    // Comes before the class check, so the plane knows the passenger even when it ends up without
    // a seat.
    m_Plane->AddPassengerObject(passenger);
    if (lowestClass < 1) {
        Plinth::Log("FlightManager: passenger place \"%s\" of row %d has no seat class; it gets no seat\n",
                    object ? object->GetName() : "", row);
        return;
    }
    // Both ends are included. If the highest class is below the lowest, the loop does not run and
    // no seat is registered.
    for (int32_t seatClass = lowestClass; seatClass <= highestClass; ++seatClass)
        m_Plane->SetSeatPassenger(passenger, row, seatClass, seat.side, seat.number);
}

// Walks the container tree depth first. Each child starts hidden and is shown by the rules below,
// so a part with neither a class nor a seat number stays hidden. Visibility is set for one object
// at a time, as the recursion reaches the nested ones itself.
void FlightManager::ParseSeatsLayout(KettleCore::Render::ContainerRenderObject* container, int32_t row)
{
    if (!container || !m_Plane)
        return;
    for (KettleCore::Render::IRenderObject* child : container->GetChildren()) {
        child->SetVisible(false, false);
        Orvane::Layout::IObject* object = child->GetLayoutObject();
        const int32_t seatNr = GetSeatNr(object);
        const char* cabinPart = GetCabinPart(object);
        const int32_t classNr = GetObjectIntProperty(object, "ClassNr", -1);
        const int32_t upgradeLevel = GetObjectIntProperty(object, "UpgradeLevel", -1);
        // Only upgrade level 0 of the row's own class is shown. For a row of class 2, ClassNr 2
        // with UpgradeLevel 0 is visible, while level 1, a missing level (-1) or ClassNr 3 stays
        // hidden.
        if (classNr >= 0)
            child->SetVisible(upgradeLevel == 0 && classNr == m_Plane->GetRowClass(row), false);
        // Comes after the class rule and overrides it: a numbered seat is shown whatever its
        // class.
        if (seatNr >= 0)
            child->SetVisible(true, false);
        // Must follow the visibility rules, because AddSeatPlace hides the place again. Its
        // children are not visited.
        if (cabinPart && std::strcmp(cabinPart, "Passenger") == 0) {
            AddSeatPlace(child, row);
            continue;
        }
        if (cabinPart && std::strcmp(cabinPart, "RequestBubble") == 0) {
            child->SetVisible(false, false);
            continue;
        }
        // Hidden containers are searched too, so the passenger places of classes the row does not
        // have now are still registered.
        if (auto* nested = dynamic_cast<KettleCore::Render::ContainerRenderObject*>(child))
            ParseSeatsLayout(nested, row);
    }
}
}

// The dialog manager.
#include "Src/UI/Units/sh_DialogManager.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_HUDUnit.h"
#include "Src/UI/Units/sh_LoadingScreen.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace Skyhaul
{
namespace
{
// The constructor sets this and the destructor clears it as its last step, so GetInstance returns
// null outside that span.
DialogManager* g_DialogManagerInstance = nullptr;

using DialogAction = Orvane::FunctionMember<void, DialogManager, Orvane::UI::ActionParameters*>;

// Init subscribes to each of these by name, and HandleEvent picks its branch by comparing the same
// strings.
constexpr const char* kDialogEvents[] = {
    "ActivatedUnit",  "DeactivatedUnit",       "PAUSE_APP", "RESET_GAME", "SessionStarted",
    "SessionStopped", "OSK_VISIBILITY_CHANGED"};
// The order Init creates the HUD units in.
constexpr const char* kHudUnits[] = {"HUD_Map", "HUD_Game", "HUD_Menu", "HUD_Tournament",
                                     "HUD_ReplayableTutorials"};
constexpr const char* kNodeMaterial = "DebugMat";
// Compared with m_StateName, which holds the name carried by the last SessionStarted event.
constexpr const char* kFlightStateName = "Flight";
constexpr const char* kNavigationUnit = "NavigationButtonsFlight";
// In the flight between levels a location's menu and its navigation may stay up.
constexpr size_t kIdleUnitsBetweenLevels = 2;
constexpr int32_t kEventContinues = 1;

// Null when there is no render module, so SetUpScene and the destructor both test the result
// before using it.
Orvane::CSceneManager* CurrentSceneManager()
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}

// The node type only needs a constructor taking a name. The result is held as the base node type,
// so a LoadingScreen and a plain node are kept and added to the scene alike.
template <typename Node = Orvane::CRenderNode> std::unique_ptr<Orvane::CRenderNode> MakeNode(const char* name)
{
    std::unique_ptr<Orvane::CRenderNode> node = std::make_unique<Node>(name);
    node->SetMaterial(new Orvane::C2DMaterial(kNodeMaterial));
    return node;
}
}

// The loading node and the notification manager exist from construction on; the HUD node, the HUD
// helper and the notification node come with Init.
DialogManager::DialogManager()
    : EventHandler(kHandlerName), m_LoadingNode(MakeNode<LoadingScreen>(kLoadingNodeName)),
      m_NotificationManager(std::make_unique<NotificationManager>())
{
    if (g_DialogManagerInstance)
        PLINTH_FATAL("DialogManager: a second instance");
    g_DialogManagerInstance = this;
    // Published here, ahead of NotificationManager::Init, which runs only in this object's own
    // Init.
    NotificationManager::SetInstance(m_NotificationManager.get());
}

// The order matters: events and actions are cut off first, then the scene drops its nodes, then
// the renderers go, and last the objects whose layouts they drew.
DialogManager::~DialogManager()
{
    UnregisterAsEventHandler();
    // The registered actions are bound to this object, so they must leave the registry before it
    // dies. The UI manager therefore has to outlive the dialog manager.
    if (m_UIManager)
        for (const char* action : kActionNames)
            m_UIManager->GetRegistry()->UnregisterAction(action);
    m_NewHides.clear();
    m_HidesInProgress.clear();
    // The nodes leave the scene before the renderers they draw go.
    if (m_SceneSetUp)
        if (Orvane::CSceneManager* scene = CurrentSceneManager())
            scene->DestroyGroup(kSceneGroup);
    // The start screen lets go of its renderer's layout as it goes.
    m_StartScreen.reset();
    m_Renderers.clear();
    m_NotificationRenderers.clear();
    // The notification renderers draw this manager's banner layouts, so they are cleared before
    // it.
    m_NotificationManager.reset();
    m_HudHelper.reset();
    // Cleared last: whatever the steps above call can still reach this object through GetInstance.
    g_DialogManagerInstance = nullptr;
}

DialogManager* DialogManager::GetInstance()
{
    return g_DialogManagerInstance;
}

// Must be called before Init, which treats a missing UI manager as fatal. The pointer is kept but
// not owned.
void DialogManager::SetUIManager(Orvane::UI::Manager* manager)
{
    m_UIManager = manager;
}

// Optional: each use tests the pointer. Without a shadow, hides don't wait for its fade and the
// stack works the same otherwise.
void DialogManager::SetBackgroundShadow(KettleCore::Utilities::BackgroundShadowManager* shadow)
{
    m_Shadow = shadow;
}

// Has to be set before Update first brings up the start screen, which is fatal without it. The
// negated answer is what StartScreen::Activate receives.
void DialogManager::SetManagementStateCheck(Check isManagementState)
{
    m_IsManagementState = std::move(isManagementState);
}

void DialogManager::Init(Orvane::CResourceManager* resources, Orvane::UI::InputIds* inputIds)
{
    if (!m_UIManager)
        PLINTH_FATAL("DialogManager: Init before SetUIManager");
    // Kept because units are also created later, on demand, by FindOrCreateUnit.
    m_Resources = resources;
    m_InputIds = inputIds;
    RegisterAsEventHandler();
    for (const char* name : kDialogEvents)
        SubscribeToEvent(name);
    RegisterActions();

    // The helper and the HUD node must exist before CreateHudUnits: RegisterIfHudUnit returns
    // early without the helper, and adds a new renderer to the HUD node only if there is one.
    m_HudHelper = std::make_unique<HudHelper>();
    m_HudHelper->Init();
    m_HudNode = MakeNode(kHudNodeName);
    CreateHudUnits();

    CreateStartScreen(resources, inputIds);

    m_NotificationNode = MakeNode(kNotificationNodeName);
    m_NotificationManager->Init();
    // The manager holds the banner layouts it bound for its whole life.
    for (size_t i = 0; i < NotificationManager::kBannerLayoutCount; ++i) {
        // The node gets the raw pointer while the vector owns the renderer. Each renderer is its
        // own heap object, so its address holds when the vector grows.
        m_NotificationRenderers.push_back(
            std::make_unique<Orvane::CLayout2DRenderer>(m_NotificationManager->GetBannerLayout(i)));
        m_NotificationNode->AddRenderer(m_NotificationRenderers.back().get());
    }

    // Comes after all three nodes have been made, since it hands each of them to a scene layer.
    SetUpScene();
    RunScript();
}

// With an empty target the request only names a unit to close, which is how HideTopUnit and
// FinishHideUnit use it.
Orvane::UI::ActionParameters DialogManager::UnitRequest(const char* active, const char* target, bool fade)
{
    return Orvane::UI::ActionParameters(active, target, fade, false, false, nullptr, "", 0);
}

void DialogManager::RegisterActions()
{
    using Member = void (DialogManager::*)(Orvane::UI::ActionParameters*);
    // Paired with kActionNames by index, so both lists must keep the same order.
    static constexpr Member kMembers[] = {&DialogManager::Pause,
                                          &DialogManager::QuitGame,
                                          &DialogManager::UpdateGame,
                                          &DialogManager::ShowStartScreen,
                                          &DialogManager::ProceedToStartScreen,
                                          &DialogManager::ShowUpgradesClose,
                                          &DialogManager::ShowUpgrades,
                                          &DialogManager::DeleteAccount,
                                          &DialogManager::ConfirmAccountDeletion,
                                          &DialogManager::ShowKitchenUpgrades};
    // This catches a missing or extra entry but not a swapped one: two exchanged members would
    // compile and answer to each other's names.
    static_assert(std::size(kMembers) == std::size(kActionNames), "one member per action");
    Orvane::UI::Registry* registry = m_UIManager->GetRegistry();
    for (size_t i = 0; i < std::size(kActionNames); ++i)
        registry->RegisterAction(kActionNames[i], DialogAction(this, kMembers[i]));
}

// A game without a description for the start screen gets none, and m_StartScreen stays null; the
// other methods test for that. A description without a factory that makes a StartScreen is fatal.
void DialogManager::CreateStartScreen(Orvane::CResourceManager* resources, Orvane::UI::InputIds* inputIds)
{
    if (const Orvane::UI::UnitDescription* description = m_UIManager->GetUnitDescription(kStartScreenId)) {
        Orvane::UI::Registry* registry = m_UIManager->GetRegistry();
        Orvane::UI::Registry::UnitFactory* factory = registry->GetUnitFactory(kStartScreenId);
        // Owns the new unit until the cast is known to have worked. If it fails, m_StartScreen is
        // null and this pointer deletes the unit; if it works, the release below leaves
        // m_StartScreen as the only owner.
        std::unique_ptr<Orvane::UI::Unit> unit(factory ? factory->Create() : nullptr);
        m_StartScreen.reset(dynamic_cast<StartScreen*>(unit.get()));
        if (!m_StartScreen)
            PLINTH_FATAL("DialogManager: the unit factory \"%s\" makes no start screen", kStartScreenId);
        unit.release();
        m_StartScreen->Init(description->ID.c_str(), description->ResourceID.c_str(), resources, registry,
                            inputIds);
        // The start screen shares the renderer list with the HUD units, so RefreshRenderers serves
        // both, but it is drawn by the loading node instead of the HUD node.
        m_Renderers.push_back({kStartScreenId, m_StartScreen.get(),
                               std::make_unique<Orvane::CLayout2DRenderer>(m_StartScreen->GetLayout())});
        m_LoadingNode->AddRenderer(m_Renderers.back().renderer.get());
        m_StartScreen->SetLayoutRenderer(m_Renderers.back().renderer.get());
    }
    // An inactive start screen is requested at once, so the first Update activates it. With no
    // start screen the flag stays set without effect, as Update also tests the pointer.
    m_StartScreenRequested = !m_StartScreen || m_StartScreen->IsInactive();
}

// Without a scene manager nothing is set up and m_SceneSetUp stays false, which keeps the
// destructor from destroying a group that was never made.
void DialogManager::SetUpScene()
{
    Orvane::CSceneManager* scene = CurrentSceneManager();
    if (!scene)
        return;
    scene->CreateGroup(kSceneGroup);
    scene->SetActiveGroup(kSceneGroup);
    // In front of: drawn after. Each goes directly onto the default layer, under those added before.
    const char* base = scene->GetDefaultLayerName().CStr();
    // Since each layer is inserted right after the default one, the list runs from front to back:
    // for a first, second and third entry the drawing order becomes default, third, second, first.
    for (const char* layer : kLayers)
        scene->InsertLayerAfter(layer, base);
    // Inserted right after the HUD layer, so effects are drawn over the HUD yet below the layers
    // that already followed it.
    scene->InsertLayerAfter(kHudEffectsLayer, kHudLayer);
    // The nodes stay this object's: the group's end removes them.
    scene->AddNode(kLoadingLayer, m_LoadingNode.get(), false);
    scene->AddNode(kNotificationLayer, m_NotificationNode.get(), false);
    scene->AddNode(kHudLayer, m_HudNode.get(), false);
    // The management group may have been created elsewhere already, so it is only made when
    // absent. It is left as the active group, while the nodes above were added with the dialog
    // group active.
    if (!scene->HasGroup(kManagementSceneGroup))
        scene->CreateGroup(kManagementSceneGroup);
    scene->SetActiveGroup(kManagementSceneGroup);
    scene->ReserveNodeSlots(static_cast<int>(scene->GetNodeCount()));
    m_SceneSetUp = true;
}

// Does nothing without a script manager. The script runs before any binding, so its global is
// there when BindScript is called.
void DialogManager::RunScript()
{
    ScriptManager* scripts = ScriptManager::GetInstance();
    if (!scripts)
        return;
    scripts->ExecuteGlobalScript(kScript, kScriptGlobal);
    // The callback binds the environments created from now on; the global one is bound directly
    // below.
    scripts->AddOnCreateCallback(
        Orvane::FunctionMember<void, DialogManager, int32_t>(this, &DialogManager::BindScript));
    BindScript(ScriptManager::kGlobalEnvironment);
}

// Names without a description and units that already exist are skipped, so a repeated call creates
// only what is absent.
void DialogManager::CreateHudUnits()
{
    if (!m_UIManager)
        return;
    for (const char* name : kHudUnits) {
        const Orvane::UI::UnitDescription* description = m_UIManager->GetUnitDescription(name);
        if (!description || FindUnit(name))
            continue;
        // The unit factory of the unit's own name; the default one when there is none.
        auto* unit = dynamic_cast<BaseUnit*>(m_UIManager->CreateUnit(
            description->ID.c_str(), description->ResourceID.c_str(), name, m_Resources, m_InputIds));
        // The cast also gives null for a unit that is not a BaseUnit; such a unit is neither
        // configured nor registered here.
        if (!unit)
            continue;
        // The HUD's scenes stay with the state that shows it.
        unit->SetLoadResourcesOnActivate(false);
        RegisterIfHudUnit(unit);
    }
}

// Covers the case of no dialog manager as well, so callers only have to test one pointer.
HudHelper* DialogManager::FindHudHelper()
{
    return g_DialogManagerInstance ? g_DialogManagerInstance->GetHudHelper() : nullptr;
}

// Drops the unit pointers but keeps the entries and their renderers, which remain attached to the
// HUD node. RegisterIfHudUnit can then give a later unit of the same name the old renderer. It has
// to run while the units are still alive, because the cast below reads each one; entries already
// forgotten hold null and are passed over.
void DialogManager::ForgetHudUnits()
{
    for (UnitRenderer& entry : m_Renderers)
        if (dynamic_cast<HUDUnit*>(entry.unit)) {
            entry.unit = nullptr;
            entry.renderer->SetLayout(nullptr);
        }
    if (m_HudHelper)
        m_HudHelper->ForgetHudUnits();
}

// Accepts null and units of other types and ignores them, so FindOrCreateUnit can pass its result
// on untested.
void DialogManager::RegisterIfHudUnit(BaseUnit* unit)
{
    auto* hud = dynamic_cast<HUDUnit*>(unit);
    if (!hud || !m_HudHelper)
        return;
    m_HudHelper->RegisterHudUnit(hud);
    // A unit made under the name of another replaced it, and takes its renderer.
    const auto found = std::find_if(m_Renderers.begin(), m_Renderers.end(), [hud](const UnitRenderer& entry) {
        return entry.name == hud->GetName();
    });
    // Reusing the entry keeps one renderer per name. A second one would be added to the HUD node
    // beside the first, and the old entry would go on pointing at the replaced unit.
    if (found != m_Renderers.end()) {
        found->unit = hud;
        found->renderer->SetLayout(hud->GetLayout());
        return;
    }
    m_Renderers.push_back(
        {hud->GetName(), hud, std::make_unique<Orvane::CLayout2DRenderer>(hud->GetLayout())});
    if (m_HudNode)
        m_HudNode->AddRenderer(m_Renderers.back().renderer.get());
}

// Reads each unit's layout afresh every frame, so a renderer never keeps drawing a layout its unit
// has exchanged. Forgotten units have a null pointer and draw nothing.
void DialogManager::RefreshRenderers()
{
    for (UnitRenderer& entry : m_Renderers)
        entry.renderer->SetLayout(entry.unit ? entry.unit->GetLayout() : nullptr);
}

// Waits until the queue of HUD modes is empty, so a chain of switches costs one recapture. Going
// from mode 1 through 2 to 3, nothing happens while 3 is still queued; once it is current, the
// shadow is retaken for 3 alone.
void DialogManager::RecaptureShadowAfterHudSwitch()
{
    if (!m_HudHelper || !m_HudHelper->GetModeQueue().empty())
        return;
    const int32_t mode = m_HudHelper->GetCurrentMode();
    if (mode == m_ShadowHudMode)
        return;
    m_ShadowHudMode = mode;
    RecaptureBackgroundShadow();
}

// Retakes a still that is in use. One that nobody requested, or that is fading out, is left alone,
// since requesting it here would bring it back.
void DialogManager::RecaptureBackgroundShadow()
{
    if (!m_Shadow || !m_Shadow->IsShadowRequested() || m_Shadow->IsFadingOut())
        return;
    m_Shadow->Reset();
    m_Shadow->SetShadowRequested(true);
    // The old still was already on screen, so the new one appears at full strength instead of
    // fading in again.
    m_Shadow->SetSkipFadeIn(true);
}

StartScreen* DialogManager::GetStartScreen() const
{
    return m_StartScreen.get();
}

// Only sets a flag; Update activates the screen once it is inactive. The parameters may be null;
// otherwise their active unit is hidden first.
void DialogManager::ProceedToStartScreen(Orvane::UI::ActionParameters* parameters)
{
    // A request while the start screen fades out, as the start decision's at the first frames can be,
    // brings it up again once it is gone.
    if (m_StartScreen && !m_StartScreen->IsInactive() && !m_StartScreen->IsDeactivating())
        return;
    if (parameters)
        HideUnit(parameters);
    m_StartScreenRequested = true;
}

// True for every state but inactive, so a start screen that is fading out still counts as shown,
// blocks ShowUnit and takes the input.
bool DialogManager::IsStartScreenShown() const
{
    return m_StartScreen && !m_StartScreen->IsInactive();
}

// m_ForceShow overrides both the start screen and the block.
bool DialogManager::CanShowUnits() const
{
    return m_ForceShow || ((!m_StartScreen || m_StartScreen->IsInactive()) && !m_UnitsBlocked);
}

void DialogManager::Update(float dt)
{
    // Runs first, so units whose fade has ended are off the stack before the steps below look at
    // it.
    CompleteHides();
    if (m_StartScreenRequested && m_StartScreen && m_StartScreen->IsInactive()) {
        if (!m_IsManagementState)
            PLINTH_FATAL("DialogManager: no management-state check");
        m_StartScreen->Activate(!m_IsManagementState());
        SendActivated(m_StartScreen.get());
        m_StartScreenRequested = false;
    }
    ShowPendingNavigationButtons();
    RunServiceChecks();
    RequestAccountPage();
    ShowNextErrorMessage();
    ShowNextQueuedPopup();
    if (m_StartScreen)
        m_StartScreen->Update(dt);
    if (m_HudHelper)
        m_HudHelper->Update(dt);
    // Follows the HUD helper's update, so a mode switch finished there is seen in the same frame.
    RecaptureShadowAfterHudSwitch();
    m_NotificationManager->Update(dt);
    if (m_UIManager)
        m_UIManager->Update(dt);
    // Follows the UI manager's update, so the renderers get the layouts the units have after it.
    RefreshRenderers();
    // Called each frame until the flag is set; SessionStarted clears it again for the next state.
    if (!m_AfterFlightDone)
        RunAfterFlightNavigation();
    UpdateAutoShop(dt);
}

// Hides pass through two lists. One asked for by HideUnit waits in m_NewHides; the next call moves
// it to m_HidesInProgress, and the call after that is the first that can finish it, provided its
// fade has ended. While the shadow fades out, neither list moves.
void DialogManager::CompleteHides()
{
    if (m_Shadow && m_Shadow->IsFadingOut())
        return;
    // Finishing a hide re-activates what it covered, whose callbacks may hide more: the list is read
    // again after each.
    for (size_t i = 0; i < m_HidesInProgress.size();) {
        // A unit that no longer exists does not hold up the list: its entry is removed and
        // FinishHideUnit returns without doing anything.
        const BaseUnit* unit = FindUnit(m_HidesInProgress[i].GetActiveUnit());
        if (unit && !unit->IsFadeOutFinished()) {
            ++i;
            continue;
        }
        // Copied because the entry is erased before the hide is finished, and the callbacks may
        // change the list. The index stays put, as the next entry has moved into its place.
        Orvane::UI::ActionParameters finished = m_HidesInProgress[i];
        m_HidesInProgress.erase(m_HidesInProgress.begin() + static_cast<std::ptrdiff_t>(i));
        FinishHideUnit(&finished);
        UpdatePauseStates();
    }
    // Done after the loop, so a fresh hide is not tested for a finished fade in the same call.
    while (!m_NewHides.empty()) {
        m_HidesInProgress.push_back(m_NewHides.front());
        m_NewHides.pop_front();
    }
}

void DialogManager::ProcessInput(Orvane::CMappedInput& input)
{
    // Input counts as allowed when there is no game manager.
    if (const GameManager* game = GameManager::GetInstance(); game && !game->IsInputAllowed())
        return;
    // The start screen takes the input alone; notifications, HUD and stack get none until it is
    // inactive.
    if (IsStartScreenShown()) {
        m_StartScreen->ProcessInput(input);
        return;
    }
    m_NotificationManager->ProcessInput(input);
    if (m_HudHelper && !IsTopUnitPopup() && !GameplayManager::HasState(kStateReplayableTutorial))
        m_HudHelper->ProcessInput(input);
    // A unit's control may show or hide units while it takes the input.
    const std::vector<BaseUnit*> stack = m_UnitStack;
    // Goes from the top down and stops after the first unit that is not an overlay. With a full
    // unit, another full unit and an overlay on top, the overlay and the middle unit get the input
    // and the bottom one does not.
    for (auto unit = stack.rbegin(); unit != stack.rend(); ++unit) {
        (*unit)->ProcessInput(input);
        if (!(*unit)->IsOverlay())
            break;
    }
}

int32_t DialogManager::HandleEvent(const Orvane::CEvent& event)
{
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        PLINTH_FATAL("Not implemented!");
    const std::string name = game->GetName();
    if (name == "RESET_GAME") {
        if (GameConfigs* configs = GameConfigs::GetInstance())
            configs->ReloadLocationRequirements();
    } else if (name == "SessionStarted") {
        // Kept for UpdateBackgroundShadow, which treats the navigation unit differently in the
        // flight state.
        m_StateName = game->GetArg<const char*>("Name");
        m_UnitStack.clear();
        m_AfterFlightDone = false;
    } else if (name == "SessionStopped") {
        // The units may go with the session, so no pointer to them is kept past this event.
        m_TopUnit = nullptr;
        m_UnitStack.clear();
        m_StateName.clear();
    } else if (name == "DeactivatedUnit") {
        OnPopupDeactivated(game->GetArg<const char*>("Name"));
    } else if (name == "ActivatedUnit") {
        if (Orvane::UI::TextIs(game->GetArg<const char*>("Name"), kConfirmDeletionId))
            OnDeletionPopupActivated();
    } else if (name == "OSK_VISIBILITY_CHANGED") {
        // An event without the argument counts as a hidden keyboard.
        bool visible = false;
        game->TryGetArg("isVisible", visible);
        OnKeyboardVisibilityChanged(visible);
    }
    return kEventContinues;
}

// The common gate for showing and switching. It may create the unit as a side effect, and returns
// null when that fails, when the target still holds resources from an activation, or when it is
// already on top.
BaseUnit* DialogManager::AcceptTarget(const Orvane::UI::ActionParameters* parameters)
{
    if (!parameters || !m_UIManager)
        return nullptr;
    BaseUnit* target = FindOrCreateUnit(parameters->GetTargetUnit());
    if (!target || target->HoldsActivationResources() || target == m_TopUnit)
        return nullptr;
    return target;
}

// Finishes only hides not yet taken over by CompleteHides, without waiting for their fade. Each is
// copied and removed before it is finished, since the callbacks may queue more, which the loop
// then handles too.
void DialogManager::FinishNewHides()
{
    // A unit hidden in this frame is closed before another comes up over what it covered.
    while (!m_NewHides.empty()) {
        Orvane::UI::ActionParameters hide = m_NewHides.front();
        m_NewHides.pop_front();
        FinishHideUnit(&hide);
    }
}

void DialogManager::ShowUnit(Orvane::UI::ActionParameters* parameters)
{
    // The same condition as CanShowUnits, negated; a refused request is dropped, not queued.
    if (!m_ForceShow && (IsStartScreenShown() || m_UnitsBlocked))
        return;
    // Buttons of screens the game does not have yet name them already; a press says so.
    if (parameters && m_UIManager && !FindUnit(parameters->GetTargetUnit()) &&
        !m_UIManager->GetUnitDescription(parameters->GetTargetUnit())) {
        Plinth::Log("DialogManager: \"%s\" comes later\n", parameters->GetTargetUnit());
        return;
    }
    BaseUnit* target = AcceptTarget(parameters);
    if (!target || !target->IsInactive())
        return;
    FinishNewHides();
    // The active unit is rewritten below, so the caller's parameters are copied and stay as they
    // were.
    Orvane::UI::ActionParameters request(*parameters);
    const BaseUnit* active = FindUnit(request.GetActiveUnit());
    // The HUD's units are shown outside the stack: what they open goes on top of it.
    if (!active || !active->IsActive() || StackIndex(active) < 0)
        request.SetActiveUnit("");
    // A request from a HUD unit has had its active unit emptied above, so the current top unit
    // takes that place and the target opens over it. ShowUnitWithoutParent leaves it empty.
    if (!m_ShowWithoutParent && !*request.GetActiveUnit() && m_TopUnit)
        request.SetActiveUnit(m_TopUnit->GetId());
    // Set before Overlay, so the arguments are already in place when the unit comes up.
    target->SetArguments(request.GetArguments());
    // Set before Overlay, so that AcceptTarget refuses a repeated request for this unit made while
    // it is coming up.
    m_TopUnit = target;
    m_UIManager->Overlay(&request);
    RebuildStack();
    // Sent last: a listener that asks about the stack or the top unit already sees the new state.
    SendActivated(target);
}

// The flag holds only for this call; it is cleared even when ShowUnit returns early.
void DialogManager::ShowUnitWithoutParent(Orvane::UI::ActionParameters* parameters)
{
    m_ShowWithoutParent = true;
    ShowUnit(parameters);
    m_ShowWithoutParent = false;
}

// Replaces the active unit where ShowUnit would cover it. An unknown active unit is allowed: the
// target still comes up, and no deactivation is reported.
void DialogManager::SwitchUnit(Orvane::UI::ActionParameters* parameters)
{
    if (!m_ForceShow && IsStartScreenShown())
        return;
    BaseUnit* target = AcceptTarget(parameters);
    if (!target)
        return;
    FinishNewHides();
    // Looked up after the pending hides are finished, as those can change which units are shown.
    const BaseUnit* active = FindUnit(parameters->GetActiveUnit());
    if (active)
        m_UnitStack.erase(std::remove(m_UnitStack.begin(), m_UnitStack.end(), active), m_UnitStack.end());
    m_TopUnit = target;
    m_UIManager->Switch(parameters);
    RebuildStack();
    if (active)
        SendDeactivated(parameters->GetActiveUnit(), active->IsPopup());
    SendActivated(target);
}

// Only starts the hide: the unit fades or vanishes but keeps its place in the stack until
// FinishHideUnit closes it, through CompleteHides or FinishNewHides.
void DialogManager::HideUnit(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    BaseUnit* unit = FindUnit(parameters->GetActiveUnit());
    if (!unit)
        return;
    // A unit without a fade-out is made invisible at once, so it does not stay on screen until the
    // queue reaches it.
    if (unit->IsActive() && !unit->StartFadeOut() && unit->GetLayout())
        unit->GetLayout()->GetRoot()->SetVisible(false);
    // Units outside the stack, such as those of the HUD, are done here: they are never queued,
    // closed or reported by this method.
    const int32_t index = StackIndex(unit);
    if (index < 0)
        return;
    const std::string name = parameters->GetActiveUnit();
    const auto same = [&name](const Orvane::UI::ActionParameters& hide) {
        return name == hide.GetActiveUnit();
    };
    // A second request for a queued unit is dropped, so one hide does not report two
    // deactivations.
    if (std::any_of(m_NewHides.begin(), m_NewHides.end(), same))
        return;
    m_NewHides.push_back(*parameters);
    // The scene comes back from under the still when nothing below takes it over.
    const bool lowest = index == 0 || m_UnitStack[static_cast<size_t>(index) - 1]->IsOverlay();
    if (m_Shadow && lowest && !m_Shadow->IsFadingOut())
        m_Shadow->StartFadeOut();
}

// Closes the unit at once and finds the new top. Units left inactive at the end of the stack are
// closed along the way: with an active unit, an inactive one and the hidden one on top, the hidden
// one is removed, the inactive one is closed and reported, and the first becomes the top.
void DialogManager::FinishHideUnit(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    BaseUnit* unit = FindUnit(parameters->GetActiveUnit());
    if (!unit)
        return;
    // The engine closes only a unit it shows.
    m_UIManager->Close(parameters);
    if (StackIndex(unit) >= 0) {
        m_UnitStack.erase(std::remove(m_UnitStack.begin(), m_UnitStack.end(), unit), m_UnitStack.end());
        // Stays null when no shown unit is left below, which is what HideTopUnit and
        // IsTopUnitPopup test for.
        m_TopUnit = nullptr;
        while (!m_UnitStack.empty()) {
            BaseUnit* last = m_UnitStack.back();
            if (!last->IsInactive()) {
                m_TopUnit = last;
                break;
            }
            m_UnitStack.pop_back();
            // The engine closes it too, or the rebuild below would bring it back on top.
            Orvane::UI::ActionParameters close = UnitRequest(last->GetId(), "", false);
            m_UIManager->Close(&close);
            SendDeactivated(last->GetId(), last->IsPopup());
        }
    }
    // Comes before the skip below, because UpdateBackgroundShadow sets the same fade-in flag by
    // its own rule and would overwrite it.
    RebuildStack();
    // What is uncovered has been shown before.
    if (m_Shadow)
        m_Shadow->SetSkipFadeIn(true);
    SendDeactivated(parameters->GetActiveUnit(), unit->IsPopup());
}

// With a fade the hide goes through the queue; without one the unit is closed before this returns.
void DialogManager::HideTopUnit(bool fade)
{
    if (!m_TopUnit)
        return;
    Orvane::UI::ActionParameters parameters = UnitRequest(m_TopUnit->GetId(), "", fade);
    if (fade)
        HideUnit(&parameters);
    else
        FinishHideUnit(&parameters);
}

void DialogManager::HideAllUnits()
{
    // A copy, because hiding may run callbacks that change the stack during the walk.
    const std::vector<BaseUnit*> stack = m_UnitStack;
    for (auto unit = stack.rbegin(); unit != stack.rend(); ++unit) {
        Orvane::UI::ActionParameters parameters;
        parameters.SetActiveUnit((*unit)->GetId());
        HideUnit(&parameters);
    }
}

// Starts the hides and finishes them in the same call, so the units are closed without waiting for
// their fades.
void DialogManager::HideAllUnitsNow()
{
    HideAllUnits();
    FinishNewHides();
    UpdatePauseStates();
}

// Two steps: the first puts KitchenUpgrade in place of the active unit, the second names it as the
// active unit so that the navigation opens over it. Each step works on its own copy of the
// parameters.
void DialogManager::ShowNavigation(Orvane::UI::ActionParameters* parameters)
{
    if (!parameters)
        return;
    Orvane::UI::ActionParameters galley(*parameters);
    galley.SetTargetUnit("KitchenUpgrade");
    SwitchUnit(&galley);
    Orvane::UI::ActionParameters navigation(*parameters);
    navigation.SetActiveUnit("KitchenUpgrade");
    navigation.SetTargetUnit(kNavigationUnit);
    ShowUnit(&navigation);
}

// The UI manager's list of shown units decides the order, with the top unit at the back. Units
// that are not a BaseUnit are left out. m_TopUnit is not touched; the callers set it.
void DialogManager::RebuildStack()
{
    m_UnitStack.clear();
    for (Orvane::UI::Unit* unit : m_UIManager->GetShownUnits())
        if (auto* gameUnit = dynamic_cast<BaseUnit*>(unit))
            m_UnitStack.push_back(gameUnit);
    UpdateBackgroundShadow();
    UpdatePauseStates();
}

// The top unit always runs. Those below run too when it is an overlay, and are paused when it is
// not.
void DialogManager::UpdatePauseStates()
{
    if (m_UnitStack.empty())
        return;
    BaseUnit* top = m_UnitStack.back();
    top->SetPaused(false);
    const bool overlay = top->IsOverlay();
    // A unit is in the wrong state exactly when its paused flag equals the overlay flag: paused
    // under an overlay, or running under a full unit. Only those are changed, so SetPaused is not
    // called without need.
    for (size_t i = 0; i + 1 < m_UnitStack.size(); ++i)
        if (m_UnitStack[i]->IsPaused() == overlay)
            m_UnitStack[i]->SetPaused(!overlay);
}

void DialogManager::UpdateBackgroundShadow()
{
    if (!m_Shadow)
        return;
    const size_t count = m_UnitStack.size();
    if (count == 0) {
        m_Shadow->Reset();
        m_Shadow->SetShadowRequested(false);
    } else {
        // Must come before the search below, which reads the overlay flag. In flight the
        // navigation counts as an overlay only while it is on top.
        if (m_StateName == kFlightStateName)
            if (BaseUnit* navigation = FindUnit(kNavigationUnit))
                navigation->SetOverlay(navigation == m_UnitStack.back());
        int32_t index = -1;
        // Finds the topmost unit that is not an overlay. Its index equals the number of units
        // beneath it, which is the count the shadow covers: for overlay, full unit, overlay the
        // search stops at index 1, so one unit lies under the still.
        for (size_t i = count; i-- > 0;)
            if (!m_UnitStack[i]->IsOverlay()) {
                index = static_cast<int32_t>(i);
                break;
            }
        if (index < 0) {
            m_Shadow->Reset();
            m_Shadow->SetShadowRequested(false);
        } else {
            // The still is kept as long as the same number of layers is covered, and retaken when
            // that number changes.
            if (index != m_Shadow->GetCoveredLayerCount())
                m_Shadow->Reset();
            m_Shadow->SetShadowRequested(true);
            m_Shadow->SetCoveredLayerCount(index);
        }
    }
    // The count is tested first, since one unit has no neighbour below. With two or more, the
    // fade-in is skipped if the top one is a popup or the one beneath is not an overlay.
    m_Shadow->SetSkipFadeIn(count >= 2 &&
                            (m_UnitStack[count - 1]->IsPopup() || !m_UnitStack[count - 2]->IsOverlay()));
}

bool DialogManager::IsIdleForNotifications() const
{
    if (GetQueuedPopupCount() > 0)
        return false;
    if (const TutorialManager* tutorials = TutorialManager::GetInstance();
        tutorials && tutorials->IsTutorialActive())
        return false;
    const GameContext* context = GameContext::GetInstance();
    const bool gameplay = context && context->GetGameplayManager();
    // True during gameplay with a location context and the navigation state set. Two units may
    // then be up and notifications still count as idle; a third, or any unit outside this state,
    // ends that.
    const bool betweenLevels =
        gameplay && context->GetLocationContext() && GameplayManager::HasState(kStateNavigation);
    if (!m_UnitStack.empty() && !(betweenLevels && m_UnitStack.size() <= kIdleUnitsBetweenLevels))
        return false;
    // The gameplay states are asked for only when there is a gameplay manager; outside gameplay an
    // empty stack is enough.
    return !gameplay || !GameplayManager::HasState(kStateLevelRunning | kStateLevelEnded | kStateFlag8);
}

void DialogManager::SendActivated(const BaseUnit* unit) const
{
    EventHelper::SendEvent("ActivatedUnit", "Name", unit->GetId(), "IsPopup", unit->IsPopup(),
                           "IsTrackingAnalytics", unit->IsTrackingAnalytics());
}

void DialogManager::SendDeactivated(const char* name, bool popup) const
{
    EventHelper::SendEvent("DeactivatedUnit", "Name", name, "IsPopup", popup);
}

// Counts from the bottom, which is 0. Gives -1 for a unit outside the stack, null included.
int32_t DialogManager::StackIndex(const BaseUnit* unit) const
{
    const auto found = std::find(m_UnitStack.begin(), m_UnitStack.end(), unit);
    return found == m_UnitStack.end() ? -1 : static_cast<int32_t>(found - m_UnitStack.begin());
}

bool DialogManager::IsAnyUnitShown() const
{
    return !m_UnitStack.empty() || (m_StartScreen && m_StartScreen->IsActive());
}

// Looks up only and never creates. Null stands for no UI manager, an unknown name or a unit that
// is not a BaseUnit.
BaseUnit* DialogManager::FindUnit(const char* name) const
{
    return m_UIManager ? dynamic_cast<BaseUnit*>(m_UIManager->FindUnit(name)) : nullptr;
}

void DialogManager::RestoreUnitOrder()
{
    StandInLog::Record("DialogManager::RestoreUnitOrder()");
}

namespace
{
// Folds each missing piece, from the manager down to the description, into one null for the two
// attribute readers.
const tinyxml2::XMLElement* DialogUnitElement(const Orvane::UI::Manager* ui, const char* unitId)
{
    const Orvane::UI::UnitDescription* description = ui && unitId ? ui->GetUnitDescription(unitId) : nullptr;
    return description ? description->Element : nullptr;
}
}

// The default also applies when the attribute is absent or does not read as a boolean.
bool DialogManager::GetUnitBoolAttribute(const char* unitId, const char* attribute, bool defaultValue) const
{
    const tinyxml2::XMLElement* element = DialogUnitElement(m_UIManager, unitId);
    return element && attribute ? element->BoolAttribute(attribute, defaultValue) : defaultValue;
}

// The result points into the XML element or is the default itself, so the caller must not free it
// and must copy it to keep it beyond the document's life.
const char* DialogManager::GetUnitStringAttribute(const char* unitId, const char* attribute,
                                                  const char* defaultValue) const
{
    const tinyxml2::XMLElement* element = DialogUnitElement(m_UIManager, unitId);
    const char* value = element && attribute ? element->Attribute(attribute) : nullptr;
    return value ? value : defaultValue;
}

// Needs a UI manager, which AcceptTarget tests beforehand. The factory is chosen by the
// description's class, whereas CreateHudUnits goes by the unit's own name.
BaseUnit* DialogManager::FindOrCreateUnit(const char* name)
{
    if (BaseUnit* unit = FindUnit(name))
        return unit;
    const Orvane::UI::UnitDescription* description = m_UIManager->GetUnitDescription(name);
    if (!description)
        return nullptr;
    auto* unit = dynamic_cast<BaseUnit*>(
        m_UIManager->CreateUnit(description->ID.c_str(), description->ResourceID.c_str(),
                                description->Class.c_str(), m_Resources, m_InputIds));
    RegisterIfHudUnit(unit);
    return unit;
}

const char* DialogManager::GetTopUnitId() const
{
    return m_TopUnit ? m_TopUnit->GetName() : nullptr;
}

bool DialogManager::IsTopUnitPopup() const
{
    return m_TopUnit && m_TopUnit->IsPopup();
}
}

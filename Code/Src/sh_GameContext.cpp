// The game context: construction, Init, the per-frame update and teardown, in their fixed orders.
// Components whose classes have not landed yet have no step here; their steps join these orders where
// the game context's orders place them.
#include "Src/sh_GameContext.h"

#include "Core/Render/RenderObject/sh_RenderObjectHelper.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/sh_RenderDataManager.h"
#include "Core/Render/sh_RenderStateHooks.h"
#include "Core/Utilities/Rendering/sh_AnimatedObjectManager.h"
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Core/Utilities/Rendering/sh_DebugGeometryRenderer.h"
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Resources/sh_ResourceManager.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Input/ovInputModule.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Platform/AppDelegate.h"
#include "Sdk/Store/Store.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/DeepLinks/sh_DeepLinkHandler.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Map/sh_BoughtUnlimitedFuelNotice.h"
#include "Src/Map/sh_FuelGenerationManager.h"
#include "Src/Map/sh_ZoomRenderer.h"
#include "Src/Network/Privacy/sh_PrivacyAdmob.h"
#include "Src/Network/sh_NetworkConnectionManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Notifications/sh_LocalNotificationManager.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Profile/sh_ProfileManager.h"
#include "Src/Quests/sh_DailyQuestManager.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/Quests/sh_NimbrelRewardManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Script/sh_ScriptTableCall.h"
#include "Src/Shop/sh_RefundManager.h"
#include "Src/Social/sh_FriendsManager.h"
#include "Src/Sound/sh_MusicLoader.h"
#include "Src/Sound/sh_SoundCurator.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentData.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/UI/sh_FontFallbackTable.h"
#include "Src/UI/sh_PlayerNameFont.h"
#include "Src/Upgrades/sh_AutoCookerManager.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/Utilities/sh_ManageRenderNode.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"
#include "Src/sh_GameManager.h"
#include "Src/sh_Manager.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"
#include "Src/sh_TouchConditions.h"

#include <cmath>

namespace Skyhaul
{
namespace
{
// The only tournament state the queries below treat as active.
constexpr int32_t kTournamentRunning = 2;
// Tournaments are addressed by location and index; the indices are 0 and 1.
constexpr int32_t kTournamentsPerLocation = 2;
// The index is appended, which gives "skip_trn_menu_0" and "skip_trn_menu_1".
constexpr const char* kSkipTournamentMenuKey = "skip_trn_menu_";

GameContext* g_GameContext = nullptr;
// Narrower than the pointer above: true only from the end of Init to the start of teardown, while
// the pointer is already set during construction and stays set for most of the destructor.
bool g_GameContextInitialised = false;

// The action of buttons that only run their script.
void RunActionScript(Orvane::UI::ActionParameters* parameters)
{
    if (Orvane::CScript* script = parameters ? parameters->GetScript() : nullptr)
        script->Execute(true);
}

std::string& ContextOccasion()
{
    // Made at first use and kept to the end of the process, so it can be set before a context
    // exists and survives a change of context.
    static std::string occasion;
    return occasion;
}

// Seeded with 1 at process start, as the standard generator is.
std::mt19937& ContextRandom()
{
    // A new context carries on the sequence where the last one left it; only SetRandomSeed
    // restarts it.
    static std::mt19937 generator(1u);
    return generator;
}

Orvane::CScriptManager* CurrentScriptManager()
{
    Orvane::CScriptModule* scripts = Orvane::CScriptModule::GetInstance();
    return scripts ? scripts->GetScriptManager() : nullptr;
}
}

// Holds no data: its life stands for that of the renderers, which go when it is destroyed. Init
// creates it, so a context that was never initialised does not destroy renderers.
struct GameContext::RendererRegistry
{
    ~RendererRegistry() { KettleCore::Render::DestroyRenderers(); }
};

GameContext::GameContext(int argc, char** argv)
    : m_AchievementManager(std::make_unique<AchievementManager>()),
      m_BackgroundShadowManager(std::make_unique<KettleCore::Utilities::BackgroundShadowManager>()),
      m_EventHelper(std::make_unique<EventHelper>()), m_DialogManager(std::make_unique<DialogManager>()),
      m_FriendsManager(std::make_unique<FriendsManager>()), m_GameManager(std::make_unique<GameManager>()),
      m_LayoutHelper(std::make_unique<KettleCore::Utilities::LayoutHelper>()),
      m_MusicLoader(std::make_unique<MusicLoader>()), m_StateChanger(std::make_unique<StateChanger>()),
      m_GameConfigs(std::make_unique<GameConfigs>()), m_OfferManager(std::make_unique<OfferManager>()),
      m_TournamentManager(std::make_unique<TournamentManager>()),
      m_ChallengeManager(std::make_unique<ChallengeManager>()),
      m_ProfileManager(std::make_unique<ProfileManager>()),
      m_NetworkConnectionManager(std::make_unique<NetworkConnectionManager>()),
      m_FuelGenerationManager(std::make_unique<FuelGenerationManager>()),
      m_BoughtUnlimitedFuelNotice(std::make_unique<BoughtUnlimitedFuelNotice>()),
      m_DailyQuestManager(std::make_unique<DailyQuestManager>()),
      m_RefundManager(std::make_unique<RefundManager>()),
      m_UIManager(std::make_unique<Orvane::UI::Manager>()),
      m_MatrixUpdater(std::make_unique<KettleCore::Render::MatrixUpdater>()),
      m_PrivacyAdmob(std::make_unique<PrivacyAdmob>()),
      m_RenderObjectHelper(std::make_unique<KettleCore::Render::RenderObjectHelper>()),
      m_TextHelper(std::make_unique<KettleCore::Utilities::TextHelper>()),
      m_AnimatedObjectManager(std::make_unique<KettleCore::Utilities::AnimatedObjectManager>()),
      m_UnitInputIds(std::make_unique<Orvane::UI::InputIds>())
{
    // Published ahead of the components made below, so that their constructors can already find
    // the context through GetInstance.
    g_GameContext = this;
    AchievementManager::SetInstance(m_AchievementManager.get());
    FriendsManager::SetInstance(m_FriendsManager.get());
    // The dialog manager only borrows both objects, so the destructor has to release it before
    // either of them.
    m_DialogManager->SetUIManager(m_UIManager.get());
    m_DialogManager->SetBackgroundShadow(m_BackgroundShadowManager.get());

    m_ResourceManager = std::make_unique<KettleCore::Utilities::ResourceManager>();
    m_GameData = std::make_unique<GameData>();
    m_SavesHelper = std::make_unique<SavesHelper>();
    OfferManager::SetInstance(m_OfferManager.get());
    ChallengeManager::SetInstance(m_ChallengeManager.get());
    m_ShaderHelperRegistry = std::make_unique<KettleCore::Render::ShaderHelperRegistry>();
    m_RenderDataManager = std::make_unique<KettleCore::Render::RenderDataManager>();
    // Gives the core code the current state through a plain function pointer, without a dependency
    // on the game's classes. The destructor takes it back.
    KettleCore::Render::SetCurrentStateIdHook(&StateChanger::GetCurrentStateId);

    m_ServerManager = std::make_unique<ServerManager>();
    m_ScriptManager = std::make_unique<ScriptManager>(argc, argv, ScriptManager::kGlobalEnvironment);
    m_SoundCurator = std::make_unique<SoundCurator>();
    KettleCore::Utilities::TextHelper::SetInstance(m_TextHelper.get());
    KettleCore::Utilities::TextHelper::SetClipboardWriter(&SetPasteboardString);
    m_ZoomRenderer = std::make_unique<ZoomRenderer>();
    ZoomRenderer::SetInstance(m_ZoomRenderer.get());
    m_TutorialManager = std::make_unique<TutorialManager>();
    TutorialManager::SetInstance(m_TutorialManager.get());
    m_LocalNotificationManager = std::make_unique<LocalNotificationManager>();
    LocalNotificationManager::SetInstance(m_LocalNotificationManager.get());

    // The results are not needed here. The calls are made for their effect; InitAll, UpdateAll and
    // DestroyAll later act on the managers as a group.
    Manager::Get<AutoCookerManager>();
    Manager::Get<NimbrelEventManager>();
    Manager::Get<NimbrelRewardManager>();
    Manager::Get<UpgradeManager>();

    // Comes late because the actions bind raw pointers to the state changer, the dialog manager
    // and this context, which must all exist.
    RegisterActions();
    Orvane::UI::Registry* registry = m_UIManager->GetRegistry();
    RegisterUnitFactories(*registry);
    RegisterControlFactories(*registry);
}

GameContext::~GameContext()
{
    // The teardown is spelled out step by step because components borrow from each other and the
    // order of the members does not cover that. The managers go first, while every component is
    // still there.
    Manager::DestroyAll();
    g_GameContextInitialised = false;
    // Only the offers go here, while dialogs, resources and scripts are still up; the offer
    // manager itself is released much further down.
    m_OfferManager->RemoveAllOffersAndUnload();
    // The handler outlives the context; it must leave the bus while the bus is there.
    DeepLinkHandler::GetInstance()->Deinit();
    // The set was made by the input system and is given back to it, not deleted here.
    if (Orvane::CInputSystem* input = Orvane::CInputModule::FindInputSystem())
        input->DeleteBindingSet(m_InputConditions);
    m_InputConditions = nullptr;
    UnbindTouchConditions();
    // Leaves the updates now, though the object itself is the last one released below.
    m_MatrixUpdater->Unregister();
    m_LocationContext.reset();
    m_LocalNotificationManager.reset();
    m_NetworkConnectionManager.reset();
    // It leaves the event bus, and its profile request goes before the game-services client it was
    // made on.
    m_ProfileManager.reset();
    m_DialogManager.reset();
    // The sound curator outlives the music loader in this order, so its borrowed pointer is
    // cleared before the loader goes.
    m_SoundCurator->SetMusicLoader(nullptr);
    m_MusicLoader.reset();
    // Undoes RequestDialogResources and only when that took effect, so that requests and releases
    // stay paired. It must run while m_ResourceManager exists; the engine's resource manager may
    // already be gone.
    if (m_DialogResourcesRequested) {
        m_ResourceManager->ReleaseLayouts(kDialogResourceList);
        if (Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager())
            resources->ReleaseGroup(kDialogResourceGroup, true, false);
    }
    m_RendererRegistry.reset();
    // The node was given a raw pointer to the UI manager, so it has to go before that object.
    m_UIRenderNode.reset();
    KettleCore::Utilities::DebugGeometryRenderer::Shutdown();
    m_ZoomRenderer.reset();
    // It leaves the event bus and frees its draw objects while both are still there.
    m_BackgroundShadowManager.reset();
    m_ScriptManager.reset();
    // It leaves the event bus while the bus is there.
    m_SoundCurator.reset();
    m_ServerManager.reset();
    m_ShaderHelperRegistry.reset();
    m_SavesHelper.reset();
    m_GameData.reset();
    m_ResourceManager.reset();
    m_RenderDataManager.reset();
    // Cleared before the state changer is released, so nothing asks for a state during the rest of
    // the teardown.
    KettleCore::Render::SetCurrentStateIdHook(nullptr);
    // It leaves the event bus while the bus is there.
    m_BoughtUnlimitedFuelNotice.reset();
    m_FuelGenerationManager.reset();
    // The event bus ends here. A component that has to unsubscribe or send while it is destroyed
    // belongs above this line.
    m_EventHelper.reset();
    FontFallbackTable::Destroy();
    m_TutorialManager.reset();
    // Riders get their placement back while their layouts are still there.
    m_AnimatedObjectManager->Clear();
    if (m_DialogManager)
        m_DialogManager->ForgetHudUnits();
    // The units are destroyed while their manager is still complete, before its own destructor
    // runs.
    if (m_UIManager)
        m_UIManager->DestroyAllUnits();
    m_UIManager.reset();
    m_RefundManager.reset();
    m_DailyQuestManager.reset();
    m_ChallengeManager.reset();
    m_TournamentManager.reset();
    m_OfferManager.reset();
    m_GameConfigs.reset();
    m_StateChanger.reset();
    m_GameManager.reset();
    m_LayoutHelper.reset();
    m_FriendsManager.reset();
    m_AchievementManager.reset();
    // Until this point the components released above could still reach the context. The comparison
    // keeps a context that has taken over the pointer from being cleared by the old one.
    if (g_GameContext == this)
        g_GameContext = nullptr;
    m_RenderObjectHelper.reset();
    // The writer is withdrawn first, so the text helper does not go while a hook into the game's
    // code is still set.
    KettleCore::Utilities::TextHelper::SetClipboardWriter(nullptr);
    m_TextHelper.reset();
    m_PrivacyAdmob.reset();
    m_MatrixUpdater.reset();
}

GameContext* GameContext::GetInstance()
{
    return g_GameContext;
}

bool GameContext::IsInitialised()
{
    return g_GameContextInitialised;
}

const std::string& GameContext::GetOccasion()
{
    return ContextOccasion();
}

void GameContext::SetOccasion(const std::string& occasion)
{
    ContextOccasion() = occasion;
}

void GameContext::RegisterActions()
{
    // The names are what a button's action is looked up by, so renaming one breaks the layouts
    // that use it. The bound objects are not owned by the registry and have to outlive any unit
    // that can still trigger an action.
    Orvane::UI::Registry* registry = m_UIManager->GetRegistry();
    using Parameters = Orvane::UI::ActionParameters*;
    using StateAction = Orvane::FunctionMember<void, StateChanger, Parameters>;
    using ContextAction = Orvane::FunctionMember<void, GameContext, Parameters>;
    using DialogAction = Orvane::FunctionMember<void, DialogManager, Parameters>;
    registry->RegisterAction("EnterManagement",
                             StateAction(m_StateChanger.get(), &StateChanger::EnterManagement));
    registry->RegisterAction("EnterMap", StateAction(m_StateChanger.get(), &StateChanger::EnterMap));
    registry->RegisterAction("EnterFlight", StateAction(m_StateChanger.get(), &StateChanger::EnterFlight));
    // A plain function, as the script arrives with the parameters and no game object is involved.
    registry->RegisterAction("RunScript", Orvane::FunctionFunction<void, Parameters>(&RunActionScript));
    registry->RegisterAction("EnterShop", ContextAction(this, &GameContext::EnterShop));
    registry->RegisterAction("ShowInShop", ContextAction(this, &GameContext::ShowInShop));
    registry->RegisterAction("ShowGDPRConsent",
                             Orvane::FunctionFunction<void, Parameters>(&PrivacyAdmob::ShowGDPRConsent));
    registry->RegisterAction("Hide", DialogAction(m_DialogManager.get(), &DialogManager::HideUnit));
    registry->RegisterAction("Show", DialogAction(m_DialogManager.get(), &DialogManager::ShowUnit));
    registry->RegisterAction("Swap", DialogAction(m_DialogManager.get(), &DialogManager::SwitchUnit));
    registry->RegisterAction("OpenSupportPage", ContextAction(this, &GameContext::OpenSupportPage));
    registry->RegisterAction("OpenURL", ContextAction(this, &GameContext::OpenURL));
    registry->RegisterAction("OpenPrivacyPolicy", ContextAction(this, &GameContext::OpenPrivacyPolicy));
    registry->RegisterAction("SendButtonInputEvent", ContextAction(this, &GameContext::SendButtonInputEvent));
}

void GameContext::Init()
{
    // Without an input system the game still starts, only with no touch conditions bound;
    // m_InputConditions then keeps its earlier value.
    if (Orvane::CInputSystem* input = Orvane::CInputModule::FindInputSystem()) {
        m_InputConditions = input->NewBindingSet();
        BindTouchConditions(m_InputConditions);
    }
    m_ResourceManager->InitScript();
    BuildFontFallbackTable();
    m_SavesHelper->Init();
    m_ScriptManager->Init(m_Application, this);
    KettleCore::Utilities::DebugGeometryRenderer::GetInstance()->InitScript();
    m_GameData->RegisterScriptObject();
    m_EventHelper->Init(EventHelper::kFirstGameId);
    m_MusicLoader->Init();
    m_GameManager->Init(m_SavesHelper.get());
    m_ServerManager->Init();

    // Scripts get a raw pointer, which is why the destructor releases the script manager before
    // the render object helper.
    if (Orvane::CScriptManager* scripts = CurrentScriptManager())
        scripts->SetGlobal("RenderObjectHelper", m_RenderObjectHelper.get());

    // Filled before the dialog manager's Init, which receives a pointer to this object and not the
    // three values. The object is a member so that it lives as long as the units do.
    m_UnitInputIds->Pointer = TOUCH_HELD;
    m_UnitInputIds->Press = TOUCH_PRESSED;
    m_UnitInputIds->Release = TOUCH_RELEASED;
    m_DialogManager->SetManagementStateCheck(&StateChanger::IsManagementState);
    m_DialogManager->Init(Orvane::CAssetModule::FindResourceManager(), m_UnitInputIds.get());
    if (StartScreen* startScreen = m_DialogManager->GetStartScreen()) {
        // Closes once no switch is pending and the state that is now current is ready.
        startScreen->SetReadyCheck([] {
            // A request for the state that is already current counts as finished. The management
            // state needs no readiness report of its own; the others wait for IsStateReady.
            const int32_t requested = StateChanger::GetRequestedStateId();
            return (requested == StateChanger::kNoRequest ||
                    requested == StateChanger::GetCurrentStateId()) &&
                   (StateChanger::IsManagementState() || StateChanger::IsStateReady());
        });
        m_StateChanger->SetStartScreen(startScreen);
    }
    if (m_LocalNotificationManager)
        m_LocalNotificationManager->RegisterScriptObject();
    m_TextHelper->InitScript();
    m_LayoutHelper->InitScript();
    // Loads the tables ahead of the player data's Reset and the script's Init, so both can already
    // look values up. The single values follow later through LoadConfigs.
    m_GameConfigs->Load(this);

    m_TutorialManager->Init();
    m_GameData->Reset();
    m_AchievementManager->Init();

    // The script's Init finds the tables loaded and the player data reset, but the sound, offer,
    // tournament and later components below are not initialised yet.
    RunScript();

    m_SoundCurator->Init();
    m_SoundCurator->SetMusicLoader(m_MusicLoader.get());
    // Hands values to the player data, so it comes after Reset, which could otherwise discard
    // them.
    m_GameConfigs->LoadConfigs();
    m_OfferManager->Init();
    m_TournamentManager->Init();
    m_ChallengeManager->Init();
    m_ProfileManager->Init();
    m_MatrixUpdater->Register();
    m_NetworkConnectionManager->Init();
    m_FuelGenerationManager->Init();
    m_BoughtUnlimitedFuelNotice->Init();
    m_DailyQuestManager->Init();
    m_FriendsManager->Init();
    m_RefundManager->Init();

    // From here on the destructor will destroy the renderers.
    m_RendererRegistry = std::make_unique<RendererRegistry>();
    m_UIRenderNode = std::make_unique<ManageRenderNode>(kUIRenderNodeName, m_UIManager.get());
    m_UIRenderNode->SetMaterial(new Orvane::C2DMaterial(kUIMaterialName));
    m_TouchActionIds = {TOUCH_HELD, TOUCH_PRESSED, TOUCH_RELEASED};

    m_PrivacyAdmob->Init();
    // Last of the Inits, so these managers can rely on every component above being set up.
    Manager::InitAll();
    // Set only when nothing is left to do, so a caller that sees true has a complete context.
    g_GameContextInitialised = true;
}

// The script table's Init runs now and again in every new script environment.
void GameContext::RunScript()
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    // Without the script nothing is registered either, and the game runs on without its table.
    if (!resources || !resources->HasResource(kScriptName))
        return;
    m_ScriptManager->ExecuteGlobalScript(kScriptName, kScriptTable);
    using Callback = Orvane::FunctionMember<void, GameContext, int32_t>;
    // The callback serves environments made from now on. The global one already exists, so its
    // Init is called by hand below; without that call it would be missed.
    m_ScriptManager->AddOnCreateCallback(Callback(this, &GameContext::CallScriptInit));
    m_ScriptManager->AddOnResumeCallback(Orvane::FunctionFunction<void, int32_t>([](int32_t) {}));
    CallScriptInit(ScriptManager::kGlobalEnvironment);
}

void GameContext::CallScriptInit(int32_t)
{
    // The environment's number is not used; the context is passed as the argument, which gives the
    // script its way back into the game.
    CallScriptTableMethod(kScriptTable, "Init", this);
}

void GameContext::Update(float dt)
{
    // Scripts run first, so events they queue go out in the same frame with the dispatch below.
    // What later steps queue waits for the next frame's dispatch.
    m_ScriptManager->Update(dt);
    m_EventHelper->DispatchQueuedEvents();
    Manager::UpdateAll(dt);
    m_GameManager->Update(dt);
    // The store's reports reach the game here, on the main thread, ahead of the server manager.
    Store::Pump();
    m_ServerManager->Update(dt);
    m_RefundManager->Update(dt);
    m_TournamentManager->Update();
    m_ChallengeManager->Update(dt);
    m_ProfileManager->Update(dt);
    // The still's fade-out runs ahead of the hides that wait for it, in every state.
    m_BackgroundShadowManager->Update(dt);
    m_DialogManager->Update(dt);
    m_AnimatedObjectManager->Update(dt);
    m_OfferManager->Update(dt);
    m_SoundCurator->Update(dt);
    m_MusicLoader->Update(dt);

    // Placed after the components that change the player's data and before the state changer, so
    // the frame's changes are handed to the save ahead of a switch. Anything changed further down
    // is saved in a later frame.
    SaveIfDirty();

    m_StateChanger->Update(dt);
    m_FuelGenerationManager->Update(dt);
    m_BoughtUnlimitedFuelNotice->Update(dt);
    m_NetworkConnectionManager->Update();
    Firebase::Update();
    // Comes last so that the matrices take in all movement made during this update.
    KettleCore::Render::MatrixUpdater::RecomputeMatrices();
}

void GameContext::SaveIfDirty()
{
    SavesHelper* settings = SavesHelper::GetInstance();
    Orvane::CSaveModule* saves = Orvane::CSaveModule::GetInstance();
    // When the slot is missing or a save is still running, the dirty flag stays set and the next
    // frame tries again. No change is lost by leaving early.
    if (!settings || !settings->IsDirty() || !saves || !saves->HasSlot(kSaveSlot) || !saves->IsIdle())
        return;
    saves->SaveSlot(kSaveSlot, nullptr);
    // Cleared when the save is started, not when it is finished. A change made meanwhile sets the
    // flag again and leads to another save once the module is idle.
    settings->SetDirty(false);
}

void GameContext::HandleInput(Orvane::CMappedInput& input, Orvane::IApplicationState*)
{
    m_DialogManager->ProcessInput(input);
}

void GameContext::RequestDialogResources()
{
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    // Returning because the group is unknown leaves the flag unset, so a later call can still
    // succeed. Once the request is made, further calls do nothing.
    if (m_DialogResourcesRequested || !resources || !resources->HasGroup(kDialogResourceGroup))
        return;
    m_ResourceManager->RequestLayouts(kDialogResourceList);
    // The layouts' trees leave out what has no resources of its own, such as the texture the units
    // draw with, and no state of the game requests those: the dialog group holds them for the session.
    resources->RequestGroup(kDialogResourceGroup, true, false);
    // Also tells the destructor that there is something to release.
    m_DialogResourcesRequested = true;
}

LocationContext* GameContext::GetOrCreateLocationContext(int32_t location)
{
    // At most one location is held, and the old one is destroyed before the new one is built. With
    // location 3 held, asking for 3 returns the same object; asking for 5 destroys it first, so
    // pointers to it must not be kept.
    if (m_LocationContext && m_LocationContext->GetLocationNumber() != location)
        m_LocationContext.reset();
    if (!m_LocationContext)
        m_LocationContext = std::make_unique<LocationContext>(location);
    return m_LocationContext.get();
}

void GameContext::ReleaseLocationContext()
{
    m_LocationContext.reset();
}

const char* GameContext::GetCurrentState() const
{
    if (StateChanger::IsMapState())
        return "Map";
    if (StateChanger::IsFlightState())
        return "Flight";
    if (StateChanger::IsManagementState())
        return "Management";
    // Reached when none of the three states is current; callers get an empty text and never null.
    return "";
}

bool GameContext::IsActiveTournamentInLocation(int32_t location) const
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    // Looks only at the tournament with index 0; the second one of the location does not count.
    return tournaments && tournaments->GetTournamentState(location, 0) == kTournamentRunning;
}

bool GameContext::PlayerMeetsTournamentRequirements(int32_t location) const
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    const TournamentData* tournament = tournaments ? tournaments->GetTournamentData(location, 0) : nullptr;
    GameData* data = GameData::GetInstance();
    // Met with at least one star on the tournament's minimum level. Missing data of either kind
    // counts as not met.
    return tournament && data && data->GetLevelStars(location, tournament->GetMinLevelUnlocked()) > 0;
}

void GameContext::SkipTournamentMenuOnNextFlight(int32_t location) const
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    if (!tournaments)
        return;
    // The location is not part of the key, so a call for another location overwrites the same two
    // entries. The stored name tells which tournament the mark was set for. An index without a
    // tournament keeps its old entry.
    for (int32_t index = 0; index < kTournamentsPerLocation; ++index)
        if (const TournamentData* tournament = tournaments->GetTournamentData(location, index))
            SavesHelper::SaveCacheString(kSkipTournamentMenuKey + std::to_string(index),
                                         tournament->GetName());
}

int32_t GameContext::GetTournamentPlayingLevel(int32_t location) const
{
    const TournamentManager* tournaments = TournamentManager::GetInstance();
    // A tournament that exists but is not running gives 0, the same as having none.
    if (!tournaments || tournaments->GetTournamentState(location, 0) != kTournamentRunning)
        return 0;
    const TournamentData* tournament = tournaments->GetTournamentData(location, 0);
    return tournament ? TournamentManager::GetPlayingLevel(tournament->GetName()) : 0;
}

int32_t GameContext::GetChallengePlayingLevel() const
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const ChallengeInfo* challenge = challenges ? challenges->GetCurrentChallenge() : nullptr;
    // Here -1 means no challenge, while GetTournamentPlayingLevel reports 0 for no tournament.
    return challenge ? challenge->GetLevel() : -1;
}

void GameContext::LoadLocation(int32_t location)
{
    // The call above never returns null, so the result is used directly. Entering again a location
    // that is already held reuses its context.
    GetOrCreateLocationContext(location)->EnterLocation();
}

void GameContext::SetRandomSeed(uint32_t seed)
{
    // There is one generator for the whole game, so this changes the sequence for every user,
    // including those that hold GetRandomGenerator.
    ContextRandom().seed(seed);
}

float GameContext::ToUnitInterval(uint32_t output)
{
    // Keeps the upper 24 bits, as many as a float holds exactly, and divides by 2 to the power 24.
    // 0x80000000 becomes 8388608 and then 0.5; the largest result is 16777215/16777216, just below
    // 1. Converting all 32 bits could round up to 1.
    return static_cast<float>(output >> 8) * (1.0f / 16777216.0f);
}

float GameContext::GetRandomValue()
{
    // The generator's outputs have 32 bits even where its result type is wider, so the cast loses
    // nothing.
    return ToUnitInterval(static_cast<uint32_t>(ContextRandom()()));
}

int32_t GameContext::GetRandomInRange(int32_t low, int32_t high)
{
    // Subtracted as unsigned because signed overflow is undefined. The distance from low to high
    // must still fit an int32_t, or the span changes its sign. Equal bounds return low, and a high
    // below low works with a negative span.
    const auto span = static_cast<int32_t>(static_cast<uint32_t>(high) - static_cast<uint32_t>(low));
    const float scaled = GetRandomValue() * static_cast<float>(span);
    // Rounds to the nearest, so both ends can come up, each half as often as a value between them.
    // From 1 to 4 the span is 3: a draw of 0.1 scales to 0.3 and gives 1, 0.5 scales to 1.5 and
    // gives 3, 0.9 scales to 2.7 and gives 4.
    return static_cast<int32_t>(static_cast<uint32_t>(low) + static_cast<uint32_t>(std::lroundf(scaled)));
}

std::mt19937& GameContext::GetRandomGenerator()
{
    // A reference to the shared generator: each number drawn through it also moves on the sequence
    // behind GetRandomValue.
    return ContextRandom();
}

void GameContext::EnterShop(Orvane::UI::ActionParameters* parameters)
{
    m_DialogManager->EnterShop(parameters);
}

void GameContext::ShowInShop(Orvane::UI::ActionParameters* parameters)
{
    m_DialogManager->ShowInShop(parameters);
}

// The support summary comes from the player data once it lands; the bridge opens the page only while
// the internet is connected.
void GameContext::OpenSupportPage(Orvane::UI::ActionParameters*)
{
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->OpenSupportPage("");
}

void GameContext::OpenURL(Orvane::UI::ActionParameters* parameters)
{
    // The namespace is needed: inside the class the bare name means this member function. The
    // escaped text is a temporary that lives until the call returns, so its pointer must not be
    // kept beyond that.
    if (parameters)
        Skyhaul::OpenURL(EscapeUrl(parameters->GetArguments()).c_str());
}

void GameContext::OpenPrivacyPolicy(Orvane::UI::ActionParameters*)
{
    // The address comes from the bundle's launch settings, so the action's parameters are ignored.
    Skyhaul::OpenURL(EscapeUrl(Platform::GetLaunchSettings().bundle.termsUrl.c_str()).c_str());
}

void GameContext::SendButtonInputEvent(Orvane::UI::ActionParameters* parameters)
{
    // A button without arguments sends nothing, so listeners of "ButtonInput" never get an empty
    // text from here.
    if (parameters && *parameters->GetArguments())
        EventHelper::SendEvent("ButtonInput", "Arguments", parameters->GetArguments());
}
}

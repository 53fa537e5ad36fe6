// Tutorial manager: set-up, the state hooks, the tutorials' life cycle and the frame.
#include "Src/Tutorial/sh_TutorialManager.h"

#include "Core/Event/sh_Event.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_RenderObjectSettings.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_HudHelper.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Sound/sh_MusicLoader.h"
#include "Src/Tutorial/sh_Tutorial.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

#include <lua5.3/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Skyhaul
{
namespace
{
TutorialManager* g_TutorialManager = nullptr;

constexpr const char* kTutorialDebugMaterial = "DebugMat";
// Render-object kinds whose children are walked: containers and scenes.
constexpr int32_t kTutorialContainerType = 15;
constexpr int32_t kTutorialSceneType = 3;

Orvane::CSceneManager* TutorialManagerScene()
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}

void TutorialSetGameplayFlag(const KettleCore::Render::ContainerRenderObject& container, bool on)
{
    for (KettleCore::Render::IRenderObject* child : container.GetChildren()) {
        if (!child)
            continue;
        if (KettleCore::Render::RenderObjectSettings* settings = child->GetSettings()) {
            if (on)
                settings->renderFlags |= TutorialManager::kGameplayModeFlag;
            else
                settings->renderFlags &= ~TutorialManager::kGameplayModeFlag;
        }
        const int32_t type = child->GetTypeID();
        if (type == kTutorialContainerType || type == kTutorialSceneType)
            if (const auto* inner = dynamic_cast<const KettleCore::Render::ContainerRenderObject*>(child))
                TutorialSetGameplayFlag(*inner, on);
    }
}

bool TutorialNodeHasBatches(const KettleCore::Render::RenderDataNode* node)
{
    return node && node->GetBatchCount() > 0;
}

int32_t TutorialCurrentLocation()
{
    const GameContext* game = GameContext::GetInstance();
    const LocationContext* location = game ? game->GetLocationContext() : nullptr;
    return location ? location->GetCurrentLocation() : -1;
}
}

TutorialManager::TutorialManager()
    : EventHandler("TutorialManager"),
      m_TutorialNode(std::make_unique<Orvane::CRenderNode>(kTutorialNodeName)),
      m_LayoutRenderer(std::make_unique<Orvane::CLayout2DRenderer>(nullptr))
{
    m_TutorialNode->SetMaterial(new Orvane::C2DMaterial(kTutorialDebugMaterial));
    m_TutorialNode->AddRenderer(m_LayoutRenderer.get());
    m_TutorialNode->Hide();
}

TutorialManager::~TutorialManager()
{
    if (IsRegisteredAsEventHandler())
        UnregisterAsEventHandler();
    m_Active = nullptr;
    for (Tutorial* tutorial : m_Tutorials)
        delete tutorial;
    m_Tutorials.clear();
    ReleaseMapAnimations();
    ReleaseLocationAnimations();
    if (Orvane::CSceneManager* scene = TutorialManagerScene())
        scene->RemoveNode(m_TutorialNode.get());
    m_TutorialNode.reset();
    m_LayoutRenderer.reset();
    if (g_TutorialManager == this)
        g_TutorialManager = nullptr;
}

TutorialManager* TutorialManager::GetInstance()
{
    return g_TutorialManager;
}

void TutorialManager::SetInstance(TutorialManager* manager)
{
    g_TutorialManager = manager;
}

void TutorialManager::Init()
{
    m_EventHelper = EventHelper::GetInstance();
    m_GameContext = GameContext::GetInstance();
    m_ActivatedUnitId = EventHelper::GetEventId("ActivatedUnit");
    m_DeactivatedUnitId = EventHelper::GetEventId("DeactivatedUnit");
    m_ActivateVoId = EventHelper::GetEventId("ActivateVO");
    m_DeactivateVoId = EventHelper::GetEventId("DeactivateVO");
    m_ViewportChangedId = EventHelper::GetEventId("EventViewportChanged");
    if (!IsRegisteredAsEventHandler())
        RegisterAsEventHandler();
    for (const int32_t id :
         {m_ActivatedUnitId, m_DeactivatedUnitId, m_ActivateVoId, m_DeactivateVoId, m_ViewportChangedId})
        if (id >= 0)
            SubscribeToEventId(id);

    ScriptManager* scripts = ScriptManager::GetInstance();
    if (!scripts) {
        Plinth::Log("TutorialManager: initialised without a script manager\n");
        return;
    }
    if (scripts->HasScript(kScript))
        scripts->ExecuteGlobalScript(kScript, kScriptGlobal);
    scripts->AddOnCreateCallback(
        Orvane::FunctionMember<void, TutorialManager, int32_t>(this, &TutorialManager::OnScriptCreate));
    scripts->AddOnResumeCallback(
        Orvane::FunctionMember<void, TutorialManager, int32_t>(this, &TutorialManager::OnScriptResume));
    OnScriptCreate(ScriptManager::kGlobalEnvironment);
    Plinth::Log("TutorialManager: initialised%s\n", m_SelfTable.IsTable() ? "" : " without its script table");
}

void TutorialManager::CacheScriptFunctions(bool withTerminate)
{
    const bool table = m_SelfTable.IsTable();
    const auto field = [this, table](const char* name) {
        return table ? m_SelfTable.GetField(name) : Orvane::LuaObject();
    };
    m_OnActivateTutorial = field("OnActivateTutorial");
    m_OnShowStep = field("OnShowStep");
    m_OnHideStep = field("OnHideStep");
    m_OnTutorialEnd = field("OnTutorialEnd");
    m_UpdateFunction = field("Update");
    if (withTerminate)
        m_TerminateTutorial = field("TerminateTutorial");
    else
        m_ParseLayout = field("ParseLayout");
}

void TutorialManager::OnScriptCreate(int32_t)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    m_SelfTable =
        state && state->GetGlobals() ? state->GetGlobals()->GetField(kScriptGlobal) : Orvane::LuaObject();
    if (m_SelfTable.IsTable()) {
        const bool notFlight = StateChanger::GetRequestedStateId() != StateChanger::GetFlightStateId() ||
                               StateChanger::GetRequestedStateId() == StateChanger::kNoRequest;
        m_SelfTable.GetField("Init").Call(m_SelfTable, this, notFlight);
    }
    CacheScriptFunctions(true);
}

void TutorialManager::OnScriptResume(int32_t)
{
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    m_SelfTable =
        state && state->GetGlobals() ? state->GetGlobals()->GetField(kScriptGlobal) : Orvane::LuaObject();
    CacheScriptFunctions(false);
    m_CartSlider = nullptr;
    m_PopupCount = 0;
}

void TutorialManager::CreateAnimationNode()
{
    const bool flight = StateChanger::IsFlightState();
    std::unique_ptr<KettleCore::Render::RenderDataNode>& node =
        flight ? m_LocationAnimationNode : m_MapAnimationNode;
    if (node)
        return;
    node = std::make_unique<KettleCore::Render::RenderDataNode>(flight ? kLocationAnimationNodeName
                                                                       : kMapAnimationNodeName);
    node->SetMaterial(new Orvane::C2DMaterial(kTutorialDebugMaterial));
    node->SetFlags(node->GetFlags() | Orvane::ISceneNode::kFlagCulling);
}

void TutorialManager::LoadAnimationTree(const char* resource,
                                        std::unique_ptr<KettleCore::Render::ContainerRenderObject>& tree,
                                        KettleCore::Render::RenderDataNode* node)
{
    Orvane::CResourceManager* resources = Tutorial::FindResourceManager();
    auto* layout =
        dynamic_cast<Orvane::CResourceLayout2D*>(resources ? resources->GetResource(resource) : nullptr);
    if (layout && layout->GetLayout() && layout->GetLayout()->GetRoot() && !tree) {
        tree = std::make_unique<KettleCore::Render::ContainerRenderObject>(
            layout->GetLayout(), KettleCore::Render::IRenderObject::Transform2D(),
            Vector3{0.0f, 0.0f, 0.0f, 0.0f}, KettleCore::Render::MatrixUpdater::GetWorldMatrix(), 0u, false);
        if (node)
            KettleCore::Render::BuildRenderInstances(tree.get(), node);
    }
    if (m_SelfTable.IsTable()) {
        m_ParseLayout = m_SelfTable.GetField("ParseLayout");
        if (m_ParseLayout.IsValid())
            m_ParseLayout.Call(m_SelfTable, tree.get());
    }
}

void TutorialManager::LoadAnimationLayouts()
{
    if (!StateChanger::IsFlightState()) {
        Orvane::CResourceManager* resources = Tutorial::FindResourceManager();
        if (!resources || !resources->GetResource(kMapAnimationsLayout)) {
            Plinth::Log("TutorialManager: the animation layout \"%s\" is not registered\n",
                        kMapAnimationsLayout);
            return;
        }
        LoadAnimationTree(kMapAnimationsLayout, m_MapAnimations, m_MapAnimationNode.get());
        return;
    }
    char name[96];
    std::snprintf(name, sizeof(name), kLocationAnimationsLayout, TutorialCurrentLocation());
    Orvane::CResourceManager* resources = Tutorial::FindResourceManager();
    if (resources && resources->GetResource(name))
        LoadAnimationTree(name, m_LocationAnimations, m_LocationAnimationNode.get());
}

void TutorialManager::EnterFlight()
{
    if (StateChanger::IsFlightState())
        LoadAnimationLayouts();
    SwitchToGameplayMode(true);
}

void TutorialManager::SwitchToGameplayMode(bool on)
{
    for (const auto* tree : {m_MapAnimations.get(), m_LocationAnimations.get()})
        if (tree)
            TutorialSetGameplayFlag(*tree, on);
    if (m_Active)
        m_Active->SetGameplayMode(on);
}

Orvane::LuaObject TutorialManager::MakeCompletedTable() const
{
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    lua_newtable(l);
    for (const int32_t id : m_Completed) {
        lua_pushinteger(l, id);
        lua_rawseti(l, -2, id);
    }
    return Orvane::LuaObject(l, -1, true);
}

void TutorialManager::LoadTutorialsOf(const Orvane::LuaObject& table)
{
    if (!table.IsTable())
        return;
    table.GetField("LoadTutorials").Call(table, MakeCompletedTable());
}

void TutorialManager::LoadMapTutorials()
{
    ScriptManager* scripts = ScriptManager::GetInstance();
    if (!scripts || !scripts->HasScript(kMapTutorialsScript))
        return;
    if (!scripts->IsScriptExecuted(kMapTutorialsScript))
        scripts->ExecuteScript(kMapTutorialsScript);
    LoadTutorialsOf(m_SelfTable);
}

void TutorialManager::LoadLocationTutorials(int32_t location)
{
    SwitchToGameplayMode(true);
    ScriptManager* scripts = ScriptManager::GetInstance();
    char resource[96];
    std::snprintf(resource, sizeof(resource), kLocationTutorialsScript, location);
    if (!scripts || !scripts->HasScript(resource) || !scripts->ExecuteFlightScript(resource, kTutorialsTable))
        return;
    LoadTutorialsOf(m_SelfTable);
}

void TutorialManager::CallRegisterAsEventHandler()
{
    if (m_SelfTable.IsTable())
        m_SelfTable.GetField("RegisterAsEventHandler").Call(m_SelfTable);
}

void TutorialManager::TerminateTutorials()
{
    KillActiveTutorial();
    const std::vector<Tutorial*> tutorials = std::move(m_Tutorials);
    m_Tutorials.clear();
    for (Tutorial* tutorial : tutorials)
        delete tutorial;
    if (m_SelfTable.IsTable())
        m_SelfTable.GetField("Terminate").Call(m_SelfTable);
}

void TutorialManager::ReleaseAnimations(std::unique_ptr<KettleCore::Render::ContainerRenderObject>& tree,
                                        std::unique_ptr<KettleCore::Render::RenderDataNode>& node)
{
    // The node's batches point into the tree's objects: the node goes first.
    if (node)
        if (Orvane::CSceneManager* scene = TutorialManagerScene())
            scene->RemoveNode(node.get());
    node.reset();
    tree.reset();
}

void TutorialManager::ReleaseMapAnimations()
{
    ReleaseAnimations(m_MapAnimations, m_MapAnimationNode);
}

void TutorialManager::ReleaseLocationAnimations()
{
    ReleaseAnimations(m_LocationAnimations, m_LocationAnimationNode);
}

Tutorial* TutorialManager::FindTutorial(int32_t id) const
{
    const auto it = std::find_if(m_Tutorials.begin(), m_Tutorials.end(),
                                 [id](const Tutorial* tutorial) { return tutorial->GetId() == id; });
    return it == m_Tutorials.end() ? nullptr : *it;
}

bool TutorialManager::Unlist(Tutorial* tutorial)
{
    const auto it = std::find(m_Tutorials.begin(), m_Tutorials.end(), tutorial);
    if (it == m_Tutorials.end())
        return false;
    m_Tutorials.erase(it);
    return true;
}

bool TutorialManager::IsTutorialActive() const
{
    return (m_Active && m_Active->IsRunning()) || m_InputHeld;
}

bool TutorialManager::IsInputAllowed() const
{
    return !m_Active || !m_Active->IsRunning() || m_InputAllowed;
}

void TutorialManager::AddTutorial(int32_t id, const Orvane::LuaObject& description, bool gameplayMode,
                                  bool skipIfCompleted)
{
    if (FindTutorial(id) || (skipIfCompleted && IsTutorialCompleted(id)))
        return;
    auto tutorial = std::make_unique<Tutorial>(id, description, gameplayMode);
    if (!tutorial->IsValid()) {
        Plinth::Log("TutorialManager: tutorial %d builds no valid tutorial; not added\n", id);
        return;
    }
    m_Tutorials.push_back(tutorial.release());
}

void TutorialManager::RemoveTutorial(int32_t id)
{
    Tutorial* tutorial = FindTutorial(id);
    if (!tutorial)
        return;
    Unlist(tutorial);
    // The active one runs on until it ends.
    if (tutorial == m_Active)
        return;
    CallTerminateTutorial(id, true);
    delete tutorial;
}

bool TutorialManager::IsLevelKindAllowed(int32_t flags) const
{
    const GameContext* game = GameContext::GetInstance();
    const GameplayManager* gameplay = game ? game->GetGameplayManager() : nullptr;
    if (!gameplay || !GameplayManager::HasState(GameplayManager::kLevelRunning))
        return true;
    const bool tournament = gameplay->IsTournament() && gameplay->GetTournamentType() >= 0;
    const bool challenge = gameplay->IsChallenge();
    return ((flags & kFlagPlainLevel) && !tournament && !challenge) ||
           ((flags & kFlagTournament) && tournament) || ((flags & kFlagChallenge) && challenge);
}

void TutorialManager::SetAnimationsFont(int32_t id)
{
    Orvane::CResourceFont* font =
        id > kLastFontedId ? ResourceHelper::GetLanguagePlaceholderFont() : ResourceHelper::GetLanguageFont();
    for (KettleCore::Render::ContainerRenderObject* tree :
         {m_MapAnimations.get(), m_LocationAnimations.get()})
        if (tree)
            tree->SetFont(font);
}

void TutorialManager::ShowNodes()
{
    if (TutorialNodeHasBatches(m_LocationAnimationNode.get()))
        m_LocationAnimationNode->Show();
    else if (m_MapAnimationNode)
        m_MapAnimationNode->Show();
    m_TutorialNode->Show();
}

void TutorialManager::HideNodes()
{
    for (KettleCore::Render::RenderDataNode* node : {m_MapAnimationNode.get(), m_LocationAnimationNode.get()})
        if (node)
            node->Hide();
    m_TutorialNode->Hide();
}

void TutorialManager::ActivateTutorial(int32_t id, int32_t flags)
{
    if (!IsLevelKindAllowed(flags))
        return;
    // One that ended in this frame is dropped first, or the new one would take its place unreported.
    CheckActiveEnded();
    if (m_Active && m_Active->IsRunning())
        return;
    if (IsTutorialCompleted(id) && m_ReplayLevel == 0)
        return;
    SetAnimationsFont(id);
    Tutorial* tutorial = FindTutorial(id);
    if (!tutorial)
        return;
    m_Active = tutorial;
    m_LayoutRenderer->SetLayout(tutorial->GetLayout());
    if (m_OnActivateTutorial.IsValid())
        m_OnActivateTutorial.Call(m_SelfTable, id);
    tutorial->Begin();
    ShowNodes();
    EventHelper::SendEvent("TutorialActivated", "ID", id, "Replayable", m_ReplayLevel > 0);
}

void TutorialManager::CallTerminateTutorial(int32_t id, bool deleted)
{
    if (m_TerminateTutorial.IsValid())
        m_TerminateTutorial.Call(m_SelfTable, id, deleted);
}

void TutorialManager::CallOnTutorialEnd(int32_t id)
{
    if (m_OnTutorialEnd.IsValid())
        m_OnTutorialEnd.Call(m_SelfTable, id);
}

void TutorialManager::SendTutorialCompleted(int32_t id, bool automatic) const
{
    EventHelper::SendEvent("TutorialCompleted", "ID", id, "Auto", automatic, "Replayable", m_ReplayLevel > 0);
}

void TutorialManager::SendKillActiveTutorial() const
{
    EventHelper::SendEvent("KillActiveTutorial", "Replayable", m_ReplayLevel > 0);
}

void TutorialManager::LogCompletion(const char* event, int32_t id, int32_t status) const
{
    const std::string location = LocationKey(TutorialCurrentLocation());
    Analytics::LogEventStringIntInt(event, "location", location.c_str(), "tutorial", id, "status", status);
}

void TutorialManager::RestoreMusicVolume() const
{
    if (const GameContext* game = GameContext::GetInstance())
        if (MusicLoader* music = game->GetMusicLoader())
            music->ReloadMusicSetting();
}

void TutorialManager::CompleteTutorial(int32_t id)
{
    // Completed from outside while it runs: it ends first, which comes back here, so that the next
    // check drops it rather than keeping a finished tutorial active for ever.
    if (m_Active && m_Active->GetId() == id && !m_Active->IsEnded() && GetInstance() == this) {
        m_Active->End();
        return;
    }
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (m_Active && m_Active->GetId() == id) {
        Tutorial* tutorial = m_Active;
        if (tutorial->IsAutosaved()) {
            m_Completed.insert(id);
            Unlist(tutorial);
        } else if (std::find(m_Tutorials.begin(), m_Tutorials.end(), tutorial) == m_Tutorials.end()) {
            m_Tutorials.push_back(tutorial);
        }
        CallOnTutorialEnd(id);
        tutorial->Finish();
        m_LayoutRenderer->SetLayout(nullptr);
        if (tutorial->IsAutosaved() && bridge)
            bridge->CompleteTutorial(id);
    } else {
        m_Completed.insert(id);
        Tutorial* tutorial = FindTutorial(id);
        if (tutorial)
            Unlist(tutorial);
        CallTerminateTutorial(id, true);
        const bool autosaved = tutorial && tutorial->IsAutosaved();
        delete tutorial;
        SendTutorialCompleted(id, true);
        // An id no registered tutorial has was never this player's to save.
        if (autosaved && bridge)
            bridge->CompleteTutorial(id);
    }
    LogCompletion(kCompletedAnalyticsEvent, id, kCompletedStatus);
    RestoreMusicVolume();
}

void TutorialManager::MarkTutorialAsCompleted(int32_t id, bool sendAnalytics)
{
    m_Completed.insert(id);
    RemoveTutorial(id);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->CompleteTutorial(id);
    if (sendAnalytics)
        LogCompletion(kSkippedAnalyticsEvent, id, kSkippedStatus);
}

void TutorialManager::CallOnShowStep(int32_t id, int32_t step)
{
    if (m_OnShowStep.IsValid())
        m_OnShowStep.Call(m_SelfTable, id, step);
}

void TutorialManager::CallOnHideStep(int32_t id, int32_t step, int32_t index)
{
    if (m_OnHideStep.IsValid())
        m_OnHideStep.Call(m_SelfTable, id, step, index);
}

void TutorialManager::FinishActiveTutorial()
{
    if (m_Active)
        m_Active->End();
}

void TutorialManager::StopActiveTutorial()
{
    if (!m_Active)
        return;
    Tutorial* tutorial = m_Active;
    CallOnTutorialEnd(tutorial->GetId());
    tutorial->Finish();
    m_LayoutRenderer->SetLayout(nullptr);
    CallTerminateTutorial(tutorial->GetId(), false);
    m_Active = nullptr;
    HideNodes();
    SendKillActiveTutorial();
}

void TutorialManager::KillActiveTutorial()
{
    if (!m_Active)
        return;
    Tutorial* tutorial = m_Active;
    const int32_t id = tutorial->GetId();
    Unlist(tutorial);
    CallOnTutorialEnd(id);
    tutorial->Finish();
    m_LayoutRenderer->SetLayout(nullptr);
    CallTerminateTutorial(id, true);
    delete tutorial;
    m_Active = nullptr;
    HideNodes();
    SendKillActiveTutorial();
}

void TutorialManager::CheckActiveEnded()
{
    if (!m_Active || !m_Active->IsEnded())
        return;
    Tutorial* tutorial = m_Active;
    const int32_t id = tutorial->GetId();
    m_Active = nullptr;
    if (tutorial->IsAutosaved()) {
        CallTerminateTutorial(id, true);
        Unlist(tutorial);
        delete tutorial;
    }
    SendTutorialCompleted(id, false);
}

int32_t TutorialManager::HandleEvent(const Orvane::CEvent& event)
{
    if (!m_Active)
        return 1;
    const auto* game = dynamic_cast<const Event*>(&event);
    if (!game)
        return 1;
    const int32_t type = static_cast<int32_t>(event.GetType());
    if (type == m_ActivatedUnitId || type == m_DeactivatedUnitId) {
        const bool popup = game->GetArg<bool>("IsPopup");
        const char* name = game->GetArg<const char*>("Name");
        if (!popup && !m_Active->IsPauseDialog(name ? name : ""))
            return 1;
        if (type == m_ActivatedUnitId) {
            HideNodes();
            m_Active->PauseForPopup();
            ++m_PopupCount;
        } else if (m_PopupCount > 0) {
            // A popup opened before the tutorial began closes without having paused it.
            if (--m_PopupCount == 0) {
                ShowNodes();
                m_Active->ResumeFromPopup();
            }
        }
    } else if (type == m_ActivateVoId) {
        if (const GameContext* context = GameContext::GetInstance()) {
            const float volume = game->GetArg<float>("MusicVolume");
            MusicLoader* music = context->GetMusicLoader();
            if (music && music->GetEffectiveVolume() != 0.0f && SavesHelper::GetSoundVolume() != 0.0f)
                music->SetUserVolume(volume);
        }
    } else if (type == m_DeactivateVoId) {
        RestoreMusicVolume();
    } else if (type == m_ViewportChangedId) {
        if (m_Active->IsGameplayMode())
            m_Active->SetGameplayMode(true);
    }
    return 1;
}

bool TutorialManager::ProcessInput(Orvane::CMappedInput& input, float dx, float dy)
{
    if (GameplayManager::HasState(GameplayManager::kReplayableTutorial)) {
        const DialogManager* dialogs = DialogManager::GetInstance();
        if (HudHelper* hud = dialogs ? dialogs->GetHudHelper() : nullptr)
            hud->ProcessInput(input);
    }
    if (!m_Active)
        return true;
    if (m_Active->IsRunning())
        m_InputAllowed = m_Active->ProcessInput(input, dx, dy);
    CheckActiveEnded();
    return true;
}

bool TutorialManager::Update(float dt)
{
    if (m_Active) {
        if (m_Active->IsRunning())
            m_Active->Update(dt);
        CheckActiveEnded();
    }
    if (m_UpdateFunction.IsValid())
        m_UpdateFunction.Call(m_SelfTable, dt);
    for (KettleCore::Render::ContainerRenderObject* tree :
         {m_MapAnimations.get(), m_LocationAnimations.get()})
        if (tree)
            tree->Update(dt);
    return true;
}
}

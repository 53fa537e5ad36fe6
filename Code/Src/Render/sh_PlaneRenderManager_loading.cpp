// The plane render manager's loading: containers queued for the loader's thread and handed over in
// the update, the animated objects of the containers, the set-up's script and its place in the game's
// scene, and the background shadow's capture.
#include "Src/Render/sh_PlaneRenderManager.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Core/Utilities/Rendering/sh_ContainerRenderObjectLoader.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/Script/Lua/ovLuaFunctionInl.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/sh_GameContext.h"

#include <lua5.3/lua.hpp>

namespace Skyhaul
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using Orvane::Layout::IObject;

// Takes the plane's layers from the set-up script into the running game and out again.
// RunSetupScript runs the script and calls its Init with the manager, through which scripts can
// queue containers on m_ContainerLoader. TakeLoadedContainers is polled until the loader is idle,
// then takes over the results and gathers the children that need a time step for
// UpdateAnimatedObjects. JoinGameScene and RemoveFromScene are a pair held together by m_InScene.
constexpr const char* kScript = "Script:CommonScripts.PlaneRenderManager";
constexpr const char* kScriptTable = "PlaneRenderManager";
constexpr const char* kGameplayLayer = "Gameplay";
constexpr const char* kTransitioningItemsLayer = "TransitioningItems";
constexpr const char* kTutorialLayer = "Tutorial";
constexpr const char* kDraggableLayer = "Draggable";
// Room for the nodes that join the scene after the set-up.
constexpr int kSpareNodeSlots = 10;

Orvane::CSceneManager* GameScene()
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}

// "system".RenderDummies of the current script state; the switch keeps its value without it.
void ReadRenderDummiesSwitch()
{
    if (!Orvane::LuaState::GetCurrent())
        return;
    lua_State* l = Orvane::LuaDetail::CurrentInterpreter();
    // lua_getglobal and lua_getfield each push one value, even if it is nil, and each has its own
    // lua_pop, so the stack ends at the height it had on every path.
    lua_getglobal(l, "system");
    if (lua_istable(l, -1)) {
        lua_getfield(l, -1, "RenderDummies");
        // A missing field leaves the switch alone. Lua counts only nil and false as false, so
        // RenderDummies = 0 turns the dummies on.
        if (!lua_isnil(l, -1))
            KettleCore::Render::SetDrawDummies(lua_toboolean(l, -1) != 0);
        lua_pop(l, 1);
    }
    lua_pop(l, 1);
}

bool IsLayoutLoaded(const char* resource)
{
    const Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    const auto* found = resources ? resources->GetResource<Orvane::CResourceLayout2D>(resource) : nullptr;
    // A layout that is registered but still loading counts as not loaded.
    return found && found->IsLoaded();
}
}

void PlaneRenderManager::RunSetupScript()
{
    if (ScriptManager* scripts = ScriptManager::GetInstance()) {
        if (scripts->IsScriptLoaded(kScript))
            scripts->ExecuteFlightScript(kScript, kScriptTable);
        else
            Plinth::Log("PlaneRenderManager: script \"%s\" is not loaded\n", kScript);
    }
    Orvane::LuaState* state = Orvane::LuaState::GetCurrent();
    // Each step falls back to an invalid object, so a missing state, table or Init function ends
    // in the single test below.
    const Orvane::LuaObject table =
        state && state->GetGlobals() ? state->GetGlobals()->GetField(kScriptTable) : Orvane::LuaObject();
    const Orvane::LuaObject init = table.IsValid() ? table.GetField("Init") : Orvane::LuaObject();
    if (init.IsValid()) {
        // The stack receives the function, then the table, then the manager, and Call(2, 0) passes
        // the last two. In the script this amounts to PlaneRenderManager:Init(manager), with the
        // table as self and no result.
        init.Push();
        table.Push();
        PushToLua();
        init.Call(2, 0);
    }
    // Read after Init, so a value that the script sets there is already seen.
    ReadRenderDummiesSwitch();
}

void PlaneRenderManager::PushToLua()
{
    if (Orvane::LuaState::GetCurrent())
        Orvane::LuaExposed<PlaneRenderManager>::Push(Orvane::LuaDetail::CurrentInterpreter(), this);
}

void PlaneRenderManager::JoinGameScene()
{
    // Fetched before the scene is looked up, so the shadow capture works even when there is no
    // scene to join.
    if (GameContext* context = GameContext::GetInstance())
        m_BackgroundShadowManager = context->GetBackgroundShadowManager();
    Orvane::CSceneManager* scene = GameScene();
    if (!scene)
        return;
    // The flight makes "Gameplay"; the layers after it exist only for these nodes.
    scene->InsertLayerBefore(kGameplayLayer, scene->GetDefaultLayerName().CStr());
    // Each layer is anchored to the one inserted just before it, so the calls cannot be reordered.
    // The result is Gameplay, TransitioningItems, Tutorial, Draggable, and then the default layer.
    scene->InsertLayerAfter(kTransitioningItemsLayer, kGameplayLayer);
    scene->InsertLayerAfter(kTutorialLayer, kTransitioningItemsLayer);
    scene->InsertLayerAfter(kDraggableLayer, kTutorialLayer);

    scene->AddNode(kGameplayLayer, m_PlaneRenderNode, true);
    m_InScene = true;
    TutorialManager* tutorials = TutorialManager::GetInstance();
    if (tutorials)
        tutorials->CreateAnimationNode();
    scene->AddNode(kTransitioningItemsLayer, m_Nodes[kTransitioningItems], false);
    if (tutorials) {
        if (tutorials->GetLocationAnimationNode())
            scene->AddNode(kTutorialLayer, tutorials->GetLocationAnimationNode(), false);
        scene->AddNode(kTutorialLayer, tutorials->GetTutorialNode(), false);
    }
    scene->AddNode(kDraggableLayer, m_Nodes[kDraggable], false);
    // Counted after the nodes above have been added: a scene of 6 nodes gets 16 slots.
    scene->ReserveNodeSlots(static_cast<int>(scene->GetNodeCount()) + kSpareNodeSlots);
}

void PlaneRenderManager::RemoveFromScene()
{
    // Only a successful JoinGameScene sets the flag, so a second call, or one without a join,
    // removes nothing.
    if (!m_InScene)
        return;
    m_InScene = false;
    if (Orvane::CSceneManager* scene = GameScene()) {
        scene->RemoveNode(m_Nodes[kTransitioningItems]);
        scene->RemoveNode(m_Nodes[kDraggable]);
        scene->RemoveNode(m_PlaneRenderNode);
        // The tutorial node outlives the flight and is added again by the next one.
        if (TutorialManager* tutorials = TutorialManager::GetInstance())
            scene->RemoveNode(tutorials->GetTutorialNode());
    }
    // The scene deleted it, now or with its group.
    m_PlaneRenderNode = nullptr;
}

// Tells the caller whether the plane is to be drawn in this frame. With no shadow requested it
// returns true and starts nothing; with one requested but not ready it starts the capture and
// returns true; once the shadow is ready it returns false.
bool PlaneRenderManager::BeginShadowCapture()
{
    if (!m_BackgroundShadowManager || !m_BackgroundShadowManager->IsShadowRequested())
        return true;
    if (m_BackgroundShadowManager->IsShadowReady())
        return false;
    m_BackgroundShadowManager->BeginCapture();
    return true;
}

void PlaneRenderManager::CreateContainerRenderObject_Queue(const char* resource, const char* name, bool flag,
                                                           float x, float y, float z, int32_t matrixIndex)
{
    // The loader works on its own thread, so the layout has to be in memory before the request is
    // queued; nothing here loads it.
    if (!IsLayoutLoaded(resource)) {
        Plinth::Log("PlaneRenderManager: CreateContainerRenderObject_Queue: layout \"%s\" is not loaded; "
                    "skipped\n",
                    resource);
        return;
    }
    // The cast lets one comparison cover both ends of the range: -1 becomes 4294967295, which is
    // no part's index, so the container hangs on the identity matrix.
    const Plinth::M4* parent = static_cast<uint32_t>(matrixIndex) < kPartMatrixCount
                                   ? GetPartMatrix(matrixIndex)
                                   : &m_IdentityMatrix;
    m_ContainerLoader->AddRequest(resource, name, flag, parent, x, y, z);
}

void PlaneRenderManager::TakeLoadedContainers()
{
    // Until the loader is idle nothing is touched, so the call can be repeated in every update.
    if (!m_ContainerLoader->IsIdle())
        return;
    // Scripts may still hold the earlier containers, and later copies need their prototypes.
    m_ReplacedContainers.insert(m_ReplacedContainers.end(), m_Containers.begin(), m_Containers.end());
    KettleCore::Utilities::ContainerRenderObjectLoader::NameMap names;
    m_ContainerLoader->TakeResults(names, m_Containers);
    // The old names go first, so a lookup cannot return a container that has just been replaced.
    m_ContainersByName.clear();
    m_ContainersByName.insert(names.begin(), names.end());
    for (const ContainerRenderObject* container : m_Containers)
        CollectAnimatedObjects(*container);
    // The loader is cleared and stopped only after its results have been taken, and the state
    // turns to kLoaded last, when names and animated objects are complete.
    m_ContainerLoader->Reset();
    m_ContainerLoader->Stop();
    m_LoadingState = kLoaded;
}

void PlaneRenderManager::CollectAnimatedObjects(const ContainerRenderObject& container)
{
    // Walks the tree depth first. Scenes and containers are only descended into, effects and Spine
    // animations are collected, and other types need no update. A scene or container child that is
    // not a ContainerRenderObject is passed over.
    for (IRenderObject* child : container.GetChildren()) {
        const int32_t type = child->GetTypeID();
        if (type == IObject::TypeScene || type == IObject::TypeContainer) {
            if (const auto* nested = dynamic_cast<const ContainerRenderObject*>(child))
                CollectAnimatedObjects(*nested);
        } else if (type == IObject::TypeEffect || type == IObject::TypeSpineAnim) {
            m_AnimatedObjects.push_back(child);
        }
    }
}

void PlaneRenderManager::UpdateAnimatedObjects(float dt)
{
    // The list borrows its pointers from the containers, so these must stay alive as long as the
    // list is updated.
    for (IRenderObject* object : m_AnimatedObjects)
        object->Update(dt);
}
}

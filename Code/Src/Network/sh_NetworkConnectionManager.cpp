// The network connection watch.
#include "Src/Network/sh_NetworkConnectionManager.h"

#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_StateChanger.h"

#include <atomic>

namespace Skyhaul
{
namespace
{
// Atomic because the connection callback may store it on another thread while IsConnected reads
// it. It sits outside the class so that the callback captures no object.
std::atomic<bool> g_Connected{false};

// Null while the layout is not loaded.
Orvane::Layout::CLayout2D* IndicatorLayout()
{
    // Looked up by name on each call and never kept here, so a caller gets the layout as it stands
    // now. A missing resource manager and a missing resource both end as null.
    Orvane::CResourceManager* resources = Orvane::CAssetModule::FindResourceManager();
    auto* resource =
        resources ? resources->GetResource<Orvane::CResourceLayout2D>(NetworkConnectionManager::kLayoutName)
                  : nullptr;
    return resource ? resource->GetLayout() : nullptr;
}

Orvane::CSceneManager* SceneManager()
{
    Orvane::CRenderModule* render = Orvane::CRenderModule::GetInstance();
    return render ? render->GetSceneManager() : nullptr;
}
}

NetworkConnectionManager::NetworkConnectionManager() : EventHandler(kHandlerName) {}

NetworkConnectionManager::~NetworkConnectionManager()
{
    // Comes first, so that a state load cannot put the node back into a scene while it is being
    // taken down.
    UnregisterAsEventHandler();
    // A scene that still lists the node must let it go before it is deleted.
    if (m_Node)
        if (Orvane::CSceneManager* scene = SceneManager())
            scene->RemoveNode(m_Node.get());
    // The node goes before the renderer because Init gave it a bare pointer to m_Renderer.
    m_Node.reset();
    m_Renderer.reset();
    m_ConnectionToken.reset();
}

void NetworkConnectionManager::Init()
{
    RegisterAsEventHandler();
    SubscribeToEventId(Orvane::EventAppStateLoaded);
    // The layout may still be null here; HandleEvent sets it again on a map or flight load.
    m_Renderer = std::make_unique<Orvane::CLayout2DRenderer>(IndicatorLayout());
    m_Node = std::make_unique<Orvane::CRenderNode>(kNodeName);
    m_Node->AddRenderer(m_Renderer.get());
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // Without a bridge or its helper the token stays null and g_Connected keeps its value.
    if (Nimbrel::Utils::UtilsHelper* helper = bridge ? bridge->GetUtilsHelper() : nullptr)
        m_ConnectionToken = helper->GetConnectionListeners().AddWeak(
            [](bool connected) { g_Connected.store(connected); }, false);
}

bool NetworkConnectionManager::IsConnected()
{
    return g_Connected.load();
}

void NetworkConnectionManager::SetIndicatorVisible(bool visible)
{
    if (!m_Node)
        return;
    if (visible)
        m_Node->Show();
    else
        m_Node->Hide();
}

int32_t NetworkConnectionManager::HandleEvent(const Orvane::CEvent& event)
{
    // The node exists only after Init, and m_Renderer is made just before it, so this one test
    // covers both pointers used below.
    if (event.GetType() != Orvane::EventAppStateLoaded || !m_Node ||
        !(StateChanger::IsMapState() || StateChanger::IsFlightState()))
        return 1;
    Orvane::CSceneManager* scene = SceneManager();
    if (!scene)
        return 1;
    // The layout may have loaded after Init, or again since.
    m_Renderer->SetLayout(IndicatorLayout());
    // The map's screen has no navigation layer; one made now goes with the state's scene group.
    scene->InsertLayerBefore(kLayerName, scene->GetDebugInfoLayerName().CStr());
    // The layer has to be in the scene before a node is added to it by name. The destructor undoes
    // this with RemoveNode.
    scene->AddNode(kLayerName, m_Node.get(), false);
    // Asks for one more than the present count, so 40 slots become a request for 41.
    scene->ReserveNodeSlots(static_cast<int>(scene->GetNodeSlotCount()) + 1);
    return 1;
}

void NetworkConnectionManager::ResetConnected()
{
    g_Connected.store(false);
}
}

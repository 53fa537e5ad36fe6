// The background loader of container render objects: requests resolved and queued on the main
// thread, built or cloned one per Run on the loader's thread, and handed over once it is idle.
#include "Core/Utilities/Rendering/sh_ContainerRenderObjectLoader.h"

#include "Core/Event/sh_EventBusHooks.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Plinth.h"

#include <algorithm>
#include <memory>

namespace KettleCore
{
namespace Utilities
{
namespace
{
constexpr uint32_t kThreadStackSize = 256 * 1024;

// The text objects built on the loader's thread register with the game's event bus as they are
// made; these hooks keep them in the loader's list until the main thread adds them.
thread_local std::vector<Orvane::IEventHandler*>* t_HeldHandlers = nullptr;

void HoldHandler(Orvane::IEventHandler* handler)
{
    t_HeldHandlers->push_back(handler);
}

void DropHeldHandler(Orvane::IEventHandler* handler)
{
    const auto held = std::find(t_HeldHandlers->begin(), t_HeldHandlers->end(), handler);
    if (held != t_HeldHandlers->end())
        t_HeldHandlers->erase(held);
    handler->SetId(Orvane::IEventHandler::kNoId);
}

// Without a resolver of their own, names resolve to the engine's events only: the game's registry
// is the main thread's.
constexpr Skyhaul::EventBusHooks kHoldingHooks{nullptr, &HoldHandler, &DropHeldHandler};

class HoldingEventHandlers
{
public:
    explicit HoldingEventHandlers(std::vector<Orvane::IEventHandler*>& held)
    {
        t_HeldHandlers = &held;
        Skyhaul::SetThreadEventBusHooks(&kHoldingHooks);
    }
    ~HoldingEventHandlers()
    {
        Skyhaul::SetThreadEventBusHooks(nullptr);
        t_HeldHandlers = nullptr;
    }
    HoldingEventHandlers(const HoldingEventHandlers&) = delete;
    HoldingEventHandlers& operator=(const HoldingEventHandlers&) = delete;
};
}

struct ContainerRenderObjectLoader::Request
{
    std::string layoutName;
    std::string objectName;
    bool inCameraSpace;
    Vector4 position;
    const Plinth::M4* worldMatrix;
    // Found on the main thread: the resource manager and GetLayout are the main thread's.
    Orvane::Layout::CLayout2D* layout;
};

ContainerRenderObjectLoader::ContainerRenderObjectLoader()
    : CThread(kThreadStackSize, 0, false), m_Resources(nullptr)
{
    SetName("ContainerRenderObjectLoader");
}

ContainerRenderObjectLoader::ContainerRenderObjectLoader(Orvane::CResourceManager& resources)
    : CThread(kThreadStackSize, 0, false), m_Resources(&resources)
{
    SetName("ContainerRenderObjectLoader");
}

ContainerRenderObjectLoader::~ContainerRenderObjectLoader()
{
    Stop();
    DeleteRequests();
    if (m_ResultsTaken)
        return;
    // A clone shares its source's settings, and every clone comes after its source.
    for (auto container = m_CreatedList.rbegin(); container != m_CreatedList.rend(); ++container)
        delete *container;
}

void ContainerRenderObjectLoader::AddRequest(const char* layoutName, const char* objectName,
                                             bool inCameraSpace, const Plinth::M4* worldMatrix, float x,
                                             float y, float z)
{
    if (!layoutName || !objectName)
        PLINTH_FATAL("Container render object requested without a layout or object name");
    Orvane::CResourceManager* resources =
        m_Resources ? m_Resources : Orvane::CAssetModule::FindResourceManager();
    auto* resource = resources ? resources->GetResource<Orvane::CResourceLayout2D>(layoutName) : nullptr;
    if (!resource || !resource->IsLoaded())
        PLINTH_FATAL("Layout %s of container render object %s is not loaded", layoutName, objectName);
    const Vector4 position{x, y, z, 0.0f};
    auto* request =
        new Request{layoutName, objectName, inCameraSpace, position, worldMatrix, resource->GetLayout()};
    {
        CMutexLock lock(m_Mutex);
        m_Requests.push_back(request);
    }
    m_Idle = false;
    Wake();
}

bool ContainerRenderObjectLoader::Run()
{
    // Taken results wait for Reset; a busy mutex is the main thread queueing, which wakes the
    // loader once it lets go.
    const bool locked = WaitWhileRunning([this] {
        if (m_ResultsTaken.load()) {
            m_Idle = false;
            return false;
        }
        return !m_Idle.load() && m_Mutex.TryLock();
    });
    if (!locked)
        return true;

    std::unique_ptr<Request> request;
    {
        // Only the request list needs the lock: the main thread never waits for a build.
        struct Unlock
        {
            CMutex& mutex;
            ~Unlock() { mutex.Unlock(); }
        } unlock{m_Mutex};
        if (m_Requests.empty()) {
            m_Idle = true;
            Plinth::WakeWaiters();
            return true;
        }
        m_Idle = false;
        request.reset(m_Requests.front());
        m_Requests.erase(m_Requests.begin());
    }
    HoldingEventHandlers holding(m_HeldHandlers);
    Process(*request);
    return true;
}

void ContainerRenderObjectLoader::Process(const Request& request)
{
    using Render::ContainerRenderObject;
    const auto built = m_CreatedByLayout.find(request.layoutName);
    if (built != m_CreatedByLayout.end()) {
        auto* clone = new ContainerRenderObject(*built->second);
        clone->SetPosition3D(request.position);
        m_Created.emplace(request.objectName, clone);
        m_CreatedList.push_back(clone);
        return;
    }
    if (m_Created.count(request.objectName))
        return;
    auto* container = new ContainerRenderObject(
        request.layout, Render::IRenderObject::Transform2D(),
        Vector3{request.position.x, request.position.y, request.position.z, 0.0f}, request.worldMatrix,
        Render::RenderObjectSettings::DesignSpace, request.inCameraSpace);
    m_Created.emplace(request.objectName, container);
    m_CreatedList.push_back(container);
    m_CreatedByLayout.emplace(request.layoutName, container);
}

void ContainerRenderObjectLoader::TakeResults(NameMap& created, ObjectList& list)
{
    if (!m_Idle)
        PLINTH_FATAL("Container render objects taken while the loader builds");
    created = m_Created;
    list = m_CreatedList;
    if (const auto addHandler = Skyhaul::GetEventBusHooks().addHandler) {
        for (Orvane::IEventHandler* handler : m_HeldHandlers)
            addHandler(handler);
    }
    m_HeldHandlers.clear();
    m_ResultsTaken = true;
    Wake();
}

void ContainerRenderObjectLoader::Reset()
{
    if (!m_ResultsTaken && !m_Idle)
        PLINTH_FATAL("Container render object loader reset while it builds");
    m_Created.clear();
    m_CreatedList.clear();
    m_CreatedByLayout.clear();
    m_HeldHandlers.clear();
    m_ResultsTaken = false;
    Wake();
}

void ContainerRenderObjectLoader::DeleteRequests()
{
    CMutexLock lock(m_Mutex);
    for (Request* request : m_Requests)
        delete request;
    m_Requests.clear();
}
}
}

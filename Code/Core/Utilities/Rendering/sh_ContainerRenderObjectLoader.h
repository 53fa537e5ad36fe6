// Builds container render objects from loaded layouts on a thread of its own. The owner queues
// requests on the main thread, each naming a loaded 2D layout resource and the name the result is
// wanted under, starts the thread and, once the loader reports itself idle, takes every result at
// once, resets the loader and stops the thread. A layout asked for again is cloned from the container
// first built from it, which is cheaper than building it again; a name already taken by another
// layout builds nothing.
//
// Threads: the constructor, AddRequest, IsIdle, TakeResults, Reset, Start, Stop and the destructor
// are for the main thread; only Run is the loader's. The request list is guarded by a mutex that the
// loader only tries; the results are written by the loader alone while requests are pending and read
// by the main thread only once it has seen the loader idle. With nothing to do the loader waits on
// the engine's event until a request, a reset or Stop wakes it.
//
// What the main thread must leave alone while requests are pending: the queued layouts (building
// reads them, and effect objects move their layout objects) and the loading and unloading of the
// resources their objects use (the resources call their listeners, among them objects still being
// built, on the main thread). A fatal error on the loader's thread is handed over to the main thread
// by the engine's fatal path.
#pragma once

#include "Plinth/Thread.h"

#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvane
{
class CResourceManager;
class IEventHandler;
}

namespace Plinth
{
struct M4;
}

namespace KettleCore
{
namespace Render
{
class ContainerRenderObject;
}

namespace Utilities
{
class ContainerRenderObjectLoader : public CThread
{
public:
    using NameMap = std::unordered_map<std::string, Render::ContainerRenderObject*>;
    using ObjectList = std::vector<Render::ContainerRenderObject*>;

    // Not started; idle, results not taken. Layouts are found through the application's resource
    // manager, or through the given one.
    ContainerRenderObjectLoader();
    explicit ContainerRenderObjectLoader(Orvane::CResourceManager& resources);
    // Stops the thread, then deletes the requests never processed and, unless the results were
    // taken, every container built.
    ~ContainerRenderObjectLoader() override;

    // Queues a container of the layout resource (its name compared ignoring case) under the object
    // name, at (x, y, z), over the world matrix (not owned; null for the identity). The resource must
    // exist and be loaded (fatal otherwise) and stay so until the results are taken. The loader is
    // not idle afterwards.
    void AddRequest(const char* layoutName, const char* objectName, bool inCameraSpace,
                    const Plinth::M4* worldMatrix, float x, float y, float z);
    // One request per call; always true, the owner stops the thread.
    bool Run() override;
    // True once every request is processed, until the next request or the results are taken.
    bool IsIdle() const { return m_Idle.load(); }
    // Replaces the caller's map and list with the results, in creation order; the caller owns the
    // containers from then on. The text objects among them join the game's event bus here. Only
    // while idle (fatal otherwise).
    void TakeResults(NameMap& created, ObjectList& list);
    // Forgets every result without deleting it, and lets the loader take requests again.
    void Reset();

private:
    struct Request;

    void Process(const Request& request);
    void DeleteRequests();

    Orvane::CResourceManager* m_Resources;
    std::atomic<bool> m_ResultsTaken{false};
    std::atomic<bool> m_Idle{true};
    CMutex m_Mutex;
    std::vector<Request*> m_Requests;
    NameMap m_Created;
    // Every container of m_Created, and clones made under a name already taken.
    ObjectList m_CreatedList;
    // The first container built from each layout resource name.
    NameMap m_CreatedByLayout;
    // Event handlers built on the loader's thread, in the order they registered, for the main thread
    // to add to the bus.
    std::vector<Orvane::IEventHandler*> m_HeldHandlers;
};
}
}

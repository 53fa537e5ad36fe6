// One 2D layout scene: a root container ("root") holding the scene's objects, an index that finds
// objects by path, the counter that numbers them, and the link to the engine's event dispatcher
// through which the scene follows viewport, language, orientation and fullscreen changes.
//
// A layout file is loaded once into a template scene; every user works on its own Clone. Paths are
// matched without regard to ASCII case; the index is hashed (113 buckets) and ordered by insertion,
// and a lookup allocates nothing. An indexed object that is deleted leaves the index by itself, and
// links that pointed at it keep only their paths.
//
// Built by the thread that loads its layout; clones, events, updates and drawing run on the main
// thread.
#pragma once

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovLuaExposed.h"

#include <cstddef>
#include <cstdint>

namespace Orvane
{
class CAppContext;
}

namespace Orvane::Layout
{
class CContainerObject;
class IObject;

class CLayout2D : public IEventHandler, public LuaExposed<CLayout2D>
{
public:
    static constexpr uint32_t kBucketCount = 113;
    // Longest path a lookup reads, in bytes.
    static constexpr size_t kMaxQueryLength = 255;

    // An empty scene whose root container is made with the context.
    explicit CLayout2D(CAppContext* context);
    // Unregisters from its dispatcher and deletes every object.
    ~CLayout2D() override;
    CLayout2D(const CLayout2D&) = delete;
    CLayout2D& operator=(const CLayout2D&) = delete;

    // The root's direct children get the event's type; viewport, language, orientation and
    // fullscreen changes then invalidate and refresh the whole tree. Never ends the dispatch.
    int32_t HandleEvent(const CEvent& event) override;
    bool AcceptsEvent(uint32_t type) override;

    // Gives the object the next id, appends it to the root when it has no parent (an object with a
    // parent stays where it is) and enters it under its full path. The root owns what it holds.
    void AddObject(IObject* object, bool refresh);
    // The same, always putting the object at that position among the root's children.
    void InsertObject(IObject* object, int index, bool refresh);
    // Takes the object out of the index and out of its container, deleting it or leaving it to the
    // caller; an object without a container is deleted when destroy is set. Links of the scene that
    // pointed at it keep only its path.
    void RemoveObject(IObject* object, bool destroy);
    // Exchanges the places of two direct children of the root; each then has its new position as
    // id. Either not being a direct child is fatal.
    void SwapObjects(IObject* a, IObject* b);
    // Position among the root's direct children, -1 when not one of them.
    int GetObjectIndex(const IObject* object) const;
    // The root's direct child at the position; outside 0 .. count - 1 is fatal.
    IObject* GetObject(int index) const;
    size_t GetObjectCount() const;
    CContainerObject* GetRoot() const { return m_Root; }
    // The object entered under the path (at most its first 255 bytes); null when none or for null.
    IObject* FindObject(const char* path) const;
    // A new scene with a copy of every object, links pointing into the copy (a link whose path
    // names nothing there is emptied), the template's dispatcher and every condition that holds
    // applied. The parent object is not copied. The caller owns it.
    CLayout2D* Clone() const;
    // Links with a path but no object are looked up in the index: found, they hold the object;
    // otherwise they are emptied. Links below nested containers are resolved too.
    void ResolveLinks();
    // Nothing when it is the current one; null only unregisters.
    void SetEventDispatcher(CEventDispatcher* dispatcher);
    CEventDispatcher* GetEventDispatcher() const { return m_EventDispatcher; }
    // The object the scene hangs below: the root becomes its child, so the scene takes its world
    // transform and its paths grow that object's path in front. Not owned.
    void SetParentObject(IObject* object);
    IObject* GetParentObject() const { return m_ParentObject; }
    void Update(float frameTime);
    // This scene plus, per index entry, the entry and its object's size.
    size_t GetMemorySize() const;

    // The scene's method table (handle "LuaExposed.Orvane::Layout::CLayout2D").
    static const LuaClassDef& GetLuaClassDef();

private:
    friend class IObject;

    struct SIndexEntry
    {
        // The path with a-z turned into A-Z; owned.
        char* key;
        SIndexEntry* nextInBucket;
        // Kept in the bucket's first entry only.
        SIndexEntry* bucketLast;
        SIndexEntry* previous;
        SIndexEntry* next;
        IObject* object;
    };

    static uint32_t Hash(const char* upperKey);
    SIndexEntry* FindEntry(const char* upperKey) const;
    // Under the full path, or under key when given.
    void Enter(IObject* object, const char* key = nullptr);
    void RemoveEntry(SIndexEntry* entry);
    // Every entry of the object.
    void RemoveEntriesOf(IObject* object);
    void ClearIndex();
    // Called by a dying indexed object.
    void ForgetObject(IObject* object);
    // Links anywhere below the root that point at the object keep only its path.
    void CutLinksTo(const IObject* object);
    void MoveObject(IObject* object, int index);

    uint32_t m_EntryCount = 0;
    SIndexEntry* m_Buckets[kBucketCount] = {};
    SIndexEntry* m_FirstEntry = nullptr;
    SIndexEntry* m_LastEntry = nullptr;
    CEventDispatcher* m_EventDispatcher = nullptr;
    CContainerObject* m_Root;
    IObject* m_ParentObject = nullptr;
    int32_t m_NextObjectId = 1;
};
}

// The container object (type 15): a group of layout objects that it owns and draws in order. The
// root of every layout scene is one, and containers nest freely. Its mutex guards the child list
// while it is walked or changed; child operations run with it held. The mutex is recursive so a
// child's operation that reaches back into its container cannot lock itself out.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovIObject.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace Orvane::Layout
{
class CContainerObject : public IObject, public LuaExposed<CContainerObject>
{
public:
    explicit CContainerObject(CAppContext* context);
    // Deletes every child.
    ~CContainerObject() override;

    // Takes ownership. An object in another container is taken out of it first (not deleted);
    // one already here moves to the end. Adding the container to itself or below itself is fatal.
    void AddChild(IObject* object);
    // The same at a position; a negative one is the first, one past the end appends.
    void InsertChild(IObject* object, int index);
    // The first occurrence is taken out and deleted, or only unlinked (its parent becomes null).
    // An object that is not a child is left alone, and not deleted.
    void RemoveChild(IObject* object, bool destroy);
    size_t GetChildCount() const;
    // -1 when absent.
    int IndexOfChild(const IObject* object) const;
    // The child at the position; a position outside 0 .. count - 1 is fatal.
    IObject* GetObject(size_t index) const;

    void ApplyConditions() override;
    // True when every child is (an empty container is).
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    // A copy with a copy of every child, in order, parented to it.
    IObject* Clone() const override;
    void Update(float frameTime) override;
    void Refresh() override;
    void Invalidate() override;
    void UpdateFullPath() override;
    // The box, in this container's frame, around every child's corners; without children the box
    // stays inverted: size (-2, -2), offset (0, 0).
    void UpdateBounds() override;

    static const LuaClassDef& GetLuaClassDef();

private:
    // Takes the object out of its current container, if it is in one.
    static void Detach(IObject* object);
    void Place(IObject* object, size_t position);
    bool IsSelfOrAncestor(const IObject* object) const;

    mutable std::recursive_mutex m_Mutex;
    std::vector<IObject*> m_Children;
};
}

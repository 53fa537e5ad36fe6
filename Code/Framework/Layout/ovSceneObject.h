// The scene object (type 3): embeds another 2D layout. Its Asset property names a layout resource;
// the object listens to it and keeps a private clone of its layout below itself, rebuilt whenever
// the resource is loaded or replaced and dropped when it unloads. UI controls are built on scene
// objects: the clone is the control's layout, the object its host.
//
// A new object is deferred: rebuilds and releases asked for before its properties are final (while
// its layout file is read, perhaps on the loader's thread) are remembered, and the last one is
// carried out once, when its conditions are applied or it is cloned. A mutex of its own guards
// that state, as resource callbacks may come from the loader's thread; a rebuild that is not
// deferred runs on the thread that asked for it.
//
// A layout that embeds itself, directly or through others, is cut where the cycle closes: the
// object that would clone a layout already being cloned on this thread follows no resource (logged).
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovIObject.h"

#include <cstddef>
#include <mutex>

namespace Orvane
{
class CResourceLayout2D;
}

namespace Orvane::Layout
{
class CLayout2D;

class CSceneObject : public IObject, public LuaExposed<CSceneObject>
{
public:
    static constexpr const char* kAssetProperty = "Asset";

    explicit CSceneObject(CAppContext* context);
    // Stops listening, then destroys the clone.
    ~CSceneObject() override;

    // The clone, or null.
    CLayout2D* GetLayout() const { return m_Layout; }
    // The layout resource the object follows, or null.
    CResourceLayout2D* GetResource() const { return m_Resource; }

    // A load of the followed resource rebuilds the clone; its unload drops it.
    void OnLoadFinished(CResourceBase* resource) override;
    void OnUnloadStarted(CResourceBase* resource) override;
    // A followed resource that unloads because it is being deleted is forgotten.
    void OnUnloadFinished(CResourceBase* resource) override;

    // Base behaviour, then the end of the deferral.
    void ApplyConditions() override;
    // Whether the followed resource is loaded; false without one.
    bool ResourcesAvailable() const override;
    // The followed resource through its manager, recursively, not forced.
    void RequestResources() override;
    void ReleaseResources() override;
    // A copy with the properties, conditional sets and name, refreshed and no longer deferred (it
    // builds its own clone when the resource is loaded).
    IObject* Clone() const override;
    void Update(float frameTime) override;
    // Base refresh, follows the Asset property, then refreshes the clone's root.
    void Refresh() override;
    void Invalidate() override;
    // Takes the clone root's bounds.
    void UpdateBounds() override;
    // The clone's size plus the base size.
    size_t GetMemorySize() const override;

    static const LuaClassDef& GetLuaClassDef();

private:
    enum EPending
    {
        PendingNone = 0,
        PendingRebuild = 1,
        PendingRelease = 2,
    };

    void Rebuild();
    void RequestRebuild();
    void ReleaseLayout();
    void FinishDeferral();
    void FollowAsset();
    void DestroyLayout();

    CLayout2D* m_Layout = nullptr;
    CResourceLayout2D* m_Resource = nullptr;
    // The Asset value last followed, so a refused or foreign one is reported once.
    CResourceBase* m_Named = nullptr;
    CGenericProperty<CResourceBase*>* m_PropAsset;
    bool m_Deferred = true;
    EPending m_Pending = PendingNone;
    std::mutex m_Mutex;
};
}

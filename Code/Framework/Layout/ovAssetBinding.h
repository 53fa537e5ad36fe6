// The resource a layout object follows through its Asset property: the object listens to it while
// it holds it, and forgets it when it is deleted under the object (its kind R reports that with
// IsBeingDestroyed during the unload its destructor runs). A value that is not a resource of kind R
// binds nothing and is logged once. Main thread, like the objects that use it.
#pragma once

#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Plinth/Log.h"

namespace Orvane::Layout
{
template <class R> class TAssetBinding
{
public:
    // The owner hears the followed resource's loads and unloads.
    TAssetBinding(IObject& owner, const char* kindName) : m_Owner(owner), m_KindName(kindName) {}
    ~TAssetBinding()
    {
        if (m_Resource)
            m_Resource->RemoveLoadingListener(&m_Owner);
    }
    TAssetBinding(const TAssetBinding&) = delete;
    TAssetBinding& operator=(const TAssetBinding&) = delete;

    // Follows the value; true when the followed resource changed. The value last followed is not
    // looked at again, so one that named a resource deleted since is never touched.
    bool Follow(CResourceBase* named)
    {
        if (named == m_Named)
            return false;
        m_Named = named;
        R* resource = dynamic_cast<R*>(named);
        if (named && !resource)
            Plinth::Log("Layout object \"%s\": the asset \"%s\" is no %s; nothing is bound\n",
                        m_Owner.GetFullPath() ? m_Owner.GetFullPath() : "",
                        named->GetName() ? named->GetName() : named->GetPath().CStr(), m_KindName);
        if (resource == m_Resource)
            return false;
        if (m_Resource)
            m_Resource->RemoveLoadingListener(&m_Owner);
        if (resource)
            resource->AddLoadingListener(&m_Owner);
        m_Resource = resource;
        return true;
    }

    // For the owner's OnUnloadFinished, which runs with the resource's listener lock held: a resource
    // that is being deleted is forgotten without unregistering.
    void OnUnloadFinished(CResourceBase* resource)
    {
        if (resource && resource == m_Resource && m_Resource->IsBeingDestroyed())
            m_Resource = nullptr;
    }

    bool Is(const CResourceBase* resource) const { return resource && resource == m_Resource; }
    R* Get() const { return m_Resource; }
    bool IsLoaded() const { return m_Resource && m_Resource->IsLoaded(); }
    void Request() const
    {
        if (m_Resource)
            m_Resource->Request(true, false);
    }
    void Release() const
    {
        if (m_Resource)
            m_Resource->Release(true, false);
    }

private:
    IObject& m_Owner;
    const char* m_KindName;
    R* m_Resource = nullptr;
    // The value last followed.
    CResourceBase* m_Named = nullptr;
};
}

// Scene object: the embedded layout's clone, rebuilt from the followed layout resource.
#include "Framework/Layout/ovSceneObject.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Plinth/Log.h"

#include <algorithm>
#include <vector>

namespace Orvane::Layout
{
namespace
{
using Lock = std::lock_guard<std::mutex>;

// The layout resources whose layouts this thread is cloning, innermost last.
thread_local std::vector<const CResourceLayout2D*> t_Cloning;

// Marks a resource as being cloned for as long as the scope lives. The destructor pops the last
// entry, so scopes must end in reverse order of creation, as locals do. A copy would pop an entry
// it never pushed, hence the deleted copy operations.
class CCloningScope
{
public:
    explicit CCloningScope(const CResourceLayout2D* resource) { t_Cloning.push_back(resource); }
    ~CCloningScope() { t_Cloning.pop_back(); }
    CCloningScope(const CCloningScope&) = delete;
    CCloningScope& operator=(const CCloningScope&) = delete;

    static bool IsCloning(const CResourceLayout2D* resource)
    {
        return std::find(t_Cloning.begin(), t_Cloning.end(), resource) != t_Cloning.end();
    }
};

// Falls back to the path for a resource without a name, since a null must not reach the %s of the
// log calls.
const char* NameOf(const CResourceBase* resource)
{
    return resource->GetName() ? resource->GetName() : resource->GetPath().CStr();
}
}

CSceneObject::CSceneObject(CAppContext* context)
    : IObject(TypeScene, context), m_PropAsset(new CGenericProperty<CResourceBase*>(kAssetProperty))
{
    GetProperties()->Add(m_PropAsset);
}

CSceneObject::~CSceneObject()
{
    // Unregistering comes first: a load callback arriving after the clone was destroyed could
    // build another one that nobody deletes.
    if (m_Resource)
        m_Resource->RemoveLoadingListener(this);
    DestroyLayout();
}

void CSceneObject::DestroyLayout()
{
    delete m_Layout;
    m_Layout = nullptr;
}

void CSceneObject::Rebuild()
{
    // The old clone goes before any check, so a missing, unloaded or empty resource leaves the
    // object without a layout.
    DestroyLayout();
    if (!m_Resource || !m_Resource->IsLoaded())
        return;
    const CLayout2D* source = m_Resource->GetLayout();
    if (!source)
        return;
    // Scene objects inside the source are cloned and refreshed within this scope. If layout A
    // holds a scene object naming A, the inner FollowAsset finds A in t_Cloning and binds nothing,
    // which ends the recursion.
    CCloningScope scope(m_Resource);
    CLayout2D* clone = source->Clone();
    clone->SetParentObject(this);
    clone->GetRoot()->Refresh();
    // Published last, so GetLayout returns null until the clone has its parent and is refreshed.
    m_Layout = clone;
}

void CSceneObject::RequestRebuild()
{
    {
        Lock lock(m_Mutex);
        if (m_Deferred) {
            m_Pending = PendingRebuild;
            return;
        }
    }
    Rebuild();
}

void CSceneObject::ReleaseLayout()
{
    {
        Lock lock(m_Mutex);
        if (m_Deferred) {
            m_Pending = PendingRelease;
            return;
        }
    }
    DestroyLayout();
}

// Takes the remembered request under the lock but carries it out after unlocking, so a callback
// that needs the mutex does not wait for a whole clone. A rebuild followed by a release leaves
// only the release. Repeated calls find PendingNone and do nothing.
void CSceneObject::FinishDeferral()
{
    EPending pending;
    {
        Lock lock(m_Mutex);
        m_Deferred = false;
        pending = m_Pending;
        m_Pending = PendingNone;
    }
    if (pending == PendingRelease)
        DestroyLayout();
    else if (pending == PendingRebuild)
        Rebuild();
}

void CSceneObject::FollowAsset()
{
    CResourceBase* named = m_PropAsset->GetEffectiveValue();
    if (named == m_Named)
        return;
    // Stored before the checks, so a refused value returns early at the next refresh instead of
    // being logged again.
    m_Named = named;
    auto* layout = dynamic_cast<CResourceLayout2D*>(named);
    if (named && !layout)
        Plinth::Log("Layout object \"%s\": the asset \"%s\" is no layout; nothing is embedded\n",
                    GetFullPath() ? GetFullPath() : "", NameOf(named));
    if (layout && CCloningScope::IsCloning(layout)) {
        Plinth::Log("Layout object \"%s\": the layout \"%s\" would embed itself; nothing is embedded\n",
                    GetFullPath() ? GetFullPath() : "", NameOf(layout));
        layout = nullptr;
    }
    // Also ends the case where nothing was bound and the new value was refused. If a resource was
    // bound, the refusal continues with null, and the rebuild then just drops the old clone.
    if (layout == m_Resource)
        return;
    if (m_Resource)
        m_Resource->RemoveLoadingListener(this);
    if (layout)
        layout->AddLoadingListener(this);
    m_Resource = layout;
    RequestRebuild();
}

void CSceneObject::OnLoadFinished(CResourceBase* resource)
{
    IObject::OnLoadFinished(resource);
    if (resource && resource == m_Resource)
        RequestRebuild();
}

void CSceneObject::OnUnloadStarted(CResourceBase* resource)
{
    if (resource && resource == m_Resource)
        ReleaseLayout();
    IObject::OnUnloadStarted(resource);
}

// Called with the resource's listener lock held, so the object cannot unregister here; the
// resource is gone afterwards and its listener list with it.
void CSceneObject::OnUnloadFinished(CResourceBase* resource)
{
    if (resource && resource == m_Resource && m_Resource->IsBeingDestroyed())
        m_Resource = nullptr;
    IObject::OnUnloadFinished(resource);
}

void CSceneObject::ApplyConditions()
{
    IObject::ApplyConditions();
    FinishDeferral();
}

bool CSceneObject::ResourcesAvailable() const
{
    // True does not imply that a clone exists: while deferred, a loaded resource has only a
    // remembered rebuild.
    return m_Resource && m_Resource->IsLoaded();
}

void CSceneObject::RequestResources()
{
    if (m_Resource)
        m_Resource->Request(true, false);
}

void CSceneObject::ReleaseResources()
{
    if (m_Resource)
        m_Resource->Release(true, false);
}

IObject* CSceneObject::Clone() const
{
    auto* copy = new CSceneObject(GetContext());
    copy->CopyBaseFrom(*this);
    copy->SetName(GetName());
    // The copy is still deferred here, so following the asset only records a rebuild;
    // FinishDeferral then clones the layout once.
    copy->Refresh();
    copy->FinishDeferral();
    return copy;
}

void CSceneObject::Update(float frameTime)
{
    if (m_Layout)
        m_Layout->Update(frameTime);
}

void CSceneObject::Refresh()
{
    IObject::Refresh();
    // Must precede the use of m_Layout, because following a new asset can delete and replace the
    // clone.
    FollowAsset();
    if (m_Layout)
        m_Layout->GetRoot()->Refresh();
}

void CSceneObject::Invalidate()
{
    if (m_Layout)
        m_Layout->GetRoot()->Invalidate();
}

void CSceneObject::UpdateBounds()
{
    // Without a clone the base result stands; otherwise SetBounds below replaces it.
    IObject::UpdateBounds();
    if (!m_Layout)
        return;
    CContainerObject* root = m_Layout->GetRoot();
    root->UpdateBounds();
    SetBounds(root->GetBoundsSize(), root->GetBoundsOffset());
}

size_t CSceneObject::GetMemorySize() const
{
    return (m_Layout ? m_Layout->GetMemorySize() : 0) + IObject::GetMemorySize();
}
}

// Mask object: the followed mask.
#include "Framework/Layout/ovMaskObject.h"

#include "Framework/Layout/ovPropertyCollection.h"

namespace Orvane::Layout
{
CMaskObject::CMaskObject(CAppContext* context)
    : IObject(TypeMask, context), m_PropAsset(new CGenericProperty<CResourceBase*>(kAssetProperty)),
      m_Asset(*this, "mask")
{
    // The collection finds the property by name; the member keeps the same pointer so that Refresh
    // can read the value directly.
    GetProperties()->Add(m_PropAsset);
}

CMaskObject::~CMaskObject() = default;

void CMaskObject::OnUnloadFinished(CResourceBase* resource)
{
    m_Asset.OnUnloadFinished(resource);
    IObject::OnUnloadFinished(resource);
}

bool CMaskObject::ResourcesAvailable() const
{
    return m_Asset.IsLoaded();
}

void CMaskObject::RequestResources()
{
    m_Asset.Request();
}

void CMaskObject::ReleaseResources()
{
    m_Asset.Release();
}

IObject* CMaskObject::Clone() const
{
    auto* copy = new CMaskObject(GetContext());
    copy->CopyBaseFrom(*this);
    copy->SetName(GetName());
    // Comes last: the copy starts with an unbound m_Asset, and it is Refresh that makes it follow
    // the resource named by the copy's own Asset value.
    copy->Refresh();
    return copy;
}

void CMaskObject::Update(float) {}

void CMaskObject::Refresh()
{
    IObject::Refresh();
    // The binding changes here only, so a new Asset value has no effect on the mask until the next
    // Refresh.
    m_Asset.Follow(m_PropAsset->GetEffectiveValue());
}

CTextureMask* CMaskObject::GetMask() const
{
    const CResourceMask* resource = m_Asset.Get();
    return resource ? resource->GetMask() : nullptr;
}
}

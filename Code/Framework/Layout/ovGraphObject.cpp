// Graph object: the followed graph and the bounds of its nodes.
#include "Framework/Layout/ovGraphObject.h"

#include "Framework/Layout/ovPropertyCollection.h"

#include <algorithm>

namespace Orvane::Layout
{
// Follows the graph resource named by the asset property and boxes the graph's positioned nodes as
// the object's bounds. Refresh is where the binding takes up a new property value; load and unload
// notices then tell when the nodes appear or go, and the bounds are sized again each time.
CGraphObject::CGraphObject(CAppContext* context)
    : IObject(TypeGraph, context), m_PropAsset(new CGenericProperty<CResourceBase*>(kAssetProperty)),
      m_Asset(*this, "graph")
{
    GetProperties()->Add(m_PropAsset);
}

CGraphObject::~CGraphObject() = default;

void CGraphObject::OnLoadFinished(CResourceBase* resource)
{
    IObject::OnLoadFinished(resource);
    if (m_Asset.Is(resource))
        UpdateBounds();
}

void CGraphObject::OnUnloadFinished(CResourceBase* resource)
{
    // Asked before the binding hears of the unload: it may forget the resource there, and the
    // bounds would then keep the box of a graph that is gone.
    const bool followed = m_Asset.Is(resource);
    m_Asset.OnUnloadFinished(resource);
    IObject::OnUnloadFinished(resource);
    if (followed)
        UpdateBounds();
}

bool CGraphObject::ResourcesAvailable() const
{
    return m_Asset.IsLoaded();
}

void CGraphObject::RequestResources()
{
    m_Asset.Request();
}

void CGraphObject::ReleaseResources()
{
    m_Asset.Release();
}

IObject* CGraphObject::Clone() const
{
    auto* copy = new CGraphObject(GetContext());
    copy->CopyBaseFrom(*this);
    copy->SetName(GetName());
    // The copied asset value reaches the copy's binding only through Refresh, so this comes after
    // the properties are copied.
    copy->Refresh();
    return copy;
}

void CGraphObject::Update(float) {}

void CGraphObject::Refresh()
{
    IObject::Refresh();
    // The base refresh sized the bounds before the binding could change.
    if (m_Asset.Follow(m_PropAsset->GetEffectiveValue()))
        UpdateBounds();
}

const CGraph* CGraphObject::GetGraph() const
{
    const CResourceGraph* resource = m_Asset.Get();
    return resource ? resource->GetGraph() : nullptr;
}

// Starts from the base bounds, which stay when there is no graph or no node has a position. With a
// unit factor of 1, nodes at (0, 0) and (1, 0.5) give corners (-0.02, -0.02) and (1.02, 0.52), so
// a size of (1.04, 0.54) and an offset of (0.5, 0.25).
void CGraphObject::UpdateBounds()
{
    IObject::UpdateBounds();
    const CGraph* graph = GetGraph();
    if (!graph)
        return;
    const float unit = GetUnitFactor();
    const float margin = kNodeMargin * unit;
    bool any = false;
    Vector2 low{0.0f, 0.0f};
    Vector2 high{0.0f, 0.0f};
    for (size_t i = 0; i < graph->GetNodeCount(); ++i) {
        Vector2 position{};
        if (!graph->GetNode(i).GetPosition(position))
            continue;
        const float x = unit * position.x;
        const float y = unit * position.y;
        // The first positioned node sets both corners outright; growing from the zero corners
        // would pull the origin into the box.
        if (!any) {
            low = Vector2{x - margin, y - margin};
            high = Vector2{x + margin, y + margin};
            any = true;
            continue;
        }
        low = Vector2{std::min(low.x, x - margin), std::min(low.y, y - margin)};
        high = Vector2{std::max(high.x, x + margin), std::max(high.y, y + margin)};
    }
    if (any)
        SetBounds(Vector2{high.x - low.x, high.y - low.y},
                  Vector2{(high.x + low.x) * 0.5f, (high.y + low.y) * 0.5f});
}
}

// The graph object (type 5): binds a navigation graph resource into a layout for the code that walks
// it, and sizes its bounds to the graph's positioned nodes. It draws nothing. Scripts see it as
// "LuaExposed.Orvane::Layout::CGraphObject", with GetBaseObject only. Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovAssetBinding.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/Graph/ovResourceGraph.h"

namespace Orvane
{
struct LuaClassDef;
}

namespace Orvane::Layout
{
class CGraphObject : public IObject, public LuaExposed<CGraphObject>
{
public:
    static constexpr const char* kAssetProperty = "Asset";
    // Half the side of the box each node adds to the bounds, in units of the unit factor.
    static constexpr float kNodeMargin = 0.02f;

    explicit CGraphObject(CAppContext* context);
    // Stops listening to the resource.
    ~CGraphObject() override;

    // The bounds follow the graph as it loads and unloads; a followed resource that unloads because
    // it is being deleted is forgotten.
    void OnLoadFinished(CResourceBase* resource) override;
    void OnUnloadFinished(CResourceBase* resource) override;
    // Whether the followed resource is loaded; false without one.
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    IObject* Clone() const override;
    void Update(float frameTime) override;
    // Base refresh, then follows Asset; a new graph sizes the bounds again.
    void Refresh() override;
    // The base bounds, or the box around the graph's positioned nodes.
    void UpdateBounds() override;

    // Null without a followed graph resource.
    CResourceGraph* GetResource() const { return m_Asset.Get(); }
    // Null without a loaded graph.
    const CGraph* GetGraph() const;

    static const LuaClassDef& GetLuaClassDef();

private:
    CGenericProperty<CResourceBase*>* m_PropAsset;
    TAssetBinding<CResourceGraph> m_Asset;
};
}

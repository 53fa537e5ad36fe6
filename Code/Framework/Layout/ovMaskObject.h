// The mask object (type 8): binds a hit-test mask resource into a layout for the code that asks it
// about points (the UI's hit test places the mask at the object). It draws nothing. Scripts see it as
// "LuaExposed.Orvane::Layout::CMaskObject", with GetBaseObject only. Main thread.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Layout/ovAssetBinding.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Resources/Mask/ovResourceMask.h"

namespace Orvane
{
struct LuaClassDef;
}

namespace Orvane::Layout
{
class CMaskObject : public IObject, public LuaExposed<CMaskObject>
{
public:
    static constexpr const char* kAssetProperty = "Asset";

    explicit CMaskObject(CAppContext* context);
    // Stops listening to the resource.
    ~CMaskObject() override;

    // A followed resource that unloads because it is being deleted is forgotten.
    void OnUnloadFinished(CResourceBase* resource) override;
    // Whether the followed resource is loaded; false without one.
    bool ResourcesAvailable() const override;
    void RequestResources() override;
    void ReleaseResources() override;
    IObject* Clone() const override;
    void Update(float frameTime) override;
    // Base refresh, then follows Asset.
    void Refresh() override;

    // Null without a followed mask resource.
    CResourceMask* GetMaskResource() const { return m_Asset.Get(); }
    // Null without a loaded mask.
    CTextureMask* GetMask() const;

    static const LuaClassDef& GetLuaClassDef();

private:
    CGenericProperty<CResourceBase*>* m_PropAsset;
    TAssetBinding<CResourceMask> m_Asset;
};
}

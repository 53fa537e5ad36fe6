// The carousel slides of offers. An OfferSlider shows one server offer or one in-app product: its
// offer's script (Offers[offer id] in the script state) fills it through the layout helpers below, it
// loads the offer's resource group "Offer_<id>" with only the current language's CJK font, shows the
// background of the offer's skin and runs the two-step purchase: the game service approves the offer
// purchase, and on the next frame the store purchase starts. The Lua method table is in the offers'
// script interface. OfferSliderLoading is the placeholder the shop shows while a deep-linked offer has
// not arrived. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Src/UI/Controllers/sh_SliderObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{
class CResourceBase;
}

namespace Orvane::Layout
{
class IObject;
}

namespace Skyhaul
{
class OfferSlider : public SliderObject, public Orvane::LuaExposed<OfferSlider>
{
public:
    enum PurchaseState
    {
        PurchaseIdle = 0,
        PurchaseWaiting = 1,
        PurchaseApproved = 2,
        PurchaseRefused = 3,
    };

    static constexpr const char* kGroupPrefix = "Offer_";
    static constexpr const char* kDefaultHeader = "default";

    OfferSlider();
    ~OfferSlider() override;

    // A slide keeps its look when its unit resets its controls.
    void Reset() override {}
    // The script's Update(dt), the children, then the purchase state: an approval starts the store
    // purchase here, so on the frame after the reply.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "OfferSlider-"; }
    // After the item's own handling: "Header" objects by value (the later wins), objects by UI_ObjectID
    // (the first wins), text objects prepared for substitution, and the direct children of scene
    // objects with an id registered the same way and shown unless "UI_ControlIgnoreAlwaysOn".
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // The item's reset, the script's Appeared, and its Update kept for the frames.
    virtual void OnAppeared();
    // The "Submit" action: the script's Activated.
    virtual void OnActivated();

    // Both report the slide as shown to the game service, with the sku; nothing while the sku is empty.
    void AssignOffer(int32_t offerId);
    void AssignInAppProduct(const char* sku);
    int32_t GetOfferId() const { return m_OfferId; }
    const std::string& GetSku() const { return m_Sku; }
    int GetPurchaseState() const { return m_PurchaseState; }
    // The script's Appeared.
    void RefreshData();
    // Offers[offer id][name]() in protected mode; skipped when the table, entry or function is missing.
    void CallOfferScript(const char* name);

    // The price text of the server manager's product with the sku as store id; null when none.
    const char* GetInAppPrice() const;
    // "purchase-offer" for the product's numeric key; the state waits for the reply. Nothing without a
    // product for the sku.
    void InitiateBuyInApp();
    // The "IAP" event and "offer_clicked" with the sku's underscores removed, then the store purchase
    // of the sku as it is. Nothing without a product for the sku.
    void BuyInAppimmediately();

    // Resources of the group "Offer_<id>", the skin's backgrounds, and the CJK font of the current
    // language only; loaded now. Loading twice without unloading is a programming error.
    void LoadSkin();
    void UnloadSkin();
    bool IsSkinLoaded() const { return m_SkinLoaded; }

    // Null when no object has the id. The layout variants look among the direct children of a scene
    // object with a sub-layout.
    Orvane::Layout::IObject* GetLayoutObject(const char* id) const;
    Orvane::Layout::IObject* GetLayoutLayoutObject(const char* id, const char* childId) const;
    static Orvane::Layout::IObject* GetSpecificLayoutObject(Orvane::Layout::IObject* sceneObject,
                                                            const char* childId);
    void ToggleLayoutObjects(const char* id, bool visible);
    // Visible as asked, and Idle when enabled or Disabled otherwise, without animation.
    void ToggleControl(const char* name, bool enabled, bool visible);

    void UpdateTextForObject(const char* id, const char* text);
    void UpdateTextForLayoutObject(const char* id, const char* childId, const char* text);
    static void UpdateTextForSpecifiedObject(Orvane::Layout::IObject* textObject, const char* text);
    void UpdateNumberForObject(const char* id, int value);
    void UpdateNumberForLayoutObject(const char* id, const char* childId, int value);
    // Days, hours and minutes into the text's phrase; 2 to 59 seconds show as one minute.
    void UpdateTimeStringForObject(const char* id, double seconds);
    static void UpdateTimeStringForSetObject(Orvane::Layout::IObject* textObject, double seconds);

    // A Spine object's own animation from the start; the named ones go on track 1 when the skeleton
    // has them.
    void PlayAnimationForObject(const char* id);
    void PlayAnimationForLayoutObject(const char* id, const char* childId);
    static void PlayAnimationFromObject(Orvane::Layout::IObject* spineObject, const char* name, bool loop);
    void PlaySpecificAnimationForObject(const char* id, const char* name, bool loop);

    // Shows the header of that name, else the "default" one, and hides the others.
    void SetHeader(const char* name);
    void SetSkin(const char*) {}
    void SetIsControlHoldButton(const char* name, bool hold);
    void SetHoldButtonText(const char* name, Orvane::Layout::IObject* textObject);

    static const Orvane::LuaClassDef& GetLuaClassDef();

protected:
    SliderObject* CreateEmpty() const override { return new OfferSlider; }

private:
    void OnSubmit(Orvane::UI::ActionParameters*);
    void RegisterOwn(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                     Orvane::UI::Registry* registry);
    void ReportShown();
    void AdvancePurchase();
    void ExcludeFont(const char* fontName);
    void IncludeFont(const char* fontName);
    void RequestBackgrounds(bool request);

    const std::vector<Orvane::CResourceBase*>* m_SkinGroup = nullptr;
    std::vector<Orvane::CResourceBase*> m_ExcludedFonts;
    std::map<std::string, Orvane::Layout::IObject*> m_Headers;
    bool m_SkinLoaded = false;
    int m_PurchaseState = PurchaseIdle;
    int32_t m_OfferId = 0;
    std::string m_Sku;
    std::string m_SkinName;
    std::map<std::string, Orvane::Layout::IObject*> m_Objects;
    Orvane::LuaObject m_UpdateFunction;
    // The "purchase-offer" reply holds a weak copy, so a slide destroyed meanwhile is never touched.
    std::shared_ptr<OfferSlider*> m_Life;
};

class OfferSliderLoading : public SliderObject
{
public:
    OfferSliderLoading() = default;

    void Reset() override {}
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "OfferSliderLoading-"; }

    void SetOfferId(int32_t offerId)
    {
        m_OfferId = offerId;
        m_Done = false;
    }
    int32_t GetOfferId() const { return m_OfferId; }
    void SetDone(bool done) { m_Done = done; }
    bool IsDone() const { return m_Done; }

protected:
    SliderObject* CreateEmpty() const override { return new OfferSliderLoading; }

private:
    int32_t m_OfferId = 0;
    bool m_Done = true;
};
}

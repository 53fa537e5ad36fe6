// The button that sells one fuel package: a package of the fuel exchange paid with coins and gems
// ("XmlFile:Config.FuelExchange.FuelExchange"), or, once given a shop product, that store product. It
// shows the prices ("CoinIcon" with "PriceCoins", "GemIcon" with "PriceGems", or the store's "Price"),
// the fuel ("FuelCount") and the package's picture ("FuelIcon" objects numbered by
// "AdditionalIntProperty"), glosses now and then ("GlossAnim") and bounces when pressed: a private copy
// of its "PressAnimation" skeleton drives the host's scale and angle through the slot "BG". The layout
// must give "GlossAnim", "PressAnimation" and "PressSound"; a missing one is logged when the layout is
// attached. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SmartButton.h"

#include <map>
#include <memory>

namespace Orvane::Layout
{
class CSpineAnimObject;
class CTextObject;
}

namespace Orvane::UI
{
class ActionParameters;
}

namespace Skyhaul
{
struct ShopProduct;

class FuelButton : public SmartButton
{
public:
    // The layouts' "UI_Control" of the class.
    static constexpr const char* kClassName = "FuelButton";
    // The range of the gloss's pause in seconds; the first one is shorter.
    static constexpr float kFirstGlossDelay = 7.0f;
    static constexpr float kGlossDelayMin = 3.0f;
    static constexpr float kGlossDelaySpread = 4.0f;
    // How long the HUD holds its counters after a purchase.
    static constexpr float kCurrencyCounterHold = 0.3f;
    static constexpr float kFuelCounterHold = 0.7f;

    // Draws the first gloss pause from the C library's generator.
    FuelButton();
    // Deletes the press animation's copy.
    ~FuelButton() override;

    // The smart button's reset, then only the parts without "UI_ObjectID" are shown (its notification
    // rule kept), then Refresh.
    void Reset() override;
    // Nothing while disabled. The hold, the gloss when its pause has run out, the press animation and,
    // while it plays, the host's bounce.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "FuelButton-"; }
    // The smart button's, then the parts above by "UI_ObjectID"; the texts are prepared for values.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // Makes OnClick the action (a new action when there is none) and logs the missing parts.
    void OnLayoutAttached() override;

    void SetPackageId(int packageId) { m_PackageId = packageId; }
    int GetPackageId() const { return m_PackageId; }
    // Not owned: the server manager's product list keeps it. Null sells the package again.
    void SetProduct(const ShopProduct* product) { m_Product = product; }
    const ShopProduct* GetProduct() const { return m_Product; }
    // The package's fuel; 0 for a package the exchange does not have.
    int GetPackageFuel() const;
    // The action's DeactivateParent and Fade (a new action when there is none).
    void SetActionFlags(bool deactivateParent, bool fade);

    // Shows the product's or the package's prices and fuel, the gloss and the package's picture;
    // nothing changes for a package the exchange does not have.
    void Refresh();
    // Pays the package with coins and gems and adds its fuel. -1 when it went through or there is no
    // such package; otherwise nothing is spent, what is missing is kept in the player data, and the
    // popup to show is returned: DialogManager::kPopupNotEnoughGemsForFuel for too few gems (asked
    // first), kPopupCoinsNotEnough for too few coins.
    int BuyPackage();
    // The action: ignored while the press animation plays or without one. Starts the product's store
    // purchase, or buys the package (showing its popup) and offers the notification permission; then
    // the bounce and the sound, and the top unit hidden when the parameters deactivate the parent.
    void OnClick(Orvane::UI::ActionParameters* parameters);

    // Seconds to the next gloss.
    float GetGlossTimer() const { return m_GlossTimer; }
    // Null without a Spine "PressAnimation".
    Orvane::Layout::CSpineAnimObject* GetPressAnimation() const { return m_PressAnimation.get(); }

private:
    void FollowPressSlot();

    Orvane::UI::ObjectList m_PlainParts;
    std::map<int, Orvane::Layout::IObject*> m_FuelIcons;
    Orvane::Layout::IObject* m_CoinIcon = nullptr;
    Orvane::Layout::IObject* m_GemIcon = nullptr;
    Orvane::Layout::CTextObject* m_PriceCoinsText = nullptr;
    Orvane::Layout::CTextObject* m_PriceGemsText = nullptr;
    Orvane::Layout::CTextObject* m_PriceText = nullptr;
    Orvane::Layout::CTextObject* m_FuelCountText = nullptr;
    Orvane::Layout::CSpineAnimObject* m_GlossAnim = nullptr;
    std::unique_ptr<Orvane::Layout::CSpineAnimObject> m_PressAnimation;
    int m_PackageId = -1;
    float m_GlossTimer = 0.0f;
    const ShopProduct* m_Product = nullptr;
};
}

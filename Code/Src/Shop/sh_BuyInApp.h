// The button that sells one in-app pack of coins or gems, in the shop's coin and gem tabs and in the
// popups that offer a pack for what the player lacks. It shows the pack's amount in the text of its
// currency ("CoinText" or "GemText"), the store's price ("PriceText") and the pack picture of its
// currency and number ("CoinIcon" or "GemIcon" objects numbered by "AdditionalIntProperty" 1 to 6).
// Its press does not buy yet: the store purchase comes with the rest of the shop. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SmartButton.h"

#include <map>
#include <string>
#include <utility>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
struct ShopProduct;

class BuyInApp : public SmartButton
{
public:
    enum CurrencyKind
    {
        KindCoins = 0,
        KindGems = 1,
    };
    static constexpr int kFirstPicture = 1;
    static constexpr int kLastPicture = 6;

    BuyInApp();
    ~BuyInApp() override;

    // The smart button's reset, then only the parts of the assigned pack are shown.
    void Reset() override;
    // The smart button's, then only the parts of the assigned pack are shown.
    void SetVisible(bool visible);
    const char* GetNamePrefix() const override { return "BuyInAppButton-"; }
    // The smart button's parts, then the amount texts, the price text and the pack pictures by
    // "UI_ObjectID"; a picture without a number from 1 on is not one.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Sells the product: its amount of the kind (0 coins, 1 gems; another kind is fatal), its price
    // text and store id. The button's action, made when it has none, takes the two flags: the popups
    // close on a purchase through them. The picture stays until SetPictureIndex.
    void SetProduct(int kind, const ShopProduct& product, bool deactivateParent = false, bool fade = false);
    // Shows the kind's picture of that number (1 smallest pack to 6 largest); none when the layout has
    // no such picture.
    void SetPictureIndex(int index);
    // Writes the amount again, with the current language's group separator.
    void Refresh();

    bool HasProduct() const { return m_HasProduct; }
    int GetKind() const { return m_Kind; }
    int GetAmount() const { return m_Amount; }
    int GetPictureIndex() const { return m_PictureIndex; }
    const std::string& GetStoreId() const { return m_StoreId; }

private:
    // Each part visible as the button is and exactly when it belongs to the assigned pack.
    void ShowParts();

    Orvane::Layout::CTextObject* m_AmountTexts[2] = {nullptr, nullptr};
    Orvane::Layout::CTextObject* m_PriceText = nullptr;
    // By (kind, number).
    std::map<std::pair<int, int>, Orvane::Layout::IObject*> m_Pictures;
    bool m_HasProduct = false;
    int m_Kind = KindCoins;
    int m_Amount = 0;
    int m_PictureIndex = 0;
    std::string m_StoreId;
};
}

// The button that sells one in-app pack of coins, gems or both for real money, in the shop's coin and
// gem tabs and in the popups that offer a pack for what the player lacks. It shows the pack's amounts,
// the store's price, the pack picture of its currency and number ("CoinIcon" or "GemIcon" objects
// numbered by "AdditionalIntProperty" 1 to 6, "CoinNGemIcon" for a pack of both), its stickers and a
// gloss now and then. Its press starts the store purchase. A disabled button neither glosses nor
// follows its press. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SmartButton.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Layout
{
class CSoundObject;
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
struct ShopPromotion;

class BuyInApp : public SmartButton
{
public:
    enum CurrencyKind
    {
        KindCoins = 0,
        KindGems = 1,
    };
    // The amount texts and extra parts of a pack of both: coins first, then gems.
    enum PackPart
    {
        PartCoinsOfBoth = 2,
        PartGemsOfBoth = 3,
    };
    static constexpr int kBothPicture = 0;
    static constexpr int kFirstPicture = 1;
    static constexpr int kLastPicture = 6;
    static constexpr int kVideoSticker = 2;
    // The gloss plays first within the first range, then within the second, in seconds.
    static constexpr float kFirstGlossMax = 7.0f;
    static constexpr float kGlossMin = 3.0f;
    static constexpr float kGlossMax = 7.0f;

    BuyInApp();
    ~BuyInApp() override;

    // The button's own parts shown and the pack's picture, amounts, price or free text, promotion and
    // video sticker.
    void Reset() override;
    // The smart button's, then, when shown, the pack's parts as Reset shows them.
    void SetVisible(bool visible);
    // While enabled: the smart button's, the gloss countdown and the press animation.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "BuyInAppButton-"; }
    // The smart button's parts, then the pack's parts by "UI_ObjectID" (numbered ones by
    // "AdditionalIntProperty"); objects without an id are always on.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Sells the product as kind (0 coins, 1 gems; another kind is fatal): a pack of both currencies
    // gets picture 0, a single pack the picture of its key's last two digits. The button's action,
    // made when it has none, takes the two flags: the popups close on a purchase through them.
    void SetProduct(int kind, const ShopProduct& product, bool deactivateParent = false, bool fade = false);
    // Overrides the picture number (the tabs count down from 6).
    void SetPictureIndex(int index);
    // Writes the amounts again, with the current language's group separator.
    void Refresh();
    // The extra amounts of a promotion, then the video sticker as Reset shows it.
    void ShowPromotion(const ShopPromotion& promotion);
    // The press animation's "BG" slot scale and negated rotation on the button's object.
    void FollowPressAnimation();
    // The store purchase of the sku, reported first; the press sound and animation; the top unit
    // hidden when the parameters deactivate the parent.
    void OnClick(Orvane::UI::ActionParameters* parameters);

    bool HasProduct() const { return m_HasProduct; }
    int GetKind() const { return m_Kind; }
    int GetAmount() const { return m_Amount; }
    int GetCoinsAmount() const { return m_CoinsAmount; }
    int GetGemsAmount() const { return m_GemsAmount; }
    int GetPictureIndex() const { return m_PictureIndex; }
    const std::string& GetStoreId() const { return m_StoreId; }
    bool IsMostPopular() const { return m_MostPopular; }
    bool HasVideoSticker() const { return m_VideoSticker; }
    float GetGlossTimeLeft() const { return m_GlossTimer; }
    const Orvane::Layout::CSpineAnimObject* GetPressAnimation() const { return m_PressAnim.get(); }
    // Bound stickers by number.
    const std::map<int, Orvane::Layout::IObject*>& GetStickers() const { return m_Stickers; }

private:
    void ShowPack();
    void ShowVideoSticker();

    Orvane::UI::ObjectList m_AlwaysOnParts;
    std::map<int, Orvane::Layout::CTextObject*> m_AmountTexts;
    std::map<int, std::map<int, Orvane::Layout::IObject*>> m_Icons;
    std::map<int, std::map<int, Orvane::Layout::CSpineAnimObject*>> m_IconAnims;
    std::map<int, Orvane::Layout::IObject*> m_Stickers;
    std::map<int, Orvane::Layout::IObject*> m_ExtraIcons;
    Orvane::UI::ObjectList m_MostPopularParts;
    std::map<int, Orvane::Layout::CTextObject*> m_ExtraTexts;
    std::map<int, Orvane::Layout::CSoundObject*> m_Sounds;
    Orvane::Layout::IObject* m_FreeText = nullptr;
    Orvane::Layout::CTextObject* m_PriceText = nullptr;
    Orvane::Layout::CSpineAnimObject* m_GlossAnim = nullptr;
    std::unique_ptr<Orvane::Layout::CSpineAnimObject> m_PressAnim;
    std::string m_StoreId;
    int m_Kind = KindCoins;
    int m_PictureIndex = 0;
    bool m_HasProduct = false;
    bool m_Free = false;
    bool m_MostPopular = false;
    bool m_VideoSticker = false;
    float m_GlossTimer = 0.0f;
    int m_CoinsAmount = 0;
    int m_GemsAmount = 0;
    int m_Amount = 0;
};
}

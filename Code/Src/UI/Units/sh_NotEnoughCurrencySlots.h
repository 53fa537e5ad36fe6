// What the three not-enough-currency popups share: the layout's position markers, the candidate
// buttons filed by slot with the shop slot selector, the triggers that decide which candidates may
// show, the placing of the chosen ones on the markers by their count, and the two actions (watch a
// video, exchange smiles). Each popup holds one and gives it its own trigger table. Controls and
// layout objects are not owned. Main thread only.
#pragma once

#include "Src/Shop/sh_ShopSlotSelector.h"

#include "Framework/UI/ovUI_Action.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{
namespace Layout
{
class CTextObject;
class IObject;
}
namespace UI
{
class Control;
}
}

namespace Skyhaul
{
class BaseUnit;
struct ShopProduct;

class NotEnoughCurrencySlots
{
public:
    using Trigger = ShopSlotSelector::Trigger;

    static constexpr int kCategoryCoins = 1;
    static constexpr int kCategoryGems = 2;
    static constexpr const char* kPosDummyValue = "PosDummy";
    static constexpr const char* kBuyInAppPrefix = "BuyInAppButton";
    static constexpr const char* kClosePrefix = "CloseButton";
    static constexpr const char* kRewardTextId = "CoinsReward";
    static constexpr const char* kVideoOfferType = "offer_video_coins";

    enum class PriceTagKind
    {
        X1,
        X2,
    };
    enum class SaleKind
    {
        Coins,
        Gems,
        Either,
    };

    // rewardText is the popup class's reward text pointer (null for none), filled from the text
    // "CoinsReward" of the sub-layout child rewardHostId.
    NotEnoughCurrencySlots(BaseUnit& unit, Orvane::Layout::CTextObject** rewardText,
                           const char* rewardHostId);
    ~NotEnoughCurrencySlots();
    NotEnoughCurrencySlots(const NotEnoughCurrencySlots&) = delete;
    NotEnoughCurrencySlots& operator=(const NotEnoughCurrencySlots&) = delete;

    // The steps before the triggers: the store's prices into the shop products, a new selector, the
    // markers, every control filed (and hidden), and the purchase and close buttons found.
    void PrepareLayout();
    void CollectPositionDummies();
    void RegisterSlotControls();
    void SetTrigger(const char* controlId, const Trigger& trigger);
    // The control's action (made when it has none) calls the callable; nothing for an absent id.
    void SetControlAction(const char* controlId, const Orvane::UI::Action::Callable& callable);
    // The steps after the triggers: each slot's pick, placed on the markers of their count, then the
    // close button.
    void ShowSelection();
    void SelectSlotControls();
    void PlaceSelectedControls();
    void HideSelectedControls();
    // Every control of the unit, shown or not.
    void UpdateControls(float dt);
    void Release();

    const std::vector<Orvane::UI::Control*>& GetShownControls() const { return m_ShownControls; }
    const std::map<int, Orvane::Layout::IObject*>& GetPositionDummies() const { return m_PositionDummies; }
    Orvane::UI::Control* GetCloseButton() const { return m_CloseButton; }

    // Trigger kinds. Categories are 1 coin packs, 2 gem packs; the shortfall is the player's missing
    // coins or gems by the category.
    static Trigger Always();
    static Trigger Never();
    static Trigger TierPack(int category, PriceTagKind tag);
    // With purchaseButtonsOnly the product goes only to a candidate of "UI_Control" "BuyInAppButton";
    // answer is what the trigger says whatever it found.
    static Trigger CoveringPack(int category, bool second, bool purchaseButtonsOnly, bool answer);
    static Trigger ShopSale(SaleKind kind);
    static Trigger AchievementClaim(bool gems);
    static Trigger TaskClaim(bool gems);
    // Writes the reward into the reward text when there is one.
    Trigger Video() const;
    static Trigger SmilesExchange();

    // The tier of the player's X1 or X2 price tag ({4.99, 5} without configs or player data).
    static int PriceTagTier(PriceTagKind tag);
    // Shows and enables the picks, each moved to the position marker its count's row gives it (where
    // the row and the marker exist).
    static void PlaceControls(const std::vector<Orvane::UI::Control*>& controls,
                              const std::map<int, std::vector<int>>& positionsByCount,
                              const std::map<int, Orvane::Layout::IObject*>& dummies);
    // A "PosDummy" marker goes into the markers under its "AdditionalIntProperty"; any other object
    // is left out.
    static void AddPositionDummy(Orvane::Layout::IObject* object,
                                 std::map<int, Orvane::Layout::IObject*>& dummies);
    // Hides and disables the picks, then forgets them.
    static void HideControls(std::vector<Orvane::UI::Control*>& controls);
    // The product on the candidate when it is a purchase button (and, with purchaseButtonsOnly, one
    // marked so in its layout); false when it was not set.
    static bool AssignProduct(Orvane::UI::Control* control, int category, const ShopProduct& product,
                              bool purchaseButtonsOnly);
    // The popups' actions.
    static void WatchAd();
    static void ClaimSmiles();

private:
    // Forgets the last layout's objects and controls; the selector goes too.
    void Forget();

    BaseUnit& m_Unit;
    Orvane::Layout::CTextObject** m_RewardText;
    std::string m_RewardHostId;
    std::map<int, Orvane::Layout::IObject*> m_PositionDummies;
    std::vector<Orvane::UI::Control*> m_ShownControls;
    std::unique_ptr<ShopSlotSelector> m_SlotSelector;
    // Shown count -> the positions they take; its size is the number of slots examined.
    const std::map<int, std::vector<int>> m_PositionsByCount;
    Orvane::UI::Control* m_CloseButton = nullptr;
    std::vector<Orvane::UI::Control*> m_BuyInAppButtons;
};
}

// The popup shown when a level cannot start for lack of fuel: of the many offers its layout holds
// (store fuel packages, fuel for gems, a video, a claimable reward, the shop, its sale, the account
// link, waiting) it shows at most three, one per slot, chosen by the player's paying status, the slot
// priorities of the layout and a rule per button, on the position markers of their count. The picks
// are made when the layout is built, so each showing reads the player's state anew. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <map>
#include <memory>
#include <vector>

namespace Orvane::Layout
{
class IObject;
}

namespace Skyhaul
{
class FuelButton;
class ShopSlotSelector;
struct ShopProduct;

class PopupNotEnoughFuel : public BaseUnit
{
public:
    // Product numbers above this one are the fuel-only store packages.
    static constexpr int kLastNonFuelProduct = 599;
    // The package a store-package button stands for.
    static constexpr int kStorePackageId = 3;
    static constexpr const char* kVideoOfferType = "offer_video_fuel";

    PopupNotEnoughFuel();
    ~PopupNotEnoughFuel() override;

    void OnLayoutCreated() override;
    // The picks and the close button hidden; they come back only with a new layout.
    void Deactivate(bool fade) override;
    // Every control, shown or not.
    bool Update(float dt) override;
    void ReleaseResources(bool flush, bool destroyLayout) override;

    void SetButtonsTriggers();
    void BuildFuelProductList();
    // The cheapest fuel-only product of at least that price tier, the closing flags and package 3;
    // without such a product the button keeps the one it had.
    static void AssignFuelProduct(FuelButton* button, int priceTier);
    void CollectPositionDummies();
    void AddSlotCandidates();
    void SelectSlotControls();
    void PlaceSelectedControls();
    void HideSelectedControls();
    void OnWatchFuelVideo(Orvane::UI::ActionParameters* parameters);

    const std::map<int, Orvane::Layout::IObject*>& GetPositionDummies() const { return m_PositionDummies; }
    const std::vector<Orvane::UI::Control*>& GetSelectedControls() const { return m_SelectedControls; }
    Orvane::UI::Control* GetCloseButton() const { return m_CloseButton; }
    static const std::vector<const ShopProduct*>& GetFuelProducts() { return s_FuelProducts; }

private:
    // Pick count -> the markers the picks go to, in slot order; its size is the number of slots.
    const std::map<int, std::vector<int>> m_SlotArrangement;
    std::map<int, Orvane::Layout::IObject*> m_PositionDummies;
    std::unique_ptr<ShopSlotSelector> m_SlotSelector;
    std::vector<Orvane::UI::Control*> m_SelectedControls;
    Orvane::UI::Control* m_CloseButton = nullptr;
    // Not owned: the server manager's products.
    static std::vector<const ShopProduct*> s_FuelProducts;
};
}

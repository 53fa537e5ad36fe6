// The not-enough-fuel popup: its slots, the rule of each offer and the store packages it sells.
#include "Src/UI/Units/sh_PopupNotEnoughFuel.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Platform/AppDelegate.h"
#include "Plinth/Log.h"
#include "Src/Achievements/sh_AchievementsUnit.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Map/sh_FuelButton.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_MyUserDelegates.h"
#include "Src/Quests/sh_DailyRewardUnit.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/Shop/sh_ShopSlotSelector.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_NotEnoughCurrencySlots.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::IObject;
using Orvane::UI::Control;
using Trigger = ShopSlotSelector::Trigger;
using PriceTagKind = NotEnoughCurrencySlots::PriceTagKind;

// The maker's own account provider, and the location whose levels earn the account-link reward.
constexpr int32_t kFuelPopupAccountProvider = 8;
constexpr int32_t kFuelPopupLinkLocation = 1;
// Highest marker number named in the slot arrangement (1 to 5); it only bounds the check that logs
// absent markers.
constexpr int kFuelPopupMarkerCount = 5;

// A unit of another class under the name counts as not loaded: its class has not landed yet.
template <typename T> T* FuelPopupFindUnit(const char* name)
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    return dialogs ? dynamic_cast<T*>(dialogs->FindUnit(name)) : nullptr;
}

// Missing game data counts as zero gems, so the rules that ask for an empty gem balance pass in
// that case.
int32_t FuelPopupGems()
{
    const GameData* data = GameData::GetInstance();
    return data ? data->GetGems() : 0;
}

// A candidate that is no fuel button is a layout fault: it is logged and never shown.
FuelButton* FuelPopupButton(Control* control)
{
    auto* button = dynamic_cast<FuelButton*>(control);
    if (!button)
        Plinth::Log("PopupNotEnoughFuel: %s is no fuel button, it is not shown\n",
                    control && control->GetName() ? control->GetName() : "(null)");
    return button;
}

// A package the exchange does not have gives no fuel, so it covers nothing.
bool FuelPopupCoversMissing(const FuelButton& button)
{
    // The package must cover the whole shortfall: with 30 fuel missing, a package of 30 passes and
    // one of 25 does not. The test for more than zero comes first because a shortfall of 0 would
    // otherwise accept an empty package.
    const GameData* data = GameData::GetInstance();
    const int fuel = button.GetPackageFuel();
    return fuel > 0 && fuel >= (data ? data->GetMissingFuel() : 0);
}

// The returned trigger keeps its own copies of the tag and the rule, since it runs after this
// function has returned. The product is assigned only once the rule holds, so a refused button
// keeps its earlier product. It picks from s_FuelProducts, which must be filled before the trigger
// runs.
Trigger FuelPopupStorePackage(PriceTagKind tag, std::function<bool()> rule)
{
    return [tag, rule](Control* control) {
        FuelButton* button = FuelPopupButton(control);
        if (!button || !rule())
            return false;
        PopupNotEnoughFuel::AssignFuelProduct(button, NotEnoughCurrencySlots::PriceTagTier(tag));
        return true;
    };
}

// The gem exchange: only the closing flags are set before the rule.
Trigger FuelPopupGemExchange(int32_t minGems, int32_t maxGems)
{
    // Both bounds are inclusive. With the ranges 1 to 9 and 10 upwards, a player with 9 gems can
    // only match the first button, one with 10 only the second, and one with none matches neither.
    return [minGems, maxGems](Control* control) {
        FuelButton* button = FuelPopupButton(control);
        if (!button)
            return false;
        button->SetActionFlags(true, true);
        const int32_t gems = FuelPopupGems();
        return gems >= minGems && gems <= maxGems && FuelPopupCoversMissing(*button);
    };
}

Trigger FuelPopupAlways()
{
    return [](Control*) { return true; };
}

Trigger FuelPopupShopSale()
{
    // The shop is looked up on each run of the trigger, not when it is set; a shop that is not
    // loaded means no sale button.
    return [](Control*) {
        const ShopMenu* shop = FuelPopupFindUnit<ShopMenu>("Shop");
        return shop && shop->HasFuelOffer();
    };
}

bool FuelPopupAchievementClaimable()
{
    const AchievementsUnit* achievements = FuelPopupFindUnit<AchievementsUnit>("Achievements");
    return achievements && achievements->HasClaimableFuel();
}

bool FuelPopupDailyRewardReady()
{
    DailyRewardUnit* daily = FuelPopupFindUnit<DailyRewardUnit>(DailyRewardUnit::kUnitId);
    return daily && daily->HasAvailableFuelReward();
}

bool FuelPopupVideoReady()
{
    // Needs both an offer id above zero and a video ready for the current placement.
    // OnWatchFuelVideo tests the same two again at the tap, because the answer may have changed
    // since the button was picked.
    const VideoAdsManager* ads = VideoAdsManager::GetInstance();
    return ads && ads->GetVideoOfferId(PopupNotEnoughFuel::kVideoOfferType) > 0 &&
           ads->IsReadyToShow(ads->GetCurrentPlacement());
}

bool FuelPopupAccountLinkOffered()
{
    // Offered only to a player not logged in with that provider whose level has reached the reward
    // level: if that is 10, level 9 fails and level 10 passes. Without the helper or the game data
    // there is no offer.
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const GameData* data = GameData::GetInstance();
    return bridge && data && !bridge->IsLoggedIn(kFuelPopupAccountProvider) &&
           data->GetLastPlayedMaxLevel(kFuelPopupLinkLocation) >= data->GetAccountRewardLevel();
}
}

// Shared by all popups of this class. The pointers lead into the server manager's list, so they
// are good only as long as those products stay in place; each SetButtonsTriggers call collects
// them again.
std::vector<const ShopProduct*> PopupNotEnoughFuel::s_FuelProducts;

// One pick goes to marker 2, two picks to 4 and 5, three to 1, 2 and 3. As the number of rows is
// also the number of slots, adding a row for four picks also opens a fourth slot.
PopupNotEnoughFuel::PopupNotEnoughFuel() : m_SlotArrangement{{1, {2}}, {2, {4, 5}}, {3, {1, 2, 3}}} {}

// Defined here because the header only forward-declares ShopSlotSelector, and the unique_ptr needs
// the full type to delete it.
PopupNotEnoughFuel::~PopupNotEnoughFuel() = default;

void PopupNotEnoughFuel::OnLayoutCreated()
{
    // A layout made again without a release in between keeps nothing of the last one.
    m_PositionDummies.clear();
    m_SelectedControls.clear();
    m_CloseButton = nullptr;
    // A new selector starts without the candidates and triggers of the previous layout, whose
    // controls may be gone.
    m_SlotSelector = std::make_unique<ShopSlotSelector>();
    if (auto* delegates = dynamic_cast<MyUserDelegates*>(Platform::GetUserDelegates()))
        delegates->RefreshInAppPurchasePrices();
    // The order matters from here on: candidates and triggers must be in the selector before it
    // picks, and all picks must be made before placing, because the markers depend on how many
    // there are.
    CollectPositionDummies();
    AddSlotCandidates();
    // Matches any control whose name begins with the close prefix; if several do, the last one in
    // map order is kept.
    for (const auto& entry : GetControlMap())
        if (entry.second && entry.first.compare(0, std::strlen(NotEnoughCurrencySlots::kClosePrefix),
                                                NotEnoughCurrencySlots::kClosePrefix) == 0)
            m_CloseButton = entry.second;
    SetButtonsTriggers();
    SelectSlotControls();
    PlaceSelectedControls();
    if (m_CloseButton && m_CloseButton->IsVisible()) {
        if (IObject* host = m_CloseButton->GetHostObject())
            host->SetVisible(true);
        m_CloseButton->SetEnabled(true);
    }
}

void PopupNotEnoughFuel::Deactivate(bool fade)
{
    // The list of picks is kept here and only emptied by ReleaseResources or the next layout.
    HideSelectedControls();
    if (m_CloseButton && m_CloseButton->IsVisible()) {
        if (IObject* host = m_CloseButton->GetHostObject())
            host->SetVisible(false);
        m_CloseButton->SetEnabled(false);
    }
    BaseUnit::Deactivate(fade);
}

bool PopupNotEnoughFuel::Update(float dt)
{
    for (const auto& entry : GetControlMap())
        if (entry.second)
            entry.second->Update(dt);
    return BaseUnit::Update(dt);
}

void PopupNotEnoughFuel::ReleaseResources(bool flush, bool destroyLayout)
{
    // These pointers lead into the layout, so they are dropped before the base class gets the
    // chance to destroy it.
    m_PositionDummies.clear();
    m_SelectedControls.clear();
    m_SlotSelector.reset();
    m_CloseButton = nullptr;
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

void PopupNotEnoughFuel::SetButtonsTriggers()
{
    // Runs before the selector check and before any trigger is set: the store-package triggers
    // read this list when they run.
    BuildFuelProductList();
    if (!m_SlotSelector)
        return;
    ShopSlotSelector& slots = *m_SlotSelector;
    const GameData* data = GameData::GetInstance();
    // Without game data the player is treated as not paying and gets the second table below.
    if (data && data->IsPayingUser()) {
        // The first two buttons sell the same price tier under opposite gem rules, so at most one
        // of them can be eligible for a given balance.
        slots.SetTrigger("BuyFuelButton1",
                         FuelPopupStorePackage(PriceTagKind::X2, [] { return FuelPopupGems() > 0; }));
        slots.SetTrigger("BuyFuelButton2",
                         FuelPopupStorePackage(PriceTagKind::X2, [] { return FuelPopupGems() == 0; }));
        slots.SetTrigger("BuyFuelButton3", FuelPopupGemExchange(1, 9));
        slots.SetTrigger("BuyFuelButton4", FuelPopupGemExchange(10, std::numeric_limits<int32_t>::max()));
        // The package is read before the button is prepared: the test uses the one it had until then.
        slots.SetTrigger("BuyFuelButton5", [](Control* control) {
            FuelButton* button = FuelPopupButton(control);
            // With no gems the button passes whatever package it holds; with 5 gems it passes only
            // if that package covers the missing fuel.
            if (!button || !(FuelPopupGems() == 0 || FuelPopupCoversMissing(*button)))
                return false;
            AssignFuelProduct(button, NotEnoughCurrencySlots::PriceTagTier(PriceTagKind::X1));
            return true;
        });
        slots.SetTrigger("HBID", [](Control*) { return FuelPopupAccountLinkOffered(); });
        slots.SetTrigger("EnterShopSaleButton", FuelPopupShopSale());
        // This rule cannot fail, so whether the shop button appears is left to the slot
        // priorities.
        slots.SetTrigger("EnterShopButton", FuelPopupAlways());
        return;
    }
    // A player who has not paid sees a store package only with no gems left and no fuel waiting as
    // a daily reward or an achievement. The gem test comes first, so the two units are not even
    // looked up while gems remain.
    slots.SetTrigger("BuyFuelButton1", FuelPopupStorePackage(PriceTagKind::X1, [] {
                         return FuelPopupGems() == 0 && !FuelPopupDailyRewardReady() &&
                                !FuelPopupAchievementClaimable();
                     }));
    slots.SetTrigger("ClaimFuelAchieveButton", [](Control*) { return FuelPopupAchievementClaimable(); });
    slots.SetTrigger("WatchFuelButton", [](Control*) { return FuelPopupVideoReady(); });
    // The handler is bound on every call because each layout brings its own control. An action is
    // created only if the control has none.
    if (Control* video = GetControl("WatchFuelButton")) {
        if (!video->GetAction())
            video->SetAction(new Orvane::UI::Action);
        const Orvane::FunctionMember<void, PopupNotEnoughFuel, Orvane::UI::ActionParameters*> watch(
            this, &PopupNotEnoughFuel::OnWatchFuelVideo);
        video->GetAction()->SetCallable(&watch);
    }
    slots.SetTrigger("EnterShopButton", FuelPopupAlways());
    slots.SetTrigger("EnterShopSaleButton", FuelPopupShopSale());
    // Unlike in the paying table, the account link has no login or level condition here.
    slots.SetTrigger("HBID", FuelPopupAlways());
    slots.SetTrigger("WaitButton", FuelPopupAlways());
}

void PopupNotEnoughFuel::BuildFuelProductList()
{
    // Cleared before the server check, so without a server the list is empty and AssignFuelProduct
    // leaves each button's product as it was.
    s_FuelProducts.clear();
    const ServerManager* server = ServerManager::GetInstance();
    if (!server)
        return;
    // Takes numbers from 600 up that give fuel and neither coins nor gems: a product 600 with 50
    // fuel and 100 coins is left out. The loop must go by reference, since the addresses of the
    // elements are stored.
    for (const ShopProduct& product : server->GetProducts())
        if (product.purchaseId > kLastNonFuelProduct && product.fuel > 0 && product.coins < 1 &&
            product.gems < 1)
            s_FuelProducts.push_back(&product);
}

void PopupNotEnoughFuel::AssignFuelProduct(FuelButton* button, int priceTier)
{
    if (!button)
        return;
    button->SetActionFlags(true, true);
    // Sorting by price makes the first product that reaches the tier the cheapest one. With tiers
    // 2, 4 and 6 in rising price and a wanted tier of 3, the button gets the tier 4 product. Which
    // of two equally priced products wins is not defined.
    std::sort(s_FuelProducts.begin(), s_FuelProducts.end(),
              [](const ShopProduct* a, const ShopProduct* b) { return a->priceValue < b->priceValue; });
    for (const ShopProduct* product : s_FuelProducts)
        if (product->tier >= priceTier) {
            button->SetProduct(product);
            break;
        }
    button->SetPackageId(kStorePackageId);
}

void PopupNotEnoughFuel::CollectPositionDummies()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    Orvane::Layout::CContainerObject* root = layout ? layout->GetRoot() : nullptr;
    if (!root)
        return;
    for (size_t i = 0; i < root->GetChildCount(); ++i)
        NotEnoughCurrencySlots::AddPositionDummy(root->GetObject(i), m_PositionDummies);
    // The picks of a layout without its markers stay where the layout put them.
    std::string missing;
    // Each absent number is added with a leading space, so a layout holding only markers 1, 2 and
    // 3 logs "markers 4 5". The popup still opens.
    for (int id = 1; id <= kFuelPopupMarkerCount; ++id)
        if (m_PositionDummies.find(id) == m_PositionDummies.end())
            missing += " " + std::to_string(id);
    if (!missing.empty())
        Plinth::Log("PopupNotEnoughFuel: the layout lacks the position markers%s\n", missing.c_str());
}

void PopupNotEnoughFuel::AddSlotCandidates()
{
    if (!m_SlotSelector)
        return;
    for (const auto& entry : GetControlMap())
        if (entry.second)
            m_SlotSelector->AddControl(entry.second);
}

void PopupNotEnoughFuel::SelectSlotControls()
{
    if (!m_SlotSelector)
        return;
    const int slots = static_cast<int>(m_SlotArrangement.size());
    // A slot without an eligible control adds nothing, so the picks close up: if slot 2 stays
    // empty, the picks of slots 1 and 3 count as two and go to markers 4 and 5.
    for (int slot = 1; slot <= slots; ++slot)
        if (Control* control = m_SlotSelector->SelectControl(slot, false))
            m_SelectedControls.push_back(control);
}

void PopupNotEnoughFuel::PlaceSelectedControls()
{
    NotEnoughCurrencySlots::PlaceControls(m_SelectedControls, m_SlotArrangement, m_PositionDummies);
}

void PopupNotEnoughFuel::HideSelectedControls()
{
    NotEnoughCurrencySlots::HideControls(m_SelectedControls);
}

void PopupNotEnoughFuel::OnWatchFuelVideo(Orvane::UI::ActionParameters*)
{
    if (VideoAdsManager* ads = VideoAdsManager::GetInstance()) {
        const char* placement = ads->GetCurrentPlacement();
        const int32_t offerId = ads->GetVideoOfferId(kVideoOfferType);
        // The offer id must be at least 1, the same bound as in FuelPopupVideoReady. The top unit
        // is hidden before the video is asked for.
        if (ads->IsReadyToShow(placement) && offerId >= 1) {
            if (DialogManager* dialogs = DialogManager::GetInstance())
                dialogs->HideTopUnit(false);
            ads->Show(placement, offerId);
        }
    }
    // Runs whether or not a video was started, so a tap that finds no video ready still leaves the
    // popup.
    OnBack();
}
}

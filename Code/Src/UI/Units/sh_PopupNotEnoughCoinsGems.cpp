// The coins-and-gems popup's trigger table and its two actions; the steps it shares with the other
// two popups are in NotEnoughCurrencySlots.
#include "Src/UI/Units/sh_PopupNotEnoughCoinsGems.h"

#include "Src/UI/Units/sh_NotEnoughCurrencySlots.h"
#include "Src/sh_GameData.h"

namespace Skyhaul
{
// Separate from the pointer of the same name in PopupNotEnoughCoins, so the two popups do not
// overwrite each other's reward text.
Orvane::Layout::CTextObject* PopupNotEnoughCoinsGems::s_CoinsRewardText = nullptr;

PopupNotEnoughCoinsGems::PopupNotEnoughCoinsGems()
    : m_Slots(std::make_unique<NotEnoughCurrencySlots>(*this, &s_CoinsRewardText, "WatchAdCoins"))
{}

// Nothing of the layout the base destroys is kept, the class's reward text included.
PopupNotEnoughCoinsGems::~PopupNotEnoughCoinsGems()
{
    // An explicit release, needed even when ReleaseResources was never called before the popup is
    // destroyed.
    m_Slots->Release();
}

bool PopupNotEnoughCoinsGems::Update(float dt)
{
    // The controls are updated before the base unit, whose result alone is returned.
    m_Slots->UpdateControls(dt);
    return BaseUnit::Update(dt);
}

void PopupNotEnoughCoinsGems::Deactivate(bool fade)
{
    // The selected controls are hidden while the unit is still active.
    m_Slots->HideSelectedControls();
    BaseUnit::Deactivate(fade);
}

// Runs for each layout created, so triggers and actions are set anew on it before the selection is
// shown.
void PopupNotEnoughCoinsGems::OnLayoutCreated()
{
    m_Slots->PrepareLayout();
    SetButtonsTriggers();
    m_Slots->ShowSelection();
}

void PopupNotEnoughCoinsGems::ReleaseResources(bool flush, bool destroyLayout)
{
    // Must precede the base call, after which pointers into the layout may no longer be valid.
    m_Slots->Release();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

void PopupNotEnoughCoinsGems::SetButtonsTriggers()
{
    using Slots = NotEnoughCurrencySlots;
    using Method = Orvane::FunctionMember<void, PopupNotEnoughCoinsGems, Orvane::UI::ActionParameters*>;
    const GameData* data = GameData::GetInstance();
    Slots& slots = *m_Slots;
    // For a paying player both currencies use the X1 tier, and the return leaves the claim, video
    // and smiles entries below unset. Without game data the longer, non-paying table is used.
    if (data && data->IsPayingUser()) {
        slots.SetTrigger("BuyGemsButton", Slots::TierPack(Slots::kCategoryGems, Slots::PriceTagKind::X1));
        slots.SetTrigger("BuyCoinsButton", Slots::TierPack(Slots::kCategoryCoins, Slots::PriceTagKind::X1));
        slots.SetTrigger("ShopSaleCoinsGems", Slots::ShopSale(Slots::SaleKind::Either));
        slots.SetTrigger("ShopButtonCoinsGems", Slots::Always());
        return;
    }
    slots.SetTrigger("BuyCoinsButton", Slots::CoveringPack(Slots::kCategoryCoins, false, false, false));
    slots.SetTrigger("BuyGemsButton", Slots::CoveringPack(Slots::kCategoryGems, false, false, true));
    // The sale trigger takes either kind of sale because this popup covers both coins and gems.
    slots.SetTrigger("ShopSaleCoinsGems", Slots::ShopSale(Slots::SaleKind::Either));
    slots.SetTrigger("ShopButtonCoinsGems", Slots::Always());
    slots.SetTrigger("GetFlightPassCoins", Slots::Never());
    slots.SetTrigger("GetFlightPassGems", Slots::Never());
    // The name has to match the one given to the slots in the constructor; trigger and action are
    // set separately for the same control.
    slots.SetTrigger("WatchAdCoins", slots.Video());
    slots.SetControlAction("WatchAdCoins", Method(this, &PopupNotEnoughCoinsGems::OnWatchAd));
    // The argument picks the currency: false for the coins entry, true for the gems one. The
    // achievement claims below follow the same rule.
    slots.SetTrigger("ClaimCoinsTasks", Slots::TaskClaim(false));
    slots.SetTrigger("ClaimGemsTasks", Slots::TaskClaim(true));
    // "ClaimSmiles" has no trigger: it is its slot's fallback.
    slots.SetControlAction("ClaimSmiles", Method(this, &PopupNotEnoughCoinsGems::OnClaimSmiles));
    slots.SetTrigger("ClaimCoinsAchieve", Slots::AchievementClaim(false));
    slots.SetTrigger("ClaimGemsAchieve", Slots::AchievementClaim(true));
}

void PopupNotEnoughCoinsGems::OnWatchAd(Orvane::UI::ActionParameters*)
{
    NotEnoughCurrencySlots::WatchAd();
}

void PopupNotEnoughCoinsGems::OnClaimSmiles(Orvane::UI::ActionParameters*)
{
    // Reached only through the action bound in the non-paying table.
    NotEnoughCurrencySlots::ClaimSmiles();
}
}

// The gems popup's trigger table and its smiles action; the steps it shares with the other two
// popups are in NotEnoughCurrencySlots.
#include "Src/UI/Units/sh_PopupNotEnoughGems.h"

#include "Src/UI/Units/sh_NotEnoughCurrencySlots.h"
#include "Src/sh_GameData.h"

namespace Skyhaul
{
PopupNotEnoughGems::PopupNotEnoughGems()
    : m_Slots(std::make_unique<NotEnoughCurrencySlots>(*this, nullptr, nullptr))
{}

// Nothing of the layout the base destroys is kept.
PopupNotEnoughGems::~PopupNotEnoughGems()
{
    m_Slots->Release();
}

bool PopupNotEnoughGems::Update(float dt)
{
    m_Slots->UpdateControls(dt);
    return BaseUnit::Update(dt);
}

void PopupNotEnoughGems::Deactivate(bool fade)
{
    m_Slots->HideSelectedControls();
    BaseUnit::Deactivate(fade);
}

void PopupNotEnoughGems::OnLayoutCreated()
{
    // The triggers are set between the two shared steps: PrepareLayout has to come first, and
    // ShowSelection last, as the selection depends on the rules just set.
    m_Slots->PrepareLayout();
    SetButtonsTriggers();
    m_Slots->ShowSelection();
}

void PopupNotEnoughGems::ReleaseResources(bool flush, bool destroyLayout)
{
    // The slots let go of the layout's controls before the base class may destroy them.
    m_Slots->Release();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

void PopupNotEnoughGems::SetButtonsTriggers()
{
    using Slots = NotEnoughCurrencySlots;
    const GameData* data = GameData::GetInstance();
    Slots& slots = *m_Slots;
    // Missing game data leads to the table for players who have not paid. Paying players get packs
    // by price tier, X2 on the first button and X1 on the second, and no smiles exchange, hence
    // the early return.
    if (data && data->IsPayingUser()) {
        slots.SetTrigger("BuyGemsButton1", Slots::TierPack(Slots::kCategoryGems, Slots::PriceTagKind::X2));
        slots.SetTrigger("BuyGemsButton2", Slots::TierPack(Slots::kCategoryGems, Slots::PriceTagKind::X1));
        slots.SetTrigger("EnterShopButton", Slots::Always());
        slots.SetTrigger("EnterShopSaleButton", Slots::ShopSale(Slots::SaleKind::Gems));
        return;
    }
    slots.SetTrigger("BuyGemsButton1", Slots::CoveringPack(Slots::kCategoryGems, true, false, false));
    slots.SetTrigger("BuyGemsButton2", Slots::CoveringPack(Slots::kCategoryGems, false, false, true));
    // A rule that always refuses keeps this button out of the selection even if the layout holds
    // it.
    slots.SetTrigger("ClaimAchieveButton", Slots::Never());
    slots.SetTrigger("EnterShopButton", Slots::Always());
    slots.SetTrigger("EnterShopSaleButton", Slots::ShopSale(Slots::SaleKind::Gems));
    slots.SetTrigger("ClaimSmilesButton", Slots::SmilesExchange());
    // Bound only in this table, because only here can the smiles button be picked.
    slots.SetControlAction("ClaimSmilesButton",
                           Orvane::FunctionMember<void, PopupNotEnoughGems, Orvane::UI::ActionParameters*>(
                               this, &PopupNotEnoughGems::OnClaimSmiles));
}

void PopupNotEnoughGems::OnClaimSmiles(Orvane::UI::ActionParameters*)
{
    // The exchange is shared and static, so it needs neither this popup's slots nor the action's
    // parameters.
    NotEnoughCurrencySlots::ClaimSmiles();
}
}

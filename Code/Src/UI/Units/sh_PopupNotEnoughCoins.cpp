// The coins popup's trigger table and its video action; the steps it shares with the other two
// popups are in NotEnoughCurrencySlots.
#include "Src/UI/Units/sh_PopupNotEnoughCoins.h"

#include "Framework/UI/ovUI_Control.h"
#include "Src/Shop/sh_ShopProduct.h"
#include "Src/Shop/sh_ShopProductFinder.h"
#include "Src/UI/Units/sh_NotEnoughCurrencySlots.h"
#include "Src/sh_GameData.h"
#include "Src/sh_ServerManager.h"

namespace Skyhaul
{
namespace
{
using Slots = NotEnoughCurrencySlots;

// The pack of the player's X1 tier, as the paying tier packs choose, else the first coin pack of the
// product list; accepts whatever it found.
Slots::Trigger NotEnoughCoinsTierOrFirstPack()
{
    // The product is looked up when the trigger runs, not when it is set, so it follows the tier
    // and product list of that moment.
    return [](Orvane::UI::Control* control) {
        const ShopProduct* product =
            FindShopProductForTier(Slots::PriceTagTier(Slots::PriceTagKind::X1), Slots::kCategoryCoins);
        if (!product)
            if (const ServerManager* server = ServerManager::GetInstance())
                for (const ShopProduct& candidate : server->GetProducts())
                    if (candidate.purchaseId / 100 == Slots::kCategoryCoins) {
                        product = &candidate;
                        break;
                    }
        if (product)
            Slots::AssignProduct(control, Slots::kCategoryCoins, *product, true);
        // True even when no product was found; in that case the control is accepted with nothing
        // assigned to it.
        return true;
    };
}
}

// One pointer for the whole class, not one per popup. The constructor hands its address to the
// slots.
Orvane::Layout::CTextObject* PopupNotEnoughCoins::s_CoinsRewardText = nullptr;

PopupNotEnoughCoins::PopupNotEnoughCoins()
    : m_Slots(std::make_unique<NotEnoughCurrencySlots>(*this, &s_CoinsRewardText, "WatchAdButton"))
{}

// Nothing of the layout the base destroys is kept, the class's reward text included.
PopupNotEnoughCoins::~PopupNotEnoughCoins()
{
    // Runs while the slots and the base unit still exist; members and base are destroyed only
    // after this body.
    m_Slots->Release();
}

bool PopupNotEnoughCoins::Update(float dt)
{
    m_Slots->UpdateControls(dt);
    return BaseUnit::Update(dt);
}

void PopupNotEnoughCoins::Deactivate(bool fade)
{
    // Comes before the base call, so the selected controls are hidden before the unit itself is
    // deactivated.
    m_Slots->HideSelectedControls();
    BaseUnit::Deactivate(fade);
}

// The triggers are set on the prepared layout and before the selection is shown, so the order of
// the three steps must stay.
void PopupNotEnoughCoins::OnLayoutCreated()
{
    m_Slots->PrepareLayout();
    SetButtonsTriggers();
    m_Slots->ShowSelection();
}

void PopupNotEnoughCoins::ReleaseResources(bool flush, bool destroyLayout)
{
    // The slots let go of the layout before the base call, which may destroy it.
    m_Slots->Release();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

// A paying player gets two tier packs and the shop buttons, and the method returns before the
// claim and video triggers. Missing game data counts as not paying.
void PopupNotEnoughCoins::SetButtonsTriggers()
{
    const GameData* data = GameData::GetInstance();
    Slots& slots = *m_Slots;
    if (data && data->IsPayingUser()) {
        slots.SetTrigger("BuyCoinsButton1", Slots::TierPack(Slots::kCategoryCoins, Slots::PriceTagKind::X2));
        slots.SetTrigger("BuyCoinsButton2", Slots::TierPack(Slots::kCategoryCoins, Slots::PriceTagKind::X1));
        slots.SetTrigger("EnterShopButton", Slots::Always());
        slots.SetTrigger("EnterShopSaleButton", Slots::ShopSale(Slots::SaleKind::Coins));
        return;
    }
    slots.SetTrigger("ClaimAchievButton", Slots::AchievementClaim(false));
    slots.SetTrigger("ClaimTaskButton", Slots::TaskClaim(false));
    slots.SetTrigger("WatchAdButton", slots.Video());
    // Binds the action to this instance, under the same name the constructor gave the slots.
    slots.SetControlAction("WatchAdButton",
                           Orvane::FunctionMember<void, PopupNotEnoughCoins, Orvane::UI::ActionParameters*>(
                               this, &PopupNotEnoughCoins::OnWatchAd));
    slots.SetTrigger("FlightPass", Slots::Never());
    slots.SetTrigger("BuyCoinsButton1", Slots::CoveringPack(Slots::kCategoryCoins, true, true, true));
    slots.SetTrigger("BuyCoinsButton2", NotEnoughCoinsTierOrFirstPack());
    slots.SetTrigger("EnterShopButton", Slots::Always());
    slots.SetTrigger("EnterShopSaleButton", Slots::ShopSale(Slots::SaleKind::Coins));
}

void PopupNotEnoughCoins::OnWatchAd(Orvane::UI::ActionParameters*)
{
    // The work is a static function of the slots class, so neither the parameters nor this popup's
    // state take part.
    NotEnoughCurrencySlots::WatchAd();
}
}

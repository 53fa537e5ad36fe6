// The script side of the shop: the method table "LuaExposed.Skyhaul::ShopMenu", which offer scripts
// reach through the offer manager's GetShop.
#include "Src/Shop/sh_ShopMenu.h"

#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Src/Offers/sh_OfferSlider.h"

namespace Skyhaul
{
namespace
{
bool IsShopActive(ShopMenu* shop)
{
    return shop->IsActive();
}
}

const Orvane::LuaClassDef& ShopMenu::GetLuaClassDef()
{
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<ShopMenu>("Skyhaul::ShopMenu")
            .Method("SetScrollToTabNameOnActivate", &ShopMenu::SetScrollToTabNameOnActivate)
            .SelfFunction("IsActive", &IsShopActive)
            .Method("IsOfferSliderAdded", &ShopMenu::IsOfferSliderAdded)
            .Method("AddOfferSlider", &ShopMenu::AddOfferSlider)
            .Method("RemoveOfferSlider", &ShopMenu::RemoveOfferSlider)
            .Method("RestoreOfferSlider", &ShopMenu::RestoreOfferSlider)
            .Build();
    return def;
}
}

// A sale in the shop for the screens that ask it: an offer whose in-app reward gives the kind, run by an
// offer manager of the rig's own, with a slide of its id in the shop. Made after the test's Lua state
// and server manager, and gone before them; the slides stay in the shop, answering nothing once the
// rig's offers are gone.
#pragma once

#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Offers/sh_OfferSlider.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/sh_ServerManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace TestSupport
{
class ShopSaleRig
{
public:
    ShopSaleRig() { Skyhaul::OfferManager::SetInstance(&m_Offers); }
    ~ShopSaleRig() { Skyhaul::OfferManager::SetInstance(nullptr); }
    ShopSaleRig(const ShopSaleRig&) = delete;
    ShopSaleRig& operator=(const ShopSaleRig&) = delete;

    // "coins", "gems" or "fuel". Every sale has an id of its own, so no shop keeps an old slide for it.
    void Sell(Skyhaul::ShopMenu& shop, const char* kind)
    {
        static int32_t lastId = 9000;
        Skyhaul::Offers::OfferData offer = OfferScriptsRig::Offer(++lastId);
        offer.reward = {{kind, 5}};
        Skyhaul::ServerManager* server = Skyhaul::ServerManager::GetInstance();
        ASSERT_NE(server, nullptr);
        ASSERT_NO_FATAL_FAILURE(OfferScriptsRig::Run(*server, m_Offers, offer));
        shop.AddOfferSlider(offer.id, new Skyhaul::OfferSlider);
        ASSERT_TRUE(shop.IsOfferSliderAdded(offer.id));
    }

private:
    Skyhaul::OfferManager m_Offers;
    OfferScriptsRig m_Scripts{&m_Offers};
};
}

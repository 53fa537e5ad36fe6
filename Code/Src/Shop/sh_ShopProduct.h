// One in-app product of the shop: what the game config sells under a purchase id, completed by the
// store's own description and price.
#pragma once

#include "Plinth/CString.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace Skyhaul
{
struct ShopProduct
{
    CString description;
    CString priceText;
    CString storeProductId;
    // Hundredths from the game config's price text; the store's own figure once it has answered.
    float priceValue = 0.0f;
    int32_t purchaseId = 0;
    int32_t coins = 0;
    int32_t gems = 0;
    int32_t fuel = 0;
    int32_t tier = 0;
    // The game config's "items" without "Tier".
    nlohmann::json items;
    bool mostPopular = false;
    bool subscription = false;
    bool noVideoAdsSticker = false;
};

// The extra amounts a promotion adds to a pack.
struct ShopPromotion
{
    int32_t extraCoins = 0;
    int32_t extraGems = 0;
};
}

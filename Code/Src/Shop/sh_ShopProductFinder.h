// Which shop product a purchase button should offer: the pack of a price tier, or the pack that covers
// what the player lacks. They read the server manager's products, of one category each (the purchase
// id / 100: 1 coin packs, 2 gem packs), and leave the list's order alone. A pointer stays valid until
// the product list changes; null when no product fits or there is no server manager. Main thread only.
#pragma once

namespace Skyhaul
{
struct ShopProduct;

// By ascending price, the first product of the category whose tier is at least the tier.
const ShopProduct* FindShopProductForTier(int tier, int category);
// By ascending amount (coins for category 1, gems for any other), the first product of the category
// that gives at least the amount.
const ShopProduct* FindSmallestShopProductCovering(int category, int amount);
// The same; with preferSecond the second covering product when there are two or more.
const ShopProduct* FindShopProductCovering(int category, int amount, bool preferSecond);
}

// The shop product finders over the server manager's product list.
#include "Src/Shop/sh_ShopProductFinder.h"

#include "Src/Shop/sh_ShopProduct.h"
#include "Src/sh_ServerManager.h"

#include <algorithm>
#include <vector>

namespace Skyhaul
{
namespace
{
// Each finder collects pointers to one category's products, sorts them by price or amount and
// walks them upward to the first that fits. Only the pointers are sorted, so the server manager's
// own list keeps its order.
constexpr int kFinderCoinCategory = 1;
// Integer division drops the last two digits: purchase id 203 gives category 2.
constexpr int kFinderCategoryDivisor = 100;

// The category's products, sorted by the key; equal keys keep the list's order.
template <typename Key> std::vector<const ShopProduct*> FinderSortedProducts(int category, Key key)
{
    std::vector<const ShopProduct*> products;
    if (const ServerManager* server = ServerManager::GetInstance())
        for (const ShopProduct& product : server->GetProducts())
            if (product.purchaseId / kFinderCategoryDivisor == category)
                products.push_back(&product);
    std::stable_sort(products.begin(), products.end(),
                     [&key](const ShopProduct* a, const ShopProduct* b) { return key(*a) < key(*b); });
    return products;
}

int FinderAmount(int category, const ShopProduct& product)
{
    // Any category but 1 is measured in gems.
    return category == kFinderCoinCategory ? product.coins : product.gems;
}
}

const ShopProduct* FindShopProductForTier(int tier, int category)
{
    for (const ShopProduct* product :
         FinderSortedProducts(category, [](const ShopProduct& p) { return p.priceValue; }))
        if (product->tier >= tier)
            return product;
    return nullptr;
}

const ShopProduct* FindSmallestShopProductCovering(int category, int amount)
{
    return FindShopProductCovering(category, amount, false);
}

const ShopProduct* FindShopProductCovering(int category, int amount, bool preferSecond)
{
    const ShopProduct* first = nullptr;
    for (const ShopProduct* product : FinderSortedProducts(
             category, [category](const ShopProduct& p) { return FinderAmount(category, p); })) {
        if (FinderAmount(category, *product) < amount)
            continue;
        // With packs of 50, 120 and 300 and an amount of 100, the plain search returns 120. With
        // preferSecond, 120 is only remembered and 300 is returned.
        if (!preferSecond || first)
            return product;
        first = product;
    }
    // Reached with a single covering pack under preferSecond, which is then the answer, or with
    // none, which gives null.
    return first;
}
}

// The shop product finders over a product list in no useful order, of coin packs (category 1), gem packs
// (category 2) and one pack of another category: the pack of a price tier, the smallest and the second
// covering pack, the categories kept apart, and no server manager.
#include "Src/Shop/sh_ShopProductFinder.h"

#include "Src/Shop/sh_ShopProduct.h"
#include "Src/sh_ServerManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace ShopProductFinderTests
{
namespace
{
using Skyhaul::ShopProduct;

class ShopProductFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        Add(103, 999.0f, 3, 1200, 0);
        Add(101, 99.0f, 1, 100, 0);
        Add(102, 499.0f, 2, 550, 0);
        Add(202, 599.0f, 3, 0, 80);
        Add(201, 199.0f, 1, 0, 20);
        Add(301, 50.0f, 5, 5000, 0);
    }

    void Add(int id, float hundredths, int tier, int coins, int gems)
    {
        const std::string storeId = "pack_" + std::to_string(id);
        m_Server->AddProduct(storeId, "", nlohmann::json::object(), hundredths);
        ShopProduct* product = m_Server->FindProduct(storeId);
        product->purchaseId = id;
        product->tier = tier;
        product->coins = coins;
        product->gems = gems;
    }

    // The product's purchase id; 0 for none.
    static int IdOf(const ShopProduct* product) { return product ? product->purchaseId : 0; }

    std::unique_ptr<Skyhaul::ServerManager> m_Server;
};

TEST_F(ShopProductFinderTest, ThePackOfATierIsTheCheapestOfItsCategoryWithThatTierOrHigher)
{
    const struct
    {
        int tier;
        int category;
        int found;
    } cases[] = {
        {1, 1, 101}, {2, 1, 102}, {3, 1, 103}, {4, 1, 0}, {2, 2, 202}, {0, 3, 301}, {1, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("tier " + std::to_string(c.tier) + " of category " + std::to_string(c.category));
        EXPECT_EQ(IdOf(Skyhaul::FindShopProductForTier(c.tier, c.category)), c.found);
    }
}

TEST_F(ShopProductFinderTest, ACoveringPackIsTheSmallestOrSecondSmallestThatGivesTheAmount)
{
    const struct
    {
        int category;
        int amount;
        int smallest;
        int second;
    } cases[] = {
        {1, 300, 102, 103},
        {1, 100, 101, 102},
        {1, 1200, 103, 103},
        {1, 1500, 0, 0},
        {2, 10, 201, 202},
        {2, 30, 202, 202},
        // Any category but coins counts gems, which the coin-rich pack of category 3 has none of.
        {3, 1000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " of category " + std::to_string(c.category));
        EXPECT_EQ(IdOf(Skyhaul::FindSmallestShopProductCovering(c.category, c.amount)), c.smallest);
        EXPECT_EQ(IdOf(Skyhaul::FindShopProductCovering(c.category, c.amount, false)), c.smallest);
        EXPECT_EQ(IdOf(Skyhaul::FindShopProductCovering(c.category, c.amount, true)), c.second);
    }
    EXPECT_EQ(m_Server->GetProducts().front().purchaseId, 103) << "the list keeps its order";
}

TEST_F(ShopProductFinderTest, WithoutAServerManagerThereIsNoPack)
{
    m_Server.reset();
    EXPECT_EQ(Skyhaul::FindShopProductForTier(1, 1), nullptr);
    EXPECT_EQ(Skyhaul::FindShopProductCovering(1, 1, true), nullptr);
}
}
}

// Offer prices against balances, and the part of rewards the device applies.
#include "Src/Offers/sh_RewardsAndDeductions.h"

#include "Src/GameDataRig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


namespace
{
namespace Pay = Skyhaul::RewardsAndDeductions;
using nlohmann::json;

struct Balances
{
    int32_t fuel, coins, gems, stars, smiles;
    bool operator==(const Balances& o) const
    {
        return fuel == o.fuel && coins == o.coins && gems == o.gems && stars == o.stars && smiles == o.smiles;
    }
};

void PrintTo(const Balances& b, std::ostream* out)
{
    *out << "fuel " << b.fuel << " coins " << b.coins << " gems " << b.gems << " stars " << b.stars
         << " smiles " << b.smiles;
}

class RewardsAndDeductions : public ::testing::Test
{
protected:
    void SetBalances(const Balances& b)
    {
        auto& data = m_Rig.Data();
        data.SetFuel(b.fuel);
        data.SetCoins(b.coins, true);
        data.SetGems(b.gems, true);
        data.SetStars(b.stars);
        data.SetSmiles(b.smiles, true);
    }
    Balances Read()
    {
        auto& d = m_Rig.Data();
        return {d.GetFuel(), d.GetCoins(), d.GetGems(), d.GetStars(), d.GetSmiles()};
    }

    TestSupport::GameDataRig m_Rig;
};

TEST_F(RewardsAndDeductions, PaysOnlyWhenNoCurrencyIsShort)
{
    const Balances start{5, 120, 50, 10, 10};
    struct Case
    {
        const char* what;
        json price;
        int code;
        Balances after;
    } cases[] = {
        {"nested coins sum to 150", json{{"coins", 100}, {"more", {{"coins", 50}}}}, Pay::kShortCoins, start},
        {"fuel is checked before gems", json{{"gems", 5}, {"fuel", 10}}, Pay::kShortFuel, start},
        {"gems short", json{{"gems", 51}}, Pay::kShortGems, start},
        {"smiles short", json{{"smiles", 11}}, Pay::kShortStarsOrSmiles, start},
        {"a key the device does not keep", json{{"tickets", 1000}}, Pay::kPaid, start},
        {"every currency paid, fraction dropped, other kinds ignored",
         json{{"fuel", 5}, {"coins", 20.9}, {"gems", {{"gems", 50}}}, {"stars", 1}, {"smiles", "9"}, {"x", {1}}},
         Pay::kPaid, Balances{0, 100, 0, 9, 10}},
        {"a huge amount is short, not wrapped", json{{"coins", 1e30}}, Pay::kShortCoins, start},
        {"not an object", json::array({json{{"coins", 500}}}), Pay::kPaid, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBalances(start);
        EXPECT_EQ(Pay::TryToPayPrice("shop", c.price), c.code);
        EXPECT_EQ(Read(), c.after);
    }
}

TEST_F(RewardsAndDeductions, PayPriceItemChecksWithoutPaying)
{
    SetBalances({0, 10, 0, 0, 0});
    EXPECT_EQ(Pay::PayPriceItem("coins", 10, true), Pay::kPaid);
    EXPECT_EQ(Read().coins, 10);
    EXPECT_EQ(Pay::PayPriceItem("fuel", 0, false), Pay::kPaid);
    EXPECT_EQ(Pay::PayPriceItem("coins", 11, true), Pay::kShortCoins);
    EXPECT_EQ(Pay::PayPriceItem("coins", 4, false), Pay::kPaid);
    EXPECT_EQ(Read().coins, 6);
}

TEST_F(RewardsAndDeductions, RewardAppliesStarsAndSmilesOnly)
{
    SetBalances({1, 1, 1, 1, 1});
    Pay::GiveReward("offer", json{{"stars", 3}, {"coins", 500}, {"pack", {{"smiles", 2}, {"fuel", 7}}},
                                  {"gems", 4}, {"stars_text", "9"}});
    EXPECT_EQ(Read(), (Balances{1, 1, 1, 4, 3}));
    Pay::GiveUnlimitedFuelReward(json{{"stars", 3}, {"fuel", 100}});
    EXPECT_EQ(Read(), (Balances{1, 1, 1, 4, 3}));
}
}

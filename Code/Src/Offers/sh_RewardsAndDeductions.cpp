/*
 * Charges prices and hands out rewards given as JSON, working on the balances in GameData. A price
 * is first flattened into one sum per currency, then goes through PayPriceItem twice, once to
 * check and once to deduct, so a shortage is found before any balance changes. A reward needs no
 * such check and is applied member by member during the walk.
 */
#include "Src/Offers/sh_RewardsAndDeductions.h"

#include "Src/Offers/sh_OfferNumbers.h"
#include "Src/sh_GameData.h"

#include <cstdint>
#include <map>

namespace Skyhaul::RewardsAndDeductions
{
namespace
{
constexpr const char* kPaymentSource = "Offer_payment";
constexpr const char* kRewardSource = "Offer_reward";

using Balance = int32_t (GameData::*)() const;
// AddSmiles answers the new balance; the others answer nothing.
using Deduction = void (*)(GameData&, int32_t);

// Ties a price key to its balance, its deduction and its popup code. A key without an entry costs
// nothing in PayPriceItem, so a new currency must be added to the table before it can be charged.
struct Currency
{
    const char* key;
    Balance balance;
    // Receives the amount already negated, since it goes through the Add methods.
    Deduction deduct;
    int shortCode;
};

const Currency kCurrencies[] = {
    {"fuel", &GameData::GetFuel, [](GameData& d, int32_t a) { d.AddFuel(a, kPaymentSource); }, kShortFuel},
    {"stars", &GameData::GetStars, [](GameData& d, int32_t a) { d.AddStars(a, kPaymentSource); },
     kShortStarsOrSmiles},
    {"smiles", &GameData::GetSmiles, [](GameData& d, int32_t a) { d.AddSmiles(a, kPaymentSource); },
     kShortStarsOrSmiles},
    {"gems", &GameData::GetGems, [](GameData& d, int32_t a) { d.AddGems(a, kPaymentSource); }, kShortGems},
    {"coins", &GameData::GetCoins, [](GameData& d, int32_t a) { d.AddCoins(a, kPaymentSource); },
     kShortCoins},
};

// Sums in 64 bits so that many members cannot wrap before the clamp.
void CollectAmounts(const nlohmann::json& value, std::map<std::string, int64_t>& amounts)
{
    if (!value.is_object())
        return;
    for (const auto& [key, member] : value.items()) {
        // For example, {"coins": 100, "pack": {"coins": 50, "gems": 5}} gives coins 150 and gems
        // 5; the key "pack" itself is dropped.
        if (member.is_number())
            amounts[key] += Offers::ClampToInt32(member);
        else if (member.is_object())
            CollectAmounts(member, amounts);
    }
}
}

int TryToPayPrice(const char* /*source*/, const nlohmann::json& price)
{
    std::map<std::string, int64_t> amounts;
    CollectAmounts(price, amounts);
    // The map iterates in key order, so when both coins and gems are short the answer is
    // kShortCoins.
    for (const auto& [key, amount] : amounts) {
        const int code = PayPriceItem(key, Offers::ClampToInt32(amount), true);
        if (code != kPaid)
            return code;
    }
    // The results can be ignored here: each currency occurs once in the map, and its balance was
    // checked just above.
    for (const auto& [key, amount] : amounts)
        PayPriceItem(key, Offers::ClampToInt32(amount), false);
    return kPaid;
}

int PayPriceItem(const std::string& key, int amount, bool checkOnly)
{
    if (amount == 0)
        return kPaid;
    GameData* data = GameData::GetInstance();
    for (const Currency& currency : kCurrencies) {
        if (key != currency.key)
            continue;
        if ((data->*currency.balance)() < amount)
            return currency.shortCode;
        // Negated in 64 bits because the lowest int32 value has no positive counterpart in 32
        // bits. An amount of 150 becomes -150.
        if (!checkOnly)
            currency.deduct(*data, Offers::ClampToInt32(-static_cast<int64_t>(amount)));
        return kPaid;
    }
    return kPaid;
}

void GiveReward(const char* source, const nlohmann::json& reward)
{
    if (!reward.is_object())
        return;
    // Amounts are not summed first: stars 2 and a nested stars 3 make two AddStars calls.
    for (const auto& [key, member] : reward.items()) {
        if (member.is_number())
            GiveRewardItem(key, Offers::ClampToInt32(member));
        else if (member.is_object())
            GiveReward(source, member);
    }
}

void GiveRewardItem(const std::string& key, int amount)
{
    GameData* data = GameData::GetInstance();
    if (key == "stars")
        data->AddStars(amount, kRewardSource);
    else if (key == "smiles")
        data->AddSmiles(amount, kRewardSource);
}

void GiveUnlimitedFuelReward(const nlohmann::json& /*reward*/) {}
}

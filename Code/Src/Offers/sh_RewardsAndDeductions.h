// What an offer costs and what the device itself gives for it. Prices and rewards are objects of amounts
// by currency name ("fuel", "coins", "gems", "stars", "smiles"); nested objects count under their own
// members' names, members of any other kind count nothing. Main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace Skyhaul::RewardsAndDeductions
{
// The popup id of a short currency, or kPaid.
inline constexpr int kPaid = -1;
inline constexpr int kShortFuel = 24;
inline constexpr int kShortStarsOrSmiles = 25;
inline constexpr int kShortGems = 26;
inline constexpr int kShortCoins = 27;

// Sums the price by currency, checks every currency in name order and pays only when none is short:
// kPaid, or the code of the first short one with every balance unchanged. The source is not used.
int TryToPayPrice(const char* source, const nlohmann::json& price);
// One currency: kPaid for 0 and for a currency the device does not keep, else its code when short;
// otherwise pays it unless checkOnly.
int PayPriceItem(const std::string& key, int amount, bool checkOnly);
// Applies the stars and smiles of the reward; the services apply the rest.
void GiveReward(const char* source, const nlohmann::json& reward);
void GiveRewardItem(const std::string& key, int amount);
// The services run an unlimited-fuel period; the device applies nothing.
void GiveUnlimitedFuelReward(const nlohmann::json& reward);
}

// The player data's currencies and the statistics that travel with them: the setters of the
// game-services bridge, the add operations of game logic with their change events and analytics, the
// smiles-to-gems claim, unlimited fuel, the missing amounts and the player's tags.
#include "Src/sh_GameData.h"

#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Map/sh_FuelGenerationManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Skyhaul
{
namespace
{
constexpr int32_t kCoinsEarnedAchievement = 16;
constexpr const char* kClaimSource = "claim_gems_for_smiles";
constexpr const char* kNonPaying = "non-paying";
constexpr uint32_t kMsPerHour = 3600000;

void LogCurrency(int32_t amount, const char* source, const char* currency)
{
    if (amount == 0)
        return;
    Analytics::LogEventStringStringInt(amount > 0 ? "earn_virtual_currency" : "spend_virtual_currency",
                                       "type", source, "virtual_currency_name", currency, "value", amount);
}

// Stores the value and, unless silent, posts the increase or decrease with the size of the change.
void StoreAndPost(int32_t& field, int32_t value, bool silent, const char* increased, const char* decreased)
{
    const int32_t old = field;
    field = value;
    if (!silent)
        EventHelper::SendEvent(value > old ? increased : decreased, "Amount", std::abs(old - value));
}

void AppendTwoDigits(std::string& text, uint32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02u", value);
    text += digits;
}
}

void GameData::SetCoins(int32_t value, bool silent)
{
    if (value != m_Coins)
        StoreAndPost(m_Coins, value, silent, "CoinsIncreased", "CoinsDecreased");
}

void GameData::SetGems(int32_t value, bool silent)
{
    if (value != m_Gems)
        StoreAndPost(m_Gems, value, silent, "GemsIncreased", "GemsDecreased");
}

// Unlike coins and gems an unchanged value is reported too, as a decrease by 0.
void GameData::SetSmiles(int32_t value, bool silent)
{
    StoreAndPost(m_Smiles, value, silent, "SmilesIncreased", "SmilesDecreased");
}

void GameData::AddCoins(int32_t amount, const char* source)
{
    const int32_t old = m_Coins;
    if (amount > 0) {
        AddAchievementCounter(kCoinsEarnedAchievement, amount);
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->SetProgress(kCoinsEarnedAchievement, GetAchievementCounter(kCoinsEarnedAchievement),
                                      true);
    }
    LogCurrency(amount, source, "coins");
    SetCoins(old + amount, false);
}

void GameData::AddGems(int32_t amount, const char* source)
{
    SetGems(m_Gems + amount, false);
    LogCurrency(amount, source, "gems");
}

// Regeneration counts from the moment the fuel drops under the cap, so the sync time moves only then.
void GameData::AddFuel(int32_t amount, const char* source)
{
    if (amount < 0) {
        const int64_t cap = FuelGenerationManager::GetMaxFuelCap();
        if (m_Fuel >= cap && static_cast<int64_t>(m_Fuel) + amount < cap)
            m_FuelSyncTime = Nimbrel_Helper::GetServerTimeMs();
    }
    // The backend's generated fuel can be any int: the sum stays one.
    const int64_t sum = static_cast<int64_t>(m_Fuel) + amount;
    m_Fuel = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    LogCurrency(amount, source, "fuel");
}

int32_t GameData::AddSmiles(int32_t amount, const char* source)
{
    SetSmiles(m_Smiles + amount, false);
    LogCurrency(amount, source, "smiles");
    return m_Smiles;
}

void GameData::AddStars(int32_t amount, const char* source)
{
    m_Stars += amount;
    LogCurrency(amount, source, "stars");
}

// A configuration without a claim size leaves it at 0: nothing can be claimed then.
void GameData::ClaimGemsForSmiles()
{
    if (m_SmilesPerGemsClaim <= 0 || m_Smiles < m_SmilesPerGemsClaim)
        return;
    const int32_t claims = m_Smiles / m_SmilesPerGemsClaim;
    const int32_t smilesDelta = -(m_SmilesPerGemsClaim * claims);
    const int32_t gemsDelta = claims * m_GemsPerClaim;
    EventHelper::SendExternalEvent("SHOP", "REGULAR", "", "SMILES", "CHANGE", smilesDelta);
    EventHelper::SendExternalEvent("SHOP", "REGULAR", "", "GEMS", "CHANGE", gemsDelta);
    AddSmiles(smilesDelta, kClaimSource);
    AddGems(gemsDelta, kClaimSource);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->ClaimGemsForSmiles();
    EventHelper::SendEvent("ClaimedGemsForSmiles", "Gems", gemsDelta);
}

void GameData::AddAchievementCounter(int32_t index, int32_t delta)
{
    m_AchievementCounters[index] += delta;
}

void GameData::SetAchievementCounter(int32_t index, int32_t value)
{
    m_AchievementCounters[index] = value;
}

int32_t GameData::GetAchievementCounter(int32_t index) const
{
    const auto found = m_AchievementCounters.find(index);
    return found != m_AchievementCounters.end() ? found->second : 0;
}

bool GameData::IsUnlimitedFuelActive() const
{
    // Before the first server time every end time, 0 among them, would lie ahead.
    const int64_t now = Nimbrel_Helper::GetServerTimeMs();
    return now != 0 && static_cast<uint64_t>(m_UnlimitedFuelEnd) >= static_cast<uint64_t>(now);
}

int64_t GameData::GetUnlimitedFuelRemaining() const
{
    const int64_t now = Nimbrel_Helper::GetServerTimeMs();
    return now != 0 && m_UnlimitedFuelEnd > now ? m_UnlimitedFuelEnd - now : 0;
}

const char* GameData::FormatUnlimitedFuelRemaining()
{
    // Past the end the unsigned difference would wrap to about 49 days.
    const uint32_t remaining =
        IsUnlimitedFuelActive()
            ? static_cast<uint32_t>(m_UnlimitedFuelEnd - Nimbrel_Helper::GetServerTimeMs())
            : 0;
    const uint32_t seconds = (remaining / 1000) % 3600;
    m_UnlimitedFuelText.clear();
    if (remaining >= kMsPerHour) {
        AppendTwoDigits(m_UnlimitedFuelText, remaining / kMsPerHour);
        m_UnlimitedFuelText += ":";
    }
    if (remaining >= kMsPerHour || seconds >= 60) {
        AppendTwoDigits(m_UnlimitedFuelText, seconds / 60);
        m_UnlimitedFuelText += ":";
    }
    AppendTwoDigits(m_UnlimitedFuelText, seconds % 60);
    return m_UnlimitedFuelText.c_str();
}

void GameData::AddPlayerTag(const char* tag)
{
    if (tag)
        m_Tags.emplace_back(tag);
}

bool GameData::FindPlayerTag(const char* tag) const
{
    return tag && std::find(m_Tags.begin(), m_Tags.end(), tag) != m_Tags.end();
}

void GameData::SetSessionTag(const char* tag)
{
    if (tag)
        m_SessionTag = tag;
}

void GameData::SetRevenueTag(const char* tag)
{
    if (tag)
        m_RevenueTag = tag;
}

bool GameData::IsPayingUser() const
{
    return m_RevenueTag != kNonPaying;
}
}

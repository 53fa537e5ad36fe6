/*
 * Keeps a level's coins from falling below zero and reports each write to them. AddLevelCoins goes
 * through SetLevelCoins, which clamps the value, raises the achievement and then calls the
 * callback, so a listener sees the stored value. The customer and smile counters change without
 * any callback, and a served customer is also passed on to the player data.
 */
#include "Src/Flight/sh_PlayContext.h"

#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/sh_GameData.h"

#include <utility>

namespace Skyhaul
{
namespace
{
// The achievement for trying to spend more coins than the level has earned.
constexpr int kCoinsBelowZeroAchievement = 11;
}

PlayContext::PlayContext() : m_GameData(GameData::GetInstance()) {}

PlayContext::~PlayContext()
{
    if (ScriptManager::GetInstance())
        ScriptManager::OnExposedObjectDestroyed("Skyhaul::PlayContext");
}

void PlayContext::AddLevelCoins(int32_t amount)
{
    SetLevelCoins(m_LevelCoins + amount);
}

void PlayContext::SetLevelCoins(int32_t coins)
{
    m_LevelCoins = coins;
    // With 30 coins, adding -50 arrives here as -20: 0 is stored, the achievement is set, and the
    // callback below gets 0.
    if (coins < 0) {
        m_LevelCoins = 0;
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->SetProgress(kCoinsBelowZeroAchievement, 1, true);
    }
    if (m_CoinsChanged)
        m_CoinsChanged(m_LevelCoins, false);
}

void PlayContext::Reset()
{
    // Written directly, not through SetLevelCoins, so the callback does not hear of the reset.
    m_LevelCoins = 0;
    m_LevelSmiles = 0;
    m_CustomersServed = 0;
    m_CustomersLost = 0;
    m_CustomersAngry = 0;
}

void PlayContext::SetCoinsChangedCallback(CoinsChanged callback)
{
    m_CoinsChanged = std::move(callback);
}

void PlayContext::AddCustomerLost(uint32_t count)
{
    m_CustomersLost += static_cast<int32_t>(count);
}

void PlayContext::AddCustomerServed()
{
    ++m_CustomersServed;
    if (m_GameData)
        m_GameData->AddClientsServed(1);
}

void PlayContext::AddLevelSmiles(uint32_t amount)
{
    m_LevelSmiles += static_cast<int32_t>(amount);
}
}

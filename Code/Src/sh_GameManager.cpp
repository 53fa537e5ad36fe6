// The game manager.
#include "Src/sh_GameManager.h"

#include "Plinth/Plinth.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/sh_GameData.h"

namespace Skyhaul
{
namespace
{
// Takes payments in coins and gems from the player data and reports what is missing when they
// fail. PayCoinsAndGems works out both shortfalls before touching a balance, so a refused payment
// takes nothing. The constructor makes the newest manager the one that GetInstance returns.
GameManager* g_GameManager = nullptr;

void ReportInsufficient(const char* modifier, const char* currency, int missing)
{
    EventHelper::SendExternalEvent("PLAYER", "", "", modifier, "INSUFICIENT", missing);
    Analytics::LogEventStringInt("resources_insufficient", "virtual_currency_name", currency, "value",
                                 missing);
}
}

GameManager::GameManager()
{
    g_GameManager = this;
}

GameManager::~GameManager()
{
    // A newer manager may have taken the pointer already, and destroying an older one must not
    // clear it.
    if (g_GameManager == this)
        g_GameManager = nullptr;
}

GameManager* GameManager::GetInstance()
{
    return g_GameManager;
}

void GameManager::Init(SavesHelper* settings)
{
    m_Settings = settings;
}

void GameManager::Update(float) {}

int GameManager::PayCoinsAndGems(int coins, int gems, const char* reason)
{
    GameData* data = GameData::GetInstance();
    PLINTH_ASSERT(data != nullptr);
    // A price of 100 against 70 coins leaves 30 missing; zero or less means the balance suffices.
    const int missingCoins = coins - data->GetCoins();
    const int missingGems = gems - data->GetGems();
    if (missingCoins > 0 && missingGems > 0) {
        ReportInsufficient("COINS", "coins", missingCoins);
        ReportInsufficient("GEMS", "gems", missingGems);
        data->SetMissingCoins(missingCoins);
        data->SetMissingGems(missingGems);
        return kNotEnoughCoinsAndGems;
    }
    if (missingCoins > 0) {
        ReportInsufficient("COINS", "coins", missingCoins);
        return kNotEnoughCoins;
    }
    if (missingGems > 0) {
        ReportInsufficient("GEMS", "gems", missingGems);
        return kNotEnoughGems;
    }
    // Reached only when both balances cover the price; the amounts are negated because the add
    // methods also do the spending.
    data->AddGems(-gems, reason);
    data->AddCoins(-coins, reason);
    EventHelper::SendEvent("SpendXGems", "Count", gems);
    return kPaid;
}
}

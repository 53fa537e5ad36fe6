// The running values of the level being played: its coins (never negative), smiles, experience,
// duration and elapsed time, and the customers served, lost and made angry. The flight manager makes one
// per flight; the level scripts write it through "LuaExposed.Skyhaul::PlayContext", the gameplay manager
// reads it and follows every change of the coins. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"

#include <cstdint>
#include <functional>

namespace Orvane
{
struct LuaClassDef;
}

namespace Skyhaul
{
class GameData;

class PlayContext : public Orvane::LuaExposed<PlayContext>
{
public:
    // Called with the coins after every change, and false.
    using CoinsChanged = std::function<void(int32_t, bool)>;

    // Takes the player data.
    PlayContext();
    ~PlayContext();
    PlayContext(const PlayContext&) = delete;
    PlayContext& operator=(const PlayContext&) = delete;

    void AddLevelCoins(int32_t amount);
    // A negative value is stored as 0 and counts for achievement 11.
    void SetLevelCoins(int32_t coins);
    int32_t GetLevelCoins() const { return m_LevelCoins; }
    void SetExp(int32_t exp) { m_Exp = exp; }
    int32_t GetExp() const { return m_Exp; }
    void SetLevelDuration(float seconds) { m_LevelDuration = seconds; }
    float GetLevelDuration() const { return m_LevelDuration; }
    void SetTimeElapsed(float seconds) { m_TimeElapsed = seconds; }
    float GetTimeElapsed() const { return m_TimeElapsed; }
    void SetLevelSmiles(int32_t smiles) { m_LevelSmiles = smiles; }
    int32_t GetLevelSmiles() const { return m_LevelSmiles; }
    int32_t GetCustomersServed() const { return m_CustomersServed; }
    int32_t GetCustomersLost() const { return m_CustomersLost; }
    int32_t GetCustomersAngry() const { return m_CustomersAngry; }
    // The level's coins, smiles and customer counts; experience, duration, time and the callback stay.
    void Reset();
    void SetCoinsChangedCallback(CoinsChanged callback);
    void AddCustomerAngry() { ++m_CustomersAngry; }
    void AddCustomerLost(uint32_t count);
    // Also raises the player's served-customers counter.
    void AddCustomerServed();
    void AddLevelSmiles(uint32_t amount);

    static const Orvane::LuaClassDef& GetLuaClassDef();

private:
    GameData* m_GameData = nullptr;
    int32_t m_LevelCoins = 0;
    int32_t m_Exp = 0;
    int32_t m_LevelSmiles = 0;
    int32_t m_CustomersAngry = 0;
    int32_t m_CustomersServed = 0;
    int32_t m_CustomersLost = 0;
    float m_LevelDuration = 0.0f;
    float m_TimeElapsed = 0.0f;
    CoinsChanged m_CoinsChanged;
};
}

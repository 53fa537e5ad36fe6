// The beginning of the screen that closes a won or lost level: it keeps what the gameplay manager tells
// it of the level (its number, coins, smiles, stars and each new star's reward) and the player's smiles
// total of the level's start, against which the level's smiles are told. When it closes, the location's
// completion is checked once the cart is back at the galley. Drawing all of it comes with a later issue
// that builds the screen out. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>
#include <map>

namespace Skyhaul
{
class WinScreen : public BaseUnit
{
public:
    // Currency (0 coins, 1 gems, 2 fuel) to amount.
    using Reward = std::map<int32_t, int32_t>;

    WinScreen();
    ~WinScreen() override;

    // At each level start, with the player's smiles total then.
    void PrepareForLevel(int32_t smiles);
    int32_t GetSmilesAtLevelStart() const { return m_SmilesAtLevelStart; }

    // At each level's end. The star rewards are those of the new stars; PrepareForLevel forgets them.
    void SetLevel(int32_t level) { m_Level = level; }
    void SetLevelCoins(int32_t coins) { m_LevelCoins = coins; }
    void SetSmiles(int32_t smiles) { m_Smiles = smiles; }
    void SetStars(int32_t stars, int32_t maxStars, int32_t newStars);
    void AddStarReward(int32_t star, const Reward& reward) { m_StarRewards[star] = reward; }
    int32_t GetLevel() const { return m_Level; }
    int32_t GetLevelCoins() const { return m_LevelCoins; }
    int32_t GetSmiles() const { return m_Smiles; }
    int32_t GetStars() const { return m_Stars; }
    int32_t GetMaxStars() const { return m_MaxStars; }
    int32_t GetNewStars() const { return m_NewStars; }
    // Star index (0 to 2) to its reward.
    const std::map<int32_t, Reward>& GetStarRewards() const { return m_StarRewards; }

    // Then unlocks the HUD's input and sets the running flight's location-check flag.
    void Deactivate(bool fade) override;

protected:
    // The level's coins run back out of the HUD's target bar and the HUD returns to its menus.
    void OnActivate() override;

private:
    int32_t m_SmilesAtLevelStart = 0;
    int32_t m_Level = 0;
    int32_t m_LevelCoins = 0;
    int32_t m_Smiles = 0;
    int32_t m_Stars = 0;
    int32_t m_MaxStars = 0;
    int32_t m_NewStars = 0;
    std::map<int32_t, Reward> m_StarRewards;
};
}

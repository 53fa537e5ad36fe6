// The beginning of the classic tournament's screen (unit "TournamentBase"): it keeps what the gameplay
// manager tells it at a level's end (coins, smiles, stars, the level-finished flag, the mode) and records
// its leaderboard refreshes in StandInLog. A later issue builds the screen out. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>

namespace Skyhaul
{
class TournamentBase : public BaseUnit
{
public:
    // The mode a finished level switches it to.
    static constexpr int32_t kModeLevelFinished = 4;

    TournamentBase();
    ~TournamentBase() override;

    void SetLevelCoins(int32_t coins) { m_LevelCoins = coins; }
    void SetSmiles(int32_t smiles) { m_Smiles = smiles; }
    void SetStars(int32_t stars) { m_Stars = stars; }
    void SetLevelFinished(bool finished) { m_LevelFinished = finished; }
    void SetMode(int32_t mode) { m_Mode = mode; }
    // Back to mode 0, the level no longer finished.
    void ResetMode();
    // Asks for the tournament's leaderboard again.
    void RefreshLeaderboard();

    int32_t GetLevelCoins() const { return m_LevelCoins; }
    int32_t GetSmiles() const { return m_Smiles; }
    int32_t GetStars() const { return m_Stars; }
    bool IsLevelFinished() const { return m_LevelFinished; }
    int32_t GetMode() const { return m_Mode; }

private:
    int32_t m_LevelCoins = 0;
    int32_t m_Smiles = 0;
    int32_t m_Stars = 0;
    int32_t m_Mode = 0;
    bool m_LevelFinished = false;
};
}

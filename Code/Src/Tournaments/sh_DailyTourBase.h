// The beginning of the daily race's screen (unit "DailyTournamentBase"): it keeps what the gameplay
// manager tells it at a level's end (coins, smiles, the race score, the level-finished flag, the mode)
// and records the level reports it takes in StandInLog. A later issue builds the screen out. Main thread
// only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace Skyhaul
{
class DailyTourBase : public BaseUnit
{
public:
    // The mode a finished level switches it to.
    static constexpr int32_t kModeLevelFinished = 4;

    DailyTourBase();
    ~DailyTourBase() override;

    void SetLevelCoins(int32_t coins) { m_LevelCoins = coins; }
    void SetSmiles(int32_t smiles) { m_Smiles = smiles; }
    void SetScore(int32_t score) { m_Score = score; }
    void SetLevelFinished(bool finished) { m_LevelFinished = finished; }
    void SetMode(int32_t mode) { m_Mode = mode; }
    // Back to mode 0, the level no longer finished.
    void ResetMode();
    // Whether a result popup may open over the screen; always, until the screen counts its coins.
    bool IsReadyForPopup() const { return true; }
    // The finished level's report, as sent to the game services.
    void TakeLevelReport(const nlohmann::json& report);

    int32_t GetLevelCoins() const { return m_LevelCoins; }
    int32_t GetSmiles() const { return m_Smiles; }
    int32_t GetScore() const { return m_Score; }
    bool IsLevelFinished() const { return m_LevelFinished; }
    int32_t GetMode() const { return m_Mode; }

private:
    int32_t m_LevelCoins = 0;
    int32_t m_Smiles = 0;
    int32_t m_Score = 0;
    int32_t m_Mode = 0;
    bool m_LevelFinished = false;
};
}

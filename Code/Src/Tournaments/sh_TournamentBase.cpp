// The classic tournament's screen.
#include "Src/Tournaments/sh_TournamentBase.h"

#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
TournamentBase::TournamentBase() = default;
TournamentBase::~TournamentBase() = default;

void TournamentBase::ResetMode()
{
    // Coins, smiles and stars keep their last values; a caller that needs them at zero must set
    // them itself.
    m_Mode = 0;
    m_LevelFinished = false;
}

void TournamentBase::RefreshLeaderboard()
{
    StandInLog::Record("TournamentBase::RefreshLeaderboard()");
}
}

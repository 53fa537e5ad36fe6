// The daily race's screen.
#include "Src/Tournaments/sh_DailyTourBase.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
// Resets the screen's mode and records level reports as JSON text.
DailyTourBase::DailyTourBase() = default;
DailyTourBase::~DailyTourBase() = default;

// Coins, smiles and score keep their last values until set again.
void DailyTourBase::ResetMode()
{
    m_Mode = 0;
    m_LevelFinished = false;
}

void DailyTourBase::TakeLevelReport(const nlohmann::json& report)
{
    StandInLog::Record(StandInCall("DailyTourBase::TakeLevelReport", report.dump()));
}
}

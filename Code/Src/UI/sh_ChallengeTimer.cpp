// Challenge timer.
#include "Src/UI/sh_ChallengeTimer.h"

#include "Framework/UI/ovUI_Utils.h"
#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <cstring>

namespace Skyhaul
{
namespace
{
// Extends the tournament timer's registration step to pick out one logo object by its id, and
// keeps the name of the followed challenge, recording each call before the name changes.
constexpr const char* kPropObjectId = "UI_ObjectID";
}

void ChallengeTimer::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                        Orvane::UI::Registry* registry)
{
    TournamentTimer::OnObjectRegistered(object, inputIds, registry);
    const char* id = Orvane::UI::GetStringPropertyValue(object, kPropObjectId);
    // An object without an id is passed over, since strcmp needs a string; a later match replaces
    // an earlier one.
    if (id && std::strcmp(id, kTimerLogoId) == 0)
        m_TimerLogo = object;
}

void ChallengeTimer::SetChallenge(const std::string& name)
{
    StandInLog::Record(StandInCall("ChallengeTimer::SetChallenge", name));
    m_ChallengeName = name;
}
}

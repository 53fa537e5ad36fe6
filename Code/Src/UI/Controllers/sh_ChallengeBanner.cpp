// Challenge banner.
#include "Src/UI/Controllers/sh_ChallengeBanner.h"

#include "Src/UI/sh_ChallengeTimer.h"

namespace Skyhaul
{
// Looks up the countdown child once the base has attached the layout, and narrows the base's clone
// to the banner type.
ChallengeBanner::~ChallengeBanner() = default;

void ChallengeBanner::OnLayoutAttached()
{
    SliderObject::OnLayoutAttached();
    // A child of another type also leaves the timer null, through the dynamic_cast.
    m_Timer = dynamic_cast<ChallengeTimer*>(FindChild(kTimerName));
}

ChallengeBanner* ChallengeBanner::Clone() const
{
    return static_cast<ChallengeBanner*>(SliderObject::Clone());
}
}

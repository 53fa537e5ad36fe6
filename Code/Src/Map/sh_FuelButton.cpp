// The fuel button's stand-in.
#include "Src/Map/sh_FuelButton.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
void FuelButton::SetPackageId(int packageId)
{
    StandInLog::Record(StandInCall("FuelButton::SetPackageId", packageId));
    m_PackageId = packageId;
}
}

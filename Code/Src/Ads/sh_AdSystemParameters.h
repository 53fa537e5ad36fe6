// The parameter dictionary that the ad system's communicator, event and advertisers modules and the
// video ads are made with. Its two secrets, the update server's connection key and the attribution
// provider's app token, are settings of the build (SKYHAUL_ADSYSTEM_CONNECTION_KEY,
// SKYHAUL_ATTRIBUTION_APP_TOKEN), compiled into this file's source alone; nothing logs them.
#pragma once

#include "AdSystem/Parameters.h"

#include <string>

namespace Skyhaul
{
adsystem::Parameters MakeAdSystemParameters(const std::string& language);
}

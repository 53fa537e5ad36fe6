// The ad system's parameters. The build passes the secrets to this file only (Code/Src/CMakeLists.txt).
#include "Src/Ads/sh_AdSystemParameters.h"

#if !defined(SKYHAUL_ADSYSTEM_CONNECTION_KEY) || !defined(SKYHAUL_ATTRIBUTION_APP_TOKEN)
#error "The build gives the ad system's connection key and the attribution app token"
#endif

namespace Skyhaul
{
// Builds a new dictionary on each call from values fixed at compile time plus the given language.
adsystem::Parameters MakeAdSystemParameters(const std::string& language)
{
    // Each entry pairs a parameter key with its value. The language is fixed in the result, so a
    // language change needs another call.
    return {{adsystem::kParameterApplicationId, std::string("Skyhaul")},
            {adsystem::kParameterConnectionKey, std::string(SKYHAUL_ADSYSTEM_CONNECTION_KEY)},
            {adsystem::kParameterAttributionAppToken, std::string(SKYHAUL_ATTRIBUTION_APP_TOKEN)},
            {adsystem::kParameterLanguage, language},
            {256, 17},
            {512, 16384}};
}
}

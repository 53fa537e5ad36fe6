// The parameter dictionary that the communicator, the event module and the video ads are created with:
// integer keys to integers or texts. Besides the named keys the ad system reads 256 and 512, integers whose
// meaning lies with it.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace adsystem
{
using ParameterValue = std::variant<int, std::string>;
using Parameters = std::map<int, ParameterValue>;

constexpr int kParameterApplicationId = 66048;
// The two secrets, settings of the build. The connection key is mixed into the content hash of the update
// server's requests and responses; the token identifies the game to the attribution provider.
constexpr int kParameterConnectionKey = 66049;
constexpr int kParameterAttributionAppToken = 257;
constexpr int kParameterLanguage = 66050;

// "{key=value, ...}" in key order, for call records; each secret shows as "<set>", never its value.
std::string FormatParameters(const Parameters& parameters);
}

// Parameter maps of analytics events, as the game-services and ad-system event senders take them.
#pragma once

#include <map>
#include <string>

namespace Skyhaul
{
namespace AnalyticsParams
{
// Insert key = value, or the decimal text of value; a key already present keeps its value.
void Add(std::map<std::string, std::string>& params, const char* key, const char* value);
void AddInt(std::map<std::string, std::string>& params, const char* key, int value);
}
}

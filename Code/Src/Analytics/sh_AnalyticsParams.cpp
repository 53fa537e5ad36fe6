// Parameter maps of analytics events.
#include "Src/Analytics/sh_AnalyticsParams.h"

namespace Skyhaul
{
namespace AnalyticsParams
{
// Inserts through emplace, building std::string objects from the arguments, so neither the key nor
// a text value may be null.
void Add(std::map<std::string, std::string>& params, const char* key, const char* value)
{
    params.emplace(key, value);
}

void AddInt(std::map<std::string, std::string>& params, const char* key, int value)
{
    params.emplace(key, std::to_string(value));
}
}
}

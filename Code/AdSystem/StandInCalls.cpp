// The ad system's call list.
#include "AdSystem/StandInCalls.h"

#include <utility>

namespace adsystem
{
namespace
{
std::vector<std::string>& AdSystemCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
}

void StandInCalls::Record(std::string call)
{
    AdSystemCalls().push_back(std::move(call));
}

const std::vector<std::string>& StandInCalls::GetCalls()
{
    return AdSystemCalls();
}

void StandInCalls::Clear()
{
    AdSystemCalls().clear();
}
}

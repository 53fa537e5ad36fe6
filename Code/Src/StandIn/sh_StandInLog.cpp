// Calls of the stand-ins.
#include "Src/StandIn/sh_StandInLog.h"

#include <algorithm>
#include <utility>

namespace Skyhaul
{
namespace
{
// Gathers call texts in one shared list while recording is on and finds them by exact match. List
// and switch are function-local statics, ready at first use. Switching recording off keeps the
// list until Clear.
std::vector<std::string>& StandInCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

bool& Recording()
{
    static bool recording = false;
    return recording;
}
}

void StandInLog::SetRecording(bool recording)
{
    Recording() = recording;
}

void StandInLog::Record(std::string call)
{
    if (Recording())
        StandInCalls().push_back(std::move(call));
}

const std::vector<std::string>& StandInLog::GetCalls()
{
    return StandInCalls();
}

bool StandInLog::Contains(const std::string& call)
{
    return IndexOf(call) >= 0;
}

int StandInLog::IndexOf(const std::string& call)
{
    const std::vector<std::string>& calls = StandInCalls();
    // First match wins: in {"A()", "B()", "B()"}, "B()" gives 1.
    const auto found = std::find(calls.begin(), calls.end(), call);
    return found == calls.end() ? -1 : static_cast<int>(found - calls.begin());
}

void StandInLog::Clear()
{
    StandInCalls().clear();
}
}

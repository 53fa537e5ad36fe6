// The calls that reach the ad system's stand-in, in call order and with their arguments, written
// "Class::Operation(arg, arg)", and, when a journal is open, one JSON line {"call": ...} each. The layer
// links nothing of the game, so it keeps its own list. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace adsystem
{
class StandInCalls
{
public:
    static void Record(std::string call);
    static const std::vector<std::string>& GetCalls();
    static void Clear();
    // Starts a new journal at the path, replacing an older file; an empty path writes none.
    static void SetJournalPath(const std::string& path);
};
}

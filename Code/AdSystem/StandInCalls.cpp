// The ad system's call list.
#include "AdSystem/StandInCalls.h"

#include <fstream>
#include <utility>

namespace adsystem
{
namespace
{
// The call list and the optional journal live in function-local statics, built on first use, so a
// call can be recorded at any point of start-up. Record feeds both; Clear empties the list and
// leaves the journal alone.
std::vector<std::string>& AdSystemCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

std::ofstream& Journal()
{
    static std::ofstream journal;
    return journal;
}

// The call text is the stand-in's own: names and recorded arguments, never a key's value.
void WriteJournalLine(const std::string& call)
{
    std::ofstream& journal = Journal();
    if (!journal.is_open())
        return;
    std::string line = "{\"call\":\"";
    for (const char c : call) {
        // A bare quote would end the JSON string early, so a"b is written as a\"b.
        if (c == '"' || c == '\\')
            line += '\\';
        line += c;
    }
    journal << line << "\"}\n";
    // Flushed on each call, so that the lines already recorded are in the file if the process
    // dies.
    journal.flush();
}
}

void StandInCalls::Record(std::string call)
{
    // Must come before the move below, which leaves the text unspecified.
    WriteJournalLine(call);
    AdSystemCalls().push_back(std::move(call));
}

void StandInCalls::SetJournalPath(const std::string& path)
{
    std::ofstream& journal = Journal();
    // Opening a stream that is already open fails, so the old journal is closed first.
    if (journal.is_open())
        journal.close();
    if (!path.empty())
        journal.open(path, std::ios::trunc);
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

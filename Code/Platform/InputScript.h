// Scripted input for runs without a person: one event per line, "<frame> <event> [args]".
//   12 down <id> <x> <y>     a finger goes down at drawable pixel (x, y)
//   13 move <id> <x> <y>
//   14 up <id> <x> <y>
//   15 cancel <id>
//   16 text <utf-8 text to the end of the line>
//   17 backspace
//   18 quit
//   19 screenshot <file to the end of the line>   the last drawn frame as PNG (relative: to the
//                                                  working directory); one that cannot be written
//                                                  fails the run, as --screenshot does
//   20 wait <seconds> unit <UnitName>             until a UI unit of that name is shown
//   21 wait <seconds> log <text to the end of the line>   until a log line holds that text
// Blank lines and lines starting with '#' are skipped. Frames count pumps from 1.
// A wait starts at its frame and holds back every later line until its condition holds, at frame F;
// the frames of the lines after it count from F ("3 down ..." after it comes at F + 3). A log line
// counts from the moment the previous wait was over (or the run's start), so one logged just before
// the wait starts is not missed. The limit is wall-clock seconds (above 0, may be fractional); a wait
// that runs out ends the run with status 1 and a line naming the script's line, and so does a
// --frames count that ends the run while a wait is in progress. Lines between two waits are taken in
// frame order; a wait's frame may not come before a line ahead of it. A log wait sees the lines of the
// engine's log, not what a script writes to standard output itself.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Platform
{
struct ScriptedEvent
{
    enum class Kind
    {
        Down,
        Move,
        Up,
        Cancel,
        Text,
        Backspace,
        Quit,
        Screenshot,
        WaitForUnit,
        WaitForLog,
    };
    // Counted from the start, or from the frame the last wait before it was over.
    int frame = 0;
    Kind kind = Kind::Quit;
    uint64_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    // Typed text, a screenshot's file, a unit's name or a log line's text.
    std::string text;
    double seconds = 0.0;
    // The script's line, from 1.
    int line = 0;

    bool IsWait() const { return kind == Kind::WaitForUnit || kind == Kind::WaitForLog; }
};

// Returns false with "line N: reason" for a malformed line. Events come back in file order of their
// waits, sorted by frame between two waits.
bool ParseInputScript(const std::string& source, std::vector<ScriptedEvent>& events, std::string& error);

// Hands a parsed script's events out as the pumps come and holds them back while a wait is in progress.
class InputSchedule
{
public:
    using Condition = std::function<bool(const ScriptedEvent& wait)>;

    InputSchedule() = default;
    explicit InputSchedule(std::vector<ScriptedEvent> events) : m_Events(std::move(events)) {}

    // The events due at pump frame (from 1) and steady-clock time now (seconds) into due, in order;
    // holds tells whether a wait's condition holds now.
    void Advance(int frame, double now, const Condition& holds, std::vector<const ScriptedEvent*>& due);
    // The first wait not yet over, started or to come; null when none is left.
    const ScriptedEvent* NextWait() const;
    // The wait in progress, or the one whose limit ran out, after which nothing more comes.
    const ScriptedEvent* CurrentWait() const { return m_Started ? &m_Events[m_Next] : nullptr; }
    bool HasRunOut() const { return m_RunOut; }
    bool HasWaitForLog() const;
    bool HasScreenshot() const;

private:
    std::vector<ScriptedEvent> m_Events;
    size_t m_Next = 0;
    int64_t m_Base = 0;
    bool m_Started = false;
    bool m_RunOut = false;
    double m_Deadline = 0.0;
};

// Whether a log line holding the armed text was seen since it was armed; lines may come from any
// thread. Keeps nothing but that text and the answer.
class LogWatch
{
public:
    // An empty text watches nothing.
    void Arm(const std::string& text);
    void See(const char* line);
    bool HasSeen() const;

private:
    mutable std::mutex m_Mutex;
    std::string m_Text;
    bool m_Seen = false;
};

// Whether a UI unit of that name is shown now; asked on the main thread for the script's unit waits.
using UnitShownQuery = std::function<bool(const std::string& unitName)>;
// Installed by the game once its UI exists; null removes it, and then no unit is shown.
void SetUnitShownQuery(UnitShownQuery query);
bool IsUnitShown(const std::string& unitName);
}

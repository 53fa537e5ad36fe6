// Parser and player of scripted input files.
#include "Platform/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace Platform
{
namespace
{
// The rest of the line after one separating space, without a carriage return.
std::string RestOfLine(std::istringstream& in)
{
    // Reading the event word stops before the space after it, so that space is still in the
    // stream. Only one is dropped: "16 text  hi", with two spaces, types " hi".
    std::string text;
    std::getline(in, text);
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    // A script with CRLF line ends keeps the '\r' here; arguments read with >> lose it as white
    // space.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

// "nan" and "inf" read as numbers too; neither is a limit.
bool ParseSeconds(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The end check refuses a tail, as in "5s". A number too large for a double reads as infinite
    // and is refused too.
    return !text.empty() && !*end && std::isfinite(out) && out > 0.0;
}

bool ByFrame(const ScriptedEvent& a, const ScriptedEvent& b)
{
    return a.frame < b.frame;
}

UnitShownQuery& UnitQuery()
{
    static UnitShownQuery query;
    return query;
}
}

// Checks line by line and sorts each stretch of lines once the wait closing it is read. After a
// false return, events still holds the lines accepted before the bad one.
bool ParseInputScript(const std::string& source, std::vector<ScriptedEvent>& events, std::string& error)
{
    events.clear();
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    // Where the lines after the last wait begin, and the line of the latest frame among them.
    size_t segment = 0;
    // 0 means no line since the last wait. Frames start at 1, so a wait that opens a stretch
    // passes the order check below.
    int latestFrame = 0;
    int latestLine = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream in(line);
        ScriptedEvent e;
        e.line = number;
        std::string kind;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!(in >> e.frame) || e.frame < 1)
            return fail("expected a frame number from 1");
        if (!(in >> kind))
            return fail("expected an event");
        bool takesRest = false;
        if (kind == "down" || kind == "move" || kind == "up") {
            e.kind = kind == "down"   ? ScriptedEvent::Kind::Down
                     : kind == "move" ? ScriptedEvent::Kind::Move
                                      : ScriptedEvent::Kind::Up;
            if (!(in >> e.id >> e.x >> e.y))
                return fail("expected <id> <x> <y>");
        } else if (kind == "cancel") {
            e.kind = ScriptedEvent::Kind::Cancel;
            if (!(in >> e.id))
                return fail("expected <id>");
        } else if (kind == "text") {
            e.kind = ScriptedEvent::Kind::Text;
            e.text = RestOfLine(in);
            takesRest = true;
        } else if (kind == "backspace") {
            e.kind = ScriptedEvent::Kind::Backspace;
        } else if (kind == "quit") {
            e.kind = ScriptedEvent::Kind::Quit;
        } else if (kind == "screenshot") {
            e.kind = ScriptedEvent::Kind::Screenshot;
            e.text = RestOfLine(in);
            takesRest = true;
            if (e.text.empty())
                return fail("expected the screenshot's file");
        } else if (kind == "wait") {
            std::string seconds;
            std::string condition;
            if (!(in >> seconds) || !ParseSeconds(seconds, e.seconds))
                return fail("expected the wait's limit in seconds, above 0");
            if (!(in >> condition) || (condition != "unit" && condition != "log"))
                return fail("expected unit or log after the wait's limit");
            if (condition == "unit") {
                e.kind = ScriptedEvent::Kind::WaitForUnit;
                if (!(in >> e.text))
                    return fail("expected the unit's name");
            } else {
                e.kind = ScriptedEvent::Kind::WaitForLog;
                e.text = RestOfLine(in);
                takesRest = true;
                if (e.text.empty())
                    return fail("expected the text of a log line");
            }
            // A wait stays behind the lines ahead of it, so it cannot start before them: after a
            // line at frame 5, a wait at 3 is refused and one at 5 is taken.
            if (latestFrame > e.frame)
                return fail("the wait's frame comes before line " + std::to_string(latestLine) + "'s");
        } else {
            return fail("unknown event");
        }
        std::string rest;
        if (!takesRest && (in >> rest))
            return fail("unexpected text after the event");
        events.push_back(e);
        if (e.IsWait()) {
            // The wait just added is left out of the sort and stays last: frames 5 and 2 and a
            // wait at 6 become 2, 5, wait. Lines of equal frame keep their file order.
            std::stable_sort(events.begin() + static_cast<std::ptrdiff_t>(segment), events.end() - 1,
                             &ByFrame);
            segment = events.size();
            latestFrame = 0;
        } else if (e.frame > latestFrame) {
            latestFrame = e.frame;
            latestLine = number;
        }
    }
    // No wait closes the last stretch, so it is sorted here.
    std::stable_sort(events.begin() + static_cast<std::ptrdiff_t>(segment), events.end(), &ByFrame);
    return true;
}

// The pointers put into due point into m_Events, so they last only as long as this schedule keeps
// its events.
void InputSchedule::Advance(int frame, double now, const Condition& holds,
                            std::vector<const ScriptedEvent*>& due)
{
    due.clear();
    while (!m_RunOut && m_Next < m_Events.size()) {
        const ScriptedEvent& e = m_Events[m_Next];
        // Lines are in frame order up to the next wait, so the first one not yet due ends the
        // search. With a wait over at frame 40, "3 down" is due at 43.
        if (m_Base + e.frame > frame)
            break;
        if (!e.IsWait()) {
            due.push_back(&e);
            ++m_Next;
            continue;
        }
        // The limit runs from the first pump that reaches the wait; later pumps keep that
        // deadline.
        if (!m_Started) {
            m_Started = true;
            m_Deadline = now + e.seconds;
        }
        // Asked before the deadline is checked, so a condition that holds on the very pump where
        // the limit passes still ends the wait. The next line's frame is at least 1, so it comes
        // one pump later at the earliest.
        if (holds(e)) {
            m_Started = false;
            m_Base = frame;
            ++m_Next;
            continue;
        }
        // m_Started stays set, so CurrentWait still names the wait that ran out.
        m_RunOut = now >= m_Deadline;
        break;
    }
}

const ScriptedEvent* InputSchedule::NextWait() const
{
    // m_Next moves past a wait only when it is over, so a wait in progress is found first.
    for (size_t i = m_Next; i < m_Events.size(); ++i)
        if (m_Events[i].IsWait())
            return &m_Events[i];
    return nullptr;
}

bool InputSchedule::HasWaitForLog() const
{
    // Looks at events already handed out too, so the answer stays the same all run; the platform's
    // destructor relies on it to remove the log observer.
    return std::any_of(m_Events.begin(), m_Events.end(),
                       [](const ScriptedEvent& e) { return e.kind == ScriptedEvent::Kind::WaitForLog; });
}

bool InputSchedule::HasScreenshot() const
{
    return std::any_of(m_Events.begin(), m_Events.end(),
                       [](const ScriptedEvent& e) { return e.kind == ScriptedEvent::Kind::Screenshot; });
}

void LogWatch::Arm(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Text and answer change under one lock, so a line from another thread is never matched
    // against the new text and counted for the old.
    m_Text = text;
    m_Seen = false;
}

void LogWatch::See(const char* line)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // strstr finds an empty text in every line, hence the check for one.
    if (!m_Seen && !m_Text.empty() && std::strstr(line, m_Text.c_str()))
        m_Seen = true;
}

bool LogWatch::HasSeen() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Seen;
}

void SetUnitShownQuery(UnitShownQuery query)
{
    UnitQuery() = std::move(query);
}

bool IsUnitShown(const std::string& unitName)
{
    const UnitShownQuery& query = UnitQuery();
    // Calling an empty std::function throws, so it is tested first.
    return query && query(unitName);
}
}

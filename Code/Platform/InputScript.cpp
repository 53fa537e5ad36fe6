// Parser of scripted input files.
#include "Platform/InputScript.h"

#include <algorithm>
#include <sstream>

namespace Platform
{
bool ParseInputScript(const std::string& source, std::vector<ScriptedEvent>& events, std::string& error)
{
    events.clear();
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream in(line);
        ScriptedEvent e;
        std::string kind;
        auto fail = [&](const char* why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!(in >> e.frame) || e.frame < 1)
            return fail("expected a frame number from 1");
        if (!(in >> kind))
            return fail("expected an event");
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
            std::getline(in, e.text);
            if (!e.text.empty() && e.text[0] == ' ')
                e.text.erase(0, 1);
            if (!e.text.empty() && e.text.back() == '\r')
                e.text.pop_back();
        } else if (kind == "backspace") {
            e.kind = ScriptedEvent::Kind::Backspace;
        } else if (kind == "quit") {
            e.kind = ScriptedEvent::Kind::Quit;
        } else {
            return fail("unknown event");
        }
        std::string rest;
        if (e.kind != ScriptedEvent::Kind::Text && (in >> rest))
            return fail("unexpected text after the event");
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return true;
}
}

// Scripted input for runs without a person: one event per line, "<frame> <event> [args]".
//   12 down <id> <x> <y>     a finger goes down at drawable pixel (x, y)
//   13 move <id> <x> <y>
//   14 up <id> <x> <y>
//   15 cancel <id>
//   16 text <utf-8 text to the end of the line>
//   17 backspace
//   18 quit
// Blank lines and lines starting with '#' are skipped. Frames count pumps from 1.
#pragma once

#include <cstdint>
#include <string>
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
    };
    int frame = 0;
    Kind kind = Kind::Quit;
    uint64_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
};

// Returns false with "line N: reason" for a malformed line. Events come back sorted by frame.
bool ParseInputScript(const std::string& source, std::vector<ScriptedEvent>& events, std::string& error);
}
